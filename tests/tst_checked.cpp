// The Checked menu in the main window: checking entries, moving, copying, deleting and trashing the
// checked pictures with their comment files, the retry question, Cancel during a run, what the list and the
// current picture show afterwards, and the bulk rename's update of the list.
#include "app/checkedfiles.h"
#include "app/form1.h"
#include "app/mainmenus.h"
#include "core/progressdialog.h"
#include "faults.h"
#include "files/lodrexfileset.h"
#include "files/objectlock.h"
#include "rename/bulkrename.h"
#include "sandbox.h"
#include "scriptedquestions.h"
#include "settingssandbox.h"
#include "testdatahome.h"
#include "view/picturepanel.h"
#include "windowcontrols.h"

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSemaphore>
#include <QStatusBar>
#include <QtTest>
#include <functional>
#include <thread>

using namespace Lodrex;

namespace {

// A main window over a folder of pictures a.jpg, b.jpg, ... with a comment file beside each, a
// destination folder, and a hand-back without the pause.
struct Window {
    // Members are destroyed in reverse order of declaration, so the window w goes before the
    // questions, folders and settings it was built over, and the settings sandbox is in place
    // before the window restores settings.
    SettingsSandbox settings;
    SandboxDir box;
    SandboxDir target;
    HookedQuestions questions;
    // Created only in start(), so every picture and comment file exists before the window first
    // reads the folder.
    std::unique_ptr<Form1> w;
    // Picture names in the order they were made, which is also the order the tests expect the list
    // and the checked names to follow.
    QStringList names;

    // Picture i is named from the letter 'a' + i, so twelve pictures run from a.jpg to l.jpg; for
    // i = 2 the files are c.jpg and c.txt, and c.txt holds "comment c.jpg", which operations reads
    // back at the destination.
    explicit Window(int count) {
        for (int i = 0; i < count; ++i) {
            const QString name = QString(QChar('a' + i)) + ".jpg";
            box.makePicture(name);
            box.writeFile(QString(QChar('a' + i)) + ".txt", "comment " + name.toUtf8());
            names << name;
        }
    }
    // Returns false if the window never becomes active, so callers wrap it in QVERIFY; settings
    // are restored before the window is shown, and OnLoad runs only once it is active.
    bool start() {
        w = std::make_unique<Form1>(questions, box.path());
        w->RestoreSettings();
        w->show();
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w.get()))
            return false;
        w->OnLoad();
        w->checkedFiles().setHandBackDelay(std::chrono::milliseconds(0));
        return true;
    }
    // Marks rows through the model's check-state role rather than by keys, leaving the keyboard
    // commands to checkingCommands.
    void check(const QList<int>& rows) const {
        for (int row : rows)
            ui(w.get()).lbxPictures->model()->setData(ui(w.get()).lbxPictures->model()->index(row, 0),
                                                      Qt::Checked, Qt::CheckStateRole);
    }
    // Texts of all entries in model order, checked or not.
    QStringList listed() const {
        QStringList texts;
        for (const PictureItemPtr& item : ui(w.get()).lbxPictures->model()->items())
            texts << item->text;
        return texts;
    }
    // Only the entries whose checked flag is set, in model order.
    QStringList checkedNames() const {
        QStringList texts;
        for (const PictureItemPtr& item : ui(w.get()).lbxPictures->model()->items())
            if (item->checked)
                texts << item->text;
        return texts;
    }
    // Gives an empty string when nothing is current, which listAfterMove expects once every
    // picture has been moved.
    QString current() const {
        return w->browsing().currentFile() ? w->browsing().currentFile()->Name() : QString();
    }
    // Runs an item as the menu does: its enable rule first.
    bool run(QAction* item) const {
        // Emitting aboutToShow makes the menu refresh which items are enabled; a disabled item
        // returns false, so callers can QVERIFY the run, and the tests read the results right
        // after trigger returns.
        Q_EMIT w->menus().menuItem3->aboutToShow();
        if (!item->isEnabled())
            return false;
        item->trigger();
        return true;
    }
};

