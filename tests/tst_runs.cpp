// Runs over many pictures of one folder (a bulk rename, a move, delete or Trash of checked pictures,
// the undo): each asks who else uses a picture's comment file from the folder read once for the run,
// and must get the answer a reading of the folder would give at that moment. Copies of a run reach the
// disk with one flush at its end, and a run reports none done that did not.
#include "core/error.h"
#include "core/fileops.h"
#include "faults.h"
#include "files/commentsharing.h"
#include "files/filehelpers.h"
#include "files/filesetrunner.h"
#include "files/lodrexfileset.h"
#include "files/renameundo.h"
#include "files/runfolders.h"
#include "rename/bulkrenameworker.h"
#include "rename/patternparser.h"
#include "sandbox.h"
#include "scriptedquestions.h"
#include "testdatahome.h"

#include <QProcess>
#include <QtTest>
#include <memory>

using namespace Lodrex;

#define REQUIRE_MOUNT(m)                                                                                     \
    if (!(m).ok())                                                                                           \
    QSKIP(qPrintable((m).whyNot()))

class TestRuns : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sharingInRuns_data();
    void sharingInRuns();
    void folderReadOnceForARun();
    void copyRunFlushesOnce();
    void copyRunFlushFailure_data();
    void copyRunFlushFailure();
    void kernelCopyFailures_data();
    void kernelCopyFailures();
    void cleanupTestCase();

private:
    std::unique_ptr<FuseExfatMount> exfat_;
};

namespace {

enum class Operation { Move, Rename, Undo, Delete, Trash };

// Another program's work: a new file, by a process of its own.
void addByAnotherProgram(const QString& path) {
    QCOMPARE(QProcess::execute("touch", {path}), 0);
}

void fill(SandboxDir& box, const QStringList& names) {
    for (const QString& name : names) {
        if (name.endsWith('/'))
            QVERIFY(QDir(box.path()).mkdir(name.chopped(1)));
        else if (name.endsWith(".txt", Qt::CaseInsensitive))
            box.writeFile(name, "comment of " + name.toUtf8());
        else
            box.makePicture(name);
    }
}

QStringList sorted(QStringList names) {
    for (QString& name : names) {
        if (name.endsWith('/'))
            name.chop(1);
    }
    names.sort();
    return names;
}

std::vector<FilesetWork> work(const SandboxDir& box, const QStringList& pictures) {
    std::vector<FilesetWork> items;
    for (const QString& name : pictures)
        items.push_back({quintptr(items.size()), std::make_shared<LodrexFileset>(box.file(name)), name});
    return items;
}

// The file another program adds after the run's first picture: one that shares the second picture's
// comment file, spelled in lower case where asked.
QString sharerOf(const QString& picturePath, bool lowerCase) {
    const QFileInfo info(picturePath);
    const QString base = BaseName(info.fileName());
    return info.absolutePath() + '/' + (lowerCase ? base.toLower() : base) + ".png";
}

// A step over checked pictures as the window's Checked menu runs it, the folders carried by the run.
FilesetRun checkedRun(std::vector<FilesetWork> items, Operation operation, const QString& destination) {
    FilesetRun run;
    run.items = std::move(items);
    run.folders = std::make_shared<RunFolders>();
    run.progressInterval = std::chrono::milliseconds(0);
    run.retryCaption = [](const FilesetWork& w) { return "Error processing " + w.text; };
    run.step = [operation, destination, folders = run.folders](LodrexFileset& file, Questions& questions) {
        if (operation == Operation::Move)
            file.Move(destination + '/' + file.Name(), questions, folders.get());
        else if (operation == Operation::Delete)
            file.Delete(folders.get());
        else
            file.MoveToTrash(folders.get());
    };
    return run;
}

// Renames the pictures to B001..., B002... as the Bulk Rename dialog runs it; calls between(path of
// the next picture) after the first picture when given.
std::vector<UndoStep> bulkRename(const SandboxDir& box, const QStringList& pictures,
                                 const std::function<void(const QString&)>& between = {}) {
    ParsedPattern parsed = ParseNewname("B<nnn>");
    BulkRenameJob job;
    job.FileList = work(box, pictures);
    job.Patterns = std::move(parsed.Patterns);
    const QString second = pictures.size() > 1 ? box.file(pictures[1]) : QString();
    BulkRenameWork renaming(std::move(job));
    const FilesetRun run = renaming.run(
        [&](int cDone) {
            if (cDone == 1 && between)
                between(second);
        },
        nullptr);
    ScriptedQuestions questions;
    const BulkRenameResult result = renaming.finish(processFilesets(run, questions));
    std::vector<UndoStep> steps;
    for (const BulkRenameDone& done : result.listDone)
        steps.push_back(*done.undoStep);
    if (!questions.asked.isEmpty())
        qWarning("asked: %s", qPrintable(questions.asked.front().text));
    return steps;
}

} // namespace

