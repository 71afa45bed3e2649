/*
 * Tests a scrolling picture panel: its fit rules, zoom steps and limits, click zooming, drag
 * panning, rotation, context menu, message overlay, buffer release, out-of-memory handling and
 * preview pictures. PanelFixture builds a panel with a chosen client size and fit, shows it, and
 * offers helpers that read the scroll position and grab what the viewport paints. Pictures whose
 * pixels carry their own coordinates let a test read back which picture point lands at a client
 * point. Each test sets a picture, acts through panel methods, mouse events or menu actions, then
 * checks geometry, the count of OnSizePicture signals and the painted pixels.
 */
#include "files/picturedecoder.h"
#include "scriptedquestions.h"
#include "view/picturepanel.h"
#include "view/picturepanelviewmenu.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollBar>
#include <QtTest>

#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <memory>

using Lodrex1::PicturePanel;

// Registers FitType with the meta-type system so QTest::addColumn and QFETCH can carry it in data
// rows.
Q_DECLARE_METATYPE(FitType)

namespace {

// The panel's out-of-memory texts; outOfMemory compares the text it was asked against one of these
// exactly.
const QString RotateOutOfMemory =
    "Sorry, this picture is too large. Out of memory trying to rotate the picture.";
const QString DisplayOutOfMemory =
    "Sorry, this picture is too large. Out of memory trying to display the picture.";

// A picture whose every pixel tells its own coordinates, so a test can read which picture point
// the panel shows at a client point (exact at scales of 1.0 and above, where pixels are not blended).
QRgb codeOf(int x, int y) {
    // Red holds the low 8 bits of x and green the low 8 bits of y; blue holds the next 4 bits of x
    // in its low half and of y in its high half. Coordinates therefore round-trip only below 4096.
    // For example, x = 1000 (0x3E8) gives red 0xE8 and a low blue nibble of 3.
    return qRgb(x & 0xff, y & 0xff, ((x >> 8) & 0x0f) | (((y >> 8) & 0x0f) << 4));
}

QPoint pointOf(QRgb c) {
    // Reverses codeOf: the low byte comes from red or green, and the matching blue nibble supplies
    // bits 8 to 11.
    return {qRed(c) | ((qBlue(c) & 0x0f) << 8), qGreen(c) | ((qBlue(c) >> 4) << 8)};
}

// Every pixel is written with its own codeOf value, so any grabbed pixel names its picture point
// through pointOf.
QImage codedPicture(QSize size) {
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y) {
        // Each scanline is addressed directly as QRgb values; this matches the 32-bit
        // premultiplied format, and every code is opaque, so premultiplying leaves the channels
        // unchanged.
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = codeOf(x, y);
    }
    return picture;
}

// A single-colour picture, for tests that care about geometry and not about which pixel is shown.
QImage plainPicture(QSize size, QColor color) {
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(color);
    return picture;
}

// A panel whose client area, without scroll bars, is exactly `inner`, shown on the offscreen screen.
struct PanelFixture {
    // Records the messages the panel asks the user to see; outOfMemory reads them back from asked.
    ScriptedQuestions questions;
    PicturePanel panel{questions};
    // Counts OnSizePicture emissions; the constructor clears it after showing, so a test counts
    // only the sizings it causes.
    QSignalSpy sized{&panel, &PicturePanel::OnSizePicture};
    // Gives the panel its context menu; belongs to the panel.
    Lodrex::PicturePanelViewMenu* imageMenu = new Lodrex::PicturePanelViewMenu(&panel);

    // The fit is set before the resize and show, so the first layout already follows the rule
    // under test.
    PanelFixture(QSize inner, FitType fit) {
        panel.setFit(fit);
        setInner(inner);
        panel.show();
        // Waiting for exposure makes sure the viewport has its final size and can be grabbed
        // before any test measures it.
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        sized.clear();
    }
    void setInner(QSize inner) {
        const int border = panel.frameWidth();
        // The frame lies on both sides of each axis, so twice its width is added to make the
        // viewport exactly inner.
        panel.resize(inner + QSize(2 * border, 2 * border));
    }
    QPoint scroll() const {
        return {panel.horizontalScrollBar()->value(), panel.verticalScrollBar()->value()};
    }
    void setScroll(QPoint p) {
        // Scroll bar values are clamped to their range, so an oversized point pins the view at the
        // far edge.
        panel.horizontalScrollBar()->setValue(p.x());
        panel.verticalScrollBar()->setValue(p.y());
    }
    QWidget* surface() { return panel.viewport(); }
    // Grabs what the viewport really paints and drops alpha, so pixels compare as plain RGB codes.
    QImage shown() { return surface()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // The picture point shown in the middle of the client area.
    QPoint centrePoint() {
        const QImage image = shown();
        // Reads the pixel at the middle of the grabbed viewport; with a coded picture this gives
        // the picture point shown there.
        return pointOf(image.pixel(image.width() / 2, image.height() / 2));
    }
    // How far the zoom centre may land from the middle of the client area: the centring reckons
    // with one border and the scroll bar extents rather than the exact client size.
    int centreTolerance() const {
        // The larger of the two scroll bar thicknesses bounds how far the centring can miss on
        // either axis.
        const int bars = std::max(panel.verticalScrollBar()->sizeHint().width(),
                                  panel.horizontalScrollBar()->sizeHint().height());
        return bars / 2 + panel.frameWidth() + 2;
    }
    // Finds a menu action by object name among the panel's children, such as the ones the view
    // menu adds.
    QAction* item(const char* name) { return panel.findChild<QAction*>(name); }
    QMenu* menu() { return panel.findChild<QMenu*>("menuPicture"); }
};

// True when both coordinates differ by at most tolerance, a square rather than a round distance.
bool near(QPoint a, QPoint b, int tolerance) {
    return std::abs(a.x() - b.x()) <= tolerance && std::abs(a.y() - b.y()) <= tolerance;
}

// Limits the address space to what the process uses now plus `headroom`, so that the next large
// allocation really fails; restores the limit when it goes.
class AddressSpaceLimit {
public:
    // Reads the process size from the first field of /proc/self/statm, which counts pages,
    // multiplies it by the page size and adds headroom. Only the soft limit is lowered, so the
    // saved limit can be put back.
    explicit AddressSpaceLimit(long headroom) {
        getrlimit(RLIMIT_AS, &saved_);
        long pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        rlimit limited = saved_;
        limited.rlim_cur = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + rlim_t(headroom);
        setrlimit(RLIMIT_AS, &limited);
    }
    // Putting back the saved limit ends the squeeze as soon as the object leaves scope, before the
    // test checks its results.
    ~AddressSpaceLimit() { setrlimit(RLIMIT_AS, &saved_); }
    // Copying is forbidden so that only one object restores the saved limit.
    AddressSpaceLimit(const AddressSpaceLimit&) = delete;
    AddressSpaceLimit& operator=(const AddressSpaceLimit&) = delete;

private:
    rlimit saved_{};
};

} // namespace

