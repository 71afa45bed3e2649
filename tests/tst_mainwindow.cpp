// Start-up and the main window's settings: what a first run shows, what a later run restores, and
// what closing writes.
#include "files/filehelpers.h"
#include "files/lodrexdirectory.h"
#include "files/lodrexfileset.h"
#include "heardname.h"
#include "sandbox.h"
#include "settings/settingskeys.h"
#include "view/pictureform.h"
#include "view/picturepanel.h"
#include "view/picturepanelviewmenu.h"
#include "windowfixture.h"
#include "windowkeys.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QWindow>
#include <QtTest>
#include <functional>

using Lodrex::Answer;
using Lodrex::Form1;
using Lodrex::MessageIcon;
using Lodrex::MessageQuestion;
using Value = Lodrex::SettingValue;
using Settings = QList<QPair<QString, Value>>;
// Lets a list of name and value pairs serve as a QFETCH data column.
Q_DECLARE_METATYPE(Settings)

class TestMainWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void firstRun();
    void restoreClamps_data();
    void restoreClamps();
    void exactWords_data();
    void exactWords();
    void historyStopsAtGap_data();
    void historyStopsAtGap();
    void unreadableSettings_data();
    void unreadableSettings();
    void closeWritesSettings();
    void commentSplitterIgnoredWhileEmpty();
    void commandLine_data();
    void commandLine();
    void noFolderDisablesFolderCommands();
    void fileMenuPictureRules();
    void layoutAndTexts();
    void accessibleNames();
    void valueLabelsHeardWithTheirValues();
    void statusBarAtMinimumWidth();
    void imageMenuEditorAndPictureWindows();
    void windowKeysFromEveryControl_data();
    void windowKeysFromEveryControl();
    void boxesKeepSelectAllInContextMenu();
};

namespace {
// The primary screen's available geometry, the area that restored bounds are clamped into.
QRect workArea() {
    return QGuiApplication::primaryScreen()->availableGeometry();
}
} // namespace

// With nothing stored, the window should start maximized with its designed defaults, and ask once
// for a folder.
void TestMainWindow::firstRun() {
    WindowFixture f;
    f.questions.expectPath(QString()); // the Open Folder dialog, cancelled
    Form1* w = f.start();
    QVERIFY(w);
    QVERIFY(w->windowState() & Qt::WindowMaximized);
    // windowBounds are the normal bounds kept behind the maximized state, here the designed 66,
    // 66, 600 x 380.
    QCOMPARE(w->windowBounds(), QRect(66, 66, 600, 380));
    QCOMPARE(w->controls().pnlDir->width(), 170);
    QVERIFY(!w->controls().lbxPictures->isDetails());
    QCOMPARE(w->controls().pnlPic->Fit(), FitType::FitWindow);
    QCOMPARE(w->controls().tbxInfo->font().family(), QString("Microsoft Sans Serif"));
    QCOMPARE(w->controls().tbxInfo->font().pointSizeF(), 9.75);
    // The designed column widths: column 1 is 60 and the other three are 120.
    for (int c = 0; c < 4; ++c)
        QCOMPARE(w->controls().lbxPictures->columnWidth(c), c == 1 ? 60 : 120);
    QCOMPARE(w->controls().tbxNewname->count(), 0);
    QCOMPARE(w->commentSplit(), 100);
    // The folder dialog is asked exactly once, with this title.
    QCOMPARE(f.questions.pathQuestions.size(), 1);
    QCOMPARE(f.questions.pathQuestions.first().title, QString("Select a folder to open:"));
}

