// Renaming and commenting the current picture from the main window: OK and the save check, what
// survives a failure, the Edit menu, the comment box's limit, pane and font, and Clear History.
#include "core/widgetquestions.h"
#include "faults.h"
#include "files/lodrexdirectory.h"
#include "files/lodrexfileset.h"
#include "files/objectlock.h"
#include "rename/commentbox.h"
#include "sandbox.h"
#include "view/picturepanel.h"
#include "windowfixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSemaphore>
#include <QSplitter>
#include <QStandardPaths>
#include <QTimer>
#include <QtTest>
#include <thread>

using namespace Lodrex;

using Lodrex::Form1;
Q_DECLARE_METATYPE(Answer)
Q_DECLARE_METATYPE(Buttons)

class TestRename : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void okNameCases_data();
    void okNameCases();
    void okOnLastPicture_data();
    void okOnLastPicture();
    void saveCheck_data();
    void saveCheck();
    void blankCommentDeletesFile_data();
    void blankCommentDeletesFile();
    void failedCommentSave_data();
    void failedCommentSave();
    void typedLineBreaks_data();
    void typedLineBreaks();
    void saveDialogSuffix_data();
    void saveDialogSuffix();
    void renameFailureKeepsName_data();
    void renameFailureKeepsName();
    void lockNotFree();
    void historyKeepsHundred();
    void insertTemplate();
    void retrieveAfterClearHistory();
    void editMenuRules_data();
    void editMenuRules();
    void editShortcuts();
    void commentLimit();
    void commentPaneAndFont();
    void roadOfOneRename();
    void keyboardRhythm();
};

namespace {

// Starts the window on a folder and makes it the active window, so that focus works as for a user.
// Clicks into the new-name box, selects its text and types over it.
void typeName(Form1* w, const QString& text) {
    QTest::mouseClick(ui(w).tbxNewname->lineEdit(), Qt::LeftButton);
    ui(w).tbxNewname->lineEdit()->selectAll();
    if (text.isEmpty())
        QTest::keyClick(ui(w).tbxNewname, Qt::Key_Delete);
    else
        QTest::keyClicks(ui(w).tbxNewname, text);
}

// Types text into a control, line breaks with the Enter key.
void typeText(QWidget* control, const QString& text) {
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            QTest::keyClick(control, Qt::Key_Return);
        QTest::keyClicks(control, lines[i]);
    }
}

// Clicks into the comment box, selects everything and types over it.
void typeComment(Form1* w, const QString& text) {
    QTest::mouseClick(ui(w).tbxInfo->viewport(), Qt::LeftButton);
    ui(w).tbxInfo->selectAll();
    if (text.isEmpty())
        QTest::keyClick(ui(w).tbxInfo, Qt::Key_Delete);
    else
        typeText(ui(w).tbxInfo, text);
}

QStringList captions(const ScriptedQuestions& q) {
    QStringList c;
    for (const MessageQuestion& m : q.asked)
        c << m.caption;
    return c;
}

QStringList historyOf(const Form1* w) {
    QStringList names;
    for (int i = 0; i < ui(w).tbxNewname->count(); ++i)
        names << ui(w).tbxNewname->itemText(i);
    return names;
}

QString readText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// A comment of the given length in lines of 100 characters.
QByteArray longComment(int length) {
    QByteArray text;
    text.reserve(length);
    while (text.size() < length)
        text += (text.size() % 100 == 99) ? '\n' : char('a' + text.size() % 26);
    return text;
}

} // namespace

void TestRename::init() {
    QGuiApplication::clipboard()->clear();
}

// OK with the kinds of new name: each moves on to the next picture with its name selected, and saves
// the changed comment with the picture, whatever its name now is.
void TestRename::okNameCases_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("history");
    QTest::newRow("new name") << "Beach" << QStringList{"Beach.JPG", "Beach.txt", "z_next.jpg"}
                              << QStringList{"Beach"};
    QTest::newRow("unchanged") << "IMG_1" << QStringList{"IMG_1.JPG", "IMG_1.txt", "z_next.jpg"}
                               << QStringList{};
    QTest::newRow("empty") << "" << QStringList{"IMG_1.JPG", "IMG_1.txt", "z_next.jpg"} << QStringList{};
    QTest::newRow("letter case only")
        << "img_1" << QStringList{"img_1.JPG", "img_1.txt", "z_next.jpg"} << QStringList{"img_1"};
}

void TestRename::okNameCases() {
    QFETCH(QString, typed);
    QFETCH(QStringList, files);
    QFETCH(QStringList, history);
    SandboxDir box;
    box.makePicture("IMG_1.JPG");
    box.writeFile("IMG_1.txt", "old comment");
    box.makePicture("z_next.jpg");
    WindowFixture f;
    Form1* w = f.startActive(box.path());
    QVERIFY(w);
    QCOMPARE(w->browsing().currentItem()->text, QString("IMG_1.JPG"));

    typeComment(w, "new comment");
    typeName(w, typed);
    QTest::keyClick(ui(w).tbxNewname, Qt::Key_Return);

    QCOMPARE(box.entries(), files);
    QCOMPARE(readText(box.file(files[1])), QString("new comment"));
    QCOMPARE(ui(w).lbxPictures->item(0)->text, files[0]);
    QCOMPARE(w->browsing().currentItem()->text, QString("z_next.jpg"));
    QCOMPARE(ui(w).lbxPictures->selectedIndex(), 1);
    QVERIFY(ui(w).tbxNewname->hasFocus());
    QCOMPARE(ui(w).tbxNewname->lineEdit()->selectedText(), QString("z_next"));
    QCOMPARE(historyOf(w), history);
    QCOMPARE(w->editor().previousNewName(), history.value(0));
    QCOMPARE(f.questions.asked.size(), 0);
    QCOMPARE(f.questions.unexpected, 0);
}

