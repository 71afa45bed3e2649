// Failures of a real file system: a full disk, a read-only disk, a second file system, a refused
// access, and single system calls failed with strace. Each leaves every file where it was.
#include "core/error.h"
#include "core/fileops.h"
#include "faults.h"
#include "files/commentsharing.h"
#include "files/lodrexfileset.h"
#include "files/renameundo.h"
#include "sandbox.h"
#include "scriptedquestions.h"

#include <QtTest>
#include <unistd.h>

using namespace Lodrex;

class TestFaults : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void moveAcrossFileSystems();
    void moveIntoFullDisk();
    void commentWriteOnFullDiskKeepsOldComment();
    void readOnlyDisk();
    void failedSystemCalls_data();
    void failedSystemCalls();
    void reportedOutcomes_data();
    void reportedOutcomes();
    void unfinishedCopyNamed();
    void filesEqualReadFailure_data();
    void filesEqualReadFailure();
    void accessDenied();
    void caseOnlyRenameOnFuse_data();
    void caseOnlyRenameOnFuse();
    void sharedCommentOnFuse_data();
    void sharedCommentOnFuse();
    void cleanupTestCase();

private:
    std::unique_ptr<FuseExfatMount> exfat_;
};

#define REQUIRE_MOUNT(m)                                                                                     \
    if (!(m).ok())                                                                                           \
    QSKIP(qPrintable((m).whyNot()))

// The target is a separate tmpfs, so the move crosses file systems. Afterwards the source folder
// must be empty, and the picture's bytes and modification time must match those captured before
// the move. The same set object must still return the comment through Text.
void TestFaults::moveAcrossFileSystems() {
    TmpfsMount other(QStringLiteral("8m"));
    REQUIRE_MOUNT(other);
    SandboxDir box;
    LodrexFileset set(box.makePicture("IMG_1.jpg"));
    box.writeFile("IMG_1.txt", "comment");
    // The picture's bytes and modification time are captured now so they can be compared at the
    // new place after the move.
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

// A 512 KiB picture goes into a 256k tmpfs, so writing the copy has to run out of space. The error
// must end with the disk-full wording and carry ENOSPC as its code. Both source files must stay
// whole, and the target folder must be left empty.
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
    // QDir::Hidden is included so that a leftover copy with a dot-prefixed name would also make
    // this check fail.
    QVERIFY(QDir(full.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// The sandbox sits inside the small tmpfs itself. A short comment is written first, and then
// fill() uses up the remaining space. Writing a 64K-character comment must then throw. The old
// text must still be readable, and no temporary file may be left beside the picture and its
// comment.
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

// The files are created while the disk is writable, and the disk is remounted read-only
// afterwards. Where remounting is not permitted, the test is skipped rather than failed. Rename,
// comment write and delete must each throw, and nothing on disk may change.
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
        // kind() reports the error category as a string, apart from the message text.
        QCOMPARE(e.kind(), QString("UnauthorizedAccessException"));
    }
    QVERIFY_THROWS_EXCEPTION(FileSystemError, set.SetText(QString("new")));
    QVERIFY_THROWS_EXCEPTION(FileSystemError, set.Delete());
    QCOMPARE(box.entries(), (QStringList{"IMG_1.jpg", "IMG_1.txt"}));
    QCOMPARE(set.Text(), std::optional<QString>("comment"));
}

// One operation of the test program with one system call failed; the files before and after.
void TestFaults::failedSystemCalls_data() {
    // Each row names a subcommand of the file-op tool and a fault in strace's inject syntax. The
    // fault fails the named system call with that errno on the occurrence given by when.
    // crossDevice puts the target on its own tmpfs, and message is the expected start of the
    // output, where %1 stands for the source folder.
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("inject");
    QTest::addColumn<bool>("crossDevice");
    QTest::addColumn<QString>("message");
    // The second renameat2 is the comment's rename. The picture, already moved by then, has to be
    // put back.
    QTest::newRow("comment rename fails: picture put back")
        << "set-move"
        << "renameat2:error=EIO:when=2" << false << "Error processing file %1/IMG_1.txt\n";
    QTest::newRow("copy flush fails: no partial copy") << "set-copy"
                                                       << "fsync:error=EIO:when=1" << false << "Cannot copy ";
    // The second fsync belongs to the comment's copy. The picture copy made before it must be
    // removed again.
    QTest::newRow("comment copy fails: picture copy removed")
        << "set-copy"
        << "fsync:error=ENOSPC:when=2" << false << "Error processing file %1/IMG_1.txt\n";
    // The copy to the other tmpfs succeeds, and only the unlink of the source fails. The target
    // must end up empty, so the finished copy is taken back.
    QTest::newRow("source delete after cross-device copy fails")
        << "set-move"
        << "unlink:error=EIO:when=1" << true << "Cannot move ";
    QTest::newRow("comment write fails: old comment kept")
        << "set-text"
        << "fsync:error=EIO:when=1" << false << "Cannot write ";
}

// The tool runs as a separate process under strace, so the test is skipped where strace cannot
// trace. Whatever call fails, the run must exit with 1 and print the expected message first.
// Afterwards the source must hold both original files with their original bytes, and the target
// must hold nothing.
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
    // With crossDevice the target sandbox is made inside the separate tmpfs, so a move has to copy
    // and delete rather than rename.
    SandboxDir target(other ? other->path() : QString());
    const QString picture = box.makePicture("IMG_1.jpg");
    box.writeFile("IMG_1.txt", "comment");
    const QByteArray bytes = box.readFile("IMG_1.jpg");

    // For set-text the third argument is the new comment text, not a destination path.
    const QString argument = operation == "set-text" ? QString("a new comment") : target.file("Beach.jpg");
    const ToolRun run = runFileOp({operation, picture, argument}, inject);
    QVERIFY(run.started);
    QCOMPARE(run.exitCode, 1);
    // Only messages that contain %1 get the source folder filled in. Messages without a
    // placeholder are compared as they stand.
    QVERIFY2(run.output.startsWith(message.contains("%1") ? message.arg(box.path()) : message),
             qPrintable(run.output));

    QCOMPARE(box.entries(), (QStringList{"IMG_1.jpg", "IMG_1.txt"}));
    QCOMPARE(box.readFile("IMG_1.jpg"), bytes);
    QCOMPARE(box.readFile("IMG_1.txt"), QByteArray("comment"));
    QVERIFY(target.entries().isEmpty());
}