// Stored values and what the window makes of them. An expected bounds of null means "the designed
// bounds"; a column list that is empty means "the designed widths".
void TestMainWindow::restoreClamps_data() {
    // Columns: the values to store, then the expected bounds, folder pane width, column widths,
    // and whether the bounds are pushed to the work area's edges.
    QTest::addColumn<Settings>("stored");
    QTest::addColumn<QRect>("bounds");
    QTest::addColumn<int>("folderPane"); // -1: the window width less 400
    QTest::addColumn<QList<int>>("columns");
    QTest::addColumn<bool>("atEdges"); // bounds hold the stored size only
    const QRect area = workArea();
    const QList<int> designed{120, 60, 120, 120};
    auto normal = [](Settings s) { return s << qMakePair(QString("Window"), Value(QString("Normal"))); };
    // A stored 10 x 10 grows to the window's minimum of 592 x 337 and keeps its stored position.
    QTest::newRow("tiny window grows to the minimum") << normal({{"X", 10}, {"Y", 20}, {"W", 10}, {"H", 10}})
                                                      << QRect(10, 20, 592, 337) << 170 << designed << false;
    // Negative coordinates are expected at 0, 0 with the stored 600 x 400 size kept.
    QTest::newRow("negative position") << normal({{"X", -50}, {"Y", -5}, {"W", 600}, {"H", 400}})
                                       << QRect(0, 0, 600, 400) << 170 << designed << false;
    // The frame, not only the inside, goes into the work area: its right and bottom edges meet the area's.
    QTest::newRow("beyond the right and bottom edges")
        << normal({{"X", area.right() - 100}, {"Y", area.bottom() - 50}, {"W", 600}, {"H", 400}})
        << QRect(0, 0, 600, 400) << 170 << designed << true;
    // A huge stored size is only the starting size. restoreClamps bounds it to the work area less
    // the frame.
    QTest::newRow("larger than the work area") << normal({{"X", 0}, {"Y", 0}, {"W", 100000}, {"H", 100000}})
                                               << QRect(0, 0, 100000, 100000) << 170 << designed << true;
    // One bounds value stored as text discards all the bounds, so the window keeps its designed
    // bounds. Split and Col1 are still restored, giving a 200 pane and a 90 column.
    QTest::newRow("X stored as text keeps the designed bounds, not the rest")
        << normal({{"X", QString("12")}, {"Split", 200}, {"Col1", 90}}) << QRect() << 200
        << QList<int>{120, 90, 120, 120} << false;
    // A Split of 50 is raised to a folder pane of 104.
    QTest::newRow("narrow folder pane")
        << normal({{"Split", 50}}) << QRect(66, 66, 600, 380) << 104 << designed << false;
    // A Split of 5000 is limited by the window width; -1 sends the check to the width-less-400
    // rule.
    QTest::newRow("wide folder pane")
        << normal({{"Split", 5000}}) << QRect(66, 66, 600, 380) << -1 << designed << false;
    // Col1 at 5 is raised to 20, while Col3 at 150 is kept as stored.
    QTest::newRow("narrow column") << normal({{"Col1", 5}, {"Col3", 150}}) << QRect(66, 66, 600, 380) << 170
                                   << QList<int>{120, 20, 120, 150} << false;
    // A single column stored as text drops all stored widths, including Col0's valid 200, back to
    // the designed ones.
    QTest::newRow("one column stored as text") << normal({{"Col0", 200}, {"Col2", QString("x")}})
                                               << QRect(66, 66, 600, 380) << 170 << designed << false;
}

void TestMainWindow::restoreClamps() {
    QFETCH(Settings, stored);
    QFETCH(QRect, bounds);
    QFETCH(int, folderPane);
    QFETCH(QList<int>, columns);
    QFETCH(bool, atEdges);
    WindowFixture f;
    // Every pair is stored before start, so the window reads them as it starts.
    for (const auto& [name, value] : stored)
        f.store(name, value);
    f.questions.expectPath(QString());
    // A window that is built but not started gives the designed position and size, used when a
    // row's expected bounds are null.
    Form1 designedWindow(f.questions);
    const QRect designed(designedWindow.pos(), designedWindow.size());
    Form1* w = f.start();
    QVERIFY(w);
    // Every row stores Window as Normal, so the window is never maximized.
    QVERIFY(!(w->windowState() & Qt::WindowMaximized));
    if (atEdges) {
        const QRect area = workArea();
        const QMargins frame = w->windowHandle()->frameMargins();
        // The inside size is the stored size bounded to the work area less the frame, placed so
        // the frame's right and bottom edges meet the area's. With an area of 0, 0, 1024 x 768 and
        // 4-pixel margins, 600 x 400 lands at 416, 360, and 100000 x 100000 becomes 1016 x 760 at
        // 0, 0.
        const QSize inside = bounds.size().boundedTo(area.size().shrunkBy(frame));
        bounds = QRect(QPoint(area.x() + area.width() - inside.width() - frame.left() - frame.right(),
                              area.y() + area.height() - inside.height() - frame.top() - frame.bottom()),
                       inside);
        QVERIFY(area.contains(w->frameGeometry()));
    }
    // Both the real geometry and the remembered normal bounds must match.
    QCOMPARE(QRect(w->pos(), w->size()), bounds.isNull() ? designed : bounds);
    QCOMPARE(w->windowBounds(), bounds.isNull() ? designed : bounds);
    // At most the window width less 400, less the splitter handle the right-hand pane keeps too.
    if (folderPane < 0)
        QVERIFY(w->controls().pnlDir->width() <= w->width() - 400 &&
                w->controls().pnlDir->width() >= w->width() - 400 - 3);
    else
        QCOMPARE(w->controls().pnlDir->width(), folderPane);
    // The widths of all four columns, compared with the row's list in one check.
    QList<int> widths;
    for (int c = 0; c < 4; ++c)
        widths << w->controls().lbxPictures->columnWidth(c);
    QCOMPARE(widths, columns);
}