// Qt Test runs each private slot as a test; a slot named with _data supplies the rows that its
// partner reads through QFETCH.
class TestPicturePanel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fitRules_data();
    void fitRules();
    void smallPictureCentred_data();
    void smallPictureCentred();
    void zoomSteps_data();
    void zoomSteps();
    void resetReturnsToFitAndPosition();
    void paintsTheRightPixelsAnywhere_data();
    void paintsTheRightPixelsAnywhere();
    void clickZoomsTo100AndBack();
    void clickCentresFullSize_data();
    void clickCentresFullSize();
    void dragThresholds_data();
    void dragThresholds();
    void dragStopsAtEdges();
    void rotateKeepsCentreAndRoundTrips();
    void contextMenuZoomsAroundRightClick();
    void resizeRefitsOnlyWhenFitted();
    void noPictureAndMessage();
    void releasedPicturesGoToOwner();
    void outOfMemory_data();
    void outOfMemory();
    void previewHasTheFullGeometry_data();
    void previewHasTheFullGeometry();
    void fullPixelsWhenNeeded_data();
    void fullPixelsWhenNeeded();
};

void TestPicturePanel::fitRules_data() {
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<FitType>("fit");
    // A zero extent means the shown size must equal the viewport on that axis; a negative one
    // leaves that axis unchecked.
    QTest::addColumn<QSize>("display"); // an empty extent: must fill the client area on that axis
    QTest::addColumn<bool>("hBar");
    QTest::addColumn<bool>("vBar");
    // 4000x3000 in an 800x600 client scales by 0.2 on both axes, giving 800x600 and no scroll
    // bars.
    QTest::newRow("window, 4000x3000 at 0.2")
        << QSize(4000, 3000) << FitType::FitWindow << QSize(800, 600) << false << false;
    QTest::newRow("window keeps the aspect")
        << QSize(4000, 2000) << FitType::FitWindow << QSize(800, 400) << false << false;
    QTest::newRow("width, fits without a bar")
        << QSize(1000, 500) << FitType::FitWidth << QSize(800, 400) << false << false;
    // A 1000x3000 picture fitted to width overflows vertically, so the vertical bar appears and
    // the width shrinks to the viewport beside it.
    QTest::newRow("width, tall: room for the bar")
        << QSize(1000, 3000) << FitType::FitWidth << QSize(0, -1) << false << true;
    QTest::newRow("height, wide: room for the bar")
        << QSize(3000, 1000) << FitType::FitHeight << QSize(-1, 0) << true << false;
    // At full size a 4000x3000 picture overflows the client on both axes, so both bars show.
    QTest::newRow("full size") << QSize(4000, 3000) << FitType::FullSize << QSize(4000, 3000) << true << true;
}

void TestPicturePanel::fitRules() {
    QFETCH(QSize, picture);
    QFETCH(FitType, fit);
    QFETCH(QSize, display);
    QFETCH(bool, hBar);
    QFETCH(bool, vBar);
    PanelFixture f({800, 600}, fit);
    f.panel.setImage(plainPicture(picture, Qt::white));
    // Setting the picture raises exactly one sizing signal, whichever fit is in force.
    QCOMPARE(f.sized.count(), 1);
    QCOMPARE(f.panel.ImageSize(), picture);
    QCOMPARE(f.panel.Zooming(), false);
    QCOMPARE(f.panel.horizontalScrollBar()->isVisible(), hBar);
    QCOMPARE(f.panel.verticalScrollBar()->isVisible(), vBar);
    const QSize shown = f.panel.DisplaySize();
    const QSize client = f.surface()->size();
    // With a vertical bar showing, the viewport is narrower than 800, so the fill is checked
    // against the viewport and not a fixed number.
    if (display.width() == 0) // the picture fills the width left beside the scroll bar, exactly
        QCOMPARE(shown.width(), client.width());
    else if (display.width() > 0)
        QCOMPARE(shown.width(), display.width());
    if (display.height() == 0)
        QCOMPARE(shown.height(), client.height());
    else if (display.height() > 0)
        QCOMPARE(shown.height(), display.height());
    // PictureScale reports the scale in percent, so 0.2 reads as 20.
    if (fit == FitType::FitWindow && picture == QSize(4000, 3000))
        QCOMPARE(f.panel.PictureScale(), 20);
}

void TestPicturePanel::smallPictureCentred_data() {
    QTest::addColumn<FitType>("fit");
    QTest::newRow("full size") << FitType::FullSize;
    QTest::newRow("window") << FitType::FitWindow;
    QTest::newRow("width") << FitType::FitWidth;
    QTest::newRow("height") << FitType::FitHeight;
}

