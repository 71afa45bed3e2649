// Browsing in the main window: filling the list, showing pictures with the next one decoded ahead,
// stepping between pictures and folders, the comment tool tip, sorting, and reloading an edited
// picture.
#include "app/listsorting.h"
#include "faults.h"
#include "fileopens.h"
#include "files/filehelpers.h"
#include "files/lodrexdirectory.h"
#include "files/lodrexfileset.h"
#include "files/objectlock.h"
#include "files/picturedecoder.h"
#include "sandbox.h"
#include "view/pictureform.h"
#include "view/picturepanel.h"
#include "windowfixture.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSemaphore>
#include <QToolTip>
#include <QTreeView>
#include <QtTest>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

using namespace Lodrex;

using Lodrex::Form1;

namespace {

// The tool tip the view shows while the pointer is over the picture of that name.
QString toolTipOver(PictureList* list, QAbstractItemView* view, const QString& name) {
    int row = 0;
    while (row < list->count() && list->item(row)->text != name)
        ++row;
    const QRect r = view->visualRect(list->model()->index(row, 0));
    QMouseEvent move(QEvent::MouseMove, r.center(), view->viewport()->mapToGlobal(r.center()), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &move);
    return view->viewport()->toolTip();
}

} // namespace

class TestBrowsing : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void emptyFolder();
    void onePicture();
    void steppingUsesLookAhead();
    void lookAheadPixelLimit_data();
    void lookAheadPixelLimit();
    void damagedThenGood();
    void keysThatDoNothing_data();
    void keysThatDoNothing();
    void changePicButtonsFocusNewName();
    void altLetGoBeforeArrow();
    void selectedPictureInBothViews_data();
    void selectedPictureInBothViews();
    void folderWalk();
    void commentToolTip_data();
    void commentToolTip();
    void sharedCommentInToolTip();
    void sidecarsInToolTip();
    void sorting();
    void nameSortFollowsLocale_data();
    void nameSortFollowsLocale();
    void sortKeysTakenFirst();
    void pictureNamesNotValidUtf8();
    void reloadAfterEdit_data();
    void reloadAfterEdit();
    void noReloadWhileClosing();
    void reloadKeepsTypedText();
    void pendingReloadStaysWithItsPicture();
    void reloadReadsExifAgain();
    void coldDisplayPreviewThenFull_data();
    void coldDisplayPreviewThenFull();
    void lateFullPictureDropped();
    void commandsUseFullPixels_data();
    void commandsUseFullPixels();
    void newWindowsDecodeNothingAgain();
};

namespace {
QStringList listedNames(Form1* w) {
    QStringList names;
    for (int row = 0; row < ui(w).lbxPictures->count(); ++row)
        names << ui(w).lbxPictures->item(row)->text;
    return names;
}

QWidget* listView(Form1* w) {
    return ui(w).lbxPictures->currentView();
}

// A picture with detail in every pixel, so that a reduced decode differs from the full one.
QImage detailedPicture(QSize size) {
    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            picture.setPixel(x, y, qRgb((x * 7 + y * 3) & 255, (x * y) & 255, (x ^ y) & 255));
    return picture;
}

// Saves a new picture over path the way image editors do: written beside it, then renamed over it.
bool editorSaves(const QString& path, QSize size, const std::optional<QString>& exifDate = std::nullopt,
                 const std::optional<quint16>& orientation = std::nullopt) {
    const QString written = path + ".new.jpg";
    QImage edited(size, QImage::Format_RGB32);
    edited.fill(Qt::yellow);
    if (!edited.save(written, "JPEG"))
        return false;
    if (exifDate || orientation)
        writeExif(written, exifDate, orientation);
    return std::rename(qPrintable(written), qPrintable(path)) == 0;
}

// Large detailed JPEGs in box; the window's panel fits them at well under a quarter.
void makeLargePhotos(SandboxDir& box, const QStringList& names) {
    // Each different, so that a test can tell which one is shown.
    QImage picture = detailedPicture({1600, 1200});
    for (const QString& name : names) {
        QVERIFY(picture.save(box.file(name), "JPEG", 90));
        picture.mirror(true, false);
        picture.invertPixels();
    }
}
} // namespace

void TestBrowsing::emptyFolder() {
    SandboxDir box;
    box.writeFile("notes.txt", "not a picture");
    WindowFixture f;
    Form1* w = f.start(box.path());
    QVERIFY(w);
    QCOMPARE(ui(w).lbxPictures->count(), 0);
    QCOMPARE(ui(w).ItemCount->text(), QString("0 Images"));
    QCOMPARE(ui(w).pnlPic->PictureMessage(), std::optional<QString>("No images were found in this folder"));
    QCOMPARE(w->windowTitle(), "Lodrex: " + box.path());
    for (QWidget* on : std::initializer_list<QWidget*>{ui(w).btnRefresh, ui(w).btnPrev, ui(w).btnNext})
        QVERIFY(on->isEnabled());
    for (QWidget* off :
         std::initializer_list<QWidget*>{ui(w).btnOK, ui(w).btnCancel, ui(w).tbxNewname, ui(w).tbxInfo})
        QVERIFY(!off->isEnabled());
}