// The outcome a file set's operation reports must be the one on the disk. IMG_1.jpg with its comment
// IMG_1.txt in one folder goes to Beach.jpg in another, where Beach.txt (same size, other bytes) may
// wait; one system call on one path (%1 the source folder, %2 the target folder) is failed.
void TestFaults::reportedOutcomes_data() {
    // onPath restricts the fault to calls on that path after %1 and %2 are filled in; an empty
    // value passes no path. targetComment places a Beach.txt of equal size but different bytes in
    // the target. sourceAfter and targetAfter are the expected sorted listings.
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("inject");
    QTest::addColumn<QString>("onPath");
    QTest::addColumn<bool>("sharedComment"); // IMG_1.png shares the comment
    QTest::addColumn<bool>("targetComment");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QStringList>("sourceAfter");
    QTest::addColumn<QStringList>("targetAfter");

    const QStringList untouched{"IMG_1.jpg", "IMG_1.txt"};
    const QString eio = ": the disk reported an input/output error";
    // The stat of IMG_1.txt fails before anything is moved. The move stops at once, and both
    // folders stay as they were.
    QTest::newRow("comment check fails: rename stops")
        << "set-move"
        << "newfstatat:error=EIO:when=1"
        << "%1/IMG_1.txt" << false << false << 1 << "Cannot read the details of %1/IMG_1.txt" + eio
        << untouched << QStringList{};
    QTest::newRow("comment check fails: copy stops")
        << "set-copy"
        << "newfstatat:error=EACCES:when=1"
        << "%1/IMG_1.txt" << false << false << 1
        << "Cannot read the details of %1/IMG_1.txt: access is denied" << untouched << QStringList{};
    QTest::newRow("comment check fails: delete stops")
        << "set-delete"
        << "newfstatat:error=EIO:when=1"
        << "%1/IMG_1.txt" << false << false << 1 << "Cannot read the details of %1/IMG_1.txt" + eio
        << untouched << QStringList{};
    // Listing the source folder is needed to find the pictures that share IMG_1.txt. When that
    // listing fails, the move stops and all three source files stay in place.
    QTest::newRow("folder cannot be listed: shared comment stays")
        << "set-move"
        << "getdents64:error=EIO:when=1"
        << "%1" << true << false << 1 << "Cannot read the folder %1" + eio
        << QStringList{"IMG_1.jpg", "IMG_1.png", "IMG_1.txt"} << QStringList{};
    // The second read of IMG_1.txt fails after an equal first block, during the comparison with
    // the target's Beach.txt. The wrapped error names the comment file and then the read failure.
    // The target's Beach.txt keeps its old bytes.
    QTest::newRow("comment read fails part-way: target kept")
        << "set-move"
        << "read:error=EIO:when=2"
        << "%1/IMG_1.txt" << false << true << 1
        << "Error processing file %1/IMG_1.txt\nCannot read %1/IMG_1.txt" + eio << untouched
        << QStringList{"Beach.txt"};
    // Beach.txt is replaced and its old file ends up as Beach.1, which cannot be unlinked. The
    // move itself is finished, so the exit code is 0 and the output only warns, naming Beach.1.
    // The final line names the set at its new path.
    QTest::newRow("replaced comment cannot be deleted: move done, file kept")
        << "set-move"
        << "unlink:error=EIO:when=1"
        << "%2/Beach.1" << false << true << 0
        << "Beach.txt was replaced, but the file it replaced could not be deleted and was kept as "
           "%2/Beach.1.\n"
           "Cannot delete %2/Beach.1" +
               eio + "\nfile set: %2/Beach.jpg\n"
        << QStringList{} << QStringList{"Beach.1", "Beach.jpg", "Beach.txt"};
    // A copy leaves the set where it was, so the final line names the source picture. The three
    // target files are the same as in the move row.
    QTest::newRow("replaced comment cannot be deleted: copy done, file kept")
        << "set-copy"
        << "unlink:error=EIO:when=1"
        << "%2/Beach.1" << false << true << 0
        << "Beach.txt was replaced, but the file it replaced could not be deleted and was kept as "
           "%2/Beach.1.\n"
           "Cannot delete %2/Beach.1" +
               eio + "\nfile set: %1/IMG_1.jpg\n"
        << untouched << QStringList{"Beach.1", "Beach.jpg", "Beach.txt"};
    // renameat2 always fails with EINVAL, and every unlink from the first on fails. The fallback
    // leaves the picture under both names, and the message names the new one. The target's
    // Beach.jpg must still hold the picture's bytes.
    QTest::newRow("no RENAME_NOREPLACE, unlink fails for good: the second name is named")
        << "set-move"
        << "renameat2:error=EINVAL;unlink:error=EIO:when=1+"
        << "" << false << false << 1
        << "Cannot move %1/IMG_1.jpg to %2/Beach.jpg" + eio +
               ". The file now has both names: the new one could not be deleted and was left as %2/Beach.jpg"
        << untouched << QStringList{"Beach.jpg"};
    // Two renames fail. Recovery restores the picture but cannot move Beach.1 back to Beach.txt.
    // The message lists where every file now is and ends with the failed recovery step.
    QTest::newRow("set-aside comment cannot be put back")
        << "set-move"
        << "renameat2:error=EIO:when=3..4"
        << "" << false << true << 1
        << "There was an error processing file %1/IMG_1.txt. \nError recovery also failed. The files are now "
           "here:\n%1/IMG_1.jpg is where it was\n%1/IMG_1.txt is where it was\n%2/Beach.txt, which was to be "
           "replaced, is now %2/Beach.1\n\nCannot move Beach.1 to Beach.txt" +
               eio
        << untouched << QStringList{"Beach.1"};
    // Every rename from the third on fails, so nothing is put back. The picture stays as
    // Beach.jpg, the set-aside file stays as Beach.1, and the comment stays in the source folder.
    QTest::newRow("nothing can be put back")
        << "set-move"
        << "renameat2:error=EIO:when=3+"
        << "" << false << true << 1
        << "There was an error processing file %1/IMG_1.txt. \nError recovery also failed. The files are now "
           "here:\n%1/IMG_1.jpg is now %2/Beach.jpg\n%1/IMG_1.txt is where it was\n%2/Beach.txt, which was "
           "to "
           "be replaced, is now %2/Beach.1\n\nCannot move %2/Beach.jpg to %1/IMG_1.jpg" +
               eio
        << QStringList{"IMG_1.txt"} << QStringList{"Beach.1", "Beach.jpg"};
}

