#include "faults.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {
int run(const QString& program, const QStringList& args, QString* output = nullptr) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(60000))
        return -1;
    if (output)
        *output = QString::fromLocal8Bit(p.readAll());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}
} // namespace

TmpfsMount::TmpfsMount(const QString& size) {
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/lodrex-mnt-XXXXXX"));
    dir.setAutoRemove(false);
    path_ = dir.path();
    QString out;
    if (run(QStringLiteral("mount"),
            {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
             QStringLiteral("size=") + size, QStringLiteral("tmpfs"), path_},
            &out) == 0)
        mounted_ = true;
    else
        whyNot_ = QStringLiteral("cannot mount a tmpfs here: ") + out.trimmed();
}

TmpfsMount::~TmpfsMount() {
    if (mounted_)
        run(QStringLiteral("umount"), {QStringLiteral("-l"), path_});
    QDir().rmdir(path_);
}

void TmpfsMount::fill() {
    QFile f(path_ + QStringLiteral("/.filler"));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return;
    const QByteArray block(4096, 'x');
    while (f.write(block) == block.size()) {
    }
    // Top up the last partial block byte by byte.
    while (f.write("x", 1) == 1) {
    }
}

bool TmpfsMount::remountReadOnly() {
    return run(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("remount,ro"), path_}) == 0;
}

bool straceWorks() {
    static const bool works = [] {
        return !QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty() &&
               run(QStringLiteral("strace"), {QStringLiteral("-qq"), QStringLiteral("-o"),
                                              QStringLiteral("/dev/null"), QStringLiteral("true")}) == 0;
    }();
    return works;
}

ToolRun runFileOp(const QStringList& arguments, const QString& inject) {
    ToolRun result;
    QString program = QStringLiteral(LODREX_FILEOP_TOOL);
    QStringList args = arguments;
    if (!inject.isEmpty()) {
        args = QStringList{QStringLiteral("-f"),
                           QStringLiteral("-qq"),
                           QStringLiteral("-o"),
                           QStringLiteral("/dev/null"),
                           QStringLiteral("-e"),
                           QStringLiteral("inject=") + inject,
                           program} +
               arguments;
        program = QStringLiteral("strace");
    }
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForStarted() || !p.waitForFinished(60000))
        return result;
    result.started = true;
    result.output = QString::fromLocal8Bit(p.readAll());
    result.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return result;
}
