// Reliability sweeps: every file-system call of each file operation failed in turn, full and
// read-only disks, damaged settings stores and corrupted or oversized pictures. Run as a test it
// takes a bounded share of each sweep; with --sweep it runs them all and prints the figures:
//   tst_reliability --sweep [test function...]
#include "app/form1.h"
#include "faults.h"
#include "files/embeddedthumbnail.h"
#include "picturewriters.h"
#include "windowfixture.h"

#include <QComboBox>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QtTest>
#include <cstdio>
#include <unistd.h>

using namespace Lodrex;

namespace {

bool fullSweep = false;

void figure(const QString& line) {
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

QByteArray seededBytes(int size, quint32 seed) {
    QRandomGenerator random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& b : bytes)
        b = char(random.bounded(256));
    return bytes;
}

// ---- File operations and what they leave on disk ----

// One operation of the file set on IMG_1.jpg and its comment IMG_1.txt in folder S, towards folder T.
struct Operation {
    QString name;
    QString toolOperation;
    bool acrossFileSystems = false;
    bool replace = false;  // T holds a Beach.txt of other content
    bool sidecars = false; // S holds the XMP sidecars IMG_1.xmp and IMG_1.jpg.xmp too
};

const QList<Operation>& operations() {
    static const QList<Operation> all{
        {"rename", "set-rename"},
        {"move", "set-move"},
        {"move-replace", "set-move", false, true},
        {"copy", "set-copy"},
        {"copy-replace", "set-copy", false, true},
        {"delete", "set-delete"},
        {"comment save", "set-text"},
        {"move", "set-move", true},
        {"move-replace", "set-move", true, true},
        {"copy", "set-copy", true},
        {"copy-replace", "set-copy", true, true},
        {"rename with sidecars", "set-rename", false, false, true},
        {"move with sidecars", "set-move", false, false, true},
        {"copy with sidecars", "set-copy", false, false, true},
        {"move with sidecars", "set-move", true, false, true},
    };
    return all;
}

QString describe(const Operation& op, bool linkThenUnlink = false) {
    return op.name +
           (op.acrossFileSystems ? QStringLiteral(", across file systems")
                                 : QStringLiteral(", same file system")) +
           (linkThenUnlink ? QStringLiteral(", without RENAME_NOREPLACE") : QString());
}

// The operations that rename a file, which file systems without RENAME_NOREPLACE do by link and unlink.
bool renames(const Operation& op) {
    return op.toolOperation != "set-delete" && op.toolOperation != "set-text" &&
           (op.toolOperation != "set-copy" || op.replace);
}

using State = QMap<QString, QByteArray>; // "S/name" or "T/name" -> content

enum class Outcome { Done, DoneKept, NothingChanged, ReportedWhereabouts, ReportedDeleteStop, Violation };

QString outcomeText(Outcome o) {
    switch (o) {
    case Outcome::Done:
        return QStringLiteral("done");
    case Outcome::DoneKept:
        return QStringLiteral("done, replaced file kept and reported");
    case Outcome::NothingChanged:
        return QStringLiteral("refused, nothing changed");
    case Outcome::ReportedWhereabouts:
        return QStringLiteral("not all put back, every file out of place named where it is");
    case Outcome::ReportedDeleteStop:
        return QStringLiteral("delete stopped after the picture, reported");
    case Outcome::Violation:
        break;
    }
    return QStringLiteral("VIOLATION");
}

// The files of one operation, set up again before each run, and the judgement of a run.
class Scenario {
public:
    Scenario(Operation op, QString source, QString target)
        : op_(std::move(op))
        , source_(std::move(source))
        , target_(std::move(target)) {
        // Several blocks each, so that copying and comparing take many reads and writes; the old
        // target comment has the new one's size and differs only near its end.
        picture_ = seededBytes(300 * 1024, 1);
        comment_ = QByteArray(40000, 'c');
        oldComment_ = comment_;
        oldComment_[39000] = 'o';
        sidecar_ = QByteArray(20000, 's');
        namedSidecar_ = QByteArray(20000, 'n');
    }

    const Operation& operation() const { return op_; }
    QStringList folders() const { return {source_, target_}; }

    // Every rename without RENAME_NOREPLACE, as on file systems that lack it: moves then go by a hard
    // link and an unlink.
    void setLinkThenUnlink(bool on) { linkThenUnlink_ = on; }
    bool linkThenUnlink() const { return linkThenUnlink_; }
    // strace's arguments that trace `calls` and fail them as `inject` says, on top of the forced path.
    QStringList straceArguments(QString calls, const QString& inject = {}) const {
        QStringList args{"-f", "-qq", "-y"};
        if (linkThenUnlink_) {
            calls += ",renameat2";
            args += {"-e", "inject=renameat2:error=EINVAL"};
        }
        if (!inject.isEmpty())
            args += {"-e", "inject=" + inject};
        return args + QStringList{"-e", "trace=" + calls};
    }