void TestPicturePanel::smallPictureCentred() {
    QFETCH(FitType, fit);
    PanelFixture f({800, 600}, fit);
    // 201x101 in 800x600 leaves margins of 599 and 499, which are odd, so the left and top margins
    // are truncated to 299 and 249.
    const QSize size(201, 101); // odd margins: the left and top margins are truncated
    f.panel.setImage(codedPicture(size));
    // Clearing after setImage leaves the count at zero for the click below, which must not size
    // the picture.
    f.sized.clear();
    // A picture smaller than the client is never enlarged by any fit rule; it stays at 100 %.
    QCOMPARE(f.panel.PictureScale(), 100);
    QCOMPARE(f.panel.DisplaySize(), size);
    const QImage shown = f.shown();
    const QPoint topLeft((800 - 201) / 2, (600 - 101) / 2);
    // The top-left corner lies in the margin, so its colour serves as the background for the
    // checks beside the picture.
    const QRgb background = shown.pixel(0, 0);
    QCOMPARE(shown.pixel(topLeft), codeOf(0, 0));
    QCOMPARE(shown.pixel(topLeft + QPoint(200, 100)), codeOf(200, 100));
    QCOMPARE(shown.pixel(topLeft - QPoint(1, 0)), background);
    QCOMPARE(shown.pixel(topLeft - QPoint(0, 1)), background);
    // One pixel beyond the far corner falls back into the margin, confirming that exactly 201
    // columns are painted.
    QCOMPARE(shown.pixel(topLeft + QPoint(201, 100)), background);

    // The margins count in the click arithmetic: a click on a full-size picture centres on the
    // picture point under the pointer, which here needs no scrolling at all.
    QTest::mouseClick(f.surface(), Qt::LeftButton, {}, topLeft + QPoint(10, 10));
    // The whole picture is in view, so there is nothing to scroll and the click leaves both values
    // at zero.
    QCOMPARE(f.scroll(), QPoint(0, 0));
    QCOMPARE(f.panel.Zooming(), false);
    QCOMPARE(f.sized.count(), 0);
}

void TestPicturePanel::zoomSteps_data() {
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<FitType>("fit");
    QTest::addColumn<QList<double>>("factors");
    QTest::addColumn<QSize>("display");
    QTest::addColumn<bool>("zooming");
    // Fitted at 0.2, two doublings give 0.8, so 4000x3000 shows at 3200x2400.
    QTest::newRow("factors multiply: 0.2 x2 x2")
        << QSize(4000, 3000) << FitType::FitWindow << QList<double>{2, 2} << QSize(3200, 2400) << true;
    // 20 x 0.25 would be 5 pixels wide, so the scale is raised until the narrow side reaches 8:
    // 8/20 = 0.4, and 400 x 0.4 gives the 160.
    QTest::newRow("floor of 8 on the width")
        << QSize(20, 400) << FitType::FullSize << QList<double>{0.25} << QSize(8, 160) << true;
    QTest::newRow("floor of 8 on the height")
        << QSize(400, 20) << FitType::FullSize << QList<double>{0.25} << QSize(160, 8) << true;
    // A factor of 0 resets the zoom, going back to the fitted 800x600 and ending the zooming
    // state.
    QTest::newRow("reset ends the zoom")
        << QSize(4000, 3000) << FitType::FitWindow << QList<double>{2, 0} << QSize(800, 600) << false;
    QTest::newRow("reset while not zoomed")
        << QSize(4000, 3000) << FitType::FitWindow << QList<double>{0} << QSize(800, 600) << false;
    // Four steps of 4 would reach 256, but enlarging stops at 64, so 100x50 shows at 6400x3200.
    QTest::newRow("enlarging stops at x64")
        << QSize(100, 50) << FitType::FullSize << QList<double>{4, 4, 4, 4} << QSize(6400, 3200) << true;
}

void TestPicturePanel::zoomSteps() {
    QFETCH(QSize, picture);
    QFETCH(FitType, fit);
    QFETCH(QList<double>, factors);
    QFETCH(QSize, display);
    QFETCH(bool, zooming);
    PanelFixture f({800, 600}, fit);
    f.panel.setImage(plainPicture(picture, Qt::white));
    f.sized.clear();
    int sizings = 0;
    bool zoomed = false;
    for (double factor : factors) {
        f.panel.Zoom(factor);
        // Every real zoom step sizes once, and a reset sizes only if a zoom was in force. {2, 0}
        // therefore expects 2 sizings and {0} expects none.
        sizings += factor != 0 || zoomed ? 1 : 0; // a reset that ends nothing sizes nothing
        zoomed = factor != 0;
    }
    QCOMPARE(f.panel.DisplaySize(), display);
    QCOMPARE(f.panel.Zooming(), zooming);
    QCOMPARE(f.sized.count(), sizings);
    // The grab forces a paint at the final zoom; the test passes only if painting completes.
    f.shown(); // and it paints
}

void TestPicturePanel::resetReturnsToFitAndPosition() {
    PanelFixture f({800, 600}, FitType::FitWidth);
    f.panel.setImage(plainPicture({1000, 3000}, Qt::white));
    f.sized.clear();
    const QSize fitted = f.panel.DisplaySize();
    const int percent = f.panel.PictureScale();
    // A scroll position taken while fitted; the reset must bring it back.
    f.setScroll({0, 500});

    f.panel.Zoom(2.0);
    QCOMPARE(f.panel.DisplaySize(), fitted * 2);
    // Scrolling while zoomed must not change where the reset returns to.
    f.setScroll({300, 1700});
    f.item("cmResetZoom")->trigger();
    QCOMPARE(f.panel.Zooming(), false);
    QCOMPARE(f.panel.DisplaySize(), fitted);
    QCOMPARE(f.panel.PictureScale(), percent);
    // The reset restores the scroll position from before the zoom, not a scaled version of the
    // zoomed one.
    QCOMPARE(f.scroll(), QPoint(0, 500));
    // One sizing for the zoom and one for the reset.
    QCOMPARE(f.sized.count(), 2);
}

void TestPicturePanel::paintsTheRightPixelsAnywhere_data() {
    QTest::addColumn<double>("zoom");
    // Oversized points pin the view at the far corner; the test reads back the clamped value.
    QTest::addColumn<QPoint>("scroll"); // clamped to the range
    QTest::newRow("100 %, far corner") << 1.0 << QPoint(99999, 99999);
    QTest::newRow("400 %, far corner") << 4.0 << QPoint(999999, 999999);
    // At x64 the 4000x3000 picture spans 256000x192000, so this scroll sits in its middle, near
    // picture point 2000,1500.
    QTest::newRow("6400 %, middle") << 64.0 << QPoint(128000, 96000);
}

