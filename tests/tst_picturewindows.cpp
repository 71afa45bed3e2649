/*
 * Tests for the separate picture windows and the dialogs around them: the rule that fits a window
 * into the work area, restoring a new window's stored size and state, opening a window from the
 * main panel's picture or freshly from a file set, choosing an external editor, starting that
 * editor or the desktop's default program, and the about box. Each test keeps its settings in a
 * SettingsSandbox and answers every message and path question through ScriptedQuestions, which
 * records them so their text and count can be checked. The cleanup slot closes every picture
 * window after each test, so window counts never carry over from one test to the next.
 */
#include "files/lodrexfileset.h"
#include "heardname.h"
#include "sandbox.h"
#include "scriptedquestions.h"
#include "settingssandbox.h"
#include "view/about.h"
#include "view/configedit.h"
#include "view/externaleditor.h"
#include "view/pictureform.h"
#include "view/picturepanel.h"
#include "view/windowbounds.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace Lodrex;

namespace {

// Only visible top-level PictureForm windows count, so a window that has been hidden drops out at
// once, even if it still exists.
QList<PictureForm*> pictureWindows() {
    QList<PictureForm*> result;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* form = qobject_cast<PictureForm*>(w); form && form->isVisible())
            result << form;
    }
    return result;
}

// Waits until no picture window is visible, then delivers pending deferred deletions so windows
// scheduled with deleteLater are destroyed before the next test starts.
void closeAllWindows() {
    PictureForm::CloseAll();
    QTRY_VERIFY(pictureWindows().isEmpty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Records the links the desktop services are asked to open instead of opening them.
class LinkRecorder : public QObject {
    Q_OBJECT
public:
    // Registers this object as the handler for each scheme; the desktop services call the slot by
    // the name given, so "open" must match the slot's name below.
    explicit LinkRecorder(const QStringList& schemes)
        : schemes_(schemes) {
        for (const QString& s : schemes_)
            QDesktopServices::setUrlHandler(s, this, "open");
    }
    // Removes the handlers again, so no scheme is left pointing at a destroyed recorder.
    ~LinkRecorder() override {
        for (const QString& s : schemes_)
            QDesktopServices::unsetUrlHandler(s);
    }
    // In the order they were requested; a link opened twice is recorded twice.
    QList<QUrl> opened;
public Q_SLOTS:
    void open(const QUrl& url) { opened << url; }

private:
    // Kept so the destructor unregisters exactly the schemes that were registered.
    QStringList schemes_;
};

// Every control a user meets has a name for assistive technology.
void verifyAccessibleNames(const QWidget* window) {
    // Only labels, line edits and push buttons are checked; on failure the message names the
    // widget's objectName.
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        if (qobject_cast<const QLabel*>(w) || qobject_cast<const QLineEdit*>(w) ||
            qobject_cast<const QPushButton*>(w))
            QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
    }
}

} // namespace

class TestPictureWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QtTest runs this after every test function and after every data row, whether the test passed
    // or failed.
    void cleanup() { closeAllWindows(); }

    void boundsRule_data();
    void boundsRule();
    void restoredSize_data();
    void restoredSize();
    void maximizedThenNewWindow();
    void copyOfTurnedPicture();
    void freshFromFileSet();
    void configEditStoresEditor_data();
    void configEditStoresEditor();
    void editorGetsPathAsOneArgument();
    void editorStartFails();
    void withoutEditorOpensDefaultProgram();
    void aboutBox();
};

void TestPictureWindows::boundsRule_data() {
    // An absent position means the window has no stored place and is left to be placed by the
    // system.
    QTest::addColumn<std::optional<QPoint>>("position");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<std::optional<QPoint>>("expectedPosition");
    QTest::addColumn<QSize>("expectedSize");
    // Left, top, right and bottom: 8 pixels of frame across, 34 down.
    const QMargins frame(4, 30, 4, 4);
    const std::optional<QPoint> none;
    QTest::newRow("fits as it is") << std::optional(QPoint(100, 100)) << QSize(400, 300) << frame
                                   << std::optional(QPoint(100, 100)) << QSize(400, 300);
    // 220 x 220 is the minimum given to WindowBounds below; with no position, none is returned.
    QTest::newRow("raised to the minimum") << none << QSize(100, 100) << frame << none << QSize(220, 220);
    // Position kept, size cut so that frame plus content fill the area: 1000 - 8 = 992 wide and
    // 700 - 34 = 666 high.
    QTest::newRow("frame and all cut to the area")
        << std::optional(QPoint(0, 20)) << QSize(5000, 5000) << frame << std::optional(QPoint(0, 20))
        << QSize(1000 - 8, 700 - 34);
    // Too far right and down: x = 1000 - (400 + 8) = 592, y = 720 - (300 + 34) = 386, where 720 is
    // the area's bottom edge below the 20-pixel panel.
    QTest::newRow("moved back so the frame is inside")
        << std::optional(QPoint(900, 600)) << QSize(400, 300) << frame
        << std::optional(QPoint(1000 - 408, 720 - 334)) << QSize(400, 300);
    // With no frame, a position above and left of the area moves to the area's top-left corner at
    // (0, 20).
    QTest::newRow("off the top left") << std::optional(QPoint(-50, -50)) << QSize(400, 300) << QMargins()
                                      << std::optional(QPoint(0, 20)) << QSize(400, 300);
}