// Each case runs over IMG_1 then IMG_2 (in the order the Checked menu and Bulk Rename take them; the
// undo puts back the last first). A name ending in / is a folder. "added": another program adds a
// picture that shares the second picture's comment file once the first is done.
void TestRuns::sharingInRuns_data() {
    QTest::addColumn<bool>("caseInsensitive"); // on exFAT through FUSE
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<bool>("added");
    QTest::addColumn<bool>("addedInLowerCase");
    QTest::addColumn<QStringList>("afterMove"); // what stays in the folder
    QTest::addColumn<QStringList>("afterRename");
    QTest::addColumn<QStringList>("afterUndo");
    QTest::addColumn<QStringList>("afterDelete"); // the Trash leaves the same

    const QStringList two{"IMG_1.jpg", "IMG_1.txt", "IMG_2.jpg", "IMG_2.txt"};
    const QStringList renamed{"B001.jpg", "B001.txt", "B002.jpg", "B002.txt"};
    QTest::newRow("shared with a picture of another extension")
        << false << two + QStringList{"IMG_1.png"} << false << false << QStringList{"IMG_1.png", "IMG_1.txt"}
        << renamed + QStringList{"IMG_1.png", "IMG_1.txt"} << two + QStringList{"IMG_1.png"}
        << QStringList{"IMG_1.png", "IMG_1.txt"};
    QTest::newRow("a longer base name shares nothing")
        << false << two + QStringList{"IMG_10.png", "IMG_1 (2).png"} << false << false
        << QStringList{"IMG_1 (2).png", "IMG_10.png"} << renamed + QStringList{"IMG_1 (2).png", "IMG_10.png"}
        << two + QStringList{"IMG_1 (2).png", "IMG_10.png"} << QStringList{"IMG_1 (2).png", "IMG_10.png"};
    QTest::newRow("a folder of the base name shares nothing")
        << false << two + QStringList{"IMG_1.raw/"} << false << false << QStringList{"IMG_1.raw/"}
        << renamed + QStringList{"IMG_1.raw/"} << two + QStringList{"IMG_1.raw/"}
        << QStringList{"IMG_1.raw/"};
    QTest::newRow("a comment file that is a folder stays")
        << false << QStringList{"IMG_1.jpg", "IMG_1.txt/", "IMG_2.jpg", "IMG_2.txt"} << false << false
        << QStringList{"IMG_1.txt/"} << QStringList{"B001.jpg", "B002.jpg", "B002.txt", "IMG_1.txt/"}
        << QStringList{"IMG_1.jpg", "IMG_1.txt/", "IMG_2.jpg", "IMG_2.txt"} << QStringList{"IMG_1.txt/"};
    QTest::newRow("another program adds a sharer between two pictures")
        << false << two << true << false << QStringList{"IMG_2.png", "IMG_2.txt"}
        << renamed + QStringList{"IMG_2.png", "IMG_2.txt"} << two + QStringList{"B001.png", "B001.txt"}
        << QStringList{"IMG_2.png", "IMG_2.txt"};

    const QStringList upper{"IMG_1.JPG", "IMG_1.txt", "IMG_2.JPG", "IMG_2.txt"};
    const QStringList renamedUpper{"B001.JPG", "B001.txt", "B002.JPG", "B002.txt"};
    QTest::newRow("letter case, file system ignoring case")
        << true << upper + QStringList{"img_1.png"} << false << false << QStringList{"IMG_1.txt", "img_1.png"}
        << renamedUpper + QStringList{"IMG_1.txt", "img_1.png"} << upper + QStringList{"img_1.png"}
        << QStringList{"IMG_1.txt", "img_1.png"};
    QTest::newRow("letter case, added between two pictures")
        << true << upper << true << true << QStringList{"IMG_2.txt", "img_2.png"}
        << renamedUpper + QStringList{"IMG_2.txt", "img_2.png"} << upper + QStringList{"B001.txt", "b001.png"}
        << QStringList{"IMG_2.txt", "img_2.png"};
}