    void reset() {
        for (const QString& folder : folders()) {
            QDir(folder).removeRecursively();
            QDir().mkpath(folder);
        }
        write(source_ + "/IMG_1.jpg", picture_);
        write(source_ + "/IMG_1.txt", comment_);
        if (op_.sidecars) {
            write(source_ + "/IMG_1.xmp", sidecar_);
            write(source_ + "/IMG_1.jpg.xmp", namedSidecar_);
        }
        if (op_.replace)
            write(target_ + "/Beach.txt", oldComment_);
        initial_ = snapshot();
    }

    QStringList arguments() const {
        const QString picture = source_ + "/IMG_1.jpg";
        if (op_.toolOperation == "set-delete")
            return {op_.toolOperation, picture};
        if (op_.toolOperation == "set-rename")
            return {op_.toolOperation, picture, "Beach.jpg"};
        if (op_.toolOperation == "set-text")
            return {op_.toolOperation, picture, "a new comment"};
        return {op_.toolOperation, picture, target_ + "/Beach.jpg"};
    }

    // Runs the operation once without faults: the state it leaves is the one every success must leave.
    QString learnFinalState(const ToolRun& clean) {
        final_ = snapshot();
        if (clean.exitCode != 0 || final_ == initial_)
            return "the operation fails without faults: " + clean.output;
        return {};
    }

    State snapshot() const {
        State state;
        for (const auto& [prefix, folder] : {std::pair{"S/", source_}, std::pair{"T/", target_}}) {
            const QFileInfoList entries = QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden |
                                                                     QDir::System | QDir::NoDotAndDotDot);
            for (const QFileInfo& entry : entries) {
                QFile file(entry.filePath());
                QByteArray content = entry.isDir()                    ? QByteArray("<folder>")
                                     : file.open(QIODevice::ReadOnly) ? file.readAll()
                                                                      : QByteArray("<unreadable>");
                state.insert(prefix + entry.fileName(), content);
            }
        }
        return state;
    }

    QString absolute(const QString& key) const {
        return (key.startsWith("S/") ? source_ : target_) + key.mid(1);
    }

    // What a run reported against what it left; why not, in `why`, for a violation.
    Outcome judge(const ToolRun& run, QString* why) const {
        const State now = snapshot();
        if (!run.started || (run.exitCode != 0 && run.exitCode != 1)) {
            *why = QStringLiteral("crashed or hung (exit %1): %2").arg(run.exitCode).arg(run.output);
            return Outcome::Violation;
        }
        if (run.exitCode == 0) {
            if (now == final_)
                return Outcome::Done;
            // Complete, with the replaced file kept under a name the user is told.
            bool kept = !now.isEmpty();
            for (auto it = final_.cbegin(); it != final_.cend(); ++it)
                kept = kept && now.value(it.key()) == it.value() && now.contains(it.key());
            int extra = 0;
            for (auto it = now.cbegin(); it != now.cend(); ++it) {
                if (final_.contains(it.key()))
                    continue;
                ++extra;
                kept = kept && it.value() == oldComment_ &&
                       run.output.contains("could not be deleted and was kept as " + absolute(it.key()));
            }
            if (kept && extra > 0)
                return Outcome::DoneKept;
            *why = "success reported, but the files are " + show(now);
            return Outcome::Violation;
        }
        if (run.output.trimmed().isEmpty()) {
            *why = "failure without a message; the files are " + show(now);
            return Outcome::Violation;
        }
        if (now == initial_)
            return Outcome::NothingChanged;
        // Not all could be put back: nothing lost, nothing partial, and every file out of its old
        // place named where it now is.
        {
            bool fine = true;
            const QList<QByteArray> contents = now.values();
            for (const QByteArray& content : initial_)
                fine = fine && contents.contains(content);
            for (auto it = now.cbegin(); it != now.cend(); ++it) {
                fine =
                    fine && (it.value() == picture_ || it.value() == comment_ || it.value() == oldComment_ ||
                             it.value() == sidecar_ || it.value() == namedSidecar_);
                const QString path = absolute(it.key());
                const bool inPlace = initial_.value(it.key()) == it.value() && initial_.contains(it.key());
                fine =
                    fine && (inPlace || run.output.contains("is now " + path) ||
                             run.output.contains("is at " + path) || run.output.contains("left as " + path));
            }
            if (fine)
                return Outcome::ReportedWhereabouts;
        }
        // A delete is two steps: the picture may be gone while its comment stays, said so.
        if (op_.toolOperation == "set-delete" && run.output.startsWith("Error deleting file") &&
            now == State{{"S/IMG_1.txt", comment_}})
            return Outcome::ReportedDeleteStop;
        *why = "failure reported, but the files are " + show(now) + "; reported: " + run.output.trimmed();
        return Outcome::Violation;
    }

private:
    static void write(const QString& path, const QByteArray& content) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            qFatal("cannot set up %s", qPrintable(path));
    }

    QString show(const State& state) const {
        QStringList parts;
        for (auto it = state.cbegin(); it != state.cend(); ++it) {
            const QByteArray& c = it.value();
            const QString what = c == picture_        ? QStringLiteral("picture")
                                 : c == comment_      ? QStringLiteral("comment")
                                 : c == oldComment_   ? QStringLiteral("old target comment")
                                 : c == sidecar_      ? QStringLiteral("sidecar")
                                 : c == namedSidecar_ ? QStringLiteral("named sidecar")
                                                      : QStringLiteral("%1 other bytes").arg(c.size());
            parts << it.key() + " (" + what + ")";
        }
        return parts.isEmpty() ? QStringLiteral("none") : "{" + parts.join(", ") + "}";
    }

    Operation op_;
    QString source_, target_;
    bool linkThenUnlink_ = false;
    QByteArray picture_, comment_, oldComment_, sidecar_, namedSidecar_;
    State initial_, final_;
};

