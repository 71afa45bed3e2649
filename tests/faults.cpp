#include "faults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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

FuseExfatMount::FuseExfatMount() {
    QString mkfs, mountFuse, losetup;
    for (auto [tool, found] : {std::pair{"mkfs.exfat", &mkfs}, std::pair{"mount.exfat-fuse", &mountFuse},
                               std::pair{"losetup", &losetup}}) {
        *found = QStandardPaths::findExecutable(QLatin1String(tool));
        if (found->isEmpty())
            *found = QStandardPaths::findExecutable(QLatin1String(tool),
                                                    {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
        if (found->isEmpty()) {
            whyNot_ =
                QStringLiteral("%1 is missing (packages exfat-fuse, exfatprogs)").arg(QLatin1String(tool));
            return;
        }
    }
    if (!QFileInfo::exists(QStringLiteral("/dev/fuse"))) {
        whyNot_ = QStringLiteral("no /dev/fuse here");
        return;
    }
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/lodrex-exfat-XXXXXX"));
    dir.setAutoRemove(false);
    folder_ = dir.path();
    path_ = folder_ + QStringLiteral("/mnt");
    const QString image = folder_ + QStringLiteral("/disk.img");
    QDir().mkdir(path_);
    QFile file(image);
    if (!file.open(QIODevice::WriteOnly) || !file.resize(16 * 1024 * 1024)) {
        whyNot_ = QStringLiteral("cannot make a disk image");
        return;
    }
    file.close();
    QString out;
    if (run(mkfs, {image}, &out) != 0) {
        whyNot_ = QStringLiteral("mkfs.exfat failed: ") + out.trimmed();
        return;
    }
    // The FUSE driver wants a block device when run as root.
    if (run(losetup, {QStringLiteral("--find"), QStringLiteral("--show"), image}, &out) != 0) {
        whyNot_ = QStringLiteral("no loop device here: ") + out.trimmed();
        return;
    }
    device_ = out.trimmed();
    losetup_ = losetup;
    if (run(mountFuse, {device_, path_}, &out) != 0) {
        whyNot_ = QStringLiteral("cannot mount exFAT through FUSE here: ") + out.trimmed();
        return;
    }
    mounted_ = true;
}

FuseExfatMount::~FuseExfatMount() {
    if (mounted_)
        run(QStringLiteral("umount"), {path_});
    if (!device_.isEmpty())
        run(losetup_, {QStringLiteral("--detach"), device_});
    if (!folder_.isEmpty())
        QDir(folder_).removeRecursively();
}

bool straceWorks() {
    static const bool works = [] {
        return !QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty() &&
               run(QStringLiteral("strace"), {QStringLiteral("-qq"), QStringLiteral("-o"),
                                              QStringLiteral("/dev/null"), QStringLiteral("true")}) == 0;
    }();
    return works;
}

ToolRun runFileOp(const QStringList& arguments, const QString& inject, const QStringList& paths) {
    ToolRun result;
    QString program = QStringLiteral(LODREX_FILEOP_TOOL);
    QStringList args = arguments;
    if (!inject.isEmpty()) {
        args = QStringList{QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"),
                           QStringLiteral("/dev/null")};
        for (const QString& one : inject.split(QLatin1Char(';')))
            args << QStringLiteral("-e") << QStringLiteral("inject=") + one;
        for (const QString& path : paths)
            args << QStringLiteral("-P") << path;
        args << program << arguments;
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