// OK on the last picture of a folder asks whether to go on to the next folder.
void TestRename::okOnLastPicture_data() {
    QTest::addColumn<Answer>("answer");
    QTest::newRow("Yes goes to the next folder") << Answer::Yes;
    QTest::newRow("No stays") << Answer::No;
}

void TestRename::okOnLastPicture() {
    QFETCH(Answer, answer);
    SandboxDir root;
    QVERIFY(QDir(root.path()).mkpath("f1") && QDir(root.path()).mkpath("f2"));
    root.makePicture("f1/a.jpg");
    root.makePicture("f2/b.jpg");
    WindowFixture f;
    Form1* w = f.startActive(root.file("f1"));
    QVERIFY(w);
    f.questions.expect(answer);
    typeName(w, "renamed");
    QTest::keyClick(ui(w).tbxNewname, Qt::Key_Return);

    QVERIFY(QFileInfo::exists(root.file("f1/renamed.jpg")));
    QCOMPARE(f.questions.asked.size(), 1);
    const MessageQuestion& q = f.questions.asked.first();
    QCOMPARE(q.text, QString("That was the last file in this directory. Move to the next directory?"));
    QCOMPARE(q.caption, QString("Last File"));
    QCOMPARE(q.buttons, Buttons::YesNo);
    if (answer == Answer::Yes) {
        QCOMPARE(w->browsing().folder()->FullName(), root.file("f2"));
        QCOMPARE(w->browsing().currentItem()->text, QString("b.jpg"));
    } else {
        QCOMPARE(w->browsing().folder()->FullName(), root.file("f1"));
        QCOMPARE(w->browsing().currentItem()->text, QString("renamed.jpg"));
        QCOMPARE(ui(w).statusBarCurrentStatus->text(), QString("renamed.jpg"));
        QCOMPARE(ui(w).tbxNewname->currentText(), QString("renamed"));
    }
    QCOMPARE(f.questions.unexpected, 0);
}

// The save check: which questions an action asks, with which buttons, and what each answer does.
void TestRename::saveCheck_data() {
    QTest::addColumn<QString>("action"); // select, refresh or close
    QTest::addColumn<bool>("changeComment");
    QTest::addColumn<bool>("changeName");
    QTest::addColumn<QList<Answer>>("answers");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<bool>("proceeds");
    QTest::addColumn<bool>("commentSaved");
    QTest::addColumn<bool>("renamed");
    using A = Answer;
    const QString save = "Save Changes?", rename = "Rename File?";
    QTest::newRow("select: Yes, Yes") << "select" << true << true << QList<A>{A::Yes, A::Yes}
                                      << QStringList{save, rename} << true << true << true;
    QTest::newRow("select: No to the comment still asks for the name")
        << "select" << true << true << QList<A>{A::No, A::Yes} << QStringList{save, rename} << true << false
        << true;
    QTest::newRow("select: No, No") << "select" << true << true << QList<A>{A::No, A::No}
                                    << QStringList{save, rename} << true << false << false;
    QTest::newRow("select: name only")
        << "select" << false << true << QList<A>{A::Yes} << QStringList{rename} << true << false << true;
    QTest::newRow("refresh: Yes, No") << "refresh" << true << true << QList<A>{A::Yes, A::No}
                                      << QStringList{save, rename} << true << true << false;
    QTest::newRow("refresh: No, Yes") << "refresh" << true << true << QList<A>{A::No, A::Yes}
                                      << QStringList{save, rename} << true << false << true;
    QTest::newRow("refresh: Cancel asks nothing more")
        << "refresh" << true << true << QList<A>{A::Cancel} << QStringList{save} << false << false << false;
    QTest::newRow("refresh: Yes, Cancel") << "refresh" << true << true << QList<A>{A::Yes, A::Cancel}
                                          << QStringList{save, rename} << false << true << false;
    QTest::newRow("refresh: nothing changed asks nothing")
        << "refresh" << false << false << QList<A>{} << QStringList{} << true << false << false;
    QTest::newRow("close: Cancel keeps the window")
        << "close" << true << false << QList<A>{A::Cancel} << QStringList{save} << false << false << false;
    QTest::newRow("close: No, No") << "close" << true << true << QList<A>{A::No, A::No}
                                   << QStringList{save, rename} << true << false << false;
}