// ---- Running the test program under strace ----

struct Step {
    QString syscall;
    int ordinal = 0; // among all calls of this system call in the process
};

ToolRun runProcess(const QString& program, const QStringList& args, int timeoutMs = 60000) {
    ToolRun result;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setWorkingDirectory(QStringLiteral("/")); // strace -y names the working folder in every call
    p.start(program, args);
    if (!p.waitForStarted())
        return result;
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        result.output = QString::fromLocal8Bit(p.readAll());
        return result;
    }
    result.started = true;
    result.output = QString::fromLocal8Bit(p.readAll());
    result.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return result;
}

bool touches(const QString& line, const QStringList& folders) {
    for (const QString& folder : folders) {
        if (line.contains(folder + '/') || line.contains(folder + '"') || line.contains(folder + '>'))
            return true;
    }
    return false;
}

// Every call on the operation's files or folders, in the order made, with its number among the calls
// of its kind (the counter strace's when= counts).
QList<Step> countSteps(Scenario& scenario, const QString& logFile) {
    scenario.reset();
    runProcess("strace", scenario.straceArguments("%file,%desc") +
                             QStringList{"-o", logFile, LODREX_FILEOP_TOOL} + scenario.arguments());
    QFile log(logFile);
    if (!log.open(QIODevice::ReadOnly))
        return {};
    QHash<QString, int> seen;
    QList<Step> steps;
    static const QRegularExpression call(QStringLiteral("^(?:\\d+ +)?([a-z0-9_]+)\\("));
    for (const QByteArray& raw : log.readAll().split('\n')) {
        const QString line = QString::fromLocal8Bit(raw);
        const QRegularExpressionMatch m = call.match(line);
        if (!m.hasMatch())
            continue;
        const QString name = m.captured(1);
        const int ordinal = ++seen[name];
        if (name != "execve" && touches(line, scenario.folders()))
            steps.append({name, ordinal});
    }
    return steps;
}

struct SweepFigures {
    int runs = 0;
    int missed = 0; // the failed call was not one on the operation's files
    QMap<Outcome, int> outcomes;
    QStringList violations;
};

// Fails one step once (when=k) or from then on (when=k+) and judges the outcome.
void injectAndJudge(Scenario& scenario, const Step& step, const QString& error, bool persistent,
                    const QString& logFile, SweepFigures& figures) {
    scenario.reset();
    const QString when = QString::number(step.ordinal) + (persistent ? "+" : "");
    const QString inject = step.syscall + ":error=" + error + ":when=" + when;
    const ToolRun run =
        runProcess("strace", scenario.straceArguments(step.syscall, inject) +
                                 QStringList{"-o", logFile, LODREX_FILEOP_TOOL} + scenario.arguments());
    ++figures.runs;
    QFile log(logFile);
    bool hit = false;
    if (log.open(QIODevice::ReadOnly)) {
        const QRegularExpression injected("^(?:\\d+ +)?" + step.syscall + "\\(.*\\(INJECTED\\)");
        for (const QByteArray& line : log.readAll().split('\n')) {
            if (injected.match(QString::fromLocal8Bit(line)).hasMatch()) {
                hit = touches(QString::fromLocal8Bit(line), scenario.folders());
                break;
            }
        }
    }
    if (!hit)
        ++figures.missed;
    QString why;
    const Outcome outcome = scenario.judge(run, &why);
    ++figures.outcomes[outcome];
    if (outcome != Outcome::Violation)
        return;
    const QString violation =
        QStringLiteral("%1 %2: %3")
            .arg(describe(scenario.operation(), scenario.linkThenUnlink()), inject, why);
    figures.violations << violation;
}