void TestPicturePanel::paintsTheRightPixelsAnywhere() {
    QFETCH(double, zoom);
    QFETCH(QPoint, scroll);
    PanelFixture f({300, 200}, FitType::FullSize);
    f.panel.setImage(codedPicture({4000, 3000}));
    f.panel.Zoom(zoom);
    // QSize times double rounds each side; the chosen factors give whole sizes.
    QCOMPARE(f.panel.DisplaySize(), QSize(4000, 3000) * zoom);
    f.setScroll(scroll);
    const QPoint at = f.scroll();
    const QImage shown = f.shown();
    // Checks both viewport corners and an arbitrary inner point, catching offset errors at the
    // edges as well as inside.
    for (const QPoint client :
         {QPoint(0, 0), QPoint(shown.width() - 1, shown.height() - 1), QPoint(97, 41)}) {
        // At whole-number scales a client point maps to the picture point (scroll + client) /
        // zoom, truncated, since each source pixel covers zoom x zoom screen pixels.
        const QPoint expected((at.x() + client.x()) / int(zoom), (at.y() + client.y()) / int(zoom));
        QCOMPARE(pointOf(shown.pixel(client)), expected);
    }
}

void TestPicturePanel::clickZoomsTo100AndBack() {
    PanelFixture f({800, 600}, FitType::FitWindow);
    f.panel.setImage(codedPicture({4000, 3000}));
    f.sized.clear();
    // The fitted scale of 4000x3000 in 800x600 is 0.2.
    QCOMPARE(f.panel.PictureScale(), 20);

    // At 0.2 the client point 100,150 shows picture point 500,750, which the zoom to 100 % should
    // bring near the middle.
    QTest::mouseClick(f.surface(), Qt::LeftButton, {}, {100, 150}); // picture point (500, 750)
    QCOMPARE(f.panel.PictureScale(), 100);
    QCOMPARE(f.panel.Zooming(), true);
    QCOMPARE(f.sized.count(), 1);
    // The centring can miss by up to the tolerance, so closeness is checked rather than an exact
    // pixel.
    QVERIFY2(near(f.centrePoint(), {500, 750}, f.centreTolerance()),
             qPrintable(QString("centre shows %1,%2").arg(f.centrePoint().x()).arg(f.centrePoint().y())));

    // A second left click while zoomed returns to the fitted view whatever point is clicked.
    QTest::mouseClick(f.surface(), Qt::LeftButton, {}, {400, 300});
    QCOMPARE(f.panel.PictureScale(), 20);
    QCOMPARE(f.panel.Zooming(), false);
    // Back at fit the whole picture is in view, so the scroll position is zero.
    QCOMPARE(f.scroll(), QPoint(0, 0));
    QCOMPARE(f.sized.count(), 2);

    // Another button neither zooms nor returns.
    QTest::mouseClick(f.surface(), Qt::RightButton, {}, {100, 150});
    QCOMPARE(f.panel.PictureScale(), 20);
    QCOMPARE(f.sized.count(), 2);
}

void TestPicturePanel::clickCentresFullSize_data() {
    QTest::addColumn<QPoint>("scroll");
    QTest::addColumn<QPoint>("click");
    // Otherwise the scroll position stays pinned at an edge; the centring reckons with one border
    // less than the client area, so at the far edge it may move by that border.
    QTest::addColumn<bool>("centred");
    QTest::newRow("middle of the picture") << QPoint(1000, 1000) << QPoint(50, 60) << true;
    QTest::newRow("pinned at the top-left edge") << QPoint(0, 0) << QPoint(5, 5) << false;
    // The oversized scroll clamps to the bottom-right edge, and a click near the far corner cannot
    // move the view any further.
    QTest::newRow("pinned at the bottom-right edge") << QPoint(99999, 99999) << QPoint(795, 595) << false;
}

void TestPicturePanel::clickCentresFullSize() {
    QFETCH(QPoint, scroll);
    QFETCH(QPoint, click);
    QFETCH(bool, centred);
    PanelFixture f({800, 600}, FitType::FullSize);
    f.panel.setImage(codedPicture({4000, 3000}));
    f.sized.clear();
    f.setScroll(scroll);
    // The clamped scroll position, needed because the first two rows start at or beyond an edge.
    const QPoint before = f.scroll();
    QTest::mouseClick(f.surface(), Qt::LeftButton, {}, click);
    if (centred)
        QVERIFY(near(f.centrePoint(), before + click, f.centreTolerance()));
    else
        QVERIFY(near(f.scroll(), before, f.panel.frameWidth()));
    QCOMPARE(f.panel.PictureScale(), 100);
    QCOMPARE(f.panel.Zooming(), false);
    // A click at full size only scrolls; the scale is unchanged, so no sizing is raised.
    QCOMPARE(f.sized.count(), 0);
}

void TestPicturePanel::dragThresholds_data() {
    QTest::addColumn<FitType>("fit");
    QTest::addColumn<QPoint>("move");
    QTest::addColumn<bool>("pans");
    QTest::addColumn<bool>("click");
    // A 4 x 4 drag rectangle: a pan needs more than 2 pixels on both axes, a click less than 2 on each.
    QTest::newRow("10 right, 0 down: neither") << FitType::FullSize << QPoint(10, 0) << false << false;
    QTest::newRow("3 right, 3 down: pans") << FitType::FullSize << QPoint(3, 3) << true << false;
    QTest::newRow("3 left, 3 up: pans") << FitType::FullSize << QPoint(-3, -3) << true << false;
    QTest::newRow("2 and 2: neither") << FitType::FullSize << QPoint(2, 2) << false << false;
    QTest::newRow("1 and 1: a click") << FitType::FullSize << QPoint(1, 1) << false << true;
    // A fitted picture has nothing to scroll, so even a large drag neither pans nor counts as a
    // click.
    QTest::newRow("whole picture in view: never pans")
        << FitType::FitWindow << QPoint(30, 30) << false << false;
}