void TestBrowsing::onePicture() {
    SandboxDir box;
    box.makePicture("IMG_1.jpg", {.size = QSize(64, 48), .exifDate = QString("2005:12:24 18:30:05")});
    box.writeFile("IMG_1.txt", "first comment");
    WindowFixture f;
    Form1* w = f.start(box.path());
    QVERIFY(w);
    QCOMPARE(ui(w).ItemCount->text(), QString("1 Image"));
    QCOMPARE(ui(w).lbxPictures->selectedIndex(), 0);
    QVERIFY(ui(w).pnlPic->HaveImage());
    QCOMPARE(ui(w).pnlPic->ImageSize(), QSize(64, 48));
    QCOMPARE(ui(w).tbxNewname->currentText(), QString("IMG_1"));
    QCOMPARE(ui(w).extension->text(), QString(".jpg"));
    QCOMPARE(ui(w).tbxInfo->toPlainText(), QString("first comment"));
    QCOMPARE(ui(w).statusBarCurrentStatus->text(), QString("IMG_1.jpg"));
    QCOMPARE(
        ui(w).statusBarDate->text(),
        QLocale::system().toString(QDateTime(QDate(2005, 12, 24), QTime(18, 30, 5)), QLocale::ShortFormat));
    QVERIFY(!ui(w).statusBarSize->text().isEmpty());
    QCOMPARE(ui(w).statusBarImageWidth->text(), QString("64"));
    QCOMPARE(ui(w).statusBarImageHeight->text(), QString("48"));
    QCOMPARE(ui(w).statusBarDisplayWidth->text(), QString::number(ui(w).pnlPic->DisplaySize().width()));
    QCOMPARE(ui(w).statusBarDisplayPercent->text(), QString::number(ui(w).pnlPic->PictureScale()) + " %");
    QVERIFY(ui(w).btnOK->isEnabled() && ui(w).tbxInfo->isEnabled());
    QVERIFY(!w->loader().NextImage()); // nothing after the last picture
}

void TestBrowsing::steppingUsesLookAhead() {
    WindowFixture f;
    Form1* w = f.startOn({"a.jpg", "b.jpg", "c.jpg"});
    QVERIFY(w);
    auto file = [&](int row) { return ui(w).lbxPictures->item(row)->file; };
    w->loader().wait();
    QCOMPARE(w->loader().NextImage(), file(1));
    QVERIFY(file(1)->hasCachedPicture());

    QTest::keyClick(listView(w), Qt::Key_Down, Qt::AltModifier);
    QCOMPARE(w->browsing().currentFile(), file(1));
    QVERIFY(!file(1)->hasCachedPicture()); // handed to the panel, not decoded again
    w->loader().wait();
    QCOMPARE(w->loader().NextImage(), file(2));
    QVERIFY(file(2)->hasCachedPicture());

    QTest::keyClick(listView(w), Qt::Key_Up, Qt::AltModifier);
    QCOMPARE(w->browsing().currentFile(), file(0));
    QVERIFY(ui(w).pnlPic->HaveImage());
    QVERIFY(!file(2)->hasCachedPicture()); // the unused picture ahead is dropped
    QVERIFY(listView(w)->hasFocus());      // a key from the list leaves the focus there
}

void TestBrowsing::lookAheadPixelLimit_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("lookAhead");
    QTest::newRow("6000 x 5000") << QSize(6000, 5000) << false;
    QTest::newRow("5000 x 4999") << QSize(5000, 4999) << true;
}

void TestBrowsing::lookAheadPixelLimit() {
    QFETCH(QSize, size);
    QFETCH(bool, lookAhead);
    SandboxDir box;
    QImage big(size, QImage::Format_RGB32);
    big.fill(Qt::darkGreen);
    QVERIFY(big.save(box.file("a.jpg"), nullptr, 10));
    big = QImage();
    box.makePicture("b.jpg");
    WindowFixture f;
    Form1* w = f.start(box.path());
    QVERIFY(w);
    QCOMPARE(ui(w).pnlPic->ImageSize(), size);
    QCOMPARE(w->loader().NextImage() != nullptr, lookAhead);
}

void TestBrowsing::damagedThenGood() {
    SandboxDir box;
    box.writeFile("a.jpg", "\xFF\xD8\xFF not really a picture");
    box.makePicture("b.jpg");
    WindowFixture f;
    f.questions.expect(Answer::Ok);
    Form1* w = f.start(box.path());
    QVERIFY(w);
    QCOMPARE(f.questions.asked.size(), 1);
    QCOMPARE(f.questions.asked.first().text, QString("An error occurred loading image a.jpg"));
    QCOMPARE(f.questions.asked.first().caption, QString("Error loading image"));
    QCOMPARE(ui(w).statusBarCurrentStatus->text(), QString("Could not load image"));
    QCOMPARE(w->browsing().currentItem()->text, QString("a.jpg"));
    QVERIFY(!ui(w).pnlPic->HaveImage());
    QVERIFY(!ui(w).btnOK->isEnabled() && !ui(w).tbxNewname->isEnabled());

    QTest::keyClick(listView(w), Qt::Key_Down, Qt::AltModifier);
    QCOMPARE(w->browsing().currentItem()->text, QString("b.jpg"));
    QVERIFY(ui(w).pnlPic->HaveImage());
    QVERIFY(ui(w).btnOK->isEnabled());
    QCOMPARE(f.questions.unexpected, 0);
}

void TestBrowsing::keysThatDoNothing_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Alt+Shift+Down") << int(Qt::Key_Down) << int(Qt::AltModifier | Qt::ShiftModifier);
    QTest::newRow("Ctrl+Alt+Down") << int(Qt::Key_Down) << int(Qt::AltModifier | Qt::ControlModifier);
    QTest::newRow("Alt+Shift+Right") << int(Qt::Key_Right) << int(Qt::AltModifier | Qt::ShiftModifier);
    QTest::newRow("Alt+Page Down") << int(Qt::Key_PageDown) << int(Qt::AltModifier);
}