void TestMainWindow::exactWords_data() {
    // Only these exact words are recognised. Lower case or unknown words fall back to fit window,
    // thumbnails and a normal window.
    QTest::addColumn<QString>("fit");
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("state");
    QTest::addColumn<FitType>("fitType");
    QTest::addColumn<bool>("details");
    QTest::addColumn<bool>("maximized");
    QTest::newRow("all set") << "Full"
                             << "Details"
                             << "Maximized" << FitType::FullSize << true << true;
    QTest::newRow("width") << "Width"
                           << "Thumbnail"
                           << "Normal" << FitType::FitWidth << false << false;
    QTest::newRow("height") << "Height"
                            << "Details"
                            << "Normal" << FitType::FitHeight << true << false;
    QTest::newRow("lower case words fall back") << "full"
                                                << "details"
                                                << "maximized" << FitType::FitWindow << false << false;
    // Any stored Window word other than "Maximized" gives a normal window, while a missing one
    // gives a maximized window, as in firstRun.
    QTest::newRow("unknown words") << "Zoomed"
                                   << "Icons"
                                   << "Minimized" << FitType::FitWindow << false << false;
}

void TestMainWindow::exactWords() {
    QFETCH(QString, fit);
    QFETCH(QString, view);
    QFETCH(QString, state);
    QFETCH(FitType, fitType);
    QFETCH(bool, details);
    QFETCH(bool, maximized);
    WindowFixture f;
    f.store("Fit", fit);
    f.store("View", view);
    f.store("Window", state);
    f.questions.expectPath(QString());
    Form1* w = f.start();
    QVERIFY(w);
    QCOMPARE(w->controls().pnlPic->Fit(), fitType);
    QCOMPARE(w->controls().lbxPictures->isDetails(), details);
    QCOMPARE(bool(w->windowState() & Qt::WindowMaximized), maximized);
}

void TestMainWindow::historyStopsAtGap_data() {
    // Name2 is either absent or stored as a number. Either way it ends the name history.
    QTest::addColumn<bool>("wrongType"); // Name2 is a number, else absent
    QTest::newRow("gap") << false;
    QTest::newRow("entry of the wrong type") << true;
}

void TestMainWindow::historyStopsAtGap() {
    QFETCH(bool, wrongType);
    WindowFixture f;
    f.store("Name0", QString("Beach"));
    f.store("Name1", QString("Mountains"));
    if (wrongType)
        f.store("Name2", 3);
    // Name3 lies beyond the gap, so it is never loaded.
    f.store("Name3", QString("Lost"));
    f.store("Font", QString("DejaVu Serif"));
    // The size is stored as text in the system locale's number format, so the reader must parse it
    // with that locale.
    f.store("FontSize", QLocale::system().toString(12.5));
    // Style 3 is expected to read back as bold and italic without underline.
    f.store("FontStyle", 3);
    f.questions.expectPath(QString());
    Form1* w = f.start();
    QVERIFY(w);
    // Only Name0 and Name1 are loaded, in their stored order.
    QCOMPARE(w->controls().tbxNewname->count(), 2);
    QCOMPARE(w->controls().tbxNewname->itemText(1), QString("Mountains"));
    QCOMPARE(w->controls().tbxInfo->font().family(), QString("DejaVu Serif"));
    QCOMPARE(w->controls().tbxInfo->font().pointSizeF(), 12.5);
    QVERIFY(w->controls().tbxInfo->font().bold() && w->controls().tbxInfo->font().italic() &&
            !w->controls().tbxInfo->font().underline());
}

void TestMainWindow::unreadableSettings_data() {
    // Each row makes the settings path unreadable in a different way.
    QTest::addColumn<bool>("folder"); // else a symbolic link to itself, which a save could replace
    QTest::newRow("a folder") << true;
    QTest::newRow("a symbolic link loop") << false;
}