void TestRename::saveCheck() {
    QFETCH(QString, action);
    QFETCH(bool, changeComment);
    QFETCH(bool, changeName);
    QFETCH(QList<Answer>, answers);
    QFETCH(QStringList, asked);
    QFETCH(bool, proceeds);
    QFETCH(bool, commentSaved);
    QFETCH(bool, renamed);
    SandboxDir box;
    box.makePicture("a.jpg");
    box.writeFile("a.txt", "old");
    box.makePicture("b.jpg");
    WindowFixture f;
    Form1* w = f.startActive(box.path());
    QVERIFY(w);
    if (changeComment)
        typeComment(w, "typed comment");
    if (changeName)
        typeName(w, "renamed");
    for (Answer a : answers)
        f.questions.expect(a);
    const PictureItemPtr before = w->browsing().currentItem();

    bool done = false;
    if (action == "select") {
        ui(w).lbxPictures->select(1);
        done = w->browsing().currentItem()->text == "b.jpg";
    } else if (action == "refresh") {
        QTest::keyClick(w, Qt::Key_F5);
        done = w->browsing().currentItem() != before;
    } else {
        done = w->close();
    }

    QCOMPARE(captions(f.questions), asked);
    const Buttons expected = action == "select" ? Buttons::YesNo : Buttons::YesNoCancel;
    for (const MessageQuestion& q : std::as_const(f.questions.asked))
        QCOMPARE(q.buttons, expected);
    if (!asked.isEmpty() && asked.first() == "Save Changes?")
        QCOMPARE(f.questions.asked.first().text,
                 QString("Do you want to save your changes to the comment text?"));
    if (asked.contains("Rename File?"))
        QCOMPARE(f.questions.asked.last().text, QString("Do you want to save your change to the filename?"));
    QCOMPARE(done, proceeds);
    const QString base = renamed ? "renamed" : "a";
    QVERIFY(box.exists(base + ".jpg"));
    QCOMPARE(readText(box.file(base + ".txt")), commentSaved ? QString("typed comment") : QString("old"));
    if (!proceeds) {
        // Nothing typed is lost: both boxes keep it, the comment still marked as changed.
        QCOMPARE(w->browsing().currentItem(), before);
        if (changeComment)
            QCOMPARE(ui(w).tbxInfo->toPlainText(), QString("typed comment"));
        QCOMPARE(ui(w).tbxInfo->document()->isModified(), changeComment && !commentSaved);
        QCOMPARE(ui(w).tbxNewname->currentText(), changeName ? QString("renamed") : QString("a"));
    }
    QCOMPARE(f.questions.unexpected, 0);
}

// A comment emptied or left with only blanks and line breaks is removed with its file.
void TestRename::blankCommentDeletesFile_data() {
    QTest::addColumn<QString>("typed");
    QTest::newRow("empty") << "";
    QTest::newRow("blanks and line breaks") << "  \n  \n ";
}

void TestRename::blankCommentDeletesFile() {
    QFETCH(QString, typed);
    SandboxDir box;
    box.makePicture("a.jpg");
    box.writeFile("a.txt", "old");
    box.makePicture("b.jpg");
    WindowFixture f;
    Form1* w = f.startActive(box.path());
    QVERIFY(w);
    QCOMPARE(ui(w).tbxInfo->toPlainText(), QString("old"));
    typeComment(w, typed);
    QVERIFY(ui(w).tbxInfo->document()->isModified());
    // Enter in the comment box starts a new line; OK is clicked.
    QTest::mouseClick(ui(w).btnOK, Qt::LeftButton);
    QCOMPARE(box.entries(), (QStringList{"a.jpg", "b.jpg"}));
    QCOMPARE(w->browsing().currentItem()->text, QString("b.jpg"));
    QCOMPARE(f.questions.asked.size(), 0);
}

// The comment file's place is taken by a folder, so that writing (or deleting) the comment fails.
// Whatever the user answers, the text is saved somewhere or stays in the box, marked as changed.
void TestRename::failedCommentSave_data() {
    QTest::addColumn<bool>("blank"); // the box is emptied: deleting the file fails
    QTest::addColumn<QList<Answer>>("answers");
    QTest::addColumn<QStringList>("paths"); // %1: the sandbox folder
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<bool>("stillModified");
    QTest::addColumn<bool>("savedElsewhere");
    using A = Answer;
    const QString text = "Error saving text", file = "Error saving file", last = "Last File";
    QTest::newRow("Cancel keeps the text")
        << false << QList<A>{A::Cancel, A::No} << QStringList{} << QStringList{text, last} << true << false;
    QTest::newRow("OK saves elsewhere") << false << QList<A>{A::Ok, A::No} << QStringList{"%1/elsewhere.txt"}
                                        << QStringList{text, last} << false << true;
    QTest::newRow("a failed save elsewhere asks again")
        << false << QList<A>{A::Ok, A::Ok, A::No} << QStringList{"%1/taken", "%1/elsewhere.txt"}
        << QStringList{text, file, last} << false << true;
    QTest::newRow("cancelling the dialog stays on the picture")
        << false << QList<A>{A::Ok} << QStringList{""} << QStringList{text} << true << false;
    QTest::newRow("deleting fails and goes on")
        << true << QList<A>{A::Ok, A::No} << QStringList{} << QStringList{text, last} << true << false;
}

void TestRename::failedCommentSave() {
    QFETCH(bool, blank);
    QFETCH(QList<Answer>, answers);
    QFETCH(QStringList, paths);
    QFETCH(QStringList, asked);
    QFETCH(bool, stillModified);
    QFETCH(bool, savedElsewhere);
    // A folder in the comment file's place makes saving fail; deleting fails on a read-only disk
    // (a folder there is no comment, and clearing no comment is nothing to do).
    std::unique_ptr<TmpfsMount> disk;
    if (blank) {
        disk = std::make_unique<TmpfsMount>();
        if (!disk->ok())
            QSKIP(qPrintable(disk->whyNot()));
    }
    SandboxDir box(disk ? disk->path() : QString());
    box.makePicture("a.jpg");
    if (blank)
        box.writeFile("a.txt", "old");
    QVERIFY(QDir(box.path()).mkpath("taken"));
    WindowFixture f;
    Form1* w = f.startActive(box.path());
    QVERIFY(w);
    if (blank)
        QVERIFY(disk->remountReadOnly());
    else
        QVERIFY(QDir(box.path()).mkpath("a.txt"));
    for (Answer a : answers)
        f.questions.expect(a);
    for (const QString& p : paths)
        f.questions.expectPath(p.isEmpty() ? p : p.arg(box.path()));

    const QString typed = blank ? QString() : QString("precious words");
    typeComment(w, typed);
    QTest::mouseClick(ui(w).btnOK, Qt::LeftButton);

    QCOMPARE(captions(f.questions), asked);
    const MessageQuestion& first = f.questions.asked.first();
    if (blank) {
        QVERIFY(first.text.startsWith("An error occurred trying to delete the text.\n\n"));
        QCOMPARE(first.buttons, Buttons::Ok);
    } else {
        QVERIFY(first.text.startsWith("An error occurred trying to save the text.\n"));
        QVERIFY(
            first.text.endsWith("\n\nClick OK save it to another location. You can copy it back after fixing "
                                "the problem.\nClick Cancel to discard your changes"));
        QCOMPARE(first.buttons, Buttons::OkCancel);
    }
    QCOMPARE(first.icon, MessageIcon::Warning);
    if (asked.contains("Error saving file"))
        QVERIFY(f.questions.asked[1].text.startsWith("An error occurred trying to save the file.\n\n"));
    QCOMPARE(w->browsing().currentItem()->text, QString("a.jpg"));
    QCOMPARE(ui(w).tbxInfo->toPlainText(), typed);
    QCOMPARE(ui(w).tbxInfo->document()->isModified(), stillModified);
    QCOMPARE(readText(box.file("elsewhere.txt")), savedElsewhere ? typed : QString());
    QVERIFY(QFileInfo(box.file("taken")).isDir());
    QCOMPARE(f.questions.unexpected, 0);
    QCOMPARE(f.questions.pendingAnswers(), 0);
}