// Only plain files sorted by name, so folders compare directly against sorted lists of names.
QStringList pictureFiles(const QString& folder) {
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

} // namespace

class TestChecked : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void nothingChecked();
    void checkingCommands();
    void destinationChooser();
    void operations_data();
    void operations();
    void nameTakenAtDestination_data();
    void nameTakenAtDestination();
    void cancelDuringRun();
    void listAfterMove_data();
    void listAfterMove();
    void lockNotFree();
    void moveToTrash_data();
    void moveToTrash();
    void moveToTrashWithoutTrash();
    void bulkRenameUpdatesList();
};

// Each command with nothing checked says so and does nothing else; the menu disables them.
void TestChecked::nothingChecked() {
    Window f(2);
    QVERIFY(f.start());
    CheckedFiles& c = f.w->checkedFiles();
    // One call for each of the five commands, each preceded by a scripted Ok for its message.
    const std::function<void()> commands[] = {
        [&] { c.MoveCopy(f.w->menus().MoveTagged); }, [&] { c.MoveCopy(f.w->menus().CopyTagged); },
        [&] { c.ProcessDelete(); }, [&] { c.ProcessMoveToTrash(); }, [&] { c.OpenBulkRename(); }};
    for (const auto& command : commands) {
        f.questions.expect(Answer::Ok);
        command();
    }
    // Exactly one message per command and no folder chooser at all.
    QCOMPARE(f.questions.asked.size(), 5);
    for (const MessageQuestion& q : std::as_const(f.questions.asked)) {
        QCOMPARE(q.text, QString("No files are currently tagged for processing"));
        QCOMPARE(q.caption, QString("No files tagged"));
    }
    QVERIFY(f.questions.pathQuestions.isEmpty());
    // Two pictures and two comment files: nothing was removed.
    QCOMPARE(pictureFiles(f.box.path()).size(), 4);
    // After the enable rules run, only the items that need checked entries are disabled; checking
    // all stays available.
    Q_EMIT f.w->menus().menuItem3->aboutToShow();
    for (QAction* item : {f.w->menus().MoveTagged, f.w->menus().CopyTagged, f.w->menus().TrashTagged,
                          f.w->menus().DeleteTagged, f.w->menus().MenuBulkRename})
        QVERIFY(!item->isEnabled());
    QVERIFY(f.w->menus().TagAll->isEnabled());
}

// Ctrl+T flips the selected entry only, and does nothing without one; Ctrl+A and Ctrl+U check and
// uncheck all. None of them moves the selection.
void TestChecked::checkingCommands() {
    Window f(3);
    QVERIFY(f.start());
    // Focus must be on the list view for the key clicks to reach its shortcuts.
    QWidget* list = ui(f.w.get()).lbxPictures->currentView();
    list->setFocus();
    // With no selection the first Ctrl+T must leave everything unchecked.
    ui(f.w.get()).lbxPictures->select(-1);
    QTest::keyClick(list, Qt::Key_T, Qt::ControlModifier);
    QCOMPARE(f.checkedNames(), QStringList());
    ui(f.w.get()).lbxPictures->select(1);
    QTest::keyClick(list, Qt::Key_T, Qt::ControlModifier);
    QCOMPARE(f.checkedNames(), QStringList{"b.jpg"});
    // b.jpg was already checked; Ctrl+A adds a.jpg and c.jpg, giving all three.
    QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(f.checkedNames(), f.names);
    // b.jpg is still selected, so this Ctrl+T flips only it back off, leaving a.jpg and c.jpg.
    QTest::keyClick(list, Qt::Key_T, Qt::ControlModifier);
    QCOMPARE(f.checkedNames(), (QStringList{"a.jpg", "c.jpg"}));
    QTest::keyClick(list, Qt::Key_U, Qt::ControlModifier);
    QCOMPARE(f.checkedNames(), QStringList());
    // Row 1 is still selected after all five key clicks.
    QCOMPARE(ui(f.w.get()).lbxPictures->selectedIndex(), 1);
    QCOMPARE(f.questions.asked.size(), 0);
}

