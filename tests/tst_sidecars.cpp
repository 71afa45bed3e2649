// XMP sidecars go wherever their picture goes, as its comment file does: every operation on a file
// set, each naming style, a sidecar another picture shares, and a sidecar that cannot follow.
#include "core/error.h"
#include "faults.h"
#include "files/filesetrunner.h"
#include "files/lodrexfileset.h"
#include "files/renameundo.h"
#include "files/runfolders.h"
#include "sandbox.h"
#include "scriptedquestions.h"
#include "testdatahome.h"

#include <QtTest>

using namespace Lodrex;

namespace {

QStringList names(const char* spaced) {
    return QString::fromLatin1(spaced).split(' ', Qt::SkipEmptyParts);
}

// Each file holds its own name, so that where a file ended up shows where it came from: a file named
// NEW... or img_1... must hold the name it had as IMG_1...
void fill(SandboxDir& box, const QStringList& files) {
    for (const QString& name : files)
        box.writeFile(name, name.toUtf8());
}

QString misplaced(const QString& folder) {
    const QStringList entries = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    for (const QString& name : entries) {
        QFile file(folder + '/' + name);
        const QString origin = QString(name).replace("NEW", "IMG_1").replace("img_1", "IMG_1");
        if (!file.open(QIODevice::ReadOnly) || file.readAll() != origin.toUtf8())
            return name;
    }
    return {};
}

QStringList sorted(QStringList list) {
    list.sort();
    return list;
}

} // namespace

class TestSidecars : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void travelWithPicture_data();
    void travelWithPicture();
    void sidecarThatCannotFollow_data();
    void sidecarThatCannotFollow();
    void sidecarAtTargetIsReplacedOnlyOnYes();
    void undoRefusesNewSidecar();
    void rawAndItsExportShareTheNamedSidecar();
};

// Rename and the editor work without a run; the commands on checked pictures and the undo go through
// a run, which finds sidecars through its index of the folder.
void TestSidecars::travelWithPicture_data() {
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("source"); // after the operation
    QTest::addColumn<QStringList>("target"); // the other folder, or the Trash's files
    struct Style {
        const char* name;
        const char* present;
        const char* renamed; // IMG_1.CR2 renamed to NEW.CR2
        const char* moved;   // left behind by a move, a delete and the Trash
        const char* taken;   // arriving at the target
    };
    const Style styles[] = {
        {"by base name", "IMG_1.CR2 IMG_1.xmp", "NEW.CR2 NEW.xmp", "", "IMG_1.CR2 IMG_1.xmp"},
        {"by whole name", "IMG_1.CR2 IMG_1.CR2.xmp", "NEW.CR2 NEW.CR2.xmp", "", "IMG_1.CR2 IMG_1.CR2.xmp"},
        {"both, with a comment", "IMG_1.CR2 IMG_1.CR2.xmp IMG_1.txt IMG_1.xmp",
         "NEW.CR2 NEW.CR2.xmp NEW.txt NEW.xmp", "", "IMG_1.CR2 IMG_1.CR2.xmp IMG_1.txt IMG_1.xmp"},
        {"extension in capitals", "IMG_1.CR2 IMG_1.CR2.XMP IMG_1.Xmp", "NEW.CR2 NEW.CR2.XMP NEW.Xmp", "",
         "IMG_1.CR2 IMG_1.CR2.XMP IMG_1.Xmp"},
        // The JPEG partner uses IMG_1.xmp too: it gets a copy and keeps its own; IMG_1.CR2.xmp is
        // the RAW's alone.
        {"base-name sidecar shared with a JPEG", "IMG_1.CR2 IMG_1.CR2.xmp IMG_1.JPG IMG_1.xmp",
         "IMG_1.JPG IMG_1.xmp NEW.CR2 NEW.CR2.xmp NEW.xmp", "IMG_1.JPG IMG_1.xmp",
         "IMG_1.CR2 IMG_1.CR2.xmp IMG_1.xmp"},
    };
    for (const Style& s : styles) {
        const QStringList present = names(s.present), taken = names(s.taken);
        QStringList trashed = taken;
        // Only what goes along is trashed; a shared sidecar stays for the JPEG.
        for (const QString& left : names(s.moved))
            trashed.removeAll(left);
        const struct {
            const char* operation;
            QStringList source, target;
        } rows[] = {
            {"rename", names(s.renamed), {}},
            {"bulk rename", names(s.renamed), {}},
            {"case-only rename", names(s.renamed).replaceInStrings("NEW", "img_1"), {}},
            {"move", names(s.moved), taken},
            {"copy", present, taken},
            {"delete", names(s.moved), {}},
            {"Trash", names(s.moved), trashed},
            {"undo rename", present, {}},
            {"undo move", present, {}},
        };
        for (const auto& row : rows)
            QTest::addRow("%s, %s", row.operation, s.name)
                << row.operation << present << sorted(row.source) << sorted(row.target);
    }
}