// Builds the scene that the row describes, runs the tool with the fault, and checks the output
// prefix and the exit code. It then compares each listed file's bytes with what that file must
// hold.
void TestFaults::reportedOutcomes() {
    QFETCH(QString, operation);
    QFETCH(QString, inject);
    QFETCH(QString, onPath);
    QFETCH(bool, sharedComment);
    QFETCH(bool, targetComment);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QFETCH(QStringList, sourceAfter);
    QFETCH(QStringList, targetAfter);
    if (!straceWorks())
        QSKIP("strace cannot trace here");
    SandboxDir box, target;
    const QString picture = box.makePicture("IMG_1.jpg");
    const QByteArray pictureBytes = box.readFile("IMG_1.jpg");
    // Long enough that a part-way failure comes after equal blocks, differing only near the end.
    const QByteArray comment(40000, 'c');
    // The old target comment has the same length and differs only at index 30000. Only a content
    // comparison that reads past the first blocks can tell the two apart.
    QByteArray old = comment;
    old[30000] = 'o';
    box.writeFile("IMG_1.txt", comment);
    if (sharedComment)
        box.makePicture("IMG_1.png");
    if (targetComment)
        target.writeFile("Beach.txt", old);

    // Both placeholders are filled on a copy of the text, because the lambda takes its argument by
    // value.
    auto fill = [&](QString text) { return text.replace("%1", box.path()).replace("%2", target.path()); };
    // set-delete takes only the picture; move and copy also take the destination Beach.jpg.
    const QStringList args = operation == "set-delete"
                                 ? QStringList{operation, picture}
                                 : QStringList{operation, picture, target.file("Beach.jpg")};
    const ToolRun run = runFileOp(args, inject, onPath.isEmpty() ? QStringList{} : QStringList{fill(onPath)});
    QVERIFY(run.started);
    QVERIFY2(run.output.startsWith(fill(output)), qPrintable(run.output));
    QCOMPARE(run.exitCode, exitCode);

    QCOMPARE(box.entries(), sourceAfter);
    QCOMPARE(target.entries(), targetAfter);
    if (sourceAfter.contains("IMG_1.jpg"))
        QCOMPARE(box.readFile("IMG_1.jpg"), pictureBytes);
    if (sourceAfter.contains("IMG_1.txt"))
        QCOMPARE(box.readFile("IMG_1.txt"), comment);
    if (targetAfter.contains("Beach.jpg"))
        QCOMPARE(target.readFile("Beach.jpg"), pictureBytes);
    if (targetAfter.contains("Beach.1"))
        QCOMPARE(target.readFile("Beach.1"), old);
    // Beach.1 exists only when the old Beach.txt was set aside and replaced. In that case
    // Beach.txt must hold the moved comment, and otherwise its old bytes.
    if (targetAfter.contains("Beach.txt"))
        QCOMPARE(target.readFile("Beach.txt"), targetAfter.contains("Beach.1") ? comment : old);
}

