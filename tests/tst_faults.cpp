// Failures of a real file system: a full disk, a read-only disk, a second file system, a refused
// access, and single system calls failed with strace. Each leaves every file where it was.
#include "crash/error.h"
#include "faults.h"
#include "files/fileops.h"
#include "files/lodrexfileset.h"
#include "sandbox.h"
#include "scriptedquestions.h"

#include <QtTest>
#include <unistd.h>

class TestFaults : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void moveAcrossFileSystems();
    void moveIntoFullDisk();
    void commentWriteOnFullDiskKeepsOldComment();
    void readOnlyDisk();
    void failedSystemCalls_data();
    void failedSystemCalls();
    void accessDenied();
};

#define REQUIRE_MOUNT(m)                                                                                     \
    if (!(m).ok())                                                                                           \
    QSKIP(qPrintable((m).whyNot()))

void TestFaults::moveAcrossFileSystems() {
    TmpfsMount other(QStringLiteral("8m"));
    REQUIRE_MOUNT(other);
    SandboxDir box;
    LodrexFileset set(box.makePicture("IMG_1.jpg"));
    box.writeFile("IMG_1.txt", "comment");
    const QByteArray bytes = box.readFile("IMG_1.jpg");
    const QDateTime modified = QFileInfo(box.file("IMG_1.jpg")).lastModified();
    ScriptedQuestions questions;
    set.Move(other.path() + "/Beach.jpg", questions);
    QVERIFY(box.entries().isEmpty());
    QFile moved(other.path() + "/Beach.jpg");
    QVERIFY(moved.open(QIODevice::ReadOnly));
    QCOMPARE(moved.readAll(), bytes);
    QCOMPARE(QFileInfo(moved).lastModified(), modified);
    QCOMPARE(set.Text(), std::optional<QString>("comment"));
}