// The work area here is 1000 x 700 below a 20-pixel panel at the top.
void TestPictureWindows::boundsRule() {
    QFETCH(std::optional<QPoint>, position);
    QFETCH(QSize, size);
    QFETCH(QMargins, frame);
    QFETCH(std::optional<QPoint>, expectedPosition);
    QFETCH(QSize, expectedSize);
    // The size given to WindowBounds is the minimum that the "raised to the minimum" row expects.
    const WindowBounds::Placement p =
        WindowBounds(QSize(220, 220)).Fit(position, size, QRect(0, 20, 1000, 700), frame);
    QCOMPARE(p.position, expectedPosition);
    QCOMPARE(p.size, expectedSize);
}

void TestPictureWindows::restoredSize_data() {
    QTest::addColumn<QVariant>("storedW"); // invalid: absent
    QTest::addColumn<QVariant>("storedH");
    QTest::addColumn<QSize>("expected"); // 0 x 0: the work area, -1 x -1: the designed size
    // Nothing stored gives 500 x 380.
    QTest::newRow("empty store") << QVariant() << QVariant() << QSize(500, 380);
    QTest::newRow("too small") << QVariant(100) << QVariant(100) << QSize(220, 220);
    QTest::newRow("larger than the work area") << QVariant(50000) << QVariant(40000) << QSize(0, 0);
    // A width stored as text is not taken as a number, so the window keeps its designed size.
    QTest::newRow("stored as text") << QVariant("640") << QVariant(480) << QSize(-1, -1);
}

void TestPictureWindows::restoredSize() {
    QFETCH(QVariant, storedW);
    QFETCH(QVariant, storedH);
    QFETCH(QSize, expected);
    SettingsSandbox settings;
    {
        SettingsStore store;
        // An Int variant is written as a number, any other valid variant as text, and an invalid
        // one not at all, so its key stays absent.
        const std::pair<const char*, QVariant> values[] = {{"NewWindowW", storedW}, {"NewWindowH", storedH}};
        for (const auto& [name, value] : values) {
            if (value.typeId() == QMetaType::Int)
                store.writeInt(name, value.toInt());
            else if (value.isValid())
                store.writeText(name, value.toString());
        }
    }
    ScriptedQuestions questions;
    // Never shown; only its size is used, as the designed size the text row expects.
    PictureForm designed(questions);
    // Left open for cleanup to close.
    auto* form = new PictureForm(questions);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    QVERIFY(!form->isMaximized());
    if (expected == QSize(-1, -1))
        expected = designed.size();
    else if (expected == QSize(0, 0))
        expected = WindowBounds::WorkArea().size().shrunkBy(WindowBounds::Frame(form));
    QCOMPARE(form->size(), expected);

    // Every resize is written at once, the state with it.
    form->resize(480, 330);
    // QTRY waits, as the stored width may appear only after the resize has been handled.
    QTRY_COMPARE(SettingsStore().value(Settings::NewWindowW), 480);
    SettingsStore store;
    QCOMPARE(store.value(Settings::NewWindowH), 330);
    // Written with the size: a window that is not maximized stores "Normal".
    QCOMPARE(store.find(Settings::NewWindow), QStringLiteral("Normal"));
}

void TestPictureWindows::maximizedThenNewWindow() {
    SettingsSandbox settings;
    ScriptedQuestions questions;
    auto* first = new PictureForm(questions);
    first->show();
    QVERIFY(QTest::qWaitForWindowExposed(first));
    first->resize(520, 360);
    first->showMaximized();
    // Maximizing stores the state but not the maximized size.
    QTRY_COMPARE(SettingsStore().find(Settings::NewWindow), QStringLiteral("Maximized"));
    // The size kept is the normal one, to return to.
    QCOMPARE(SettingsStore().value(Settings::NewWindowW), 520);
    QCOMPARE(SettingsStore().value(Settings::NewWindowH), 360);

    auto* second = new PictureForm(questions);
    second->show();
    QVERIFY(QTest::qWaitForWindowExposed(second));
    // The stored state makes the next window open maximized; returning it to normal gives back the
    // size kept by the first window.
    QVERIFY(second->isMaximized());
    second->showNormal();
    QTRY_COMPARE(second->size(), QSize(520, 360));
    QTRY_COMPARE(SettingsStore().find(Settings::NewWindow), QStringLiteral("Normal"));
}