// A copy that fails part-way and whose unfinished file cannot be deleted either says where it is.
void TestFaults::unfinishedCopyNamed() {
    // Both write and copy_file_range fail with ENOSPC on their first call to the destination, and
    // the unlink of that unfinished destination fails too. The whole output must be exactly the
    // one line naming the leftover file, and that file is the only entry in the target.
    if (!straceWorks())
        QSKIP("strace cannot trace here");
    SandboxDir box, target;
    const QString picture = box.makePicture("IMG_1.jpg");
    const QByteArray pictureBytes = box.readFile("IMG_1.jpg");
    const QString to = target.file("Beach.jpg");
    const ToolRun run = runFileOp(
        {"set-copy", picture, to},
        "write:error=ENOSPC:when=1;copy_file_range:error=ENOSPC:when=1;unlink:error=EIO:when=1", {to});
    QVERIFY(run.started);
    QCOMPARE(run.output,
             QString("Cannot copy %1 to %2: the disk is full. The unfinished copy could not be deleted "
                     "and was left as %2\n")
                 .arg(picture, to));
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(box.readFile("IMG_1.jpg"), pictureBytes);
    QCOMPARE(target.entries(), QStringList{"Beach.jpg"});
}

// A read that fails, at the start or part-way, is an error and never makes the files equal.
void TestFaults::filesEqualReadFailure_data() {
    // failing names the file whose reads fail, a or b, and when gives which read on it fails.
    QTest::addColumn<QString>("failing");
    QTest::addColumn<QString>("when");
    QTest::newRow("first file, first read") << "a"
                                            << "1";
    QTest::newRow("first file, part-way") << "a"
                                          << "2";
    QTest::newRow("second file, part-way") << "b"
                                           << "2";
}