void TestFaults::moveIntoFullDisk() {
    TmpfsMount full(QStringLiteral("256k"));
    REQUIRE_MOUNT(full);
    SandboxDir box;
    // A picture larger than the whole target file system.
    LodrexFileset set(box.writeFile("IMG_1.jpg", QByteArray(512 * 1024, 'p')));
    box.writeFile("IMG_1.txt", "comment");
    ScriptedQuestions questions;
    try {
        set.Move(full.path() + "/IMG_1.jpg", questions);
        QFAIL("the move must fail on a full disk");
    } catch (const FileSystemError& e) {
        QVERIFY2(e.message().endsWith(": the disk is full"), qPrintable(e.message()));
        QCOMPARE(e.code(), std::optional<int>(ENOSPC));
    }
    QCOMPARE(box.entries(), (QStringList{"IMG_1.jpg", "IMG_1.txt"}));
    QCOMPARE(box.readFile("IMG_1.jpg").size(), 512 * 1024);
    QVERIFY(QDir(full.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

void TestFaults::commentWriteOnFullDiskKeepsOldComment() {
    TmpfsMount disk(QStringLiteral("256k"));
    REQUIRE_MOUNT(disk);
    SandboxDir box(disk.path());
    LodrexFileset set(box.makePicture("IMG_1.jpg"));
    set.SetText(QString("the old comment"));
    disk.fill();
    QVERIFY_THROWS_EXCEPTION(FileSystemError, set.SetText(QString(64 * 1024, 'n')));
    QCOMPARE(set.Text(), std::optional<QString>("the old comment"));
    QCOMPARE(box.entries(), (QStringList{"IMG_1.jpg", "IMG_1.txt"}));
}

void TestFaults::readOnlyDisk() {
    TmpfsMount disk(QStringLiteral("1m"));
    REQUIRE_MOUNT(disk);
    SandboxDir box(disk.path());
    LodrexFileset set(box.makePicture("IMG_1.jpg"));
    box.writeFile("IMG_1.txt", "comment");
    if (!disk.remountReadOnly())
        QSKIP("cannot remount read-only here");
    ScriptedQuestions questions;
    try {
        set.SetName("Beach.jpg", questions);
        QFAIL("a read-only disk refuses the rename");
    } catch (const FileSystemError& e) {
        QCOMPARE(e.message(), QString("Cannot move IMG_1.jpg to Beach.jpg: the disk is read-only"));
        QCOMPARE(e.kind(), QString("UnauthorizedAccessException"));
    }
    QVERIFY_THROWS_EXCEPTION(FileSystemError, set.SetText(QString("new")));
    QVERIFY_THROWS_EXCEPTION(FileSystemError, set.Delete());
    QCOMPARE(box.entries(), (QStringList{"IMG_1.jpg", "IMG_1.txt"}));
    QCOMPARE(set.Text(), std::optional<QString>("comment"));
}

// One operation of the test program with one system call failed; the files before and after.
void TestFaults::failedSystemCalls_data() {
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("inject");
    QTest::addColumn<bool>("crossDevice");
    QTest::addColumn<QString>("message");
    QTest::newRow("comment rename fails: picture put back")
        << "set-move"
        << "renameat2:error=EIO:when=2" << false << "Error processing file %1/IMG_1.txt\n";
    QTest::newRow("copy flush fails: no partial copy") << "set-copy"
                                                       << "fsync:error=EIO:when=1" << false << "Cannot copy ";
    QTest::newRow("comment copy fails: picture copy removed")
        << "set-copy"
        << "fsync:error=ENOSPC:when=2" << false << "Error processing file %1/IMG_1.txt\n";
    QTest::newRow("source delete after cross-device copy fails")
        << "set-move"
        << "unlink:error=EIO:when=1" << true << "Cannot move ";
    QTest::newRow("comment write fails: old comment kept")
        << "set-text"
        << "fsync:error=EIO:when=1" << false << "Cannot write ";
}

void TestFaults::failedSystemCalls() {
    QFETCH(QString, operation);
    QFETCH(QString, inject);
    QFETCH(bool, crossDevice);
    QFETCH(QString, message);
    if (!straceWorks())
        QSKIP("strace cannot trace here");
    std::unique_ptr<TmpfsMount> other;
    if (crossDevice) {
        other = std::make_unique<TmpfsMount>(QStringLiteral("8m"));
        REQUIRE_MOUNT(*other);
    }
    SandboxDir box;
    SandboxDir target(other ? other->path() : QString());
    const QString picture = box.makePicture("IMG_1.jpg");
    box.writeFile("IMG_1.txt", "comment");
    const QByteArray bytes = box.readFile("IMG_1.jpg");

    const QString argument = operation == "set-text" ? QString("a new comment") : target.file("Beach.jpg");
    const ToolRun run = runFileOp({operation, picture, argument}, inject);
    QVERIFY(run.started);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.output.startsWith(message.contains("%1") ? message.arg(box.path()) : message),
             qPrintable(run.output));

    QCOMPARE(box.entries(), (QStringList{"IMG_1.jpg", "IMG_1.txt"}));
    QCOMPARE(box.readFile("IMG_1.jpg"), bytes);
    QCOMPARE(box.readFile("IMG_1.txt"), QByteArray("comment"));
    QVERIFY(target.entries().isEmpty());
}

void TestFaults::accessDenied() {
    if (::geteuid() != 0)
        QSKIP("dropping to another user needs root");
    if (QStandardPaths::findExecutable("setpriv").isEmpty())
        QSKIP("setpriv is missing");
    SandboxDir box;
    QFile::setPermissions(box.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                          QFile::ReadOther | QFile::ExeOther | QFile::ReadGroup |
                                          QFile::ExeGroup);
    const QString picture = box.makePicture("IMG_1.jpg");
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start("setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", LODREX_FILEOP_TOOL, "set-move",
                        picture, box.file("Beach.jpg")});
    QVERIFY(p.waitForFinished());
    const QString output = QString::fromLocal8Bit(p.readAll());
    if (p.exitCode() == 127 || output.contains("setpriv:"))
        QSKIP(qPrintable("setpriv cannot drop root here: " + output));
    QCOMPARE(p.exitCode(), 1);
    QCOMPARE(output.trimmed(), QString("Cannot move IMG_1.jpg to Beach.jpg: access is denied"));
    QCOMPARE(box.entries(), QStringList{"IMG_1.jpg"});
}

QTEST_GUILESS_MAIN(TestFaults)
#include "tst_faults.moc"