void TestRuns::sharingInRuns() {
    QFETCH(bool, caseInsensitive);
    QFETCH(QStringList, present);
    QFETCH(bool, added);
    QFETCH(bool, addedInLowerCase);
    QFETCH(QStringList, afterMove);
    QFETCH(QStringList, afterRename);
    QFETCH(QStringList, afterUndo);
    QFETCH(QStringList, afterDelete);
    QString under;
    if (caseInsensitive) {
        if (!exfat_)
            exfat_ = std::make_unique<FuseExfatMount>();
        REQUIRE_MOUNT(*exfat_);
        under = exfat_->path();
    }
    TestDataHome home;
    QStringList pictures;
    for (const QString& name : present) {
        if ((name.startsWith("IMG_1.") || name.startsWith("IMG_2.")) &&
            name.endsWith("jpg", Qt::CaseInsensitive))
            pictures << name;
    }
    QCOMPARE(pictures.size(), 2);
    const auto addSharer = [&](const QString& next) {
        if (added)
            addByAnotherProgram(sharerOf(next, addedInLowerCase));
    };

    for (const Operation operation : {Operation::Move, Operation::Delete, Operation::Trash}) {
        SandboxDir box(under), destination(under);
        fill(box, present);
        FilesetRun run = checkedRun(work(box, pictures), operation, destination.path());
        run.progress = [&](int cDone) {
            if (cDone == 1)
                addSharer(box.file(pictures[1]));
        };
        ScriptedQuestions questions;
        const FilesetRunResult result = processFilesets(run, questions);
        QCOMPARE(result.done.size(), std::size_t(2));
        QVERIFY(questions.asked.isEmpty());
        QCOMPARE(box.entries(), sorted(operation == Operation::Move ? afterMove : afterDelete));
        if (operation == Operation::Move) {
            QStringList moved;
            for (const QString& picture : pictures) {
                moved << picture;
                if (!present.contains(BaseName(picture) + ".txt/"))
                    moved << BaseName(picture) + ".txt";
            }
            QCOMPARE(destination.entries(), sorted(moved));
        }
    }

    SandboxDir box(under);
    fill(box, present);
    bulkRename(box, pictures, addSharer);
    QCOMPARE(box.entries(), sorted(afterRename));

    // The undo of a rename run without another program in it, which then adds a sharer of the second
    // picture it puts back.
    SandboxDir again(under);
    fill(again, present);
    RenameUndo undo;
    undo.record(UndoKind::BulkRename, bulkRename(again, pictures));
    int resolved = 0;
    ScriptedQuestions questions;
    const RenameUndo::Outcome outcome = undo.undo(questions, [&](const QString& path) {
        if (++resolved == 2)
            addSharer(path);
        return std::shared_ptr<LodrexFileset>();
    });
    QVERIFY2(outcome.undone, qPrintable(outcome.message));
    QCOMPARE(again.entries(), sorted(afterUndo));
}

// A run over many pictures reads their folder once, also when another program changes it meanwhile;
// the comment files go as a reading of the folder at each picture would say.
void TestRuns::folderReadOnceForARun() {
    SandboxDir box, destination;
    QStringList pictures;
    for (int i = 0; i < 40; ++i) {
        const QString name = QString("P%1.jpg").arg(i, 2, 10, QChar('0'));
        box.makePicture(name);
        box.writeFile(BaseName(name) + ".txt", "comment");
        pictures << name;
    }
    box.writeFile("notes.odt", "not a picture");
    FilesetRun run = checkedRun(work(box, pictures), Operation::Move, destination.path());
    run.progress = [&](int cDone) {
        // Between pictures: a sharer of a later one comes, a sharer of an earlier one goes.
        if (cDone == 10)
            addByAnotherProgram(box.file("P20.raw"));
        if (cDone == 15)
            QVERIFY(QFile::remove(box.file("P20.raw")));
        if (cDone == 25)
            addByAnotherProgram(box.file("P30.raw"));
    };
    ScriptedQuestions questions;
    const FilesetRunResult result = processFilesets(run, questions);
    QCOMPARE(result.done.size(), std::size_t(40));
    QCOMPARE(run.folders->folderReads(), 1);
    QCOMPARE(box.entries(), (QStringList{"P30.raw", "P30.txt", "notes.odt"}));
    QCOMPARE(destination.entries().size(), 80);
}