void TestPicturePanel::dragThresholds() {
    QFETCH(FitType, fit);
    QFETCH(QPoint, move);
    QFETCH(bool, pans);
    QFETCH(bool, click);
    const int savedDistance = QApplication::startDragDistance();
    // The thresholds in the rows assume a start distance of 4; the guard restores the previous
    // value even if a check fails.
    QApplication::setStartDragDistance(4);
    auto restore = qScopeGuard([&] { QApplication::setStartDragDistance(savedDistance); });

    PanelFixture f({800, 600}, fit);
    f.panel.setImage(codedPicture({4000, 3000}));
    // Full size starts scrolled to 1000,1000 so a pan in either direction has room; the fitted
    // case has no range and stays at 0.
    const QPoint start = fit == FitType::FullSize ? QPoint(1000, 1000) : QPoint(0, 0);
    f.setScroll(start);
    const int percent = f.panel.PictureScale();
    f.sized.clear();

    const QPoint press(400, 300);
    QTest::mousePress(f.surface(), Qt::LeftButton, {}, press);
    QTest::mouseMove(f.surface(), press + move);
    // A pan moves the scroll against the pointer, so the picture follows the hand.
    QCOMPARE(f.scroll(), pans ? start - move : start);
    QTest::mouseRelease(f.surface(), Qt::LeftButton, {}, press + move);
    // A short press and release counts as a click, and at full size that centres the picture point
    // under the pointer.
    if (click) // a click on a full-size picture centres the clicked point
        QVERIFY(near(f.centrePoint(), start + press, f.centreTolerance()));
    else
        QCOMPARE(f.scroll(), pans ? start - move : start);
    QCOMPARE(f.panel.PictureScale(), percent);
    QCOMPARE(f.sized.count(), 0);
}

void TestPicturePanel::dragStopsAtEdges() {
    PanelFixture f({800, 600}, FitType::FullSize);
    f.panel.setImage(codedPicture({4000, 3000}));
    f.setScroll({100, 100});
    f.sized.clear();
    const QPoint press(400, 300);
    QTest::mousePress(f.surface(), Qt::LeftButton, {}, press);
    // The pan would reach -200,-200 but stops at 0,0.
    QTest::mouseMove(f.surface(), press + QPoint(300, 300));
    QCOMPARE(f.scroll(), QPoint(0, 0));
    // The scroll follows start minus the pointer's offset from the press, not accumulated moves:
    // 100 - 50 and 100 - 60 give 50,40 even after clamping.
    QTest::mouseMove(f.surface(), press + QPoint(50, 60));
    QCOMPARE(f.scroll(), QPoint(50, 40));
    // The grabbed picture point stays under the pointer while the edges allow it.
    QCOMPARE(pointOf(f.shown().pixel(press + QPoint(50, 60))), QPoint(400 + 100, 300 + 100));
    QTest::mouseMove(f.surface(), press - QPoint(5000, 5000));
    // A drag far beyond the picture pins at the far edge, picture size minus viewport size on each
    // axis.
    QCOMPARE(f.scroll(), QPoint(4000 - f.surface()->width(), 3000 - f.surface()->height()));
    QTest::mouseRelease(f.surface(), Qt::LeftButton, {}, press - QPoint(5000, 5000));
    QCOMPARE(f.panel.Zooming(), false); // a release after a drag is no click
    QCOMPARE(f.sized.count(), 0);
}

void TestPicturePanel::rotateKeepsCentreAndRoundTrips() {
    PanelFixture f({800, 600}, FitType::FullSize);
    const QImage original = codedPicture({4000, 3000});
    // A copy is handed over so the original stays available for the round-trip comparison.
    f.panel.setImage(QImage(original));
    // At x2 the 4000x3000 picture shows at 8000x6000; the scroll puts its middle region in view.
    f.panel.Zoom(2.0);
    f.setScroll({3000, 2000});
    f.sized.clear();
    const QPoint centre = f.centrePoint();
    const int tolerance = f.centreTolerance();

    f.panel.Rotate(QuarterTurn::Clockwise);
    // A quarter turn swaps the sides; the zoom stays on, so the shown size becomes 6000x8000.
    QCOMPARE(f.panel.ImageSize(), QSize(3000, 4000));
    QCOMPARE(f.panel.Zooming(), true);
    QCOMPARE(f.panel.DisplaySize(), QSize(6000, 8000));
    // The picture point at the middle of the view is kept in the middle through the turn, within
    // the tolerance.
    QVERIFY(near(f.centrePoint(), centre, tolerance));
    QCOMPARE(f.item("cmRotateLeft")->isEnabled(), true);
    f.item("cmRotateLeft")->trigger();
    QCOMPARE(f.panel.ImageSize(), QSize(4000, 3000));
    QVERIFY(near(f.centrePoint(), centre, tolerance));
    // One sizing per turn, two in all.
    QCOMPARE(f.sized.count(), 2);
    // Turning right and then left must reproduce the original pixels exactly.
    QVERIFY(f.panel.Image() == original);

    // Not zoomed, the fit rule applies to the turned picture.
    f.panel.setFit(FitType::FitWindow);
    f.panel.Rotate(QuarterTurn::CounterClockwise);
    // Not zoomed, the fit applies to the turned 3000x4000 picture: 600/4000 = 0.15 gives 450x600.
    QCOMPARE(f.panel.DisplaySize(), QSize(450, 600));
    QCOMPARE(f.panel.Zooming(), false);
}