bool writesData(const QString& syscall) {
    static const QStringList writing{"write",     "pwrite64",        "writev",    "fsync",
                                     "fdatasync", "copy_file_range", "ftruncate", "fallocate"};
    return writing.contains(syscall);
}

QString figureLine(const QString& what, const SweepFigures& f) {
    QStringList parts;
    for (auto it = f.outcomes.cbegin(); it != f.outcomes.cend(); ++it)
        parts << QStringLiteral("%1 %2").arg(it.value()).arg(outcomeText(it.key()));
    const int good = f.runs - f.outcomes.value(Outcome::Violation);
    return QStringLiteral("%1: %2 of %3 runs: every file byte-identical at its old place or complete at its "
                          "new place, no partial or set-aside file left, report matches the disk (%4)")
        .arg(what)
        .arg(good)
        .arg(f.runs)
        .arg(parts.join(", "));
}

// ---- Pictures ----

struct PictureFigures {
    int files = 0;
    int shown = 0;
    int refused = 0;
    QStringList problems; // crashes, hangs, escaped errors
    QStringList refusedFiles;
};

// Opens the files in the picture tool, restarting it after a crash or a hang on one of them.
PictureFigures openPictures(QStringList files, int perFileMs = 20000) {
    PictureFigures figures;
    figures.files = int(files.size());
    while (!files.isEmpty()) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        p.start(LODREX_PICTURE_TOOL, files.mid(0, 200));
        if (!p.waitForStarted()) {
            figures.problems << "the picture tool does not start";
            return figures;
        }
        QByteArray pending;
        bool open = false;
        auto take = [&] {
            pending += p.readAll();
            int end;
            while ((end = int(pending.indexOf('\n'))) >= 0) {
                const QString line = QString::fromLocal8Bit(pending.left(end));
                pending.remove(0, end + 1);
                if (line.startsWith("open ")) {
                    open = true;
                    continue;
                }
                if (!open || files.isEmpty())
                    continue; // messages of the libraries
                if (line.startsWith("picture ")) {
                    ++figures.shown;
                } else if (line.startsWith("refused: ") && line.size() > 9) {
                    ++figures.refused;
                    figures.refusedFiles << files.first();
                } else if (line.startsWith("refused") || line.startsWith("escaped")) {
                    figures.problems << files.first() + ": " + line;
                } else {
                    continue;
                }
                open = false;
                files.removeFirst();
            }
        };
        while (p.state() != QProcess::NotRunning) {
            if (!p.waitForReadyRead(perFileMs) && p.state() != QProcess::NotRunning) {
                figures.problems << files.first() + ": no answer within " +
                                        QString::number(perFileMs / 1000) + " s";
                files.removeFirst();
                open = false; // the kill that follows is no fault of the next file
                p.kill();
                p.waitForFinished();
                break;
            }
            take();
        }
        take();
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            if (open && !files.isEmpty()) {
                figures.problems << files.first() + ": the process died (" + QString::number(p.exitCode()) +
                                        ")";
                files.removeFirst();
            }
        }
    }
    return figures;
}

QByteArray le16(quint16 v) {
    return QByteArray(1, char(v & 0xff)) + char(v >> 8);
}
QByteArray le32(quint32 v) {
    return le16(quint16(v & 0xffff)) + le16(quint16(v >> 16));
}
QByteArray be32(quint32 v) {
    return QByteArray(1, char(v >> 24)) + char((v >> 16) & 0xff) + char((v >> 8) & 0xff) + char(v & 0xff);
}

QByteArray pngChunk(const QByteArray& type, const QByteArray& data) {
    return be32(quint32(data.size())) + type + data + be32(crc32(type + data));
}