// The two 40000-byte files differ only in their last byte. A plain run must first report
// different. With a read failing on one file, the trimmed output must then be only the read error,
// with exit code 1, rather than an equal or different verdict.
void TestFaults::filesEqualReadFailure() {
    QFETCH(QString, failing);
    QFETCH(QString, when);
    if (!straceWorks())
        QSKIP("strace cannot trace here");
    SandboxDir box;
    QByteArray other(40000, 'x');
    other[39999] = 'y';
    const QString a = box.writeFile("a", QByteArray(40000, 'x')), b = box.writeFile("b", other);
    QCOMPARE(runFileOp({"equal", a, b}).output, QString("different\n"));
    const ToolRun run = runFileOp({"equal", a, b}, "read:error=EIO:when=" + when, {box.file(failing)});
    QCOMPARE(run.output.trimmed(),
             "Cannot read " + box.file(failing) + ": the disk reported an input/output error");
    QCOMPARE(run.exitCode, 1);
}

// Runs the tool as uid and gid 65534 through setpriv, so root is needed to switch. The root-owned
// folder allows only reading and entering for group and others, so the rename inside it is
// refused. The result must be exit code 1 with the access-denied message, and the picture must
// stay.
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
    // An exit code of 127 or a setpriv-prefixed message means setpriv itself could not run as
    // asked. That case is skipped rather than counted as a failure of the tool.
    if (p.exitCode() == 127 || output.contains("setpriv:"))
        QSKIP(qPrintable("setpriv cannot drop root here: " + output));
    QCOMPARE(p.exitCode(), 1);
    QCOMPARE(output.trimmed(), QString("Cannot move IMG_1.jpg to Beach.jpg: access is denied"));
    QCOMPARE(box.entries(), QStringList{"IMG_1.jpg"});
}

// On exFAT through FUSE each spelling of a name has an inode of its own; a case-only rename of the
// picture and its comment must still work, and another file of another spelling is never replaced.
void TestFaults::caseOnlyRenameOnFuse_data() {
    // present lists the files created first, newName is the name given to SetName, after is the
    // expected sorted listing, and error is the expected user text, empty when the rename must
    // succeed.
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QString>("newName");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QString>("error");
    QTest::newRow("base name") << QStringList{"IMG_1.JPG", "IMG_1.txt"} << "img_1.JPG"
                               << QStringList{"img_1.JPG", "img_1.txt"} << QString();
    QTest::newRow("base name and extension") << QStringList{"IMG_1.JPG", "IMG_1.txt"} << "Img_1.jpg"
                                             << QStringList{"Img_1.jpg", "Img_1.txt"} << QString();
    QTest::newRow("no comment") << QStringList{"IMG_1.JPG"} << "img_1.JPG" << QStringList{"img_1.JPG"}
                                << QString();
    // On the case-ignoring card, Beach.jpg and the existing BEACH.JPG are one name. The rename
    // must be refused, and all three files must keep their spellings.
    QTest::newRow("another file of another spelling")
        << QStringList{"BEACH.JPG", "IMG_1.JPG", "IMG_1.txt"} << "Beach.jpg"
        << QStringList{"BEACH.JPG", "IMG_1.JPG", "IMG_1.txt"}
        << "Cannot move IMG_1.JPG to Beach.jpg: a file of that name exists";
}

// Files that are not comments hold their own name as bytes, so a later read shows which file
// survived. Whether the rename succeeds or is refused, FullName must match the disk and open
// there, the comment must still read back, and no question may be asked.
void TestFaults::caseOnlyRenameOnFuse() {
    QFETCH(QStringList, present);
    QFETCH(QString, newName);
    QFETCH(QStringList, after);
    QFETCH(QString, error);
    // The exFAT mount is created on first use and kept for every row of both FUSE tests.
    if (!exfat_)
        exfat_ = std::make_unique<FuseExfatMount>();
    REQUIRE_MOUNT(*exfat_);
    SandboxDir box(exfat_->path());
    for (const QString& name : present)
        name.endsWith(".txt") ? void(box.writeFile(name, "comment"))
                              : void(box.writeFile(name, name.toUtf8()));
    LodrexFileset set(box.file("IMG_1.JPG"));
    ScriptedQuestions questions;
    try {
        set.SetName(newName, questions);
        QVERIFY2(error.isEmpty(), "the rename must fail");
        QCOMPARE(set.FullName(), box.file(newName));
    } catch (const LodrexError& e) {
        QCOMPARE(e.userText(), error);
        QCOMPARE(set.FullName(), box.file("IMG_1.JPG"));
    }
    QCOMPARE(box.entries(), after);
    QCOMPARE(set.Text(), present.contains("IMG_1.txt") ? std::optional<QString>("comment") : std::nullopt);
    QCOMPARE(QFile(set.FullName()).open(QIODevice::ReadOnly), true);
    if (present.contains("BEACH.JPG"))
        QCOMPARE(box.readFile("BEACH.JPG"), QByteArray("BEACH.JPG"));
    QVERIFY(questions.asked.isEmpty());
}