// Settings that cannot be read: the window starts with its defaults, says so once with the reason,
// and leaves what is stored as it is, also when it closes.
void TestMainWindow::unreadableSettings() {
    QFETCH(bool, folder);
    WindowFixture f;
    const QString path = f.settings.filePath();
    // A directory, or a link pointing to itself, stands where the settings file should be, so
    // reading fails.
    if (folder)
        QVERIFY(QDir().mkpath(path));
    else
        QVERIFY(QFile::link(path, path));
    f.questions.expectPath(QString());
    Form1* w = f.start();
    QVERIFY(w);
    // The window starts with its first-run defaults: maximized, with a folder pane of 170.
    QVERIFY(w->windowState() & Qt::WindowMaximized);
    QCOMPARE(w->controls().pnlDir->width(), 170);
    // Exactly one warning is shown.
    QCOMPARE(f.questions.asked.size(), 1);
    const MessageQuestion& told = f.questions.asked.first();
    // The text must begin with the path and the reason. startsWith allows more text after it.
    QVERIFY2(told.text.startsWith("The settings could not be read from " + path + ".\nCannot read " + path +
                                  (folder ? ": it is a folder\n" : ": Too many levels of symbolic links\n")),
             qPrintable(told.text));
    QCOMPARE(told.icon, MessageIcon::Warning);

    // A change that closing would normally write.
    w->controls().tbxNewname->addItem("Holiday");
    QVERIFY(w->close());
    // Closing shows no second message.
    QCOMPARE(f.questions.asked.size(), 1);
    // Closing leaves the folder or the link in place and puts nothing beside it in the settings
    // folder.
    QCOMPARE(QFileInfo(path).isDir(), folder);
    QCOMPARE(QFileInfo(path).isSymLink(), !folder);
    QCOMPARE(QDir(f.settings.folder()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
             QStringList{"Lodrex.conf"});
}

void TestMainWindow::closeWritesSettings() {
    WindowFixture f;
    SandboxDir pictures;
    pictures.makePicture("a.jpg");
    // A normal window at 30, 40 is stored, so the window has known normal bounds before it is
    // maximized.
    f.store("Window", QString("Normal"));
    f.store("X", 30);
    f.store("Y", 40);
    f.questions.expectPath(pictures.path());
    Form1* w = f.start();
    QVERIFY(w);
    // Maximized after start, so closing should record "Maximized" together with the earlier normal
    // bounds.
    w->showMaximized();
    w->controls().lbxPictures->setColumnWidth(2, 77);
    w->controls().tbxNewname->addItem("Holiday");
    w->btnCancelClick(); // the first entry of an empty list shows in the box; the name stays the picture's
    w->controls().pnlPic->setFit(FitType::FitHeight);
    w->OnDetailViewClick();
    QVERIFY(w->close());

    // A new store reads back what closing wrote.
    Lodrex::SettingsStore s;
    QCOMPARE(s.readText("Window"), std::optional<QString>("Maximized"));
    QCOMPARE(s.readInt("X"), std::optional<qint32>(30)); // the bounds before it was maximized
    QCOMPARE(s.readInt("Y"), std::optional<qint32>(40));
    // W was never stored, so the designed width of 600 is written.
    QCOMPARE(s.readInt("W"), std::optional<qint32>(600));
    QCOMPARE(s.readInt("Col2"), std::optional<qint32>(77));
    QCOMPARE(s.readText("Fit"), std::optional<QString>("Height"));
    QCOMPARE(s.readText("View"), std::optional<QString>("Details"));
    QCOMPARE(s.readText("Folder"), std::optional<QString>(pictures.path()));
    QCOMPARE(s.readText("Name0"), std::optional<QString>("Holiday"));
    QCOMPARE(s.readText("Font"), std::optional<QString>(w->controls().tbxInfo->font().family()));
    // The default font is plain, so style 0 is written.
    QCOMPARE(s.readInt("FontStyle"), std::optional<qint32>(0));
    // Split records the folder pane's width at close.
    QCOMPARE(s.readInt("Split"), std::optional<qint32>(w->controls().pnlDir->width()));
}

void TestMainWindow::commentSplitterIgnoredWhileEmpty() {
    WindowFixture f;
    f.store("YSplit", 120);
    f.questions.expectPath(QString());
    Form1* w = f.start();
    QVERIFY(w);
    const int before = w->commentSplit();
    // The restored split is limited to half the picture and comment area. With that area 200 high,
    // min(120, 100) gives 100.
    QCOMPARE(before, std::min(120, w->controls().pnlPicInfo->height() / 2));
    // A comment of only spaces and line breaks counts as empty, so moving the splitter is not
    // remembered.
    w->controls().tbxInfo->setPlainText("  \n ");
    w->controls().pnlPicInfo->setSizes({100, 150});
    Q_EMIT w->controls().pnlPicInfo->splitterMoved(100, 1);
    QCOMPARE(w->commentSplit(), before);
    w->controls().tbxInfo->setPlainText("a comment");
    // Once there is real text, moving the splitter records the text pane's height.
    Q_EMIT w->controls().pnlPicInfo->splitterMoved(100, 1);
    QCOMPARE(w->commentSplit(), w->controls().pnlText->height());
}

// The argument on the command line: what is shown and what is asked.
void TestMainWindow::commandLine_data() {
    QTest::addColumn<QString>("argument"); // %1 stands for the sandbox folder
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("asksForFolder");
    // A folder in quotes opens with its first picture, a.jpg, selected.
    QTest::newRow("quoted folder") << "\"%1\""
                                   << "a.jpg"
                                   << "" << false;
    QTest::newRow("picture") << "%1/b.png"
                             << "b.png"
                             << "" << false;
    // A text file with a picture of the same base name selects that picture, b.png.
    QTest::newRow("comment of a picture") << "%1/b.txt"
                                          << "b.png"
                                          << "" << false;
    // A text file with no matching picture shows the No Image Found message but still opens the
    // folder at a.jpg.
    QTest::newRow("text without a picture") << "%1/notes.txt"
                                            << "a.jpg"
                                            << "No image file was found for file %1/notes.txt" << false;
    // A path that does not exist falls back to the folder dialog, which is cancelled, so no folder
    // is open.
    QTest::newRow("missing path") << "%1/gone"
                                  << ""
                                  << "" << true;
}

void TestMainWindow::commandLine() {
    QFETCH(QString, argument);
    QFETCH(QString, selected);
    QFETCH(QString, message);
    QFETCH(bool, asksForFolder);
    SandboxDir box;
    box.makePicture("a.jpg");
    box.makePicture("b.png");
    box.writeFile("b.txt", "comment of b");
    box.writeFile("notes.txt", "no picture");
    WindowFixture f;
    // The script gets only the answer this row needs: a cancelled folder dialog, or Ok for the
    // message.
    if (asksForFolder)
        f.questions.expectPath(QString());
    else if (!message.isEmpty())
        f.questions.expect(Answer::Ok);
    // %1 in the argument becomes the sandbox path.
    Form1* w = f.start(argument.arg(box.path()));
    QVERIFY(w);
    QCOMPARE(f.questions.pathQuestions.size(), asksForFolder ? 1 : 0);
    if (selected.isEmpty()) {
        QVERIFY(!w->currentDirectory());
    } else {
        QCOMPARE(w->currentItem()->text, selected);
        QCOMPARE(w->controls().lbxPictures->selectedItem()->text, selected);
    }
    if (!message.isEmpty()) {
        QCOMPARE(f.questions.asked.size(), 1);
        QCOMPARE(f.questions.asked.first().text, message.arg(box.path()));
        QCOMPARE(f.questions.asked.first().caption, QString("No Image Found"));
    }
    // No question was asked beyond the scripted ones.
    QCOMPARE(f.questions.unexpected, 0);
}

void TestMainWindow::noFolderDisablesFolderCommands() {
    WindowFixture f;
    f.questions.expectPath(QString());
    Form1* w = f.start();
    QVERIFY(w);
    // Emitting aboutToShow runs the File menu's enable rules without opening the menu.
    Q_EMIT w->menus().mFile->aboutToShow();
    for (QAction* a : {w->menus().mRefresh, w->menus().mNext, w->menus().mPrevious, w->menus().MenuNextPic,
                       w->menus().MenuPreviousPic, w->menus().mNewWindow})
        QVERIFY2(!a->isEnabled(), qPrintable(a->text()));
    // Open Folder and Exit stay usable without a folder.
    QVERIFY(w->menus().mOpenFolder->isEnabled() && w->menus().Exit->isEnabled());
    for (QPushButton* b : {w->controls().btnPrev, w->controls().btnNext, w->controls().btnRefresh,
                           w->controls().btnOK, w->controls().btnCancel})
        QVERIFY(!b->isEnabled());
    // PrevPic and NextPic stay enabled even though their File menu counterparts are disabled.
    QVERIFY(w->controls().btnOpenFolder->isEnabled() && w->controls().PrevPic->isEnabled() &&
            w->controls().NextPic->isEnabled());
    // Keys of disabled commands do nothing: no question, no folder.
    QTest::keyClick(w, Qt::Key_F5);
    // Alt+Right and Alt+Left go through a focused button. Like F5, they must ask nothing and open
    // no folder.
    QTest::keyClick(w->controls().btnOpenFolder, Qt::Key_Right, Qt::AltModifier);
    QTest::keyClick(w->controls().btnOpenFolder, Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(f.questions.asked.size(), 0);
    QCOMPARE(f.questions.unexpected, 0);
    QVERIFY(!w->currentDirectory());
}

void TestMainWindow::fileMenuPictureRules() {
    WindowFixture f;
    Form1* w = f.startOn({"a.jpg", "b.jpg", "c.jpg"});
    QVERIFY(w);
    // Runs the File menu's rules again, then reads Previous, Next, New Window and Refresh in that
    // order.
    auto rules = [&] {
        Q_EMIT w->menus().mFile->aboutToShow();
        return QList<bool>{w->menus().MenuPreviousPic->isEnabled(), w->menus().MenuNextPic->isEnabled(),
                           w->menus().mNewWindow->isEnabled(), w->menus().mRefresh->isEnabled()};
    };
    // On the first of three pictures Previous is off. On the last, Next is off. With no selection
    // (-1) only Refresh stays on.
    QCOMPARE(rules(), (QList<bool>{false, true, true, true}));
    w->controls().lbxPictures->select(1);
    QCOMPARE(rules(), (QList<bool>{true, true, true, true}));
    w->controls().lbxPictures->select(2);
    QCOMPARE(rules(), (QList<bool>{true, false, true, true}));
    w->controls().lbxPictures->select(-1);
    QCOMPARE(rules(), (QList<bool>{false, false, false, true}));
}

void TestMainWindow::layoutAndTexts() {
    WindowFixture f;
    f.questions.expectPath(QString());
    Form1* w = f.start();
    QVERIFY(w);
    QStringList menus;
    for (QAction* a : w->menuBar()->actions())
        menus << a->text();
    // All seven menus, in this order.
    QCOMPARE(menus, (QStringList{"&File", "&Edit", "&View", "&Checked", "&Image", "&Tools", "&Help"}));
    // The shortcut hints are padded with spaces inside the text. Undo instead has a tab after its
    // label.
    QCOMPARE(w->menus().mOpenFolder->text(), QString("&Open Folder...           Ctrl+O"));
    QCOMPARE(w->menus().mRefresh->text(), QString("&Refresh                      F5"));
    QCOMPARE(w->menus().MenuPreviousPic->text(), QString("Previous Picture         Alt+Up"));
    QVERIFY(w->menus().EditUndo->text().startsWith("&Undo\t"));
    QCOMPARE(w->controls().statusBarSizeLabel->text(), QString("File Size:"));
    QCOMPARE(w->controls().statusBarImageLabel->toolTip(), QString("Full size image dimensions"));
    QCOMPARE(w->controls().btnOK->toolTip(),
             QString("If a new name has been entered, rename this file.\nMove to the next file."));
    QCOMPARE(w->controls().btnOK->size(), QSize(72, 24));
    QCOMPARE(w->controls().btnOpenFolder->size(), QSize(88, 23));
    // The same minimum that the "tiny window" row of restoreClamps grows to.
    QCOMPARE(w->minimumSize(), QSize(592, 337));
    QCOMPARE(w->windowTitle(), QString("Lodrex"));
    QCOMPARE(w->controls().lbxPictures->model()->headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(),
             QString("Date"));
}

// Screen readers and desktop automation find every control by the name a user sees beside it.
void TestMainWindow::accessibleNames() {
    WindowFixture f;
    Form1* w = f.startOn({"a.jpg"});
    QVERIFY(w);
    // Both list views are checked, because each shows a different set of controls.
    for (bool details : {false, true}) {
        w->controls().lbxPictures->setDetails(details);
        for (const QWidget* control : w->findChildren<QWidget*>()) {
            // Only visible controls that can take focus need a name. A failure prints the
            // control's class, object name and tool tip.
            if (control->isVisible() && control->focusPolicy() != Qt::NoFocus)
                QVERIFY2(!control->accessibleName().isEmpty(),
                         qPrintable(QString(control->metaObject()->className()) + " " +
                                    control->objectName() + " " + control->toolTip()));
        }
    }
    // Each label is the buddy of its box.
    QCOMPARE(w->controls().lbNewName->buddy(), w->controls().tbxNewname);
    QCOMPARE(w->controls().label1->buddy(), w->controls().tbxInfo);
    QCOMPARE(w->controls().tbxNewname->accessibleName(), QString("New name"));
    QCOMPARE(w->controls().tbxInfo->accessibleName(), QString("Text"));
    QCOMPARE(w->controls().btnOpenFolder->accessibleName(), QString("Open Folder"));
    QCOMPARE(w->controls().PrevPic->accessibleName(), QString("Previous Image"));
}

// A screen reader hears what each value label shows, and hears it change with the picture.
void TestMainWindow::valueLabelsHeardWithTheirValues() {
    SandboxDir box;
    // a.jpg carries a date taken, while b.png has none.
    box.makePicture("a.jpg", {.size = QSize(64, 48), .exifDate = QString("2005:12:24 18:30:05")});
    box.makePicture("b.png", {.size = QSize(30, 20)});
    WindowFixture f;
    Form1* w = f.startActive(box.path());
    QVERIFY(w);
    const Form1::Controls& c = w->controls();
    // The expected date uses the system locale's short format, so the check does not depend on the
    // machine's locale.
    const QString taken =
        QLocale::system().toString(QDateTime(QDate(2005, 12, 24), QTime(18, 30, 5)), QLocale::ShortFormat);
    // The displayed figures depend on the window's size, so they are read from the panel rather
    // than fixed.
    const QString displayed = QString::number(c.pnlPic->DisplaySize().width());
    const QList<std::pair<QLabel*, QString>> first{
        {c.extension, ".jpg"},
        {c.ItemCount, "2 Images"},
        {c.statusBarCurrentStatus, "Status: a.jpg"},
        {c.statusBarDate, "Date taken: " + taken},
        {c.statusBarSize, "File size: " + Lodrex::SizeText(QFileInfo(box.file("a.jpg")).size())},
        {c.statusBarImageWidth, "Image width: 64"},
        {c.statusBarImageHeight, "Image height: 48"},
        {c.statusBarDisplayWidth, "Displayed width: " + displayed},
        {c.statusBarDisplayHeight, "Displayed height: " + QString::number(c.pnlPic->DisplaySize().height())},
        {c.statusBarDisplayPercent, "Displayed scale: " + QString::number(c.pnlPic->PictureScale()) + " %"},
    };
    for (const auto& [label, name] : first)
        QCOMPARE(heardName(label), name);

    // Alt+Down, sent wherever the focus is, steps to the next picture.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down, Qt::AltModifier);
    QCOMPARE(w->currentItem()->text, QString("b.png"));
    const QList<std::pair<QLabel*, QString>> second{
        {c.extension, ".png"},
        {c.statusBarCurrentStatus, "Status: b.png"},
        {c.statusBarDate, "Date taken"}, // none: the caption alone
        {c.statusBarImageWidth, "Image width: 30"},
        {c.statusBarImageHeight, "Image height: 20"},
    };
    for (const auto& [label, name] : second)
        QCOMPARE(heardName(label), name);
}

// At the window's minimum width the status text gives way; every figure keeps room for its text.
void TestMainWindow::statusBarAtMinimumWidth() {
    SandboxDir box;
    // A long file name makes the status text wider than the bar can hold at the minimum width.
    box.makePicture("IMG_20240101_123456_long_name.jpg",
                    {.size = QSize(1200, 900), .exifDate = QString("2024:12:24 18:30:05")});
    WindowFixture f;
    f.store("Window", QString("Normal"));
    Form1* w = f.start(box.path());
    QVERIFY(w);
    // QTRY_COMPARE waits until the resize to the minimum width has taken effect.
    w->resize(w->minimumWidth(), w->height());
    QTRY_COMPARE(w->width(), w->minimumWidth());
    QVERIFY(w->width() <= 600);
    // Wide but real figures: a large picture zoomed in.
    w->controls().statusBarSize->setText("1023 KB");
    w->controls().statusBarImageWidth->setText("12000");
    w->controls().statusBarImageHeight->setText("9000");
    w->controls().statusBarDisplayWidth->setText("24000");
    w->controls().statusBarDisplayHeight->setText("18000");
    w->controls().statusBarDisplayPercent->setText("200 %");
    QVERIFY(!w->controls().statusBarDate->text().isEmpty());
    // The bar's contents rectangle, which every figure must fit inside.
    const QRect bar = w->controls().statusBar1->contentsRect();
    // Readable: as wide as its text needs, and inside the bar.
    auto readable = [&](QLabel* panel) {
        // The label's rectangle, expressed in the status bar's coordinates.
        const QRect at(panel->mapTo(w->controls().statusBar1, QPoint(0, 0)), panel->size());
        return panel->isVisible() && at.width() >= panel->sizeHint().width() && at.left() >= bar.left() &&
               at.right() <= bar.right();
    };
    for (QLabel* figure :
         {w->controls().statusBarDate, w->controls().statusBarSize, w->controls().statusBarImageWidth,
          w->controls().statusBarImageHeight, w->controls().statusBarDisplayWidth,
          w->controls().statusBarDisplayHeight, w->controls().statusBarDisplayPercent})
        QTRY_VERIFY2(readable(figure), qPrintable(figure->text()));
    // The status text is narrower than its size hint, so it is the part that gives way.
    QVERIFY(w->controls().statusBarCurrentStatus->width() <
            w->controls().statusBarCurrentStatus->sizeHint().width());
    // The captions give way only once the status text and the spacers have.
    for (QLabel* caption : {w->controls().statusBarSizeLabel, w->controls().statusBarImageLabel,
                            w->controls().statusBarDisplayLabel}) {
        // A caption may lose room only once the status text and both spacers have shrunk to a
        // total width of zero.
        if (!readable(caption))
            QCOMPARE(w->controls().statusBarCurrentStatus->width() + w->controls().statusBarSpacer1->width() +
                         w->controls().statusBarSpacer2->width(),
                     0);
    }
}

// The Image menu over the picture, its context menu the panel's; the editor started on the current
// picture with its path as one argument; a picture window that ends with the main window.
void TestMainWindow::imageMenuEditorAndPictureWindows() {
    SandboxDir box;
    // The space in the name checks that the path reaches the editor as one argument.
    const QString picture = box.makePicture("my picture.jpg");
    const QString record = box.file("arguments.log");
    // The script writes the argument count and each argument to a .part file, then renames it. The
    // record therefore appears only once it is complete, which QTRY_VERIFY waits for.
    const QString script = box.writeFile(
        "editor.sh",
        QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '%1.part'\nmv '%1.part' '%1'\n")
            .arg(record)
            .toUtf8());
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    WindowFixture f;
    // The editor setting is written before start and points at the script.
    Lodrex::SettingsStore().write(Lodrex::Settings::Editor, script);
    Form1* w = f.start(box.path());
    QVERIFY(w);
    // The fifth menu in the bar is the Image menu.
    QCOMPARE(w->menuBar()->actions().at(4)->menu(), static_cast<QMenu*>(w->menus().ImageMenu));
    QCOMPARE(w->controls().pnlPic->contextMenu(), w->menus().ImageMenu->contextMenu());

    // Emitting aboutToShow on menuItem6 runs the rule that enables mEditPhoto.
    Q_EMIT w->menus().menuItem6->aboutToShow();
    QVERIFY(w->menus().mEditPhoto->isEnabled());
    w->menus().mEditPhoto->trigger();
    QTRY_VERIFY(QFile::exists(record));
    QFile f1(record);
    QVERIFY(f1.open(QIODevice::ReadOnly));
    // The record holds "1" and then the full path: one argument, even with the space.
    QCOMPARE(QString::fromUtf8(f1.readAll()), "1\n" + picture + "\n");

    // Zoom acts on key release, so a Ctrl+Plus release sent to the main window zooms the panel.
    QKeyEvent plus(QEvent::KeyRelease, Qt::Key_Plus, Qt::ControlModifier);
    QApplication::sendEvent(w, &plus);
    QVERIFY(w->controls().pnlPic->Zooming());

    w->menus().mNewWindow->trigger();
    // A QPointer becomes null if the picture window is deleted, which the check after close relies
    // on.
    QPointer<Lodrex::PictureForm> window;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* form = qobject_cast<Lodrex::PictureForm*>(top))
            window = form;
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), QString("my picture.jpg"));
    QVERIFY(w->close());
    // Closing the main window either deletes the picture window or hides it.
    QTRY_VERIFY(!window || !window->isVisible());
    QCOMPARE(f.questions.asked.size(), 0);
}