void TestBrowsing::keysThatDoNothing() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    WindowFixture f;
    Form1* w = f.startOn({"a.jpg", "b.jpg"});
    QVERIFY(w);
    const auto folder = w->browsing().folder();
    QTest::keyClick(ui(w).tbxNewname->lineEdit(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(ui(w).lbxPictures->selectedIndex(), 0);
    QCOMPARE(w->browsing().folder(), folder);
    QCOMPARE(f.questions.asked.size(), 0);
}

void TestBrowsing::changePicButtonsFocusNewName() {
    WindowFixture f;
    Form1* w = f.startOn({"a.jpg", "b.jpg"});
    QVERIFY(w);
    QTest::mouseClick(ui(w).PrevPic,
                      Qt::LeftButton); // at the first picture: no move, still the focus
    QCOMPARE(ui(w).lbxPictures->selectedIndex(), 0);
    QVERIFY(ui(w).tbxNewname->lineEdit()->hasFocus());
    QCOMPARE(ui(w).tbxNewname->lineEdit()->selectedText(), QString("a"));
    QTest::mouseClick(ui(w).NextPic, Qt::LeftButton);
    QCOMPARE(w->browsing().currentItem()->text, QString("b.jpg"));
    QCOMPARE(ui(w).tbxNewname->lineEdit()->selectedText(), QString("b"));
    // Alt+Up from the new-name box moves back and keeps the name selected for typing.
    QTest::keyClick(ui(w).tbxNewname->lineEdit(), Qt::Key_Up, Qt::AltModifier);
    QCOMPARE(w->browsing().currentItem()->text, QString("a.jpg"));
    QCOMPARE(ui(w).tbxNewname->lineEdit()->selectedText(), QString("a"));
}

void TestBrowsing::altLetGoBeforeArrow() {
    SandboxDir box;
    for (const char* name : {"a.jpg", "b.jpg"})
        box.makePicture(name);
    WindowFixture f;
    f.store("View", QString("Details"));
    Form1* w = f.start(box.path());
    QVERIFY(w);
    // Alt goes up first: the arrow's release carries no Alt, the combination was Alt+Down all the same.
    QTest::keyPress(listView(w), Qt::Key_Down, Qt::AltModifier);
    QTest::keyRelease(listView(w), Qt::Key_Down, Qt::NoModifier);
    QCOMPARE(w->browsing().currentItem()->text, QString("b.jpg"));
    // A plain arrow moves the list's own selection once, not twice.
    QTest::keyClick(listView(w), Qt::Key_Up);
    QCOMPARE(w->browsing().currentItem()->text, QString("a.jpg"));
}

// Whatever the view, the picture a user picks is the one the commands on the selected picture act on:
// a click shows it, Alt+Down steps on from it, Ctrl+T checks it, Ctrl+N and the list's context menu
// open it in a window of its own, and Enter after a rename shows the one after it.
void TestBrowsing::selectedPictureInBothViews_data() {
    QTest::addColumn<QString>("view");
    QTest::newRow("thumbnails") << "Thumbnail";
    QTest::newRow("details") << "Details";
}

void TestBrowsing::selectedPictureInBothViews() {
    QFETCH(QString, view);
    WindowFixture f;
    f.store("View", view);
    Form1* w = f.startOn({"a.jpg", "b.jpg", "c.jpg", "d.jpg"}, WindowFixture::Active);
    QVERIFY(w);
    PictureList* list = ui(w).lbxPictures;
    QCOMPARE(list->isDetails(), view == "Details");
    auto* items = static_cast<QAbstractItemView*>(list->currentView());
    auto itemCentre = [&](int row) { return items->visualRect(list->model()->index(row, 0)).center(); };
    auto shown = [&] { return w->browsing().currentItem() ? w->browsing().currentItem()->text : QString(); };
    auto windowTitles = [] {
        QStringList titles;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* form = qobject_cast<PictureForm*>(top); form && form->isVisible())
                titles << form->windowTitle();
        return titles;
    };

    QTest::mouseClick(items->viewport(), Qt::LeftButton, {}, itemCentre(1));
    QCOMPARE(shown(), QString("b.jpg"));
    QCOMPARE(ui(w).tbxNewname->currentText(), QString("b"));
    QCOMPARE(ui(w).statusBarCurrentStatus->text(), QString("b.jpg"));
    QCOMPARE(QApplication::focusWidget(), items);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down, Qt::AltModifier);
    QCOMPARE(shown(), QString("c.jpg"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_T, Qt::ControlModifier);
    QVERIFY(list->item(2)->checked);
    Q_EMIT w->menus().mFile->aboutToShow();
    QVERIFY(w->menus().mNewWindow->isEnabled());
    QVERIFY(w->menus().MenuNextPic->isEnabled() && w->menus().MenuPreviousPic->isEnabled());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(windowTitles(), QStringList{"c.jpg"});
    PictureForm::CloseAll();

    // "<" puts the focus in the name box with the name selected; Enter renames and shows the next.
    QTest::mouseClick(ui(w).PrevPic, Qt::LeftButton);
    QCOMPARE(shown(), QString("b.jpg"));
    QTest::keyClicks(QApplication::focusWidget(), "Beach");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(listedNames(w), (QStringList{"a.jpg", "Beach.jpg", "c.jpg", "d.jpg"}));
    QCOMPARE(shown(), QString("c.jpg"));
    QCOMPARE(list->selectedIndex(), 2);

    // A right click picks the picture under it, and its context menu opens that one.
    QTest::mouseClick(items->viewport(), Qt::RightButton, {}, itemCentre(3));
    QCOMPARE(shown(), QString("d.jpg"));
    QContextMenuEvent request(QContextMenuEvent::Mouse, itemCentre(3),
                              items->viewport()->mapToGlobal(itemCentre(3)));
    QApplication::sendEvent(items->viewport(), &request);
    QMenu* menu = w->menus().listBoxMenu;
    QTRY_VERIFY(menu->isVisible());
    QVERIFY(w->menus().mOpenNewWindow->isEnabled());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(w->menus().mOpenNewWindow).center());
    QTRY_COMPARE(windowTitles(), QStringList{"d.jpg"});
    PictureForm::CloseAll();
    QCOMPARE(f.questions.asked.size(), 0);
}