// The chooser starts at the current folder; the current folder again is refused and the chooser
// comes back; later runs start at the last destination, or at its nearest ancestor once it has gone.
void TestChecked::destinationChooser() {
    Window f(2);
    QVERIFY(f.start());
    // Made inside target so that, once removed, its nearest existing ancestor is target itself.
    const QString first = f.target.path() + "/first";
    QVERIFY(QDir().mkpath(first));
    f.check({0});
    // Answers are used in order: the source folder for the first chooser, Ok for the refusal
    // message, then the first folder for the chooser that comes back.
    f.questions.expectPath(f.box.path());
    f.questions.expect(Answer::Ok);
    f.questions.expectPath(first);
    QVERIFY(f.run(f.w->menus().CopyTagged));
    // The refusal is the only message, and the chooser is shown twice: once refused, once
    // accepted.
    QCOMPARE(f.questions.asked.size(), 1);
    QCOMPARE(f.questions.asked[0].caption, QString("Same Directory!"));
    QCOMPARE(f.questions.asked[0].text,
             QString("Destination directory must be different from the source directory"));
    QCOMPARE(f.questions.pathQuestions.size(), 2);
    QCOMPARE(f.questions.pathQuestions[0].kind, FileDialogKind::Folder);
    QCOMPARE(f.questions.pathQuestions[0].startPath, f.box.path());
    // The comment file travels with the picture.
    QCOMPARE(pictureFiles(first), (QStringList{"a.jpg", "a.txt"}));

    f.check({1});
    f.questions.expectPath(QString()); // cancelled: nothing happens
    QVERIFY(f.run(f.w->menus().CopyTagged));
    // The second chooser starts at the last destination.
    QCOMPARE(f.questions.pathQuestions.last().startPath, first);
    // With first gone, the next chooser must start at its parent, the target folder.
    QVERIFY(QDir(first).removeRecursively());
    f.questions.expectPath(QString());
    QVERIFY(f.run(f.w->menus().CopyTagged));
    QCOMPARE(f.questions.pathQuestions.last().startPath, f.target.path());
    QCOMPARE(f.checkedNames(), QStringList{"b.jpg"});
    QCOMPARE(f.questions.unexpected, 0);
}

void TestChecked::operations_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("otherFileSystem");
    QTest::addColumn<QStringList>("listedAfter");
    QTest::addColumn<QStringList>("leftInSource");
    QTest::addColumn<QStringList>("atDestination");
    // all is every file of the four pictures; moved is the three checked pictures a, c and d with
    // their comments.
    const QStringList all{"a.jpg", "a.txt", "b.jpg", "b.txt", "c.jpg", "c.txt", "d.jpg", "d.txt"};
    const QStringList moved{"a.jpg", "a.txt", "c.jpg", "c.txt", "d.jpg", "d.txt"};
    QTest::newRow("move") << "move" << false << QStringList{"b.jpg"} << QStringList{"b.jpg", "b.txt"}
                          << moved;
    // Same as the plain move, but onto a tmpfs mount so the files must cross file systems.
    QTest::newRow("move to another file system")
        << "move" << true << QStringList{"b.jpg"} << QStringList{"b.jpg", "b.txt"} << moved;
    // A copy leaves all eight files in the source and all four pictures listed.
    QTest::newRow("copy") << "copy" << false << QStringList{"a.jpg", "b.jpg", "c.jpg", "d.jpg"} << all
                          << moved;
    // The destination list is not used for delete, as only move and copy compare it.
    QTest::newRow("delete") << "delete" << false << QStringList{"b.jpg"} << QStringList{"b.jpg", "b.txt"}
                            << QStringList();
}