// On a card that ignores case, IMG_1.JPG and img_1.png use one comment file, IMG_1.txt: the rule
// says so whether it reads the folder or an index of it, so a rename copies the comment (and its
// undo knows), and a delete leaves it.
void TestFaults::sharedCommentOnFuse_data() {
    // sharers is what commentSharers must return for IMG_1.JPG. afterRename and afterDelete are
    // the expected listings of two separate sandboxes.
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("sharers");
    QTest::addColumn<QStringList>("afterRename"); // IMG_1.JPG renamed to Beach.jpg
    QTest::addColumn<QStringList>("afterDelete");
    QTest::newRow("other spelling of the base name")
        << QStringList{"IMG_1.JPG", "IMG_1.txt", "img_1.png"} << QStringList{"img_1.png"}
        << QStringList{"Beach.jpg", "Beach.txt", "IMG_1.txt", "img_1.png"}
        << QStringList{"IMG_1.txt", "img_1.png"};
    QTest::newRow("same spelling") << QStringList{"IMG_1.JPG", "IMG_1.png", "IMG_1.txt"}
                                   << QStringList{"IMG_1.png"}
                                   << QStringList{"Beach.jpg", "Beach.txt", "IMG_1.png", "IMG_1.txt"}
                                   << QStringList{"IMG_1.png", "IMG_1.txt"};
    // IMG_1.JPG's comment is found through the other spelling img_1.TXT, and nothing shares it.
    // The rename therefore moves the comment rather than copying it.
    QTest::newRow("the comment file spelled otherwise")
        << QStringList{"IMG_1.JPG", "img_1.TXT"} << QStringList{} << QStringList{"Beach.jpg", "Beach.txt"}
        << QStringList{};
    QTest::newRow("another base name")
        << QStringList{"IMG_1.JPG", "IMG_1.txt", "IMG_10.png"} << QStringList{}
        << QStringList{"Beach.jpg", "Beach.txt", "IMG_10.png"} << QStringList{"IMG_10.png"};
}

// Two sandboxes with the same files let the rename and the delete each start from the original
// scene. The sharers must agree whether they are found by reading the folder or from a FolderIndex
// built from its listing. The undo step must record a copied comment exactly when there were
// sharers.
void TestFaults::sharedCommentOnFuse() {
    QFETCH(QStringList, present);
    QFETCH(QStringList, sharers);
    QFETCH(QStringList, afterRename);
    QFETCH(QStringList, afterDelete);
    if (!exfat_)
        exfat_ = std::make_unique<FuseExfatMount>();
    REQUIRE_MOUNT(*exfat_);
    SandboxDir renamed(exfat_->path()), deleted(exfat_->path());
    for (SandboxDir* box : {&renamed, &deleted}) {
        for (const QString& name : present)
            box->writeFile(name, name.endsWith(".txt", Qt::CaseInsensitive) ? QByteArray("comment")
                                                                            : name.toUtf8());
    }

    const QString picture = renamed.file("IMG_1.JPG");
    QCOMPARE(commentSharers(picture, Sharers::All), sharers);
    std::set<QString> listed;
    for (const QString& name : renamed.entries())
        listed.insert(renamed.file(name));
    QCOMPARE(commentSharers(picture, FolderIndex(listed), Sharers::All), sharers);

    LodrexFileset set(picture);
    ScriptedQuestions questions;
    UndoRecorder recorder;
    recorder.record(set, [&] { set.SetName("Beach.jpg", questions); });
    QCOMPARE(renamed.entries(), afterRename);
    QCOMPARE(set.Text(), std::optional<QString>("comment"));
    QCOMPARE(recorder.stepFor(set)->commentCopied, !sharers.isEmpty());

    LodrexFileset(deleted.file("IMG_1.JPG")).Delete();
    QCOMPARE(deleted.entries(), afterDelete);
    QVERIFY(questions.asked.isEmpty());
}

// QtTest calls this after the last test function, so the exFAT mount is removed before the process
// ends.
void TestFaults::cleanupTestCase() {
    exfat_.reset();
}

QTEST_GUILESS_MAIN(TestFaults)
#include "tst_faults.moc"