// Every line break typed in the comment box is saved as a line feed, whichever Enter key and
// whether saved with the picture or elsewhere.
void TestRename::typedLineBreaks_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("elsewhere");
    for (bool elsewhere : {false, true}) {
        const char* where = elsewhere ? ", saved elsewhere" : "";
        QTest::addRow("Enter%s", where) << int(Qt::Key_Return) << Qt::KeyboardModifiers() << elsewhere;
        QTest::addRow("Shift+Enter%s", where)
            << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ShiftModifier) << elsewhere;
        QTest::addRow("Shift+keypad Enter%s", where)
            << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::KeypadModifier)
            << elsewhere;
    }
}

void TestRename::typedLineBreaks() {
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, elsewhere);
    WindowFixture f;
    Form1* w = f.startOn({"a.jpg"}, WindowFixture::Active);
    QVERIFY(w);
    if (elsewhere) {
        // The comment file cannot be written where a folder of its name stands.
        QVERIFY(QDir(f.folder.path()).mkpath("a.txt"));
        f.questions.expect(Answer::Ok);
        f.questions.expectPath(f.folder.file("elsewhere.txt"));
    }
    f.questions.expect(Answer::No); // the last picture: stay in this folder
    typeComment(w, "first");
    QTest::keyClick(ui(w).tbxInfo, Qt::Key(key), modifiers);
    QTest::keyClicks(ui(w).tbxInfo, "second");
    QTest::mouseClick(ui(w).btnOK, Qt::LeftButton);

    QCOMPARE(f.folder.readFile(elsewhere ? "elsewhere.txt" : "a.txt"), QByteArray("first\nsecond"));
    QVERIFY(!ui(w).tbxInfo->document()->isModified());
    QCOMPARE(f.questions.pendingAnswers(), 0);
    QCOMPARE(f.questions.unexpected, 0);
}

// The save dialog adds the chosen filter's extension to a name typed without one, as save dialogs
// do; with "All files" the name is kept as typed.
void TestRename::saveDialogSuffix_data() {
    QTest::addColumn<int>("filter"); // the filter's place in the dialog's list
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");
    QTest::newRow("text files") << 0 << "foo"
                                << "foo.txt";
    QTest::newRow("text files, own extension") << 0 << "foo.log"
                                               << "foo.log";
    QTest::newRow("all files") << 1 << "foo"
                               << "foo";
}

void TestRename::saveDialogSuffix() {
    QFETCH(int, filter);
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    SandboxDir box;
    WidgetQuestions questions;
    bool answered = false;
    // The dialog is driven as a user drives it once it is up: pick the filter, type the name, Enter.
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        driver.stop();
        auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        if (!types || !name) {
            dialog->reject();
            return;
        }
        for (int i = 0; i < filter; ++i)
            QTest::keyClick(types, Qt::Key_Down);
        answered = types->currentIndex() == filter;
        QTest::keyClicks(name, typed); // the dialog starts in the sandbox folder
        QTest::keyClick(name, Qt::Key_Return);
        if (dialog->isVisible())
            dialog->reject();
    });
    driver.start(10);
    const QString chosen = questions.choosePath(
        {FileDialogKind::SaveFile, "Save As", box.path(), {"Text files (*.txt)", "All files (*.*)"}});
    QVERIFY(answered);
    QCOMPARE(chosen, box.file(saved));
}

// A rename that fails changes no file and keeps the typed name for another try.
void TestRename::renameFailureKeepsName_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<Answer>>("answers");
    QTest::addColumn<QString>("message"); // the start of the message
    QTest::newRow("folder in the name")
        << "sub/x" << QList<Answer>{} << "You can't have a directory in the new name";
    for (const auto& [row, blank] : {std::pair{"leading blank", u' '},
                                     {"leading no-break space", u'\u00a0'},
                                     {"leading em space", u'\u2003'},
                                     {"leading ideographic space", u'\u3000'},
                                     {"leading next-line character", u'\u0085'}})
        QTest::newRow(row) << QString(QChar(blank)) + "x" << QList<Answer>{}
                           << "New name must start with a non blank character";
    QTest::newRow("picture of the name exists") << "b" << QList<Answer>{} << "Cannot move ";
    QTest::newRow("replacing the comment refused")
        << "c" << QList<Answer>{Answer::No} << "Error processing file ";
}