// Three of four pictures checked, the first of them current: the progress dialog counts them, the
// files and comments arrive whole, and the list follows.
void TestChecked::operations() {
    QFETCH(QString, command);
    QFETCH(bool, otherFileSystem);
    QFETCH(QStringList, listedAfter);
    QFETCH(QStringList, leftInSource);
    QFETCH(QStringList, atDestination);
    // A tmpfs of 8m is mounted only for the other-file-system row; where mounting is not possible
    // the row is skipped.
    std::unique_ptr<TmpfsMount> tmpfs;
    if (otherFileSystem) {
        tmpfs = std::make_unique<TmpfsMount>(QStringLiteral("8m"));
        if (!tmpfs->ok())
            QSKIP(qPrintable("no second file system here: " + tmpfs->whyNot()));
    }
    Window f(4);
    QVERIFY(f.start());
    const QString destination = otherFileSystem ? tmpfs->path() : f.target.path();
    // Rows 0, 2 and 3 are a.jpg, c.jpg and d.jpg, leaving b.jpg unchecked.
    f.check({0, 2, 3});
    // Any command other than move or copy maps to the delete item.
    QAction* item = command == "move"   ? f.w->menus().MoveTagged
                    : command == "copy" ? f.w->menus().CopyTagged
                                        : f.w->menus().DeleteTagged;
    // Delete asks for confirmation instead of a destination, so Yes is scripted; move and copy get
    // the destination for the chooser.
    if (command == "delete")
        f.questions.expect(Answer::Yes);
    else
        f.questions.expectPath(destination);
    QVERIFY(f.run(item));

    if (command == "delete") {
        QCOMPARE(f.questions.asked.size(), 1);
        const MessageQuestion& q = f.questions.asked[0];
        // The count in the question is the three checked pictures.
        QCOMPARE(q.text, QString("3 file(s) selected for deletion. Do you want to delete them?"));
        QCOMPARE(q.caption, QString("Confirm Delete"));
        QCOMPARE(q.buttons, Buttons::YesNo);
        QCOMPARE(q.defaultAnswer, Answer::No);
    } else {
        QCOMPARE(f.questions.asked.size(), 0);
        QCOMPARE(pictureFiles(destination), atDestination);
        // The comment file arrives with its whole content, not just its name.
        QFile comment(destination + "/c.txt");
        QVERIFY(comment.open(QIODevice::ReadOnly));
        QCOMPARE(comment.readAll(), QByteArray("comment c.jpg"));
    }
    QCOMPARE(pictureFiles(f.box.path()), leftInSource);
    QCOMPARE(f.listed(), listedAfter);
    QCOMPARE(f.checkedNames(), QStringList());
    // The first checked was current: it stays so after a copy, else the first left takes its place.
    QCOMPARE(f.current(), listedAfter.first());
    // One picture left gives "1 Image"; after a copy all four remain, giving "4 Images".
    QCOMPARE(ui(f.w.get()).ItemCount->text(),
             listedAfter.size() == 1 ? QString("1 Image") : QString("4 Images"));
    QCOMPARE(f.questions.unexpected, 0);
}

void TestChecked::nameTakenAtDestination_data() {
    QTest::addColumn<QList<Answer>>("answers");
    QTest::addColumn<bool>("clearTheWay");
    QTest::addColumn<QStringList>("listedAfter");
    // The blocking file is removed while the first question is open, so Yes moves b.jpg and then
    // c.jpg, and the list ends empty.
    QTest::newRow("yes after the way is cleared") << QList<Answer>{Answer::Yes} << true << QStringList();
    // Yes retries while the file is still in the way, fails again and asks again; No then leaves
    // b.jpg and the run goes on to c.jpg.
    QTest::newRow("yes, then no") << QList<Answer>{Answer::Yes, Answer::No} << false << QStringList{"b.jpg"};
    // Cancel ends the run at b.jpg, so b.jpg and c.jpg stay; only a.jpg is moved.
    QTest::newRow("cancel") << QList<Answer>{Answer::Cancel} << false << QStringList{"b.jpg", "c.jpg"};
}