void TestBrowsing::folderWalk() {
    TmpfsMount drive(QStringLiteral("4m"));
    if (!drive.ok())
        QSKIP(qPrintable(drive.whyNot()));
    // The drive: R (A (a.jpg), B (empty), C (empty), D (d.jpg)).
    QDir root(drive.path());
    for (const char* folder : {"A", "B", "C", "D"})
        QVERIFY(root.mkdir(folder));
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QVERIFY(picture.save(root.filePath("A/a.jpg")));
    QVERIFY(picture.save(root.filePath("D/d.jpg")));

    WindowFixture f;
    Form1* w = f.start(drive.path());
    QVERIFY(w);
    f.questions.expect(Answer::Ok);
    QTest::keyClick(ui(w).btnNext, Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(f.questions.asked.last().text, QString("This is the first folder"));
    QCOMPARE(f.questions.asked.last().caption, QString("First Folder"));

    QTest::keyClick(ui(w).btnNext, Qt::Key_Right, Qt::AltModifier);
    QCOMPARE(w->browsing().folder()->FullName(), root.filePath("A"));
    QCOMPARE(w->folders().folderBrowserStart, root.filePath("A"));
    QCOMPARE(w->browsing().currentItem()->text, QString("a.jpg"));

    QTest::mouseClick(ui(w).btnNext, Qt::LeftButton);
    QCOMPARE(w->browsing().folder()->FullName(), root.filePath("B"));
    QVERIFY(ui(w).btnNext->hasFocus()); // no pictures: Enter walks on
    QTest::keyClick(ui(w).btnNext, Qt::Key_Return);
    QCOMPARE(w->browsing().folder()->FullName(), root.filePath("C"));
    QTest::keyClick(ui(w).btnNext, Qt::Key_Return);
    QCOMPARE(w->browsing().folder()->FullName(), root.filePath("D"));
    QCOMPARE(w->browsing().currentItem()->text, QString("d.jpg"));

    f.questions.expect(Answer::Ok);
    QTest::mouseClick(ui(w).btnNext, Qt::LeftButton);
    QCOMPARE(f.questions.asked.last().text, QString("This is the last folder"));
    QCOMPARE(f.questions.asked.last().caption, QString("Last Folder"));
    QCOMPARE(w->browsing().folder()->FullName(), root.filePath("D"));

    QTest::mouseClick(ui(w).btnPrev, Qt::LeftButton);
    QCOMPARE(w->browsing().folder()->FullName(), root.filePath("C"));
    QCOMPARE(f.questions.unexpected, 0);
}

// The tool tip shows the comment cut to 255 characters, in lines that fit on the screen.
void TestBrowsing::commentToolTip_data() {
    QTest::addColumn<QByteArray>("comment");
    QTest::newRow("one long word") << QByteArray(300, 'x');
    QTest::newRow("long sentence") << QByteArray("a long comment without line breaks ").repeated(9);
}

void TestBrowsing::commentToolTip() {
    QFETCH(QByteArray, comment);
    SandboxDir box;
    box.makePicture("a.jpg");
    box.makePicture("b.jpg");
    box.writeFile("a.txt", comment);
    WindowFixture f;
    f.store("View", QString("Details"));
    Form1* w = f.start(box.path());
    QVERIFY(w);
    QTreeView* view = ui(w).lbxPictures->detailsView();
    auto hover = [&](int row) {
        const QRect r = view->visualRect(ui(w).lbxPictures->model()->index(row, 0));
        QTest::mouseMove(view->viewport(), r.center());
        QMouseEvent move(QEvent::MouseMove, r.center(), view->viewport()->mapToGlobal(r.center()),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &move);
        return view->viewport()->toolTip();
    };
    const QString tip = hover(0);
    // The same text, in lines.
    auto unbroken = [](QString text) { return text.remove(QRegularExpression("\\s")); };
    QCOMPARE(unbroken(tip), unbroken(QString::fromLatin1(comment.left(255)) + "..."));
    QVERIFY(tip.contains('\n'));
    QToolTip::showText(view->viewport()->mapToGlobal(QPoint(0, 0)), tip, view->viewport());
    auto shownTip = [] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == "qtooltip_label" && top->isVisible())
                return top;
        return static_cast<QWidget*>(nullptr);
    };
    QTRY_VERIFY(shownTip());
    QVERIFY2(shownTip()->width() <= view->screen()->availableGeometry().width(),
             qPrintable(QString::number(shownTip()->width())));
    QToolTip::hideText();
    QCOMPARE(hover(1), QString());
}

// Files of one base name share a comment file; the tool tip names them, after the comment, as the
// file set finds them (a file that is no picture of the list included).
void TestBrowsing::sharedCommentInToolTip() {
    SandboxDir box;
    for (const char* name : {"P.jpg", "P.png", "P.tif", "p.bmp", "Q.jpg"})
        box.makePicture(name);
    box.writeFile("P.txt", "one comment");
    box.writeFile("P.raw", "not a picture of the list, but it uses P.txt too");
    WindowFixture f;
    f.store("View", QString("Details"));
    Form1* w = f.start(box.path());
    QVERIFY(w);
    auto* list = ui(w).lbxPictures;
    auto hover = [list](const QString& name) { return toolTipOver(list, list->detailsView(), name); };
    QCOMPARE(hover("P.png").split('\n').last(),
             QString("Shares its comment file P.txt with P.jpg, P.raw, P.tif"));
    QVERIFY(hover("P.png").startsWith("one comment\n\n"));
    QCOMPARE(hover("P.jpg").split('\n').last(),
             QString("Shares its comment file P.txt with P.png, P.raw, P.tif"));
    // On a disk that respects case p.bmp has a comment file of its own.
    QCOMPARE(hover("p.bmp"), QString());
    QCOMPARE(hover("Q.jpg"), QString());
}