void TestPicturePanel::contextMenuZoomsAroundRightClick() {
    PanelFixture f({800, 600}, FitType::FullSize);
    f.panel.setImage(codedPicture({4000, 3000}));
    f.setScroll({1000, 1000});
    QMenu* menu = f.menu();
    QVERIFY(menu);
    const QList<QAction*> items = menu->actions();
    QStringList texts;
    for (QAction* a : items)
        texts << (a->isSeparator() ? QString("-") : a->text());
    // The menu's items in order, with separators shown as "-".
    QCOMPARE(texts, (QStringList{"Reset Zoom", "x 4", "x 2", "x 1.25", "x 0.8", "x 0.5", "x 0.25", "-",
                                 "Rotate Left", "Rotate Right", "-", "Full Size", "Fit to Window",
                                 "Fit Width", "Fit Height"}));

    // Sends a right press, a context menu event at that point and a release, the sequence a real
    // right click produces, so the panel can note where the click landed.
    auto openMenu = [&](QPoint at) {
        QTest::mousePress(f.surface(), Qt::RightButton, {}, at);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, f.surface()->mapToGlobal(at));
        QApplication::sendEvent(f.surface(), &event);
        QTest::mouseRelease(f.surface(), Qt::RightButton, {}, at);
    };
    openMenu({20, 20});
    QVERIFY(menu->isVisible());
    // Not zoomed yet, so Reset Zoom is disabled.
    QCOMPARE(f.item("cmResetZoom")->isEnabled(), false);
    menu->close();

    f.item("cmZoomX2")->trigger();
    // Doubling from 100 % gives 200 %.
    QCOMPARE(f.panel.PictureScale(), 200);
    // Around the point under the right click (picture point 1020, 1020), not the view's centre.
    QVERIFY(near(f.centrePoint(), {1020, 1020}, f.centreTolerance()));

    openMenu({400, 300});
    QCOMPARE(f.item("cmResetZoom")->isEnabled(), true);
    menu->close();
    f.item("cmResetZoom")->trigger();
    QCOMPARE(f.panel.PictureScale(), 100);
    // The reset restores the scroll position from before the menu zoom.
    QCOMPARE(f.scroll(), QPoint(1000, 1000));

    // The fit items carry one radio check mark that follows the rule, however it is set.
    f.item("cmHeight")->trigger();
    // Triggering a fit item sets the panel's fit rule.
    QCOMPARE(f.panel.Fit(), FitType::FitHeight);
    // Setting the fit in code must move the check mark just as the menu does.
    f.panel.setFit(FitType::FitWidth);
    QCOMPARE(f.item("cmWidth")->isChecked(), true);
    QCOMPARE(f.item("cmHeight")->isChecked(), false);
    QCOMPARE(f.item("cmFit")->isChecked(), false);

    // No menu on a cleared panel.
    f.panel.ClearImage();
    // A context menu request after ClearImage must not open the menu.
    QContextMenuEvent event(QContextMenuEvent::Mouse, {10, 10}, f.surface()->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(f.surface(), &event);
    QVERIFY(!menu->isVisible());
}

void TestPicturePanel::resizeRefitsOnlyWhenFitted() {
    PanelFixture f({800, 600}, FitType::FitWindow);
    f.panel.setImage(plainPicture({4000, 3000}, Qt::white));
    f.sized.clear();
    f.setInner({400, 300});
    // Halving the client in both axes halves the fitted scale from 0.2 to 0.1.
    QCOMPARE(f.panel.PictureScale(), 10);
    // A refit after the resize raises one sizing.
    QCOMPARE(f.sized.count(), 1);

    // No room at all: a positive scale (a speck), nothing breaks, and the fit comes back with the room.
    f.setInner({0, 0});
    QCOMPARE(f.sized.count(), 2);
    // Even with an empty client the fitted size stays positive, so later zooming and painting
    // work.
    QVERIFY(f.panel.DisplaySize().width() > 0 && f.panel.DisplaySize().height() > 0);
    f.panel.Zoom(2.0);
    f.panel.Zoom(0);
    f.shown();
    f.setInner({800, 600});
    // Given room again, the fit rule comes back to 0.2.
    QCOMPARE(f.panel.PictureScale(), 20);

    // Zoomed or at full size, a resize changes only the scroll bars.
    f.panel.Zoom(2.0);
    const int sizings = f.sized.count();
    f.setInner({500, 400});
    // Zoomed from 0.2 by 2 gives 0.4, and a resize does not refit, so the scale stays at 40.
    QCOMPARE(f.panel.PictureScale(), 40);
    // At 0.4 the picture is 1600 wide, so the horizontal range is that width minus the viewport.
    QCOMPARE(f.panel.horizontalScrollBar()->maximum(), 1600 - f.surface()->width());
    QCOMPARE(f.sized.count(), sizings);
    f.panel.setFit(FitType::FullSize);
    f.setInner({600, 500});
    QCOMPARE(f.panel.horizontalScrollBar()->maximum(), 4000 - f.surface()->width());
    // Switching to full size resizes the picture once; the later resize only changes the bar
    // range.
    QCOMPARE(f.sized.count(), sizings + 1);
}

void TestPicturePanel::noPictureAndMessage() {
    PanelFixture f({300, 200}, FitType::FitWindow);
    // Zooming, resetting, rotating and menu zooms without a picture must all leave the panel empty
    // and raise nothing.
    f.panel.Zoom(2.0);
    f.panel.Zoom(0);
    f.panel.Rotate(QuarterTurn::Clockwise);
    f.item("cmZoomX4")->trigger();
    QCOMPARE(f.panel.Zooming(), false);
    QCOMPARE(f.panel.DisplaySize(), QSize(0, 0));
    QCOMPARE(f.panel.ImageSize(), QSize(0, 0));
    QCOMPARE(f.sized.count(), 0);

    // The bounding box of every dark pixel, with grey below 64, in the grabbed viewport; a null
    // box means nothing dark was painted.
    auto inkBox = [&] {
        const QImage image = f.shown();
        QRect box;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 64)
                    box |= QRect(x, y, 1, 1);
        return box;
    };
    QVERIFY(inkBox().isNull());
    f.panel.setPictureMessage(QString("Loading picture"));
    QCOMPARE(f.panel.PictureMessage(), std::optional<QString>("Loading picture"));
    QRect box = inkBox();
    QVERIFY(!box.isNull());
    // The message text must start about 20 pixels in from the top-left corner, within one line
    // height.
    QVERIFY2(box.left() >= 20 && box.left() < 24 && box.top() >= 20 &&
                 box.top() < 20 + f.panel.fontMetrics().height(),
             qPrintable(QString("ink at %1,%2").arg(box.left()).arg(box.top())));

    // Drawn over a picture too.
    f.panel.setImage(plainPicture({300, 200}, Qt::white));
    // The message lands at the same place over a white picture as over the empty panel.
    QCOMPARE(inkBox(), box);
    f.panel.setPictureMessage(std::nullopt);
    QVERIFY(inkBox().isNull());
}