void TestPictureWindows::copyOfTurnedPicture() {
    SettingsSandbox settings;
    SandboxDir dir;
    ScriptedQuestions questions;
    // The file only supplies the name and path; its red 40 x 30 pixels are never what the window
    // shows.
    const LodrexFileset file(dir.makePicture("tall one.png", {QSize(40, 30), Qt::red}));
    Lodrex1::PicturePanel mainPanel(questions);
    QImage shown(40, 30, QImage::Format_ARGB32_Premultiplied);
    shown.fill(Qt::blue);
    shown.setPixel(0, 0, qRgb(255, 255, 0)); // marks the top-left corner
    mainPanel.setImage(std::move(shown));
    // One clockwise turn moves the marked corner (0, 0) of the 40 x 30 picture to (30 - 1 - 0, 0)
    // = (29, 0) in a 30 x 40 picture.
    mainPanel.Rotate(QuarterTurn::Clockwise);

    PictureForm* turned = OpenNewWindow(mainPanel.Image(), file, questions);
    QVERIFY(turned && turned->isVisible());
    QCOMPARE(turned->windowTitle(), "tall one.png");
    QCOMPARE(turned->statusText(), file.FullName());
    // What assistive technology hears of the status label carries a "Path: " prefix before the
    // full path.
    QCOMPARE(heardName(turned->findChild<QLabel*>("SBarText")), "Path: " + file.FullName());
    QImage copy = turned->PPanel->Image();
    QCOMPARE(copy.size(), QSize(30, 40));
    QCOMPARE(copy.pixel(29, 0), qRgb(255, 255, 0));

    // Turning the main picture again leaves the window's copy as it was; a new window gets the new turn.
    mainPanel.Rotate(QuarterTurn::Clockwise);
    QCOMPARE(turned->PPanel->Image().pixel(29, 0), qRgb(255, 255, 0));
    // Two turns in all: the corner is now at (39, 29) in a 40 x 30 picture, and the new window
    // copies that state.
    PictureForm* second = OpenNewWindow(mainPanel.Image(), file, questions);
    QCOMPARE(second->PPanel->ImageSize(), QSize(40, 30));
    QCOMPARE(second->PPanel->Image().pixel(39, 29), qRgb(255, 255, 0));

    // Without a picture in the main window: title and path, no picture.
    PictureForm* empty = OpenNewWindow(QImage(), file, questions);
    QVERIFY(!empty->PPanel->HaveImage());
    QCOMPARE(empty->statusText(), file.FullName());
    // The turned, second and empty windows are all still open; nothing was asked.
    QCOMPARE(pictureWindows().size(), 3);
    QCOMPARE(questions.asked.size(), 0);
}

void TestPictureWindows::freshFromFileSet() {
    SettingsSandbox settings;
    SandboxDir dir;
    ScriptedQuestions questions;
    LodrexFileset good(dir.makePicture("good.jpg", {QSize(64, 48), Qt::green}));
    // This overload loads the picture from the file itself rather than copying a panel's image.
    PictureForm* window = OpenNewWindow(good, questions);
    QVERIFY(window);
    QCOMPARE(window->PPanel->ImageSize(), QSize(64, 48));
    QCOMPARE(window->windowTitle(), "good.jpg");

    const QString brokenPath = dir.writeFile("broken.jpg", "not a picture at all");
    LodrexFileset broken(brokenPath);
    LodrexFileset gone(dir.file("gone.jpg"));
    for (LodrexFileset* file : {&broken, &gone}) {
        // The answer is queued before the call, since each failing load asks one error message.
        questions.expect(Answer::Ok);
        // Both a file that is not a picture and one that does not exist give no window.
        QCOMPARE(OpenNewWindow(*file, questions), nullptr);
        QCOMPARE(questions.asked.last().text, "An error occurred loading image " + file->Name());
        QCOMPARE(questions.asked.last().caption, "Error loading image");
    }
    // Failed loads leave no window behind; only the good one remains.
    QCOMPARE(pictureWindows(), QList<PictureForm*>{window});

    // Picture windows go when the main window closes them.
    PictureForm::CloseAll();
    QTRY_VERIFY(pictureWindows().isEmpty());
}