// A file of the picture's name at the destination is never replaced: the retry question comes, Yes
// tries the same picture again, No leaves it checked and goes on, Cancel ends the run there.
void TestChecked::nameTakenAtDestination() {
    QFETCH(QList<Answer>, answers);
    QFETCH(bool, clearTheWay);
    QFETCH(QStringList, listedAfter);
    Window f(3);
    QVERIFY(f.start());
    f.target.writeFile("b.jpg", "in the way");
    // Runs when a question is asked, before its scripted answer is given, so the blocker can be
    // removed in time for the retry.
    f.questions.onAsk = [&](const MessageQuestion& q) {
        if (clearTheWay && q.caption.startsWith("Error processing"))
            QFile::remove(f.target.file("b.jpg"));
    };
    f.check({0, 1, 2});
    f.questions.expectPath(f.target.path());
    for (Answer a : answers)
        f.questions.expect(a);
    QVERIFY(f.run(f.w->menus().MoveTagged));

    // One question per scripted answer, each about b.jpg only.
    QCOMPARE(f.questions.asked.size(), answers.size());
    for (const MessageQuestion& q : std::as_const(f.questions.asked)) {
        QCOMPARE(q.caption, QString("Error processing b.jpg"));
        QVERIFY2(q.text.endsWith("\nRetry this file?"), qPrintable(q.text));
        QCOMPARE(q.buttons, Buttons::YesNoCancel);
    }
    QCOMPARE(f.listed(), listedAfter);
    QCOMPARE(f.checkedNames(), listedAfter);
    // The blocking file keeps its content unless the row removed it.
    QCOMPARE(f.target.readFile("b.jpg") == "in the way", !clearTheWay);
    // A picture is still in the source exactly when it is still listed.
    for (const QString& name : f.names)
        QCOMPARE(f.box.exists(name), listedAfter.contains(name));
    QCOMPARE(f.questions.unexpected, 0);
}