void TestPicturePanel::releasedPicturesGoToOwner() {
    QList<qint64> released;
    auto f = std::make_unique<PanelFixture>(QSize(300, 200), FitType::FitWindow);
    // The releaser receives every buffer the panel lets go; its cache key identifies which one it
    // was.
    f->panel.setPictureReleaser([&](QImage&& picture) { released << picture.cacheKey(); });
    QImage a = plainPicture({40, 30}, Qt::red);
    QImage b = plainPicture({40, 30}, Qt::blue);
    // Keys are read before the images are moved in, since the moved-from objects no longer hold
    // them.
    const qint64 keyA = a.cacheKey();
    const qint64 keyB = b.cacheKey();

    f->panel.setImage(std::move(a));
    QVERIFY(f->surface()->isEnabled());
    f->panel.setImage(std::move(b));
    // Replacing a picture hands the previous buffer to the releaser.
    QCOMPARE(released, QList<qint64>{keyA});
    // Setting the buffer already held neither releases it nor sizes again, so the count stays at
    // 2.
    f->panel.setImage(f->panel.Image()); // the very picture held: nothing happens
    QCOMPARE(released, QList<qint64>{keyA});
    QCOMPARE(f->sized.count(), 2);

    f->panel.Zoom(2.0);
    // A turn makes a new buffer and releases the unturned one, here b's.
    f->panel.Rotate(QuarterTurn::Clockwise); // the unturned buffer is let go
    QCOMPARE(released, (QList<qint64>{keyA, keyB}));
    const qint64 keyTurned = f->panel.Image().cacheKey();
    const int sizings = f->sized.count();
    f->panel.ClearImage();
    QCOMPARE(released.size(), 3);
    // Clearing releases the current buffer, the turned one.
    QCOMPARE(released.last(), keyTurned);
    QVERIFY(!f->panel.HaveImage());
    QVERIFY(!f->surface()->isEnabled());
    QCOMPARE(f->sized.count(), sizings); // clearing raises nothing
    QCOMPARE(f->panel.Zooming(), true);  // and leaves the zoom state to the next picture
    // A second clear holds nothing more to release, so the count stays at 3.
    f->panel.ClearImage();
    QCOMPARE(released.size(), 3);

    // A mouse click on the cleared panel does nothing.
    QTest::mouseClick(f->surface(), Qt::LeftButton, {}, {10, 10});
    QCOMPARE(f->sized.count(), sizings);

    f->panel.setImage(plainPicture({40, 30}, Qt::green));
    // A new picture starts unzoomed, ending the zoom state left by the clear.
    QCOMPARE(f->panel.Zooming(), false);
    QVERIFY(f->surface()->isEnabled());
    const qint64 keyLast = f->panel.Image().cacheKey();
    // A null image is treated as clearing, releasing the buffer held.
    f->panel.setImage(QImage()); // none acts as clearing
    QCOMPARE(released.last(), keyLast);
    f->panel.setImage(plainPicture({40, 30}, Qt::green));
    const qint64 keyOnClose = f->panel.Image().cacheKey();
    // Destroying the fixture destroys the panel, which releases the buffer it still holds.
    f.reset();
    QCOMPARE(released.last(), keyOnClose);
    // Five releases: a, b, the turned buffer, the cleared green one and the one held when the
    // panel closed.
    QCOMPARE(released.size(), 5);
}

void TestPicturePanel::outOfMemory_data() {
    QTest::addColumn<bool>("turn");
    QTest::addColumn<QString>("text");
    QTest::newRow("turning") << true << RotateOutOfMemory;
    QTest::newRow("a picture that needs converting for display") << false << DisplayOutOfMemory;
}

void TestPicturePanel::outOfMemory() {
    QFETCH(bool, turn);
    QFETCH(QString, text);
    PanelFixture f({400, 300}, FitType::FitWindow);
    // A second picture or a turned copy needs about 48 MB, far above the 16 MB headroom allowed
    // below.
    const QSize size(4000, 3000); // 48 MB at 32 bits per pixel
    if (turn) {
        f.panel.setImage(plainPicture(size, Qt::white));
        // The limit is held only around the turn; it is restored at the end of the block, before
        // the checks.
        const AddressSpaceLimit limit(16 << 20);
        f.panel.Rotate(QuarterTurn::Clockwise);
    } else {
        // RGB888 is not the display format, so setImage must convert it, and the conversion's
        // allocation fails under the limit.
        QImage rgb(size, QImage::Format_RGB888);
        rgb.fill(Qt::white);
        const AddressSpaceLimit limit(16 << 20);
        f.panel.setImage(std::move(rgb));
    }
    // Exactly one message is asked, with the text for the operation that failed.
    QCOMPARE(f.questions.asked.size(), 1);
    QCOMPARE(f.questions.asked[0].text, text);
    QVERIFY(!f.questions.asked[0].caption.isEmpty());
    // After the failure the panel holds no picture and its viewport is disabled.
    QVERIFY(!f.panel.HaveImage());
    QVERIFY(!f.surface()->isEnabled());
    // No busy cursor may be left behind after the failure.
    QVERIFY(QApplication::overrideCursor() == nullptr);
    f.shown(); // an empty panel paints

    // The next picture brings the panel back.
    f.panel.setImage(plainPicture({40, 30}, Qt::white));
    // A picture that fits in memory enables the viewport again.
    QVERIFY(f.surface()->isEnabled());
}