// Copy Checked flushes once at the end of the run instead of once per copy; the copies are whole.
void TestRuns::copyRunFlushesOnce() {
    if (!straceWorks())
        QSKIP("strace cannot trace here");
    SandboxDir box, destination;
    QStringList arguments{"run-copy", destination.path()};
    for (int i = 0; i < 5; ++i) {
        arguments << box.makePicture(QString("P%1.jpg").arg(i));
        box.writeFile(QString("P%1.txt").arg(i), "comment");
    }
    const QString log = box.file("strace.log");
    QProcess p;
    p.start("strace",
            QStringList{"-f", "-qq", "-e", "trace=fsync,fdatasync,syncfs", "-o", log, LODREX_FILEOP_TOOL} +
                arguments);
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(QString(p.readAllStandardOutput()), QString("done: 5\n"));
    QFile trace(log);
    QVERIFY(trace.open(QIODevice::ReadOnly));
    const QString calls = trace.readAll();
    QCOMPARE(calls.count("syncfs("), 1);
    QCOMPARE(calls.count("fsync("), 0);
    for (int i = 0; i < 5; ++i) {
        for (const QString& name : {QString("P%1.jpg").arg(i), QString("P%1.txt").arg(i)})
            QCOMPARE(destination.readFile(name), box.readFile(name));
    }
}

// The run's flush fails: each copy is then flushed by itself, and those that cannot be are not done
// and are named; the others are done.
void TestRuns::copyRunFlushFailure_data() {
    QTest::addColumn<QString>("inject");
    QTest::addColumn<QString>("output");
    QTest::newRow("the file system reports an old failure: every copy is fine") << "syncfs:error=EIO"
                                                                                << "done: 3\n";
    QTest::newRow("one copy could not be written")
        << "syncfs:error=EIO;fsync:error=EIO:when=3"
        << "done: 2\nThese copies could not be written to disk and may be incomplete; their pictures stay "
           "checked:\nCannot write %1/P1.jpg to disk: the disk reported an input/output error\n";
}

void TestRuns::copyRunFlushFailure() {
    QFETCH(QString, inject);
    QFETCH(QString, output);
    if (!straceWorks())
        QSKIP("strace cannot trace here");
    SandboxDir box, destination;
    QStringList arguments{"run-copy", destination.path()};
    for (int i = 0; i < 3; ++i) {
        arguments << box.makePicture(QString("P%1.jpg").arg(i));
        box.writeFile(QString("P%1.txt").arg(i), "comment");
    }
    const ToolRun run = runFileOp(arguments, inject);
    QVERIFY(run.started);
    QCOMPARE(run.output, output.contains("%1") ? output.arg(destination.path()) : output);
}

// The kernel's copy: a file system without it (EXDEV, EOPNOTSUPP) gets the plain copy; any other
// failure fails the copy and leaves nothing behind.
void TestRuns::kernelCopyFailures_data() {
    QTest::addColumn<QString>("inject");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");
    QTest::newRow("no kernel copy here") << "copy_file_range:error=EXDEV" << 0 << "file set: %1\n";
    QTest::newRow("no reflink, no kernel copy")
        << "ioctl:error=EOPNOTSUPP;copy_file_range:error=EOPNOTSUPP" << 0 << "file set: %1\n";
    QTest::newRow("the kernel copy fails")
        << "copy_file_range:error=EIO:when=1" << 1
        << "Cannot copy %1 to %2: the disk reported an input/output error\n";
    QTest::newRow("the disk fills part-way")
        << "copy_file_range:error=ENOSPC:when=2" << 1 << "Cannot copy %1 to %2: the disk is full\n";
    QTest::newRow("the reflink fails")
        << "ioctl:error=EIO:when=1" << 1 << "Cannot copy %1 to %2: the disk reported an input/output error\n";
}

void TestRuns::kernelCopyFailures() {
    QFETCH(QString, inject);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    if (!straceWorks())
        QSKIP("strace cannot trace here");
    SandboxDir box, target;
    const QString picture = box.makePicture("IMG_1.jpg");
    const QByteArray bytes = box.readFile("IMG_1.jpg");
    const QString to = target.file("Beach.jpg");
    const ToolRun run = runFileOp({"set-copy", picture, to}, inject, {to});
    QVERIFY(run.started);
    QCOMPARE(run.output, output.contains("%2") ? output.arg(picture, to) : output.arg(picture));
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(box.readFile("IMG_1.jpg"), bytes);
    if (exitCode == 0)
        QCOMPARE(target.readFile("Beach.jpg"), bytes);
    else
        QVERIFY(target.entries().isEmpty());
}

void TestRuns::cleanupTestCase() {
    exfat_.reset();
}

QTEST_GUILESS_MAIN(TestRuns)
#include "tst_runs.moc"