// A 64 x 48 GIF of coloured squares (Qt writes no GIF): literal codes only, with a clear code often
// enough that the code width stays at 9 bits.
QByteArray smallGif() {
    const int width = 64, height = 48;
    QByteArray gif = "GIF89a" + le16(width) + le16(height) + QByteArray("\xf7\x00\x00", 3);
    for (int i = 0; i < 256; ++i)
        gif += QByteArray(1, char(i * 37)) + char(i * 91) + char(i * 13);
    gif += QByteArray("\x2c", 1) + le16(0) + le16(0) + le16(width) + le16(height) + QByteArray(1, '\0');
    gif += char(8); // the minimum code size
    QByteArray data;
    quint32 bits = 0;
    int count = 0;
    auto put = [&](int code) {
        bits |= quint32(code) << count;
        count += 9;
        while (count >= 8) {
            data += char(bits & 0xff);
            bits >>= 8;
            count -= 8;
        }
    };
    for (int i = 0; i < width * height; ++i) {
        if (i % 200 == 0)
            put(256);
        put(((i % width) / 8 + (i / width) / 8) % 6 * 40);
    }
    put(257);
    if (count > 0)
        data += char(bits & 0xff);
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const QByteArray block = data.mid(at, 255);
        gif += char(block.size()) + block;
    }
    return gif + QByteArray("\x00\x3b", 2);
}

} // namespace

class TestReliability : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void faultSweep_data();
    void faultSweep();
    void fullAndReadOnlyDisks_data();
    void fullAndReadOnlyDisks();
    void damagedSettingsStores_data();
    void damagedSettingsStores();
    void corruptedPictures_data();
    void corruptedPictures();
    void headerBombs();
};

#define REQUIRE_MOUNT(m)                                                                                     \
    if (!(m).ok())                                                                                           \
    QSKIP(qPrintable((m).whyNot()))

void TestReliability::faultSweep_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("linkThenUnlink");
    for (int i = 0; i < operations().size(); ++i)
        QTest::newRow(qPrintable(describe(operations().at(i)))) << i << false;
    for (int i = 0; i < operations().size(); ++i) {
        if (renames(operations().at(i)))
            QTest::newRow(qPrintable(describe(operations().at(i), true))) << i << true;
    }
}

// Every call the operation makes on its files, failed once and from then on, with EIO and, for the
// calls that write, ENOSPC. As a test every third step is failed, in turn from a different start;
// without RENAME_NOREPLACE every link and unlink too, the calls that path adds.
void TestReliability::faultSweep() {
    QFETCH(int, index);
    QFETCH(bool, linkThenUnlink);
    if (!straceWorks())
        QSKIP("strace cannot trace here");
    const Operation& op = operations().at(index);
    std::unique_ptr<TmpfsMount> other;
    if (op.acrossFileSystems) {
        other = std::make_unique<TmpfsMount>(QStringLiteral("16m"));
        REQUIRE_MOUNT(*other);
    }
    QTemporaryDir work(QDir::tempPath() + "/lodrex-sweep-XXXXXX");
    QVERIFY(work.isValid());
    const QString target = other ? other->path() + "/T" : work.path() + "/T";
    Scenario scenario(op, work.path() + "/S", target);
    scenario.setLinkThenUnlink(linkThenUnlink);
    const QString log = work.path() + "/strace.log";

    scenario.reset();
    const QString unexpected = scenario.learnFinalState(
        runProcess("strace", scenario.straceArguments("renameat2") +
                                 QStringList{"-o", log, LODREX_FILEOP_TOOL} + scenario.arguments()));
    QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected));
    const QList<Step> steps = countSteps(scenario, log);
    QVERIFY2(!steps.isEmpty(), "strace counted no calls on the files");

    QStringList violations;
    for (const bool persistent : {false, true}) {
        SweepFigures figures;
        for (int i = 0; i < steps.size(); ++i) {
            const QString& call = steps[i].syscall;
            // That path fails every renameat2 already.
            if (linkThenUnlink && call == "renameat2")
                continue;
            const bool linkPathCall = linkThenUnlink && (call == "link" || call == "unlink");
            if (!fullSweep && !linkPathCall && (i + index + (persistent ? 1 : 0)) % 3 != 0)
                continue;
            injectAndJudge(scenario, steps[i], "EIO", persistent, log, figures);
            if (writesData(steps[i].syscall))
                injectAndJudge(scenario, steps[i], "ENOSPC", persistent, log, figures);
        }
        figure(figureLine(QStringLiteral("%1, %2 calls, %3")
                              .arg(describe(op, linkThenUnlink))
                              .arg(steps.size())
                              .arg(persistent ? "faults from step k on" : "single faults"),
                          figures));
        if (figures.missed)
            figure(QStringLiteral("  (%1 runs failed a call on other files: the call count moved)")
                       .arg(figures.missed));
        violations += figures.violations;
    }
    QVERIFY2(violations.isEmpty(), qPrintable(violations.join('\n')));
}