namespace {

// A preview at 1/span of a picture, and the picture itself made of span x span blocks of the
// preview's pixels: at scales of 1.0 and above both must paint the same.
struct BlockPicture {
    // The reduction factor; the preview is a quarter of the full picture on each side.
    static constexpr int span = 4;
    QImage preview;
    QImage full;
    explicit BlockPicture(QSize size)
        : preview(codedPicture(size / span))
        , full(preview.scaled(size)) {}
};

// The geometry a preview must share with its full picture; the defaulted equality compares every
// field.
struct Geometry {
    QSize image, display;
    int percent;
    QPoint scroll, range;
    bool operator==(const Geometry&) const = default;
};

Geometry geometryOf(PanelFixture& f) {
    // The range holds the scroll bar maxima, which depend on the shown size as well as the
    // viewport.
    return {f.panel.ImageSize(), f.panel.DisplaySize(), f.panel.PictureScale(), f.scroll(),
            QPoint(f.panel.horizontalScrollBar()->maximum(), f.panel.verticalScrollBar()->maximum())};
}

} // namespace

void TestPicturePanel::previewHasTheFullGeometry_data() {
    QTest::addColumn<FitType>("fit");
    QTest::newRow("fit window") << FitType::FitWindow;
    QTest::newRow("fit width") << FitType::FitWidth;
    QTest::newRow("100 %, scrolled") << FitType::FullSize;
}

void TestPicturePanel::previewHasTheFullGeometry() {
    QFETCH(FitType, fit);
    const BlockPicture picture({1200, 2000});
    PanelFixture f({300, 200}, fit);
    // A copy is passed so picture.full stays intact for the later comparisons.
    f.panel.setImage(QImage(picture.full));
    // The scroll is set again after the preview so both cases are compared at the same position.
    f.setScroll({100, 44});
    const Geometry full = geometryOf(f);
    const QImage fullShown = f.shown();

    f.panel.ClearImage();
    // The preview is given the full picture's size and the span, so the panel can lay out as for
    // the full picture.
    f.panel.setPreviewImage(QImage(picture.preview), picture.full.size(), BlockPicture::span);
    f.setScroll({100, 44});
    // With no full picture source set, the panel keeps the preview even though the scale is 100 %.
    QVERIFY(f.panel.HasPreview()); // without a source, even at 100 %
    QCOMPARE(geometryOf(f), full);
    QCOMPARE(f.panel.Image(), picture.preview);
    // At full size the preview's blocks paint the same pixels as the full picture; fitted scales
    // blend, so only geometry is compared there.
    if (fit == FitType::FullSize)
        QCOMPARE(f.shown(), fullShown);

    // The full picture comes in: nothing moves, and it is what is painted.
    const int sizings = f.sized.count();
    // Replacing the preview by the full picture changes no geometry and raises no sizing.
    f.panel.setFullImage(QImage(picture.full));
    QVERIFY(!f.panel.HasPreview());
    QCOMPARE(geometryOf(f), full);
    QCOMPARE(f.sized.count(), sizings);
    QCOMPARE(f.shown(), fullShown);
    QCOMPARE(f.panel.Image(), picture.full);
    // Another picture's pixels never replace a full picture.
    f.panel.setFullImage(codedPicture({1200, 2000}));
    QCOMPARE(f.panel.Image(), picture.full);
}

void TestPicturePanel::fullPixelsWhenNeeded_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("needsFull");
    QTest::newRow("the picture handed out") << "image" << true;
    QTest::newRow("turned") << "rotate" << true;
    QTest::newRow("clicked to 100 %") << "click" << true;
    QTest::newRow("zoomed past the preview") << "zoom x4" << true;
    // x1.25 leaves the scale low enough for the quarter-size preview to serve; x4 does not.
    QTest::newRow("zoomed within the preview") << "zoom x1.25" << false;
    QTest::newRow("zoomed out") << "zoom x0.8" << false;
    QTest::newRow("fit set to 100 %") << "full size" << true;
}

void TestPicturePanel::fullPixelsWhenNeeded() {
    QFETCH(QString, action);
    QFETCH(bool, needsFull);
    const BlockPicture picture({1600, 1200});
    PanelFixture f({300, 200}, FitType::FitWindow); // a scale of 0.1875: a span of 4 covers it
    int asked = 0;
    // The source supplies the full picture right away and counts how often it is asked.
    f.panel.setFullImageSource([&] {
        ++asked;
        f.panel.setFullImage(QImage(picture.full));
    });
    f.panel.setPreviewImage(QImage(picture.preview), picture.full.size(), BlockPicture::span);
    // Setting a preview does not by itself ask for the full picture.
    QCOMPARE(asked, 0);

    QImage handedOut;
    if (action == "image")
        handedOut = f.panel.Image();
    else if (action == "rotate")
        f.panel.Rotate(QuarterTurn::Clockwise);
    else if (action == "click")
        QTest::mouseClick(f.surface(), Qt::LeftButton, {}, {150, 100});
    else if (action.startsWith("zoom x"))
        f.panel.Zoom(action.mid(6).toDouble());
    else if (action == "full size")
        f.panel.setFit(FitType::FullSize);
    QCOMPARE(asked, needsFull ? 1 : 0);
    QCOMPARE(f.panel.HasPreview(), !needsFull);
    // Handing out the image yields the full picture, fetched on demand, not the preview.
    if (action == "image")
        QCOMPARE(handedOut, picture.full);
    if (action == "rotate") {
        QCOMPARE(f.panel.ImageSize(), QSize(1200, 1600));
        // The turn acts on the full pixels, giving 1200x1600 and the same result as turning the
        // full picture by 90.
        QCOMPARE(f.panel.Image(), Lodrex::turnPicture(picture.full, 90));
    }
    // Asked once at most: later needs find the full picture in.
    f.panel.Zoom(4.0);
    QCOMPARE(asked, 1);
}

// Supplies main(), creating the application object the widget tests need before running each slot.
QTEST_MAIN(TestPicturePanel)
#include "tst_picturepanel.moc"