// The tool tip names the sidecars that go with the picture, and says which one another picture
// shares: a move takes a copy of that one and a delete leaves it.
void TestBrowsing::sidecarsInToolTip() {
    SandboxDir box;
    for (const char* name : {"IMG_1.CR2", "IMG_1.JPG", "IMG_2.JPG"})
        box.makePicture(name);
    for (const char* name : {"IMG_1.xmp", "IMG_1.CR2.xmp", "IMG_1.JPG.XMP", "IMG_2.JPG.xmp"})
        box.writeFile(name, "<x:xmpmeta/>");
    box.writeFile("IMG_1.txt", "a comment");
    WindowFixture f;
    Form1* w = f.start(box.path());
    QVERIFY(w);
    auto* list = ui(w).lbxPictures;
    // In the Thumbnails view; the tool tip breaks its lines to fit the screen.
    auto hover = [list](const QString& name) {
        return toolTipOver(list, list->iconView(), name).simplified();
    };
    QCOMPARE(
        hover("IMG_1.CR2"),
        QString("a comment Shares its comment file IMG_1.txt with IMG_1.JPG Its XMP sidecar goes with it: "
                "IMG_1.CR2.xmp Shares its XMP sidecar IMG_1.xmp with IMG_1.JPG: a move takes a copy along, "
                "a delete leaves it"));
    QCOMPARE(
        hover("IMG_1.JPG"),
        QString("a comment Shares its comment file IMG_1.txt with IMG_1.CR2 Its XMP sidecar goes with it: "
                "IMG_1.JPG.XMP Shares its XMP sidecar IMG_1.xmp with IMG_1.CR2: a move takes a copy along, "
                "a delete leaves it"));
    QCOMPARE(hover("IMG_2.JPG"), QString("Its XMP sidecar goes with it: IMG_2.JPG.xmp"));
}

void TestBrowsing::sorting() {
    SandboxDir box;
    // Names, sizes and dates taken that each sort differently.
    box.makePicture("b.jpg", {.size = QSize(300, 300), .exifDate = QString("2001:01:01 00:00:00")});
    box.makePicture("a.jpg", {.size = QSize(20, 20), .exifDate = QString("2003:01:01 00:00:00")});
    box.makePicture("c.jpg", {.size = QSize(100, 100)});
    WindowFixture f;
    f.store("View", QString("Details"));
    Form1* w = f.start(box.path());
    QVERIFY(w);
    w->thumbnails().waitForThumbnails(); // the dates taken are known once the thumbnails are in
    QCOMPARE(listedNames(w), (QStringList{"a.jpg", "b.jpg", "c.jpg"}));
    ui(w).lbxPictures->select(1);
    QHeaderView* header = ui(w).lbxPictures->header();
    auto click = [&](int column) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    };
    auto headers = [&] {
        QStringList texts;
        for (int c = 0; c < 4; ++c)
            texts << ui(w).lbxPictures->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        return texts;
    };

    click(1);
    QCOMPARE(listedNames(w), (QStringList{"a.jpg", "c.jpg", "b.jpg"}));
    QCOMPARE(headers(), (QStringList{"Filename", "Size  \u25B2", "Modified", "Date"}));
    QCOMPARE(ui(w).lbxPictures->selectedItem()->text,
             QString("b.jpg")); // the selection follows its item
    QCOMPARE(w->browsing().currentItem()->text, QString("b.jpg"));
    click(1);
    QCOMPARE(listedNames(w), (QStringList{"b.jpg", "c.jpg", "a.jpg"}));
    QCOMPARE(headers().at(1), QString("Size  \u25BC"));
    click(3);
    QCOMPARE(listedNames(w), (QStringList{"c.jpg", "b.jpg", "a.jpg"})); // no date first
    QCOMPARE(headers(), (QStringList{"Filename", "Size", "Modified", "Date  \u25B2"}));
    click(0);
    QCOMPARE(listedNames(w), (QStringList{"a.jpg", "b.jpg", "c.jpg"}));

    // The sort is remembered across folder loads, whose headers start plain: after Size ascending
    // and a reload, Size sorts descending.
    click(1);
    w->ReloadList();
    QCOMPARE(headers(), (QStringList{"Filename", "Size", "Modified", "Date"}));
    click(1);
    QCOMPARE(headers().at(1), QString("Size  \u25BC"));
    QCOMPARE(listedNames(w), (QStringList{"b.jpg", "c.jpg", "a.jpg"}));

    // Dragging a column elsewhere changes nothing of what its header does.
    header->moveSection(1, 3);
    click(1);
    QCOMPARE(headers().at(1), QString("Size  \u25B2"));
    QCOMPARE(listedNames(w), (QStringList{"a.jpg", "c.jpg", "b.jpg"}));
}

void TestBrowsing::nameSortFollowsLocale_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QStringList>("sorted");
    QTest::newRow("English") << QLocale(QLocale::English)
                             << QStringList{"apple.jpg", "äpple.jpg", "zebra.jpg"};
    QTest::newRow("Swedish") << QLocale(QLocale::Swedish)
                             << QStringList{"apple.jpg", "zebra.jpg", "äpple.jpg"};
}

// The list sorted by name follows the user's language; loading a folder keeps the fixed order.
void TestBrowsing::nameSortFollowsLocale() {
    QFETCH(QLocale, locale);
    QFETCH(QStringList, sorted);
    SandboxDir box;
    for (const QString& name : QStringList{"zebra.jpg", "äpple.jpg", "apple.jpg"})
        box.makePicture(name);
    const QLocale before;
    QLocale::setDefault(locale);
    WindowFixture f;
    Form1* w = f.start(box.path());
    QVERIFY(w);
    QCOMPARE(listedNames(w), (QStringList{"apple.jpg", "äpple.jpg", "zebra.jpg"}));
    w->LbxColumnClick(Filename);
    const QStringList byName = listedNames(w);
    w->LbxColumnClick(Filename);
    const QStringList backwards = listedNames(w);
    QLocale::setDefault(before);
    QCOMPARE(byName, sorted);
    std::reverse(sorted.begin(), sorted.end());
    QCOMPARE(backwards, sorted);
}