void TestSidecars::travelWithPicture() {
    QFETCH(QString, operation);
    QFETCH(QStringList, present);
    QFETCH(QStringList, source);
    QFETCH(QStringList, target);
    TestDataHome home;
    SandboxDir box, other;
    fill(box, present);
    ScriptedQuestions questions;
    auto set = std::make_shared<LodrexFileset>(box.file("IMG_1.CR2"));
    auto inRun = [&](const std::function<void(LodrexFileset&, Questions&, RunFolders*)>& step) {
        FilesetRun run;
        run.folders = std::make_shared<RunFolders>();
        run.items.push_back({0, set, set->Name()});
        run.step = [&step, folders = run.folders.get()](LodrexFileset& file, Questions& q) {
            step(file, q, folders);
        };
        const FilesetRunResult result = processFilesets(run, questions);
        QCOMPARE(result.done.size(), size_t(1));
    };
    UndoRecorder recorder;
    if (operation == "rename" || operation == "undo rename") {
        recorder.record(*set, set->SetName("NEW.CR2", questions));
    } else if (operation == "case-only rename") {
        set->SetName("img_1.CR2", questions);
    } else if (operation == "bulk rename") {
        inRun([](LodrexFileset& file, Questions& q, RunFolders* run) { file.SetName("NEW.CR2", q, run); });
    } else if (operation == "move" || operation == "undo move") {
        inRun([&](LodrexFileset& file, Questions& q, RunFolders* run) {
            recorder.record(file, file.Move(other.file(file.Name()), q, run));
        });
    } else if (operation == "copy") {
        inRun([&](LodrexFileset& file, Questions& q, RunFolders* run) {
            file.Copy(other.file(file.Name()), q, run);
        });
    } else if (operation == "delete") {
        inRun([](LodrexFileset& file, Questions&, RunFolders* run) { file.Delete(run); });
    } else if (operation == "Trash") {
        inRun([](LodrexFileset& file, Questions&, RunFolders* run) { file.MoveToTrash(run); });
    }
    if (operation.startsWith("undo")) {
        RenameUndo undo;
        undo.record(operation == "undo move" ? UndoKind::Move : UndoKind::Rename, {*recorder.stepFor(*set)});
        const RenameUndo::Outcome outcome = undo.undo(questions);
        QVERIFY2(outcome.undone, qPrintable(outcome.message));
    }

    QCOMPARE(box.entries(), source);
    const QString targetFolder = operation == "Trash" ? home.trash() + "/files" : other.path();
    QCOMPARE(sorted(QDir(targetFolder).entryList(QDir::Files)), target);
    QCOMPARE(misplaced(box.path()), QString());
    QCOMPARE(misplaced(targetFolder), QString());
    QCOMPARE(questions.asked.size(), 0);
}

// One sidecar cannot follow: the operation puts back everything it did, the picture included, and
// names that sidecar. The system call on the last sidecar fails, counted among the calls on the
// set's own files.
void TestSidecars::sidecarThatCannotFollow_data() {
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("inject");
    QTest::addColumn<QString>("message");
    const QString processing = "Error processing file %1/IMG_1.CR2.xmp\n";
    QTest::newRow("rename") << "set-rename"
                            << "renameat2:error=EIO:when=4" << processing;
    QTest::newRow("move") << "set-move"
                          << "renameat2:error=EIO:when=4" << processing;
    QTest::newRow("copy") << "set-copy"
                          << "openat:error=EACCES:when=4" << processing;
    QTest::newRow("Trash") << "set-trash"
                           << "renameat2:error=EIO:when=4"
                           << "Error moving file %1/IMG_1.CR2.xmp to the Trash\n";
}