void TestReliability::fullAndReadOnlyDisks_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("mustFail"); // the disk leaves no way to succeed
    for (const bool readOnly : {false, true}) {
        for (int i = 0; i < operations().size(); ++i) {
            const Operation& op = operations().at(i);
            // On a full disk renames and deletes need no room; a copy, a new comment and a move to
            // another file system need the room for the new bytes.
            const bool needsRoom =
                op.toolOperation == "set-copy" || op.toolOperation == "set-text" || op.acrossFileSystems;
            QTest::newRow(qPrintable(describe(op) + (readOnly ? ", read-only" : ", full")))
                << i << readOnly << (readOnly || needsRoom);
        }
    }
}

// The disk that receives the files (both folders on it, or only the target one) is full or
// read-only: no false success, no lost byte.
void TestReliability::fullAndReadOnlyDisks() {
    QFETCH(int, index);
    QFETCH(bool, readOnly);
    QFETCH(bool, mustFail);
    const Operation& op = operations().at(index);
    TmpfsMount disk(QStringLiteral("1m"));
    REQUIRE_MOUNT(disk);
    QTemporaryDir work(QDir::tempPath() + "/lodrex-disk-XXXXXX");
    const QString source = op.acrossFileSystems ? work.path() + "/S" : disk.path() + "/S";
    Scenario scenario(op, source, disk.path() + "/T");

    // The state a success leaves, learnt on a disk with room.
    scenario.reset();
    const QString unexpected = scenario.learnFinalState(runProcess(LODREX_FILEOP_TOOL, scenario.arguments()));
    QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected));
    scenario.reset();
    if (readOnly) {
        if (!disk.remountReadOnly())
            QSKIP("cannot remount read-only here");
    } else {
        disk.fill();
    }
    const ToolRun run = runProcess(LODREX_FILEOP_TOOL, scenario.arguments());
    QString why;
    const Outcome outcome = scenario.judge(run, &why);
    QVERIFY2(outcome != Outcome::Violation, qPrintable(why));
    if (mustFail)
        QVERIFY2(outcome == Outcome::NothingChanged, qPrintable(outcomeText(outcome) + ": " + run.output));
    if (outcome == Outcome::NothingChanged)
        QVERIFY2(run.output.contains(readOnly ? "the disk is read-only" : "the disk is full"),
                 qPrintable(run.output));
}

void TestReliability::damagedSettingsStores_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("binary") << "binary"
                            << ": it holds binary data, not settings";
    QTest::newRow("100 MB") << "huge"
                            << ": it is too large for a settings file";
    QTest::newRow("binary with junk lines") << "junk"
                                            << ": it holds binary data, not settings";
}

// Settings stores the program cannot use: the window starts with its defaults, says what it could
// not read, and leaves the store as it was, also when it closes. (Folders, symbolic link loops, FIFOs
// and another user's files are covered with the settings store and the main window.)
void TestReliability::damagedSettingsStores() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    WindowFixture f;
    const QString path = f.settings.filePath();
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        if (kind == "binary") {
            file.write(seededBytes(64 * 1024, 7));
        } else if (kind == "junk") {
            // Lines a lenient reader would take for names with values of no known type.
            file.write(QByteArray("X=\x01\x02\n\xff\xfe=\x00\x00\nY=", 13) + seededBytes(1000, 8));
        } else {
            const QByteArray line = "\"Name0\"=\"" + QByteArray(1000, 'n') + "\"\n";
            for (int i = 0; i < 100 * 1024; ++i)
                file.write(line);
        }
    }
    const QByteArray before = [&] {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    f.questions.expectPath(QString());
    Form1* w = f.start();
    QVERIFY(w);
    QCOMPARE(f.questions.asked.size(), 1);
    const QString told = f.questions.asked.first().text;
    QVERIFY2(
        told.startsWith("The settings could not be read from " + path + ".\nCannot read " + path + reason),
        qPrintable(told.left(300)));
    ui(w).tbxNewname->addItem("Holiday");
    QVERIFY(w->close());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY2(file.readAll() == before, "the store was overwritten");
    QCOMPARE(QDir(f.settings.folder())
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList{"Lodrex.conf"});
    figure(QStringLiteral("damaged settings store (%1): 1 of 1 started, said what it could not read, left "
                          "the store byte-identical")
               .arg(QTest::currentDataTag()));
}