// Ctrl+A, Ctrl+U and Ctrl+E are the window's commands and Alt+Down steps, wherever the focus is.
void TestMainWindow::windowKeysFromEveryControl_data() {
    // The rows and the checks are shared through WindowKeys.
    WindowKeys::addRows();
}

void TestMainWindow::windowKeysFromEveryControl() {
    WindowKeys::check();
}

// With Ctrl+A the window's, the name and comment boxes still select all from their context menus.
void TestMainWindow::boxesKeepSelectAllInContextMenu() {
    WindowFixture f;
    // a.txt is the comment of a.jpg, so the comment box has text to select.
    f.folder.writeFile("a.txt", "a comment");
    Form1* w = f.startOn({"a.jpg"}, WindowFixture::Active);
    QVERIFY(w);
    QLineEdit* nameBox = w->controls().tbxNewname->lineEdit();
    QPlainTextEdit* commentBox = w->controls().tbxInfo;
    // Each box is paired with a reader for its selected text. The comment box takes clicks and
    // context menu requests on its viewport.
    const std::pair<QWidget*, std::function<QString()>> boxes[] = {
        {nameBox, [&] { return nameBox->selectedText(); }},
        {commentBox->viewport(), [&] { return commentBox->textCursor().selectedText(); }},
    };
    for (const auto& [box, selected] : boxes) {
        QTest::mouseClick(box, Qt::LeftButton);
        // A click leaves nothing selected, so selecting all is what changes the result.
        QCOMPARE(selected(), QString());
        // The request is sent straight to the box, at its centre.
        QContextMenuEvent request(QContextMenuEvent::Mouse, box->rect().center(),
                                  box->mapToGlobal(box->rect().center()));
        QApplication::sendEvent(box, &request);
        QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
        auto* menu = static_cast<QMenu*>(QApplication::activePopupWidget());
        QAction* selectAll = nullptr;
        // Matched by the start of its text, since the item may carry a shortcut after the label.
        for (QAction* item : menu->actions())
            if (item->text().startsWith("Select All"))
                selectAll = item;
        QVERIFY(selectAll && selectAll->isEnabled());
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(selectAll).center());
        QTRY_VERIFY(!QApplication::activePopupWidget());
        // The name box holds the picture's name "a", and the comment box holds the text of a.txt.
        QCOMPARE(selected(), box == nameBox ? QString("a") : QString("a comment"));
    }
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
