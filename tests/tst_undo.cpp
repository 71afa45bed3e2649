// Undo Rename: a single rename, a bulk-rename run and a move put back with their comment files; the
// refusal when a file changed since; a failure part-way put right again; the menu item's enable
// rule; and the list, the name box and the picture following.
#include "app/checkedfiles.h"
#include "app/form1.h"
#include "app/mainmenus.h"
#include "faults.h"
#include "files/lodrexfileset.h"
#include "files/renameundo.h"
#include "rename/bulkrename.h"
#include "sandbox.h"
#include "scriptedquestions.h"
#include "settingssandbox.h"
#include "view/picturepanel.h"
#include "windowfixture.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace Lodrex;

namespace {

QStringList listed(const Form1* w) {
    QStringList texts;
    for (const PictureItemPtr& item : ui(w).lbxPictures->model()->items())
        texts << item->text;
    return texts;
}

void check(const Form1* w, const QList<int>& rows) {
    PictureListModel* model = ui(w).lbxPictures->model();
    for (int row : rows)
        model->setData(model->index(row, 0), Qt::Checked, Qt::CheckStateRole);
}

bool undoEnabled(const Form1* w) {
    Q_EMIT w->menus().menuItem6->aboutToShow();
    return w->menus().UndoRename->isEnabled();
}

// Types a new name over the name box and presses Enter, as the user renames.
void renameCurrent(Form1* w, const QString& name) {
    QTest::mouseClick(ui(w).tbxNewname->lineEdit(), Qt::LeftButton);
    ui(w).tbxNewname->lineEdit()->selectAll();
    QTest::keyClicks(ui(w).tbxNewname, name);
    QTest::keyClick(ui(w).tbxNewname, Qt::Key_Return);
}

void pressUndo(Form1* w) {
    QTest::keyClick(ui(w).tbxNewname, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
}

// The window shows this picture: selected, in the name box and the status bar, and drawn.
void verifyShown(const Form1* w, const QString& name) {
    QVERIFY(w->browsing().currentItem());
    QCOMPARE(w->browsing().currentItem()->text, name);
    QCOMPARE(ui(w).lbxPictures->selectedIndex(), listed(w).indexOf(name));
    QCOMPARE(ui(w).tbxNewname->currentText(), QFileInfo(name).completeBaseName());
    QCOMPARE(ui(w).statusBarCurrentStatus->text(), name);
    QVERIFY(ui(w).pnlPic->HaveImage());
}

QString readText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

class TestUndo : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void singleRename_data();
    void singleRename();
    void bulkRunOfTwelve();
    void moveChecked_data();
    void moveChecked();
    void refusedAfterChange_data();
    void refusedAfterChange();
    void failedStepPutsEarlierStepsForward();
    void namesPassedOnWithinOneRun();
    void menuEnableRule();
};

void TestUndo::singleRename_data() {
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("afterRename");
    QTest::newRow("picture and comment")
        << QStringList{"a.jpg", "a.txt", "b.jpg"} << QStringList{"b.jpg", "x.jpg", "x.txt"};
    QTest::newRow("no comment") << QStringList{"a.jpg", "b.jpg"} << QStringList{"b.jpg", "x.jpg"};
    // The comment stays for a.png and a copy goes along; the undo takes the copy back.
    QTest::newRow("comment shared with another picture")
        << QStringList{"a.jpg", "a.png", "a.txt", "b.jpg"}
        << QStringList{"a.png", "a.txt", "b.jpg", "x.jpg", "x.txt"};
}

// Renamed with Enter, the next picture shows; Ctrl+Shift+Z in the name box puts the files back and
// shows the picture again under its old name.
void TestUndo::singleRename() {
    QFETCH(QStringList, files);
    QFETCH(QStringList, afterRename);
    WindowFixture f;
    for (const QString& name : files) {
        if (name.endsWith(".txt"))
            f.folder.writeFile(name, "comment of " + name.toUtf8());
        else
            f.folder.makePicture(name);
    }
    Form1* w = f.startActive(f.folder.path());
    QVERIFY(w);
    const QStringList before = listed(w);
    QVERIFY(!undoEnabled(w));

    renameCurrent(w, "x");
    QCOMPARE(f.folder.entries(), afterRename);
    QCOMPARE(w->browsing().currentItem()->text, before[1]);
    QVERIFY(undoEnabled(w));

    pressUndo(w);
    QCOMPARE(f.folder.entries(), files);
    if (files.contains("a.txt"))
        QCOMPARE(readText(f.folder.file("a.txt")), QString("comment of a.txt"));
    QCOMPARE(listed(w), before);
    verifyShown(w, "a.jpg");
    QVERIFY(!undoEnabled(w));
    QCOMPARE(f.questions.asked.size(), 0);
    QCOMPARE(f.questions.unexpected, 0);
}

// Twelve checked pictures renamed by pattern in one run come back under their names, each with its
// own comment, through the Edit menu's item.
void TestUndo::bulkRunOfTwelve() {
    WindowFixture f;
    QStringList original;
    for (int i = 1; i <= 12; ++i) {
        const QString base = QString("p%1").arg(i, 2, 10, QChar('0'));
        f.folder.makePicture(base + ".jpg");
        f.folder.writeFile(base + ".txt", "comment " + base.toUtf8());
        original << base + ".jpg" << base + ".txt";
    }
    original.sort();
    Form1* w = f.startActive(f.folder.path());
    QVERIFY(w);
    const QStringList before = listed(w);
    ui(w).lbxPictures->select(4);
    check(w, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    QTimer driver;
    connect(&driver, &QTimer::timeout, &driver, [&] {
        auto* dialog = w->findChild<BulkRename*>();
        if (!dialog || !dialog->isVisible())
            return;
        driver.stop();
        dialog->findChild<QComboBox*>("newname")->lineEdit()->setText("renamed <nnn>");
        QTest::mouseClick(dialog->findChild<QPushButton*>("OK"), Qt::LeftButton);
    });
    driver.start(10);
    Q_EMIT w->menus().menuItem3->aboutToShow();
    w->menus().MenuBulkRename->trigger();
    QVERIFY(!driver.isActive());
    QCOMPARE(f.folder.entries().filter("renamed").size(), 24);

    QVERIFY(undoEnabled(w));
    w->menus().UndoRename->trigger();
    QCOMPARE(f.folder.entries(), original);
    for (int i = 1; i <= 12; ++i) {
        const QString base = QString("p%1").arg(i, 2, 10, QChar('0'));
        QCOMPARE(readText(f.folder.file(base + ".txt")), "comment " + base);
    }
    QCOMPARE(listed(w), before);
    verifyShown(w, "p01.jpg");
    QCOMPARE(f.questions.unexpected, 0);
}

void TestUndo::moveChecked_data() {
    QTest::addColumn<bool>("otherFileSystem");
    QTest::newRow("same file system") << false;
    QTest::newRow("across file systems") << true;
}

// Two of four pictures moved away come back with their comments, into the list of the folder shown.
void TestUndo::moveChecked() {
    QFETCH(bool, otherFileSystem);
    std::unique_ptr<TmpfsMount> tmpfs;
    if (otherFileSystem) {
        tmpfs = std::make_unique<TmpfsMount>(QStringLiteral("8m"));
        if (!tmpfs->ok())
            QSKIP(qPrintable("no second file system here: " + tmpfs->whyNot()));
    }
    SandboxDir target;
    const QString destination = otherFileSystem ? tmpfs->path() : target.path();
    WindowFixture f;
    for (const char* base : {"a", "b", "c", "d"}) {
        f.folder.makePicture(QString(base) + ".jpg");
        f.folder.writeFile(QString(base) + ".txt", QByteArray("comment ") + base);
    }
    const QStringList original{"a.jpg", "a.txt", "b.jpg", "b.txt", "c.jpg", "c.txt", "d.jpg", "d.txt"};
    Form1* w = f.startActive(f.folder.path());
    QVERIFY(w);
    w->checkedFiles().setHandBackDelay(std::chrono::milliseconds(0));
    check(w, {0, 2});
    f.questions.expectPath(destination);
    Q_EMIT w->menus().menuItem3->aboutToShow();
    w->menus().MoveTagged->trigger();
    QCOMPARE(listed(w), (QStringList{"b.jpg", "d.jpg"}));
    QCOMPARE(QDir(destination).entryList(QDir::Files, QDir::Name),
             (QStringList{"a.jpg", "a.txt", "c.jpg", "c.txt"}));

    QVERIFY(undoEnabled(w));
    // The window is active again once the progress dialog has gone, as for the user.
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    pressUndo(w);
    QCOMPARE(f.folder.entries(), original);
    QCOMPARE(readText(f.folder.file("c.txt")), QString("comment c"));
    QVERIFY(QDir(destination).entryList(QDir::Files).isEmpty());
    QCOMPARE(listed(w), (QStringList{"a.jpg", "b.jpg", "c.jpg", "d.jpg"}));
    verifyShown(w, "a.jpg");
    QCOMPARE(f.questions.unexpected, 0);
}

void TestUndo::refusedAfterChange_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("named");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("withComment");
    // clang-format off
    QTest::newRow("picture modified") << "modify x.jpg" << "x.jpg" << "was changed since the rename" << true;
    QTest::newRow("comment missing") << "remove x.txt" << "x.txt" << "is no longer there" << true;
    QTest::newRow("old name taken again") << "make a.jpg" << "a.jpg" << "is taken again" << true;
    QTest::newRow("old comment name taken again") << "make a.txt" << "a.txt" << "is taken again" << true;
    // The move back would take along a comment file that the rename never brought.
    QTest::newRow("comment file new beside the picture")
        << "make x.txt" << "x.txt" << "is new since the rename" << false;
    // clang-format on
}

// After a rename, a file changed by someone else stops the undo: the message names the file and the
// reason, nothing moves, and the record stays for when the change is put right.
void TestUndo::refusedAfterChange() {
    QFETCH(QString, change);
    QFETCH(QString, named);
    QFETCH(QString, reason);
    QFETCH(bool, withComment);
    WindowFixture f;
    f.folder.makePicture("a.jpg");
    if (withComment)
        f.folder.writeFile("a.txt", "comment");
    f.folder.makePicture("b.jpg");
    Form1* w = f.startActive(f.folder.path());
    QVERIFY(w);
    renameCurrent(w, "x");

    const QString file = f.folder.file(change.section(' ', 1));
    if (change.startsWith("modify")) {
        QFile picture(file);
        QVERIFY(picture.open(QIODevice::Append));
        picture.write("more");
    } else if (change.startsWith("remove")) {
        QVERIFY(QFile::remove(file));
    } else {
        f.folder.writeFile(change.section(' ', 1), "someone else's");
    }
    const QStringList files = f.folder.entries();
    const QStringList shown = listed(w);

    f.questions.expect(Answer::Ok);
    pressUndo(w);
    QCOMPARE(f.questions.asked.size(), 1);
    const MessageQuestion& q = f.questions.asked[0];
    QCOMPARE(q.caption, QString("Could not undo"));
    QVERIFY2(q.text.contains(QDir::toNativeSeparators(f.folder.file(named))) && q.text.contains(reason) &&
                 q.text.endsWith("Nothing was undone."),
             qPrintable(q.text));
    QCOMPARE(f.folder.entries(), files);
    QCOMPARE(listed(w), shown);
    QVERIFY(undoEnabled(w));
}

namespace {

// Renames file sets as a run does, noting each step.
std::vector<UndoStep> renameAll(const QList<std::pair<std::shared_ptr<LodrexFileset>, QString>>& renames,
                                ScriptedQuestions& questions) {
    UndoRecorder recorder;
    std::vector<UndoStep> steps;
    for (const auto& [file, name] : renames) {
        recorder.record(*file, [&, file = file, name = name] { file->SetName(name, questions); });
        steps.push_back(*recorder.stepFor(*file));
    }
    return steps;
}

} // namespace

// A step that fails part-way (its old name taken between the check and the move) leaves the files
// as before the undo: the steps already put back go forward again. Once the name is free, the same
// record undoes in full.
void TestUndo::failedStepPutsEarlierStepsForward() {
    SandboxDir box;
    ScriptedQuestions questions;
    QList<std::pair<std::shared_ptr<LodrexFileset>, QString>> renames;
    for (const char* base : {"a", "b", "c"}) {
        box.makePicture(QString(base) + ".jpg");
        box.writeFile(QString(base) + ".txt", base);
        renames.append({std::make_shared<LodrexFileset>(box.file(QString(base) + ".jpg")),
                        QString(base).toUpper() + "2.jpg"});
    }
    const QStringList original = box.entries();
    RenameUndo undo;
    undo.record(UndoKind::BulkRename, renameAll(renames, questions));
    const QStringList renamed = box.entries();
    QCOMPARE(renamed, (QStringList{"A2.jpg", "A2.txt", "B2.jpg", "B2.txt", "C2.jpg", "C2.txt"}));

    // The last step goes back first; the obstacle comes when the second is reached.
    const RenameUndo::Outcome failed = undo.undo(questions, [&](const QString& path) {
        if (path == box.file("B2.jpg"))
            box.writeFile("b.jpg", "in the way");
        return std::shared_ptr<LodrexFileset>();
    });
    QVERIFY(!failed.undone);
    QVERIFY(failed.unchanged);
    QVERIFY2(failed.message.contains(QDir::toNativeSeparators(box.file("b.jpg"))) &&
                 failed.message.endsWith("Nothing was undone."),
             qPrintable(failed.message));
    QCOMPARE(box.entries(), QStringList(renamed) << "b.jpg");
    QVERIFY(undo.canUndo());

    QVERIFY(QFile::remove(box.file("b.jpg")));
    const RenameUndo::Outcome done = undo.undo(questions);
    QVERIFY2(done.undone, qPrintable(done.message));
    QCOMPARE(box.entries(), original);
    QCOMPARE(readText(box.file("b.txt")), QString("b"));
    QVERIFY(!undo.canUndo());
    QCOMPARE(questions.asked.size(), 0);
}

// One run may give a name up and hand it to another picture (a to x, then b to a): going back, the
// second step frees the name the first needs.
void TestUndo::namesPassedOnWithinOneRun() {
    SandboxDir box;
    ScriptedQuestions questions;
    box.makePicture("a.jpg");
    box.writeFile("a.txt", "of a");
    box.makePicture("b.jpg", {.size = {20, 10}});
    box.writeFile("b.txt", "of b");
    auto a = std::make_shared<LodrexFileset>(box.file("a.jpg"));
    auto b = std::make_shared<LodrexFileset>(box.file("b.jpg"));
    RenameUndo undo;
    undo.record(UndoKind::BulkRename, renameAll({{a, "x.jpg"}, {b, "a.jpg"}}, questions));
    QCOMPARE(readText(box.file("a.txt")), QString("of b"));

    const RenameUndo::Outcome done = undo.undo(questions, [&](const QString& path) {
        return path == a->FullName() ? a : path == b->FullName() ? b : nullptr;
    });
    QVERIFY2(done.undone, qPrintable(done.message));
    QCOMPARE(box.entries(), (QStringList{"a.jpg", "a.txt", "b.jpg", "b.txt"}));
    QCOMPARE(readText(box.file("a.txt")), QString("of a"));
    QCOMPARE(readText(box.file("b.txt")), QString("of b"));
    // The caller's file sets follow their files.
    QCOMPARE(a->FullName(), box.file("a.jpg"));
    QCOMPARE(b->FullName(), box.file("b.jpg"));
}

// The item is enabled while there is an action to undo: not at the start (its key then does
// nothing), after a rename, still after a copy, and no more once a delete removed the renamed file.
void TestUndo::menuEnableRule() {
    WindowFixture f;
    SandboxDir target;
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
        f.folder.makePicture(name);
    Form1* w = f.startActive(f.folder.path());
    QVERIFY(w);
    w->checkedFiles().setHandBackDelay(std::chrono::milliseconds(0));
    const QStringList files = f.folder.entries();
    QVERIFY(!undoEnabled(w));
    pressUndo(w);
    QCOMPARE(f.folder.entries(), files);
    QCOMPARE(f.questions.asked.size(), 0);

    renameCurrent(w, "x");
    QVERIFY(undoEnabled(w));
    QVERIFY(w->menus().UndoRename->text().startsWith("Undo Re&name"));

    QCOMPARE(listed(w), (QStringList{"x.jpg", "b.jpg", "c.jpg"}));
    check(w, {1}); // b.jpg
    f.questions.expectPath(target.path());
    Q_EMIT w->menus().menuItem3->aboutToShow();
    w->menus().CopyTagged->trigger();
    QCOMPARE(target.entries(), QStringList{"b.jpg"});
    QVERIFY(undoEnabled(w));

    check(w, {0}); // x.jpg
    f.questions.expect(Answer::Yes);
    Q_EMIT w->menus().menuItem3->aboutToShow();
    w->menus().DeleteTagged->trigger();
    QVERIFY(!f.folder.exists("x.jpg"));
    QVERIFY(!undoEnabled(w));
    QCOMPARE(f.questions.unexpected, 0);
}

QTEST_MAIN(TestUndo)
#include "tst_undo.moc"