// Cancel is pressed while the fifth of twelve waits on its retry question: the run ends after it, and
// the fifth and the seven after it stay in the list, checked and untouched.
void TestChecked::cancelDuringRun() {
    // Twelve pictures a.jpg to l.jpg; e.jpg, the fifth, meets the blocking file.
    Window f(12);
    QVERIFY(f.start());
    f.target.writeFile("e.jpg", "in the way");
    QString progressText;
    f.questions.onAsk = [&](const MessageQuestion& q) {
        if (!q.caption.startsWith("Error processing"))
            return;
        // BlockingQueuedConnection runs the lambda on the window's thread and waits for it, which
        // works only because the question is asked from another thread; the progress text is read
        // before Cancel is pressed.
        QMetaObject::invokeMethod(
            f.w.get(),
            [&] {
                auto* progress = f.w->findChild<ProgressDialog*>();
                progressText = progress->findChild<QLabel*>("InfoLabel")->text();
                QTest::mouseClick(progress->findChild<QPushButton*>("btnCancel"), Qt::LeftButton);
            },
            Qt::BlockingQueuedConnection);
    };
    QTest::keyClick(ui(f.w.get()).lbxPictures->currentView(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(f.checkedNames(), f.names);
    f.questions.expectPath(f.target.path());
    // No leaves e.jpg and would go on, but Cancel was already pressed, so the run stops there.
    f.questions.expect(Answer::No);
    QVERIFY(f.run(f.w->menus().MoveTagged));

    QCOMPARE(progressText, QString("Moving 12 files"));
    QCOMPARE(f.questions.asked.size(), 1);
    // mid(4) gives e.jpg through l.jpg: eight names.
    const QStringList rest = f.names.mid(4);
    QCOMPARE(f.listed(), rest);
    QCOMPARE(f.checkedNames(), rest);
    QCOMPARE(ui(f.w.get()).ItemCount->text(), QString("8 Images"));
    // The first four moved pictures plus the blocking e.jpg make the first five names.
    QCOMPARE(pictureFiles(f.target.path()).filter(".jpg"), f.names.mid(0, 5));
    QCOMPARE(f.target.readFile("e.jpg"), QByteArray("in the way"));
    QVERIFY(f.box.exists("e.jpg"));
    QCOMPARE(f.current(), QString("e.jpg"));
}

void TestChecked::listAfterMove_data() {
    QTest::addColumn<QList<int>>("checkedRows");
    QTest::addColumn<int>("currentRow");
    QTest::addColumn<QStringList>("listedAfter");
    QTest::addColumn<QString>("currentAfter");
    QTest::addColumn<QString>("countText");
    // c.jpg and e.jpg move with c.jpg current, so b.jpg, the one before it, becomes current.
    QTest::newRow("current goes to the one before")
        << QList<int>{2, 4} << 2 << QStringList{"a.jpg", "b.jpg", "d.jpg"} << "b.jpg"
        << "3 Images";
    // a.jpg was first and current, so the first left, b.jpg, takes over.
    QTest::newRow("current first: the first left")
        << QList<int>{0} << 0 << QStringList{"b.jpg", "c.jpg", "d.jpg", "e.jpg"} << "b.jpg"
        << "4 Images";
    // Nothing is left before d.jpg, so e.jpg, the first left, becomes current.
    QTest::newRow("current and all before it")
        << QList<int>{0, 1, 2, 3} << 3 << QStringList{"e.jpg"} << "e.jpg"
        << "1 Image";
    // With every picture moved the list, the current picture and the count text all go empty.
    QTest::newRow("everything") << QList<int>{0, 1, 2, 3, 4} << 1 << QStringList() << QString() << "0 Images";
}

// Which picture is current after a move, and what the count shows.
void TestChecked::listAfterMove() {
    QFETCH(QList<int>, checkedRows);
    QFETCH(int, currentRow);
    QFETCH(QStringList, listedAfter);
    QFETCH(QString, currentAfter);
    QFETCH(QString, countText);
    Window f(5);
    QVERIFY(f.start());
    // Selecting the row makes it current, which the next line confirms before anything is checked.
    ui(f.w.get()).lbxPictures->select(currentRow);
    QCOMPARE(f.current(), f.names[currentRow]);
    f.check(checkedRows);
    f.questions.expectPath(f.target.path());
    QVERIFY(f.run(f.w->menus().MoveTagged));

    QCOMPARE(f.listed(), listedAfter);
    QCOMPARE(f.current(), currentAfter);
    QCOMPARE(ui(f.w.get()).ItemCount->text(), countText);
    // An empty list also clears the picture panel, the current item, the status text and the name
    // box.
    if (listedAfter.isEmpty()) {
        QVERIFY(!ui(f.w.get()).pnlPic->HaveImage());
        QVERIFY(!f.w->browsing().currentItem());
        QCOMPARE(ui(f.w.get()).statusBarCurrentStatus->text(), QString());
        QCOMPARE(ui(f.w.get()).tbxNewname->currentText(), QString());
    } else {
        // Selection and status follow the new current picture.
        QCOMPARE(ui(f.w.get()).lbxPictures->selectedItem()->text, currentAfter);
        QCOMPARE(ui(f.w.get()).statusBarCurrentStatus->text(), currentAfter);
    }
    QCOMPARE(f.questions.asked.size(), 0);
}

// A lock not had in time: the user is told, nothing starts, everything stays checked.
void TestChecked::lockNotFree() {
    Window f(2);
    QVERIFY(f.start());
    // held tells the test the thread has the lock; release lets the thread drop it.
    QSemaphore held, release;
    // The thread holds the lock for the life of hold, that is until release is signalled.
    std::thread holder([&, lock = f.w->fileLock()] {
        ObjectLock hold(lock);
        held.release();
        release.acquire();
    });
    // Waits until the lock is really held before any run starts.
    held.acquire();
    // A short timeout so the run gives up quickly.
    f.w->checkedFiles().setLockTimeout(50);
    f.check({0, 1});
    f.questions.expectPath(f.target.path());
    f.questions.expect(Answer::Ok);
    // The result is kept and the thread joined before any check, because a failing QVERIFY returns
    // at once and a still-joinable std::thread would terminate the program when destroyed.
    const bool ran = f.run(f.w->menus().MoveTagged);
    release.release();
    holder.join();
    QVERIFY(ran);
    QCOMPARE(f.questions.asked.size(), 1);
    QCOMPARE(f.questions.asked[0].text, QString("Failed to obtain lock within specified time"));
    QCOMPARE(f.questions.asked[0].caption, QString("Could not move files"));
    QCOMPARE(f.checkedNames(), f.names);
    // Nothing reached the destination.
    QCOMPARE(pictureFiles(f.target.path()), QStringList());
}

void TestChecked::moveToTrash_data() {
    QTest::addColumn<bool>("oneGone");
    QTest::addColumn<QStringList>("listedAfter");
    QTest::addColumn<QStringList>("inTrash");
    QTest::newRow("three of four") << false << QStringList{"b.jpg"}
                                   << QStringList{"a.jpg", "a.txt", "c.jpg", "c.txt", "d.jpg", "d.txt"};
    // c.jpg is removed from disk after being checked, so its question is answered No, it stays
    // listed and checked, and c.txt stays in the source.
    QTest::newRow("one gone meanwhile: asked about, skipped")
        << true << QStringList{"b.jpg", "c.jpg"} << QStringList{"a.jpg", "a.txt", "d.jpg", "d.txt"};
}

// Chosen from the Checked menu by its keys, without an "are you sure" question: the checked pictures
// and their comments go to the Trash through the progress dialog and the retry question, and leave
// the list as after a delete.
void TestChecked::moveToTrash() {
    QFETCH(bool, oneGone);
    QFETCH(QStringList, listedAfter);
    QFETCH(QStringList, inTrash);
    TestDataHome home;
    Window f(4);
    QVERIFY(f.start());
    f.check({0, 2, 3});
    // The picture goes from disk only after it was checked, so the list still shows it.
    if (oneGone) {
        QVERIFY(QFile::remove(f.box.file("c.jpg")));
        f.questions.expect(Answer::No);
    }
    QString progressText;
    // Reads the progress text whenever a question comes, on the window's thread, waiting for it.
    f.questions.onAsk = [&](const MessageQuestion&) {
        QMetaObject::invokeMethod(
            f.w.get(),
            [&] {
                progressText = f.w->findChild<ProgressDialog*>()->findChild<QLabel*>("InfoLabel")->text();
            },
            Qt::BlockingQueuedConnection);
    };

    QMenu* menu = f.w->menus().menuItem3;
    // Alt+C opens the Checked menu; QTRY_VERIFY waits until it is shown.
    QTest::keyClick(f.w.get(), Qt::Key_C, Qt::AltModifier);
    QTRY_VERIFY(menu->isVisible());
    // The menu's accessible children must include the entry's name.
    QAccessibleInterface* items = QAccessible::queryAccessibleInterface(menu);
    QStringList accessibleNames;
    for (int i = 0; i < items->childCount(); ++i)
        accessibleNames << items->child(i)->text(QAccessible::Name);
    QVERIFY2(accessibleNames.contains("Move Checked to Trash"), qPrintable(accessibleNames.join(',')));
    // R picks the trash item from the open menu, and the menu closes once it has run.
    QTest::keyClick(menu, Qt::Key_R);
    QTRY_VERIFY(!menu->isVisible());

    // Each trashed file has an entry under files and one record under info, so the counts match.
    QCOMPARE(QDir(home.trash() + "/files").entryList(QDir::Files, QDir::Name), inTrash);
    QCOMPARE(QDir(home.trash() + "/info").entryList(QDir::Files).size(), inTrash.size());
    QCOMPARE(f.listed(), listedAfter);
    // b.jpg was never checked, so the checked names are everything listed after it.
    QCOMPARE(f.checkedNames(), listedAfter.mid(1));
    QCOMPARE(f.current(), QString("b.jpg"));
    QCOMPARE(ui(f.w.get()).ItemCount->text(), oneGone ? QString("2 Images") : QString("1 Image"));
    if (oneGone) {
        QCOMPARE(progressText, QString("Trashing 3 files"));
        QCOMPARE(f.questions.asked.size(), 1);
        QCOMPARE(f.questions.asked[0].caption, QString("Error processing c.jpg"));
        // c.txt stays because its picture was skipped.
        QCOMPARE(pictureFiles(f.box.path()), (QStringList{"b.jpg", "b.txt", "c.txt"}));
    } else {
        QCOMPARE(f.questions.asked.size(), 0);
        QCOMPARE(pictureFiles(f.box.path()), (QStringList{"b.jpg", "b.txt"}));
    }
    QCOMPARE(f.questions.unexpected, 0);
}

// No usable Trash: one message says what failed and why, nothing moves, everything stays checked.
void TestChecked::moveToTrashWithoutTrash() {
    TestDataHome home;
    // A plain file where the data home is pointed, so a Trash below it cannot be made a folder.
    QFile blocker(home.path() + "/not a folder");
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    home.point(blocker.fileName());
    Window f(2);
    QVERIFY(f.start());
    f.check({0, 1});
    // A single Ok for the error message, with no confirmation before it.
    f.questions.expect(Answer::Ok);
    QVERIFY(f.run(f.w->menus().TrashTagged));

    QCOMPARE(f.questions.asked.size(), 1);
    const MessageQuestion& q = f.questions.asked[0];
    QCOMPARE(q.caption, QString("Could not move files to the Trash"));
    QCOMPARE(q.icon, MessageIcon::Error);
    QVERIFY2(q.text.startsWith("There is no usable Trash for the files in " + f.box.path() + ".\n"),
             qPrintable(q.text));
    QVERIFY2(q.text.contains(blocker.fileName() + "/Trash: a part of the path is not a folder"),
             qPrintable(q.text));
    QVERIFY2(q.text.endsWith("\nNothing was moved."), qPrintable(q.text));
    // All four files are still in the source.
    QCOMPARE(pictureFiles(f.box.path()), (QStringList{"a.jpg", "a.txt", "b.jpg", "b.txt"}));
    QCOMPARE(f.checkedNames(), f.names);
}

// The bulk rename runs over the checked pictures; the list shows their new names unchecked, and the
// current picture's name box and status follow.
void TestChecked::bulkRenameUpdatesList() {
    Window f(3);
    QVERIFY(f.start());
    ui(f.w.get()).lbxPictures->select(1);
    f.check({1, 2});
    // The timer fires while run is still inside the command, polling every 10 ms until the dialog
    // is visible, then fills in the pattern and presses OK once.
    QTimer driver;
    connect(&driver, &QTimer::timeout, &driver, [&] {
        auto* dialog = f.w->findChild<BulkRename*>();
        if (!dialog || !dialog->isVisible())
            return;
        driver.stop();
        auto* pattern = dialog->findChild<QComboBox*>("newname");
        pattern->lineEdit()->setText("renamed <nnn>");
        QTest::mouseClick(dialog->findChild<QPushButton*>("OK"), Qt::LeftButton);
    });
    driver.start(10);
    QVERIFY(f.run(f.w->menus().MenuBulkRename));
    // The driver stopped itself, so the dialog was found and accepted.
    QVERIFY(!driver.isActive());

    const QStringList listed = f.listed();
    // a.jpg was not checked and keeps its name; the two checked pictures get names from the
    // pattern.
    QCOMPARE(listed.size(), 3);
    QCOMPARE(listed[0], QString("a.jpg"));
    QVERIFY2(listed[1].startsWith("renamed") && listed[2].startsWith("renamed"),
             qPrintable(listed.join(',')));
    // The files on disk have the names the list shows, in the same order.
    QCOMPARE(pictureFiles(f.box.path()).filter(".jpg"), listed);
    QCOMPARE(f.checkedNames(), QStringList());
    QCOMPARE(f.current(), listed[1]);
    QCOMPARE(ui(f.w.get()).statusBarCurrentStatus->text(), listed[1]);
    // The name box shows the current picture's name without its extension.
    QCOMPARE(ui(f.w.get()).tbxNewname->currentText() + ".jpg", listed[1]);
    QCOMPARE(f.questions.unexpected, 0);
}

// QTEST_MAIN supplies main; the moc include is needed because TestChecked is declared with
// Q_OBJECT in this file.
QTEST_MAIN(TestChecked)
#include "tst_checked.moc"