void TestRename::renameFailureKeepsName() {
    QFETCH(QString, typed);
    QFETCH(QList<Answer>, answers);
    QFETCH(QString, message);
    SandboxDir box;
    box.makePicture("a.jpg");
    box.writeFile("a.txt", "mine");
    box.makePicture("b.jpg");
    box.writeFile("c.txt", "someone else's");
    WindowFixture f;
    Form1* w = f.startActive(box.path());
    QVERIFY(w);
    const QStringList before = box.entries();
    for (Answer a : answers)
        f.questions.expect(a);
    f.questions.expect(Answer::Ok); // the message
    if (std::all_of(typed.begin(), typed.end(), [](QChar c) { return c.unicode() < 0x7f; })) {
        typeName(w, typed);
    } else {
        // Characters the test keyboard has no key for: the user pastes them.
        QGuiApplication::clipboard()->setText(typed);
        typeName(w, QString());
        QTest::keyClick(ui(w).tbxNewname, Qt::Key_V, Qt::ControlModifier);
    }
    QCOMPARE(ui(w).tbxNewname->currentText(), typed);
    QTest::keyClick(ui(w).tbxNewname, Qt::Key_Return);

    QVERIFY(!f.questions.asked.isEmpty());
    const MessageQuestion& shown = f.questions.asked.last();
    QCOMPARE(shown.caption, QString("Could not rename file"));
    QVERIFY2(shown.text.startsWith(message), qPrintable(shown.text));
    QCOMPARE(box.entries(), before);
    QCOMPARE(readText(box.file("c.txt")), QString("someone else's"));
    QCOMPARE(w->browsing().currentItem()->text, QString("a.jpg"));
    QCOMPARE(ui(w).tbxNewname->currentText(), typed);
    QCOMPARE(ui(w).tbxNewname->count(), 0);
    QCOMPARE(f.questions.unexpected, 0);
}

// A rename waits for the file-operation lock only so long, then gives up without touching a file.
void TestRename::lockNotFree() {
    WindowFixture f;
    Form1* w = f.startOn({"a.jpg", "b.jpg"}, WindowFixture::Active);
    QVERIFY(w);
    w->editor().setFileLockTimeout(50);
    QSemaphore held, release;
    std::thread holder([lock = w->fileLock(), &held, &release] {
        ObjectLock hold(lock);
        held.release();
        release.acquire();
    });
    held.acquire();
    typeName(w, "renamed");
    QTest::keyClick(ui(w).tbxNewname, Qt::Key_Return);
    release.release();
    holder.join();

    QCOMPARE(f.questions.asked.size(), 1);
    QCOMPARE(f.questions.asked.first().text, QString("Failed to obtain lock within specified time"));
    QCOMPARE(f.questions.asked.first().caption, QString("Could not rename file"));
    QCOMPARE(f.folder.entries(), (QStringList{"a.jpg", "b.jpg"}));
    QCOMPARE(w->browsing().currentItem()->text, QString("a.jpg"));
    QCOMPARE(ui(w).tbxNewname->currentText(), QString("renamed"));
}

// The history keeps the 100 latest names, repeats included, and is what closing stores.
void TestRename::historyKeepsHundred() {
    WindowFixture f;
    for (int i = 0; i < 100; ++i)
        f.store(QString("Name%1").arg(i), QString("old%1").arg(i));
    SandboxDir box;
    box.makePicture("a.jpg");
    box.makePicture("b.png");
    box.makePicture("c.jpg");
    Form1* w = f.startActive(box.path());
    QVERIFY(w);
    QCOMPARE(ui(w).tbxNewname->count(), 100);
    for (int i = 0; i < 2; ++i) {
        typeName(w, "same");
        QTest::keyClick(ui(w).tbxNewname, Qt::Key_Return);
    }
    QCOMPARE(box.entries(), (QStringList{"c.jpg", "same.jpg", "same.png"}));
    const QStringList history = historyOf(w);
    QCOMPARE(history.size(), 100);
    QCOMPARE(history.mid(0, 3), (QStringList{"same", "same", "old0"}));
    QCOMPARE(history.last(), QString("old97"));
    QVERIFY(w->close());
    Lodrex::SettingsStore store;
    QCOMPARE(store.readHistory(Lodrex::Settings::NameHistory), history);
}