// A date taken that becomes known while the list sorts does not change the sort's keys.
void TestBrowsing::sortKeysTakenFirst() {
    SandboxDir box;
    std::vector<PictureItemPtr> items;
    for (const auto& [name, date] : {std::pair<QString, QString>{"a.jpg", "2003:01:01 00:00:00"},
                                     {"b.jpg", "2001:01:01 00:00:00"},
                                     {"c.jpg", "2002:01:01 00:00:00"}}) {
        auto item = std::make_shared<PictureItem>();
        item->text = name;
        item->file = std::make_shared<LodrexFileset>(box.makePicture(name, {.exifDate = date}));
        items.push_back(item);
    }
    const Lodrex::ListViewItemComparer byDate(Date, Lodrex::SortOrder::Ascending);
    const auto less = byDate.KeyedLess(items); // no date known yet
    for (const PictureItemPtr& item : items)
        item->file->EXIFDateTime(); // as the thumbnail thread learns them
    auto names = [](std::vector<PictureItemPtr> list) {
        QStringList result;
        for (const PictureItemPtr& item : list)
            result << item->text;
        return result;
    };
    std::vector<PictureItemPtr> sorted = items;
    std::stable_sort(sorted.begin(), sorted.end(), less);
    QCOMPARE(names(sorted), (QStringList{"a.jpg", "b.jpg", "c.jpg"}));
    std::stable_sort(sorted.begin(), sorted.end(), byDate.KeyedLess(items));
    QCOMPARE(names(sorted), (QStringList{"b.jpg", "c.jpg", "a.jpg"}));
}

// A picture whose name is not valid UTF-8 cannot be named by a path of the program: it is left out,
// and the status bar says so.
void TestBrowsing::pictureNamesNotValidUtf8() {
    SandboxDir box;
    box.makePicture("ok.jpg");
    const QByteArray latin1 = QFile::encodeName(box.path()) + "/Caf\xe9.jpg";
    const int fd = ::open(latin1.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    QVERIFY(fd >= 0);
    ::close(fd);
    // Nor can the sandbox remove it by name.
    const auto removeLatin1 = qScopeGuard([&] { ::unlink(latin1.constData()); });
    WindowFixture f;
    Form1* w = f.start(box.path());
    QVERIFY(w);
    QCOMPARE(listedNames(w), QStringList{"ok.jpg"});
    QCOMPARE(ui(w).statusBarCurrentStatus->text(),
             QString("1 picture left out: its name is not valid UTF-8"));
    QCOMPARE(w->browsing().currentItem()->text, QString("ok.jpg"));
}

void TestBrowsing::reloadAfterEdit_data() {
    QTest::addColumn<bool>("atomicSave");
    QTest::newRow("rewritten in place") << false;
    QTest::newRow("saved beside and renamed over") << true;
}

void TestBrowsing::reloadAfterEdit() {
    QFETCH(bool, atomicSave);
    SandboxDir box;
    const QString path = box.makePicture("a.jpg", {.size = QSize(40, 30)});
    box.makePicture("b.jpg");
    WindowFixture f;
    Form1* w = f.start(box.path());
    QVERIFY(w);
    w->WatchCurrentFile();
    for (const int width : {50, 60}) { // two saves: the watch survives the first
        if (atomicSave) {
            QVERIFY(editorSaves(path, QSize(width, 30)));
        } else {
            QImage edited(width, 30, QImage::Format_RGB32);
            edited.fill(Qt::yellow);
            QVERIFY(edited.save(path, "JPEG"));
        }
        QTRY_COMPARE_WITH_TIMEOUT(ui(w).pnlPic->ImageSize(), QSize(width, 30), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(qAlpha(w->browsing().currentItem()->thumbnail.pixel(48, 80)), 255, 10000);
    }
    QCOMPARE(w->browsing().currentItem()->text, QString("a.jpg"));
}

// A reload of an edited picture that is still pending when the window goes never runs, though the
// window waits for a thumbnail worker past the reload's time while it is destroyed.
void TestBrowsing::noReloadWhileClosing() {
    SandboxDir box;
    box.makePicture("a.jpg");
    box.makePicture("b.jpg");
    WindowFixture f;
    Form1* w = f.start(box.path());
    QVERIFY(w);
    w->thumbnails().waitForThumbnails();
    // Another thread holds the file-operation lock, so the thumbnail worker of a reloaded list waits.
    QSemaphore held, release;
    // The lock comes free only after the reload would have run.
    std::thread holder([lock = w->fileLock(), &held, &release] {
        ObjectLock hold(lock);
        held.release();
        release.tryAcquire(1, 1500);
    });
    held.acquire();
    w->ReloadList();
    QVERIFY(w->thumbnails().running());
    w->OnWatchedFileChanged();                 // an editor saved the picture: the reload is due in a second
    QVERIFY(QFile::remove(box.file("a.jpg"))); // a reload now would fail and say so
    f.window.reset();
    holder.join();
    QCOMPARE(f.questions.asked.size(), 0);
    QCOMPARE(f.questions.unexpected, 0);
}

// An editor saves the picture while a new name and a comment are typed, not yet saved: the picture
// is shown anew, the typing stays where it was and goes on, and moving on offers both as before.
void TestBrowsing::reloadKeepsTypedText() {
    SandboxDir box;
    const QString path = box.makePicture("a.jpg");
    box.makePicture("b.jpg");
    WindowFixture f;
    Form1* w = f.startActive(box.path());
    QVERIFY(w);
    w->WatchCurrentFile(); // as Edit Image does before it starts the editor
    QTest::mouseClick(ui(w).tbxNewname->lineEdit(), Qt::LeftButton);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    QTest::keyClicks(QApplication::focusWidget(), " Beach");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), ui(w).tbxInfo);
    QTest::keyClicks(QApplication::focusWidget(), "Sunset");

    QVERIFY(editorSaves(path, QSize(50, 30)));
    QTRY_COMPARE_WITH_TIMEOUT(ui(w).pnlPic->ImageSize(), QSize(50, 30), 10000);
    QCOMPARE(ui(w).tbxNewname->currentText(), QString("a Beach"));
    QCOMPARE(ui(w).tbxInfo->toPlainText(), QString("Sunset"));
    QCOMPARE(QApplication::focusWidget(), ui(w).tbxInfo);
    QTest::keyClicks(QApplication::focusWidget(), " sky");

    f.questions.expect(Answer::Yes);
    f.questions.expect(Answer::Yes);
    QTest::mouseClick(ui(w).NextPic, Qt::LeftButton);
    QCOMPARE(f.questions.asked.size(), 2);
    QCOMPARE(f.questions.asked[0].caption, QString("Save Changes?"));
    QCOMPARE(f.questions.asked[1].caption, QString("Rename File?"));
    QCOMPARE(box.readFile("a Beach.txt"), QByteArray("Sunset sky"));
    QCOMPARE(QImage(box.file("a Beach.jpg")).size(), QSize(50, 30));
    QCOMPARE(w->browsing().currentItem()->text, QString("b.jpg"));
}