void TestReliability::corruptedPictures_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("exif");
    QTest::addColumn<bool>("withThumbnail"); // a 3:2 JPEG with a camera's EXIF thumbnail, with bars
    QTest::newRow("JPEG with EXIF") << "a.jpg" << true << false;
    QTest::newRow("JPEG with EXIF and a camera's thumbnail") << "a.jpg" << true << true;
    QTest::newRow("PNG") << "a.png" << false << false;
    QTest::newRow("GIF") << "a.gif" << false << false;
    QTest::newRow("BMP") << "a.bmp" << false << false;
    QTest::newRow("TIFF with EXIF") << "a.tif" << true << false;
    QTest::newRow("HEIC with EXIF, turned by its own transform") << "a.heic" << true << false;
    QTest::newRow("AVIF") << "a.avif" << false << false;
    QTest::newRow("WebP with EXIF") << "a.webp" << true << false;
    QTest::newRow("DNG with EXIF and its previews") << "a.dng" << true << false;
}

// Each picture mutated many times (zzuf where installed, otherwise flipped bytes at random, both
// seeded), opened through the file set in a child process with a time limit.
void TestReliability::corruptedPictures() {
    QFETCH(QString, name);
    QFETCH(bool, exif);
    QFETCH(bool, withThumbnail);
    SandboxDir::Picture picture{QSize(64, 48), Qt::darkCyan};
    if (exif) {
        picture.exifDate = QStringLiteral("2005:12:24 18:30:05");
        picture.orientation = 6;
        picture.ownOrientation = 6;
    }
    if (withThumbnail)
        picture.size = QSize(480, 320); // larger than its thumbnail, which is taken instead of a decode
    SandboxDir box;
    const QString original =
        name.endsWith(".gif") ? box.writeFile(name, smallGif()) : box.makePicture(name, picture);
    if (withThumbnail) {
        QImage pixels(picture.size, QImage::Format_RGB32);
        pixels.fill(picture.color);
        writeExif(original,
                  CameraExif{picture.exifDate, picture.orientation, picture.size, cameraThumbnail(pixels)});
        QVERIFY(!embeddedThumbnail(original, picture.size, 90, QSize(64, 96)).isNull());
    }
    QCOMPARE(openPictures({original}).shown, 1);
    const QByteArray bytes = box.readFile(name);
    const int count = fullSweep ? 2000 : 200;
    const QString zzuf = QStandardPaths::findExecutable("zzuf");
    const QString suffix = QFileInfo(name).suffix();
    QStringList files;
    for (int seed = 1; seed <= count; ++seed) {
        // From a few bytes to one in twenty changed.
        const double ratio = std::array{0.0005, 0.002, 0.01, 0.05}[seed % 4];
        const QString file = box.file(QStringLiteral("m%1.%2").arg(seed, 4, 10, QChar('0')).arg(suffix));
        if (!zzuf.isEmpty()) {
            QProcess z;
            z.setStandardInputFile(original);
            z.setStandardOutputFile(file);
            z.start(zzuf, {"-s", QString::number(seed), "-r", QString::number(ratio)});
            QVERIFY(z.waitForFinished());
        } else {
            QByteArray mutated = bytes;
            QRandomGenerator random{quint32(seed)};
            for (qsizetype i = 0; i < mutated.size(); ++i)
                if (random.generateDouble() < ratio)
                    mutated[i] = char(mutated[i] ^ (1 << random.bounded(8)));
            box.writeFile(QFileInfo(file).fileName(), mutated);
        }
        files << file;
    }
    const PictureFigures f = openPictures(files);
    figure(QStringLiteral("%1 mutated with %2: %3 of %4 without crash or hang (%5 shown, %6 refused with a "
                          "message)")
               .arg(QTest::currentDataTag(), zzuf.isEmpty() ? "a seeded mutator" : "zzuf")
               .arg(f.files - f.problems.size())
               .arg(f.files)
               .arg(f.shown)
               .arg(f.refused));
    QVERIFY2(f.problems.isEmpty(), qPrintable(f.problems.join('\n')));
}