void TestPictureWindows::configEditStoresEditor_data() {
    QTest::addColumn<std::optional<QString>>("before");
    QTest::addColumn<QString>("browsed"); // the path Browse answers, empty: Browse not used
    // A null QString here leaves the box as it is, while an empty one clears it.
    QTest::addColumn<QString>("typed");   // replaces the box when not null
    QTest::addColumn<bool>("ok");
    QTest::addColumn<std::optional<QString>>("after");
    const std::optional<QString> none;
    // Null, unlike QString(""): the isNull check in the test tells the two apart.
    const QString kept;
    QTest::newRow("typed path") << none << QString() << QString("/opt/my editor/edit") << true
                                << std::optional<QString>("/opt/my editor/edit");
    QTest::newRow("browsed path") << std::optional<QString>("/usr/bin/old") << QString("/usr/bin/gimp")
                                  << kept << true << std::optional<QString>("/usr/bin/gimp");
    // An emptied box removes the stored editor rather than storing an empty text.
    QTest::newRow("cleared box removes")
        << std::optional<QString>("/usr/bin/gimp") << QString() << QString("") << true << none;
    // Blanks are not trimmed: they are stored as typed.
    QTest::newRow("blanks stored unchanged")
        << none << QString() << QString("   ") << true << std::optional<QString>("   ");
    // Browse changed the box, but Escape leaves the stored value as it was.
    QTest::newRow("cancel after browse") << std::optional<QString>("/usr/bin/old") << QString("/usr/bin/gimp")
                                         << kept << false << std::optional<QString>("/usr/bin/old");
}

void TestPictureWindows::configEditStoresEditor() {
    QFETCH(std::optional<QString>, before);
    QFETCH(QString, browsed);
    QFETCH(QString, typed);
    QFETCH(bool, ok);
    QFETCH(std::optional<QString>, after);
    SettingsSandbox settings;
    if (before)
        SettingsStore().write(Settings::Editor, *before);
    ScriptedQuestions questions;
    ConfigEdit dialog(questions);
    QCOMPARE(dialog.windowTitle(), "Choose Editor");
    // A fixed designed size, and neither a system menu nor a close button.
    QCOMPARE(dialog.size(), QSize(434, 144));
    QVERIFY(!(dialog.windowFlags() & Qt::WindowSystemMenuHint) &&
            !(dialog.windowFlags() & Qt::WindowCloseButtonHint));
    verifyAccessibleNames(&dialog);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.tbxProgram->text(), before.value_or(QString()));

    if (!browsed.isEmpty()) {
        // Queues the path the next file question answers with.
        questions.expectPath(browsed);
        QTest::mouseClick(dialog.btnBrowse, Qt::LeftButton);
        QCOMPARE(questions.pathQuestions.size(), 1);
        const FileQuestion& q = questions.pathQuestions.first();
        QCOMPARE(q.kind, FileDialogKind::OpenFile);
        QCOMPARE(q.startPath, "/usr/bin");
        QCOMPARE(q.filters, (QStringList{"exe files (*.exe)", "All files (*)"}));
        // The executables filter is the first one in the list.
        QCOMPARE(q.executablesFilter, 0);
        QCOMPARE(dialog.tbxProgram->text(), browsed);
    }
    if (!typed.isNull())
        dialog.tbxProgram->setText(typed);
    // Enter is OK, Escape is Cancel.
    QTest::keyClick(dialog.tbxProgram, ok ? Qt::Key_Return : Qt::Key_Escape);
    QCOMPARE(dialog.result(), ok ? QDialog::Accepted : QDialog::Rejected);
    // find returns no value when the key is absent, which is what the removing rows expect.
    QCOMPARE(SettingsStore().find(Settings::Editor), after);
}

void TestPictureWindows::editorGetsPathAsOneArgument() {
    SettingsSandbox settings;
    SandboxDir dir;
    ScriptedQuestions questions;
    const QString record = dir.file("arguments.txt");
    // The script writes its argument count and then each argument on its own line into a .part
    // file, then renames it, so the record exists only once it is complete.
    const QString script =
        dir.writeFile("editor.sh", QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '%1.part'\n"
                                                  "mv '%1.part' '%1'\n")
                                       .arg(record)
                                       .toUtf8());
    // Owner read, write and execute: without the execute bit the editor could not be started.
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    SettingsStore().write(Settings::Editor, script);
    // Blanks, quotes, a command substitution and a semicolon: if the path went through a shell it
    // would split or run something, so one argument equal to the path shows that it was passed
    // unchanged.
    const QString picture = dir.makePicture("holiday 2005 \"best\" $(true); one.jpg");

    QVERIFY(StartEditor(picture, questions));
    // QTRY waits for the rename, as the editor runs apart from the test.
    QTRY_VERIFY(QFile::exists(record));
    QFile f(record);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(f.readAll()), "1\n" + picture + "\n");
    QCOMPARE(questions.asked.size(), 0);
}