// Insert Template puts the template in front of the comment each time and remembers the file. The
// template is UTF-16 with a byte-order mark, and its non-breaking space reaches the comment file.
void TestRename::insertTemplate() {
    SandboxDir box, templates;
    box.makePicture("a.jpg");
    const QString line = QStringLiteral("Dear\u00A0diary\n");
    QByteArray utf16("\xFF\xFE");
    utf16.append(reinterpret_cast<const char*>(line.utf16()), line.size() * 2);
    const QString tmpl = templates.writeFile("tmpl.txt", utf16);
    WindowFixture f;
    f.store("Template", QString("not/a/usable/path.txt"));
    Form1* w = f.startActive(box.path());
    QVERIFY(w);
    typeComment(w, "mine");
    f.questions.expectPath(tmpl);
    f.questions.expectPath(tmpl);
    QTest::keyClick(ui(w).tbxInfo, Qt::Key_I, Qt::ControlModifier);
    QTest::keyClick(ui(w).tbxInfo, Qt::Key_I, Qt::ControlModifier);

    QCOMPARE(ui(w).tbxInfo->toPlainText(), QString("Dear diary\nDear diary\nmine"));
    QVERIFY(ui(w).tbxInfo->document()->isModified());
    QCOMPARE(f.questions.pathQuestions.size(), 2);
    const FileQuestion& first = f.questions.pathQuestions[0];
    QCOMPARE(first.kind, FileDialogKind::OpenFile);
    QCOMPARE(first.startPath, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    QCOMPARE(first.filters, (QStringList{"txt files (*.txt)", "All files (*.*)"}));
    QCOMPARE(f.questions.pathQuestions[1].startPath, tmpl);
    QCOMPARE(Lodrex::SettingsStore().readText("Template"), std::optional<QString>(tmpl));

    // A template that cannot be read changes nothing.
    f.questions.expectPath(templates.file("gone.txt"));
    f.questions.expect(Answer::Ok);
    QTest::keyClick(ui(w).tbxInfo, Qt::Key_I, Qt::ControlModifier);
    QCOMPARE(f.questions.asked.size(), 1);
    QVERIFY(f.questions.asked.first().text.startsWith("Error loading template: "));
    QCOMPARE(f.questions.asked.first().caption, QString("Error"));
    QCOMPARE(ui(w).tbxInfo->toPlainText(), QString("Dear diary\nDear diary\nmine"));
    QCOMPARE(Lodrex::SettingsStore().readText("Template"), std::optional<QString>(tmpl));

    // The comment is saved with both templates in front.
    QTest::mouseClick(ui(w).btnOK, Qt::LeftButton);
    QCOMPARE(readText(box.file("a.txt")), line + line + "mine");
}

// Clear History asks first, then empties the name list and both stored histories; the last name
// applied still comes back with Ctrl+Y.
void TestRename::retrieveAfterClearHistory() {
    SandboxDir box;
    box.makePicture("a.jpg");
    box.makePicture("b.jpg");
    WindowFixture f;
    f.store("Name0", QString("older"));
    for (int i : {0, 1, 3})
        f.store(QString("Pattern%1").arg(i), QString("p%1").arg(i));
    Form1* w = f.startActive(box.path());
    QVERIFY(w);
    typeName(w, "kept");
    QTest::keyClick(ui(w).tbxNewname, Qt::Key_Return);
    QCOMPARE(historyOf(w), (QStringList{"kept", "older"}));

    f.questions.expect(Answer::No);
    w->menus().mClearHistory->trigger();
    QCOMPARE(ui(w).tbxNewname->count(), 2);
    const MessageQuestion& q = f.questions.asked.first();
    QCOMPARE(q.text, QString("Clear the new name and bulk rename history?"));
    QCOMPARE(q.caption, QString("Clear Histroy"));
    QCOMPARE(q.buttons, Buttons::YesNo);
    QCOMPARE(q.icon, MessageIcon::Question);
    QCOMPARE(q.defaultAnswer, Answer::No);

    f.questions.expect(Answer::Yes);
    w->menus().mClearHistory->trigger();
    QCOMPARE(ui(w).tbxNewname->count(), 0);
    QCOMPARE(ui(w).tbxNewname->currentText(), QString("b"));
    {
        Lodrex::SettingsStore store;
        QVERIFY(!store.readText("Name0"));
        QVERIFY(!store.readText("Pattern0") && !store.readText("Pattern1"));
        QCOMPARE(store.readText("Pattern3"), std::optional<QString>("p3")); // beyond the gap
    }

    QTest::keyClick(ui(w).tbxNewname, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(ui(w).tbxNewname->currentText(), QString("kept"));
    QCOMPARE(ui(w).tbxNewname->lineEdit()->selectedText(), QString("kept"));
    QTest::keyClick(ui(w).tbxNewname, Qt::Key_Escape); // Cancel: back to the picture's name
    QCOMPARE(ui(w).tbxNewname->currentText(), QString("b"));
    QVERIFY(w->close()); // nothing asked: the closing writes an empty history
    QCOMPARE(f.questions.asked.size(), 2);
    QVERIFY(!Lodrex::SettingsStore().readText("Name0"));
}

// Which Edit items are enabled, by focus and state.
void TestRename::editMenuRules_data() {
    QTest::addColumn<QString>("focus"); // name, comment or list
    QTest::addColumn<bool>("selection");
    QTest::addColumn<bool>("clipboard");
    QTest::addColumn<bool>("typed");          // the focused box can undo
    QTest::addColumn<bool>("previous");       // a name was applied
    QTest::addColumn<QList<bool>>("enabled"); // Undo, Cut, Copy, Paste, Retrieve, Insert Template
    using L = QList<bool>;
    QTest::newRow("name, bare") << "name" << false << false << false << false << L{0, 0, 0, 0, 0, 0};
    QTest::newRow("name, everything") << "name" << true << true << true << true << L{1, 1, 1, 1, 1, 0};
    QTest::newRow("comment, bare") << "comment" << false << false << false << false << L{0, 0, 0, 0, 0, 1};
    QTest::newRow("comment, everything") << "comment" << true << true << true << true << L{1, 1, 1, 1, 0, 1};
    QTest::newRow("list, everything") << "list" << true << true << true << true << L{0, 0, 0, 0, 0, 0};
}

void TestRename::editMenuRules() {
    QFETCH(QString, focus);
    QFETCH(bool, selection);
    QFETCH(bool, clipboard);
    QFETCH(bool, typed);
    QFETCH(bool, previous);
    QFETCH(QList<bool>, enabled);
    WindowFixture f;
    Form1* w = f.startOn({"a.jpg", "b.jpg"}, WindowFixture::Active);
    QVERIFY(w);
    if (previous) {
        typeName(w, "x");
        QTest::keyClick(ui(w).tbxNewname, Qt::Key_Return);
    }
    if (typed && focus == "name")
        typeName(w, "abc");
    else if (typed)
        typeComment(w, "abc");
    if (clipboard)
        QGuiApplication::clipboard()->setText("clip");
    if (focus == "name") {
        QTest::mouseClick(ui(w).tbxNewname->lineEdit(), Qt::LeftButton);
        if (selection)
            ui(w).tbxNewname->lineEdit()->selectAll();
        else
            ui(w).tbxNewname->lineEdit()->deselect();
    } else if (focus == "comment") {
        QTest::mouseClick(ui(w).tbxInfo->viewport(), Qt::LeftButton);
        if (selection)
            ui(w).tbxInfo->selectAll();
    } else {
        ui(w).lbxPictures->currentView()->setFocus();
    }
    Q_EMIT w->menus().menuItem6->aboutToShow();
    const QList<bool> actual{w->menus().EditUndo->isEnabled(), w->menus().EditCut->isEnabled(),
                             w->menus().EditCopy->isEnabled(), w->menus().EditPaste->isEnabled(),
                             w->menus().Retrieve->isEnabled(), w->menus().InsertTemplate->isEnabled()};
    QCOMPARE(actual, enabled);
    QVERIFY(w->menus().mEditPhoto->isEnabled() && w->menus().mConfigEditor->isEnabled());
}

// The Edit keys act on the box that has the focus, and a disabled item's key does nothing.
void TestRename::editShortcuts() {
    WindowFixture f;
    Form1* w = f.startOn({"photo.jpg"}, WindowFixture::Active);
    QVERIFY(w);
    QClipboard* clip = QGuiApplication::clipboard();

    typeName(w, "Sunset");
    QTest::keyClick(ui(w).tbxNewname, Qt::Key_Y, Qt::ControlModifier); // no name applied yet
    QCOMPARE(ui(w).tbxNewname->currentText(), QString("Sunset"));
    QTest::keyClick(ui(w).tbxNewname, Qt::Key_I, Qt::ControlModifier); // not in the name box
    QCOMPARE(f.questions.pathQuestions.size(), 0);
    ui(w).tbxNewname->lineEdit()->selectAll();
    QTest::keyClick(ui(w).tbxNewname, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(clip->text(), QString("Sunset"));
    QCOMPARE(ui(w).tbxNewname->currentText(), QString());
    QTest::keyClick(ui(w).tbxNewname, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(ui(w).tbxNewname, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(ui(w).tbxNewname->currentText(), QString("SunsetSunset"));
    QTest::keyClick(ui(w).tbxNewname, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(ui(w).tbxNewname->currentText(), QString("Sunset"));

    typeComment(w, "first");
    QTest::keyClicks(ui(w).tbxInfo, " second");
    ui(w).tbxInfo->selectAll();
    QTest::keyClick(ui(w).tbxInfo, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(clip->text(), QString("first second"));
    QTest::keyClick(ui(w).tbxInfo, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(ui(w).tbxInfo->toPlainText().size() < QString("first second").size());
    clip->clear();
    const QString text = ui(w).tbxInfo->toPlainText();
    QTest::keyClick(ui(w).tbxInfo, Qt::Key_V, Qt::ControlModifier); // nothing to paste
    QCOMPARE(ui(w).tbxInfo->toPlainText(), text);
    QCOMPARE(f.questions.asked.size(), 0);
}

// The limit on what the user may add follows each comment loaded; typing and pasting stop at it.
void TestRename::commentLimit() {
    SandboxDir box;
    const QList<int> lengths{600000, 10, 1200000, 10, -1}; // -1: no comment file
    for (int i = 0; i < lengths.size(); ++i) {
        box.makePicture(QString("p%1.jpg").arg(i));
        if (lengths[i] >= 0)
            box.writeFile(QString("p%1.txt").arg(i), longComment(lengths[i]));
    }
    WindowFixture f;
    Form1* w = f.startActive(box.path());
    QVERIFY(w);
    QCOMPARE(static_cast<CommentBox*>(ui(w).tbxInfo)->length(), 600000);
    const QList<int> limits{1648576, 1648576, 2248576, 1048586, 1048586};
    for (int i = 0; i < lengths.size(); ++i) {
        ui(w).lbxPictures->select(i);
        QCOMPARE(w->browsing().currentItem()->text, QString("p%1.jpg").arg(i));
        if (lengths[i] >= 0)
            QCOMPARE(ui(w).tbxInfo->toPlainText(), QString::fromLatin1(longComment(lengths[i])));
        QCOMPARE(w->editor().commentLimit(), limits[i]);
    }

    // The last picture has no comment: the limit stays 1,048,586. A paste fills the box to it and no
    // key goes in after that.
    QGuiApplication::clipboard()->setText(QString::fromLatin1(longComment(1048600)));
    QTest::mouseClick(ui(w).tbxInfo->viewport(), Qt::LeftButton);
    QTest::keyClick(ui(w).tbxInfo, Qt::Key_V, Qt::ControlModifier);
    auto* comment = static_cast<CommentBox*>(ui(w).tbxInfo);
    QCOMPARE(comment->length(), 1048586);
    QTest::keyClick(ui(w).tbxInfo, Qt::Key_X);
    QTest::keyClick(ui(w).tbxInfo, Qt::Key_Return);
    QCOMPARE(comment->length(), 1048586);
    QTest::keyClick(ui(w).tbxInfo, Qt::Key_Backspace);
    QTest::keyClick(ui(w).tbxInfo, Qt::Key_X);
    QCOMPARE(comment->length(), 1048586);
    QVERIFY(ui(w).tbxInfo->toPlainText().endsWith('x'));
}

// The pane is open while the box has the focus or holds a comment, one line high otherwise; the
// font dialog starts from the box's font and the pane's one line follows the font.
void TestRename::commentPaneAndFont() {
    SandboxDir box;
    box.makePicture("a.jpg");
    box.makePicture("b.jpg");
    box.writeFile("b.txt", "hello\nworld");
    WindowFixture f;
    Form1* w = f.startActive(box.path());
    QVERIFY(w);
    const int closed = ui(w).pnlText->minimumHeight();
    QVERIFY(closed > 25 && closed < w->editor().commentSplit());
    QCOMPARE(ui(w).pnlText->height(), closed);
    QTest::mouseClick(ui(w).tbxInfo->viewport(), Qt::LeftButton);
    QCOMPARE(ui(w).pnlText->height(), w->editor().commentSplit());
    QTest::mouseClick(ui(w).tbxNewname->lineEdit(), Qt::LeftButton);
    QCOMPARE(ui(w).pnlText->height(), closed);

    ui(w).lbxPictures->select(1);
    QCOMPARE(ui(w).pnlText->height(), w->editor().commentSplit());
    ui(w).tbxInfo->selectAll();
    ui(w).tbxInfo->setFocus(Qt::TabFocusReason);
    QCOMPARE(ui(w).tbxInfo->textCursor().position(), 0);
    QVERIFY(!ui(w).tbxInfo->textCursor().hasSelection());
    ui(w).tbxNewname->setFocus(Qt::TabFocusReason);
    QCOMPARE(ui(w).pnlText->height(), w->editor().commentSplit()); // it holds a comment

    const QFont before = ui(w).tbxInfo->font();
    f.questions.expectFont(std::nullopt);
    w->menus().mFont->trigger();
    QCOMPARE(ui(w).tbxInfo->font(), before);
    QFont big(before);
    big.setPointSize(28);
    f.questions.expectFont(big);
    w->menus().mFont->trigger();
    QCOMPARE(f.questions.fontQuestions, (QList<QFont>{before, before}));
    QCOMPARE(ui(w).tbxInfo->font().pointSize(), 28);
    QVERIFY(ui(w).pnlText->minimumHeight() > closed);
    QVERIFY(ui(w).pnlText->height() >= ui(w).pnlText->minimumHeight());
    QCOMPARE(f.questions.unexpected, 0);
}

// The usual work on a folder of ten photos: look, type a name and a comment, press Enter, and the
// next photo is already decoded and on screen. At the end the folder holds every photo under its new
// name with its comment beside it.
void TestRename::roadOfOneRename() {
    SandboxDir box;
    for (int i = 1; i <= 10; ++i)
        box.makePicture(QString("DSC%1.jpg").arg(i, 4, 10, QLatin1Char('0')),
                        {.size = {320, 240},
                         .color = QColor::fromHsv(i * 30, 200, 200),
                         .exifDate = QString("2005:12:%1 10:00:00").arg(i + 10)});
    box.writeFile("DSC0003.txt", "written before");
    WindowFixture f;
    Form1* w = f.startActive(box.path());
    QVERIFY(w);
    QStringList expected;
    for (int i = 1; i <= 10; ++i) {
        const QString name = QString("Holiday %1").arg(i, 2, 10, QLatin1Char('0'));
        const QString comment = QString("Day %1 of the trip.\nSecond line.").arg(i);
        QCOMPARE(ui(w).lbxPictures->selectedIndex(), i - 1);
        QVERIFY(ui(w).pnlPic->HaveImage());
        if (i < 10) {
            // The next photo is decoded while this one is looked at.
            w->loader().wait();
            QVERIFY(ui(w).lbxPictures->item(i)->file->hasCachedPicture());
        }
        if (i == 3)
            QCOMPARE(ui(w).tbxInfo->toPlainText(), QString("written before"));
        typeName(w, name);
        typeComment(w, comment);
        if (i == 10)
            f.questions.expect(Answer::No);
        QTest::mouseClick(ui(w).btnOK, Qt::LeftButton);
        expected << name + ".jpg" << name + ".txt";
        QCOMPARE(readText(box.file(name + ".txt")), comment);
        QCOMPARE(ui(w).lbxPictures->item(i - 1)->text, name + ".jpg");
    }
    expected.sort();
    QCOMPARE(box.entries(), expected);
    QCOMPARE(ui(w).tbxNewname->count(), 10);
    QCOMPARE(ui(w).tbxNewname->itemText(0), QString("Holiday 10"));
    QCOMPARE(ui(w).tbxNewname->itemText(9), QString("Holiday 01"));
    QCOMPARE(captions(f.questions), QStringList{"Last File"});
    QCOMPARE(ui(w).statusBarCurrentStatus->text(), QString("Holiday 10.jpg"));
    QVERIFY(w->close());
    QCOMPARE(Lodrex::SettingsStore().readText("Name0"), std::optional<QString>("Holiday 10"));
}

// Name, Tab, comment, Tab, Enter: Tab leads from the new name to the comment and on to OK, and
// Enter there renames; Shift+Tab leads back.
void TestRename::keyboardRhythm() {
    WindowFixture f;
    Form1* w = f.startOn({"a.jpg", "b.jpg"}, WindowFixture::Active);
    QVERIFY(w);
    QTest::keyClick(ui(w).lbxPictures->currentView(), Qt::Key_Tab);
    QTRY_VERIFY(ui(w).tbxNewname->hasFocus());
    QTest::keyClicks(QApplication::focusWidget(), "first");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTRY_VERIFY(ui(w).tbxInfo->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QTRY_VERIFY(ui(w).tbxNewname->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTRY_VERIFY(ui(w).tbxInfo->hasFocus());
    QTest::keyClicks(QApplication::focusWidget(), "a comment");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTRY_VERIFY(ui(w).btnOK->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(f.folder.entries(), QStringList({"b.jpg", "first.jpg", "first.txt"}));
    QCOMPARE(readText(f.folder.file("first.txt")), QString("a comment"));
    QTRY_VERIFY(ui(w).tbxNewname->hasFocus());
    QCOMPARE(ui(w).tbxNewname->currentText(), QString("b"));
}

QTEST_MAIN(TestRename)
#include "tst_rename.moc"