void TestSidecars::sidecarThatCannotFollow() {
    QFETCH(QString, operation);
    QFETCH(QString, inject);
    QFETCH(QString, message);
    if (!straceWorks())
        QSKIP("strace cannot trace here");
    TestDataHome home; // the tool inherits the data folder
    SandboxDir box, other;
    const QStringList present = names("IMG_1.CR2 IMG_1.CR2.xmp IMG_1.txt IMG_1.xmp");
    fill(box, present);
    QStringList paths;
    for (const QString& name : present)
        paths << box.file(name);
    const QString argument = operation == "set-rename" ? QString("NEW.CR2") : other.file("IMG_1.CR2");
    QStringList arguments{operation, box.file("IMG_1.CR2")};
    if (operation != "set-trash")
        arguments << argument;

    const ToolRun run = runFileOp(arguments, inject, paths);
    QVERIFY(run.started);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.output.startsWith(message.arg(box.path())), qPrintable(run.output));
    QCOMPARE(box.entries(), present);
    QCOMPARE(misplaced(box.path()), QString());
    QVERIFY(other.entries().isEmpty());
    QVERIFY(QDir(home.trash() + "/files").isEmpty());
}

// A different sidecar at the new name is replaced only when the user says so, and the question says
// whose sidecar it also is. No puts everything back.
void TestSidecars::sidecarAtTargetIsReplacedOnlyOnYes() {
    SandboxDir box;
    fill(box, names("IMG_1.CR2 IMG_1.xmp NEW.JPG"));
    box.writeFile("NEW.xmp", "the JPEG's own");
    const QStringList before = box.entries();
    ScriptedQuestions questions{Answer::No};
    LodrexFileset set(box.file("IMG_1.CR2"));
    try {
        set.SetName("NEW.CR2", questions);
        QFAIL("answering No must fail the rename");
    } catch (const ApplicationException& e) {
        QCOMPARE(e.message(), "Error processing file " + box.file("IMG_1.xmp"));
        QCOMPARE(e.inner()->message(), QString("Duplicate file: NEW.xmp"));
    }
    QCOMPARE(questions.asked.size(), 1);
    QCOMPARE(questions.asked[0].text.split("\n\n").last(),
             QString("NEW.xmp is also the XMP sidecar of NEW.JPG: replacing it replaces that picture's XMP "
                     "sidecar too."));
    QCOMPARE(box.entries(), before);
    QCOMPARE(box.readFile("NEW.xmp"), QByteArray("the JPEG's own"));

    questions.expect(Answer::Yes);
    set.SetName("NEW.CR2", questions);
    QCOMPARE(box.entries(), names("NEW.CR2 NEW.JPG NEW.xmp"));
    QCOMPARE(box.readFile("NEW.xmp"), QByteArray("IMG_1.xmp"));
}

// The undo takes along what is beside the picture when it runs: a sidecar put there since would go
// with it to the old place, so the undo refuses and says why.
void TestSidecars::undoRefusesNewSidecar() {
    SandboxDir box;
    fill(box, names("IMG_1.CR2 IMG_1.xmp"));
    ScriptedQuestions questions;
    LodrexFileset set(box.file("IMG_1.CR2"));
    UndoRecorder recorder;
    recorder.record(set, set.SetName("NEW.CR2", questions));
    RenameUndo undo;
    undo.record(UndoKind::Rename, {*recorder.stepFor(set)});
    box.writeFile("NEW.CR2.xmp", "written by a raw developer since");

    const RenameUndo::Outcome outcome = undo.undo(questions);
    QVERIFY(!outcome.undone);
    QCOMPARE(outcome.message, "The XMP sidecar " + box.file("NEW.CR2.xmp") +
                                  " is new since the rename and would go along with " + box.file("NEW.CR2") +
                                  ".\nNothing was undone.");
    QCOMPARE(box.entries(), names("NEW.CR2 NEW.CR2.xmp NEW.xmp"));
}

// IMG_1.CR2.xmp is the RAW's sidecar by its whole name, and the sidecar by base name of a JPEG
// exported as IMG_1.CR2.jpg: whichever of the two moves, the other keeps it.
void TestSidecars::rawAndItsExportShareTheNamedSidecar() {
    for (const QString moving : {"IMG_1.CR2", "IMG_1.CR2.jpg"}) {
        SandboxDir box, other;
        fill(box, names("IMG_1.CR2 IMG_1.CR2.jpg IMG_1.CR2.xmp"));
        ScriptedQuestions questions;
        LodrexFileset(box.file(moving)).Move(other.file(moving), questions);
        QCOMPARE(other.entries(), sorted({moving, "IMG_1.CR2.xmp"}));
        QCOMPARE(box.entries(),
                 sorted({moving == "IMG_1.CR2" ? "IMG_1.CR2.jpg" : "IMG_1.CR2", "IMG_1.CR2.xmp"}));
    }
}

QTEST_GUILESS_MAIN(TestSidecars)
#include "tst_sidecars.moc"