void TestPictureWindows::editorStartFails() {
    SettingsSandbox settings;
    SandboxDir dir;
    // Both answers are queued up front, one for each failing editor.
    ScriptedQuestions questions{Answer::Ok, Answer::Ok};
    const QString picture = dir.makePicture("a.jpg");
    // A blank editor and the picture itself, which is not executable: neither can be started.
    for (const QString& editor : {QStringLiteral("   "), dir.file("a.jpg")}) {
        SettingsStore().write(Settings::Editor, editor);
        QVERIFY(!StartEditor(picture, questions));
        const MessageQuestion& q = questions.asked.last();
        // What could not be started, and the system's reason.
        const QString start =
            "An error occurred starting the external editor\nCannot start \"" + editor + "\": ";
        QVERIFY2(q.text.startsWith(start), qPrintable(q.text));
        // The system's reason must follow the colon, not just the fixed text.
        QVERIFY(q.text.size() > start.size());
        QCOMPARE(q.caption, "Error starting editor");
    }
    QCOMPARE(questions.asked.size(), 2);
}

void TestPictureWindows::withoutEditorOpensDefaultProgram() {
    SettingsSandbox settings;
    SandboxDir dir;
    ScriptedQuestions questions;
    const QString picture = dir.makePicture("with blanks.jpg");
    LinkRecorder files({"file"});
    // No editor stored: the picture goes to the desktop as a file link, which the recorder
    // catches, so nothing is launched.
    QVERIFY(StartEditor(picture, questions));
    SettingsStore().write(Settings::Editor, QString()); // present but empty: the same
    QVERIFY(StartEditor(picture, questions));
    QCOMPARE(files.opened, (QList<QUrl>{QUrl::fromLocalFile(picture), QUrl::fromLocalFile(picture)}));
    QCOMPARE(questions.asked.size(), 0);

    // A picture gone since it was listed: the desktop would start a program that finds nothing.
    QVERIFY(QFile::remove(picture));
    questions.expect(Answer::Ok);
    QVERIFY(!StartEditor(picture, questions));
    QCOMPARE(files.opened.size(), 2);
    QCOMPARE(questions.asked.size(), 1);
    QCOMPARE(questions.asked[0].caption, "Error starting editor");
    QCOMPARE(questions.asked[0].text, "An error occurred starting the external editor\nCannot open " +
                                          picture + ": the file does not exist.");
}

void TestPictureWindows::aboutBox() {
    SettingsSandbox settings;
    ScriptedQuestions questions;
    About about(questions);
    QCOMPARE(about.windowTitle(), "About Lodrex");
    QCOMPARE(about.size(), QSize(344, 338));
    QVERIFY(!(about.windowFlags() & Qt::WindowSystemMenuHint) &&
            !(about.windowFlags() & Qt::WindowCloseButtonHint));
    verifyAccessibleNames(&about);

    QStringList version = QStringLiteral(LODREX_VERSION).split('.');
    while (version.size() < 4)
        version << "0";
    QCOMPARE(about.Date->text(), "Level: " + version.join('.'));
    // Whatever the version, the text must end up as four numeric parts.
    QVERIFY(QRegularExpression("^Level: \\d+\\.\\d+\\.\\d+\\.\\d+$").match(about.Date->text()).hasMatch());
    QCOMPARE(about.runtimeVersion->text(), QStringLiteral("Qt Version: ") + qVersion() + "   SP 0");

    // Catches both links, so neither mail nor a browser is opened; they are recorded in click
    // order.
    LinkRecorder links({"mailto", "https"});
    about.EmailSupport_LinkClicked();
    about.WebSupport_LinkClicked();
    QCOMPARE(links.opened,
             (QList<QUrl>{QUrl("mailto:" + About::SupportEmail()), QUrl(About::SupportPage())}));
    QVERIFY(About::SupportEmail().endsWith("example.org"));

    // OK is both the accept and the cancel button.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        // Shown again on each pass, since each key closes the box.
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        QTest::keyClick(&about, key);
        QVERIFY(!about.isVisible());
    }
    about.show();
    // Clicking OK closes the box as accepted.
    QTest::mouseClick(about.OK, Qt::LeftButton);
    QCOMPARE(about.result(), QDialog::Accepted);
}

QTEST_MAIN(TestPictureWindows)
#include "tst_picturewindows.moc"