// An editor's save just before the user moves on: its reload belongs to the picture left, and never
// shows that file in the next picture's place nor resets what the user types there. Back on the
// edited picture, it is shown as saved (upright now).
void TestBrowsing::pendingReloadStaysWithItsPicture() {
    SandboxDir box;
    const QString path = box.makePicture("a.jpg", {.orientation = 6});
    box.makePicture("b.jpg", {.size = QSize(40, 20)});
    WindowFixture f;
    Form1* w = f.startActive(box.path());
    QVERIFY(w);
    QCOMPARE(ui(w).pnlPic->ImageSize(), QSize(30, 40));
    w->WatchCurrentFile();
    QVERIFY(editorSaves(path, QSize(50, 30), std::nullopt, 1));
    QTRY_VERIFY_WITH_TIMEOUT(w->watch().reloadPending(), 10000); // the watch has seen the save
    QTest::mouseClick(ui(w).NextPic, Qt::LeftButton);
    QCOMPARE(w->browsing().currentItem()->text, QString("b.jpg"));
    QTest::keyClicks(QApplication::focusWidget(), "Other"); // over the selected name
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), "note");

    QTRY_VERIFY(!w->watch().reloadPending());
    QCOMPARE(ui(w).pnlPic->ImageSize(), QSize(40, 20));
    QCOMPARE(ui(w).tbxNewname->currentText(), QString("Other"));
    QCOMPARE(ui(w).tbxInfo->toPlainText(), QString("note"));
    QVERIFY(ui(w).tbxInfo->document()->isModified());

    f.questions.expect(Answer::No);
    f.questions.expect(Answer::No);
    QTest::mouseClick(ui(w).PrevPic, Qt::LeftButton);
    QCOMPARE(w->browsing().currentItem()->text, QString("a.jpg"));
    QCOMPARE(ui(w).pnlPic->ImageSize(), QSize(50, 30));
}

// The editor saved a turned picture upright, with another date taken: the reload reads both again.
void TestBrowsing::reloadReadsExifAgain() {
    SandboxDir box;
    const QString path =
        box.makePicture("a.jpg", {.size = QSize(48, 36), .exifDate = QString("2005:12:24 18:30:05"), .orientation = 6});
    box.makePicture("b.jpg");
    WindowFixture f;
    Form1* w = f.start(box.path());
    QVERIFY(w);
    QCOMPARE(ui(w).pnlPic->ImageSize(), QSize(36, 48));
    w->thumbnails().waitForThumbnails();
    w->WatchCurrentFile();
    QVERIFY(editorSaves(path, QSize(30, 45), QString("2010:07:01 09:15:00"), 1));
    QTRY_COMPARE_WITH_TIMEOUT(ui(w).pnlPic->ImageSize(), QSize(30, 45), 10000);
    const QDateTime taken(QDate(2010, 7, 1), QTime(9, 15));
    QCOMPARE(ui(w).statusBarDate->text(), QLocale::system().toString(taken, QLocale::ShortFormat));
    QCOMPARE(w->browsing().currentItem()->dateText, FormatDateTime(taken));
}

void TestBrowsing::coldDisplayPreviewThenFull_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("orientation"); // EXIF, 0 for none
    QTest::addColumn<bool>("preview");
    QTest::newRow("large JPEG") << "a.jpg" << QSize(1600, 1200) << 0 << true;
    QTest::newRow("large JPEG turned by EXIF") << "a.jpg" << QSize(1600, 1200) << 6 << true;
    QTest::newRow("PNG") << "a.png" << QSize(1600, 1200) << 0 << false;
    QTest::newRow("JPEG smaller than the view") << "a.jpg" << QSize(320, 240) << 0 << false;
    QTest::newRow("JPEG sides not divisible") << "a.jpg" << QSize(1601, 1201) << 0 << false;
}