// Headers that declare pictures far beyond the decode limit, with next to no data behind them.
void TestReliability::headerBombs() {
    SandboxDir box;
    QStringList bombs;
    // PNG: 60000 x 60000, one empty data chunk.
    {
        const QByteArray ihdr = be32(60000) + be32(60000) + QByteArray("\x08\x06\x00\x00\x00", 5);
        box.writeFile("bomb.png", QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr) +
                                      pngChunk("IDAT", QByteArray("\x78\x9c\x03\x00\x00\x00\x00\x01", 8)) +
                                      pngChunk("IEND", {}));
        bombs << box.file("bomb.png");
    }
    // GIF: a 65535 x 65535 screen and image of a few pixels of data.
    {
        QByteArray gif = "GIF89a" + le16(65535) + le16(65535) + QByteArray("\x80\x00\x00", 3) +
                         QByteArray("\x00\x00\x00\xff\xff\xff", 6);
        gif += QByteArray("\x2c", 1) + le16(0) + le16(0) + le16(65535) + le16(65535) + QByteArray(1, '\0');
        gif += QByteArray("\x02\x02\x44\x01\x00\x3b", 6);
        box.writeFile("bomb.gif", gif);
        bombs << box.file("bomb.gif");
    }
    // JPEG, BMP and TIFF: real small pictures with the size in their header raised.
    {
        QByteArray jpeg = box.readFile(QFileInfo(box.makePicture("small.jpg")).fileName());
        const qsizetype sof = jpeg.indexOf(QByteArray("\xff\xc0", 2));
        QVERIFY(sof > 0);
        jpeg[sof + 5] = char(0xff); // height 65535 - 1
        jpeg[sof + 6] = char(0xfe);
        jpeg[sof + 7] = char(0xff); // width
        jpeg[sof + 8] = char(0xfe);
        box.writeFile("bomb.jpg", jpeg);
        bombs << box.file("bomb.jpg");
    }
    {
        QByteArray bmp = box.readFile(QFileInfo(box.makePicture("small.bmp")).fileName());
        bmp.replace(18, 8, le32(200000) + le32(200000));
        box.writeFile("bomb.bmp", bmp);
        bombs << box.file("bomb.bmp");
        bmp.replace(18, 8, le32(40000) + le32(40000)); // 6.4 GB
        box.writeFile("bomb2.bmp", bmp);
        bombs << box.file("bomb2.bmp");
    }
    // TIFF: 100000 x 100000 grey, one strip of 16 bytes.
    {
        struct Entry {
            quint16 tag, type;
            quint32 count, value;
        };
        const QList<Entry> entries{{256, 4, 1, 100000}, {257, 4, 1, 100000}, {258, 3, 1, 8},
                                   {259, 3, 1, 1},      {262, 3, 1, 1},      {273, 4, 1, 8},
                                   {277, 3, 1, 1},      {278, 4, 1, 100000}, {279, 4, 1, 16}};
        QByteArray tiff = QByteArray("II*\0", 4) + le32(24) + QByteArray(16, '\x80');
        tiff += le16(quint16(entries.size()));
        for (const Entry& e : entries)
            tiff += le16(e.tag) + le16(e.type) + le32(e.count) + le32(e.value);
        tiff += le32(0);
        box.writeFile("bomb.tif", tiff);
        bombs << box.file("bomb.tif");
    }
    // HEIC and AVIF claiming 30000 x 30000, a HEIC grid whose data alone claim 60000 x 60000, an
    // animated WebP on a 60000 x 60000 canvas, and a DNG whose preview and thumbnail claim 65500 x 65500.
    {
        QImage small(16, 16, QImage::Format_RGB32);
        small.fill(Qt::darkCyan);
        for (const char* name : {"bomb.heic", "bomb.avif"}) {
            writeHeif(box.file(name), small);
            box.writeFile(name, heifClaimingSize(box.readFile(name), 30000, 30000));
            bombs << box.file(name);
        }
        writeHeif(box.file("grid.heic"), small, {.ownOrientation = 6});
        box.writeFile("grid.heic", heifGridClaimingSize(box.readFile("grid.heic"), 60000, 60000));
        bombs << box.file("grid.heic");
        box.writeFile("bomb.webp", webpClaimingCanvas(small, 60000, 60000));
        box.writeFile("bomb.dng", dngClaimingSize(small, 65500, 65500));
        bombs << box.file("bomb.webp") << box.file("bomb.dng");
    }
    const PictureFigures f = openPictures(bombs);
    figure(QStringLiteral(
               "header bombs (PNG, GIF, JPEG, BMP, TIFF, HEIC, AVIF, WebP, DNG): %1 of %2 without crash or "
               "hang, %3 of %2 refused with a message")
               .arg(f.files - f.problems.size())
               .arg(f.files)
               .arg(f.refused));
    QVERIFY2(f.problems.isEmpty(), qPrintable(f.problems.join('\n')));
    QCOMPARE(f.refusedFiles, bombs);
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QStringList args;
    for (int i = 0; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--sweep")
            fullSweep = true;
        else
            args << QString::fromLocal8Bit(argv[i]);
    }
    TestReliability test;
    return QTest::qExec(&test, args);
}

#include "tst_reliability.moc"