void TestBrowsing::coldDisplayPreviewThenFull() {
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(int, orientation);
    QFETCH(bool, preview);
    SandboxDir box;
    const QString path = box.file(name);
    QVERIFY(detailedPicture(size).save(path, nullptr, 90));
    if (orientation)
        writeExif(path, std::nullopt, quint16(orientation));
    const QImage full = LodrexFileset(path).Picture();
    WindowFixture f;
    Form1* w = f.start(box.path());
    QVERIFY(w);
    Lodrex1::PicturePanel* panel = ui(w).pnlPic;
    QCOMPARE(panel->HasPreview(), preview);
    // The full picture's size and geometry from the start.
    QCOMPARE(panel->ImageSize(), full.size());
    QCOMPARE(ui(w).statusBarImageWidth->text(), QString::number(full.width()));
    const QSize display = panel->DisplaySize();
    const int percent = panel->PictureScale();

    QTRY_VERIFY(!panel->HasPreview()); // the full picture comes from its worker
    QCOMPARE(panel->DisplaySize(), display);
    QCOMPARE(panel->PictureScale(), percent);
    QCOMPARE(ui(w).statusBarImageWidth->text(), QString::number(full.width()));
    QCOMPARE(panel->Image(), full);
    QVERIFY(!w->browsing().currentFile()->hasCachedPicture()); // handed over, not kept twice
}

// A full decode that lands after the user stepped on is never shown and gives its memory back.
void TestBrowsing::lateFullPictureDropped() {
    SandboxDir box;
    makeLargePhotos(box, {"a.jpg", "b.jpg", "c.jpg"});
    WindowFixture f;
    Form1* w = f.start(box.path());
    QVERIFY(w);
    Lodrex1::PicturePanel* panel = ui(w).pnlPic;
    auto file = [&](int row) { return ui(w).lbxPictures->item(row)->file; };
    QVERIFY(panel->HasPreview());
    w->loader().wait(); // a's full picture is decoded; no event has delivered it
    QVERIFY(file(0)->hasCachedPicture());
    QVERIFY(!w->loader().NextImage()); // the look-ahead waits for the full picture

    QTest::keyClick(listView(w), Qt::Key_Down, Qt::AltModifier);
    QCOMPARE(w->browsing().currentFile(), file(1));
    QVERIFY(panel->HasPreview());
    QTRY_VERIFY(!panel->HasPreview());
    QVERIFY(!file(0)->hasCachedPicture());
    QCOMPARE(panel->Image(), LodrexFileset(file(1)->FullName()).Picture());
    QCOMPARE(w->loader().NextImage(), file(2)); // started once b's full picture was in
}

void TestBrowsing::commandsUseFullPixels_data() {
    QTest::addColumn<QString>("command");
    QTest::newRow("View in New Window") << "window";
    QTest::newRow("Rotate Right") << "rotate";
    QTest::newRow("a click to 100 %") << "click";
}

// Commands that need full pixels wait for them while a preview is shown.
void TestBrowsing::commandsUseFullPixels() {
    QFETCH(QString, command);
    SandboxDir box;
    makeLargePhotos(box, {"a.jpg"});
    const QImage full = LodrexFileset(box.file("a.jpg")).Picture();
    WindowFixture f;
    Form1* w = f.start(box.path());
    QVERIFY(w);
    Lodrex1::PicturePanel* panel = ui(w).pnlPic;
    QVERIFY(panel->HasPreview());
    if (command == "window") {
        w->OnViewInNewWindow();
        PictureForm* form = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<PictureForm*>(top))
                form = found;
        QVERIFY(form);
        QCOMPARE(form->PPanel->Image(), full);
        delete form;
    } else if (command == "rotate") {
        auto* rotate = w->findChild<QAction*>("RotateRight");
        QVERIFY(rotate);
        rotate->trigger();
        QVERIFY(!panel->HasPreview());
        QCOMPARE(panel->Image(), turnPicture(full, 90));
    } else {
        const QSize client = panel->viewport()->size();
        QTest::mouseClick(panel->viewport(), Qt::LeftButton, {}, {client.width() / 2, client.height() / 2});
        QCOMPARE(panel->PictureScale(), 100);
        QVERIFY(!panel->HasPreview());
        QCOMPARE(panel->Image(), full);
    }
    QVERIFY(!panel->HasPreview());
}

// A picture already decoded opens in a window of its own without being decoded again: the one shown,
// by either command, and the one decoded ahead, which stays there for the step forward.
void TestBrowsing::newWindowsDecodeNothingAgain() {
    SandboxDir box;
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
        box.makePicture(name, {.size = QSize(64, 48)});
    FileOpens opens(box.path());
    QVERIFY(opens.ok());
    const QImage b = LodrexFileset(box.file("b.jpg")).Picture();
    WindowFixture f;
    Form1* w = f.startActive(box.path());
    QVERIFY(w);
    PictureList* list = ui(w).lbxPictures;
    auto* items = static_cast<QAbstractItemView*>(list->currentView());
    QTest::mouseClick(items->viewport(), Qt::RightButton, {},
                      items->visualRect(list->model()->index(1, 0)).center());
    QCOMPARE(w->browsing().currentFile(), list->item(1)->file);
    w->thumbnails().waitForThumbnails();
    w->loader().wait();
    QCOMPARE(w->loader().NextImage(), list->item(2)->file);
    opens.reset();

    w->menus().mOpenNewWindow->trigger();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::ControlModifier);
    QList<QImage> shown;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* form = qobject_cast<PictureForm*>(top))
            shown << form->PPanel->Image();
    QCOMPARE(shown, (QList<QImage>{b, b}));
    QCOMPARE(opens.take("b.jpg"), 0);

    const std::shared_ptr<LodrexFileset> ahead = list->item(2)->file;
    QVERIFY(!w->loader().picture(ahead).isNull());
    QCOMPARE(w->loader().NextImage(), ahead);
    QVERIFY(ahead->hasCachedPicture());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down, Qt::AltModifier);
    QCOMPARE(w->browsing().currentFile(), ahead);
    QCOMPARE(opens.take("c.jpg"), 0);
    QCOMPARE(f.questions.asked.size(), 0);
    PictureForm::CloseAll();
}

QTEST_MAIN(TestBrowsing)
#include "tst_browsing.moc"
