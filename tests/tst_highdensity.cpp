// On a screen of two device pixels per logical pixel (QT_SCALE_FACTOR=2 on the offscreen platform):
// thumbnails made and drawn at the device's resolution, and a picture at 100 % shown one picture
// pixel per device pixel, with the status bar's figures saying so.
#include "app/thumbnailchain.h"
#include "files/lodrexfileset.h"
#include "scriptedquestions.h"
#include "view/picturepanel.h"
#include "windowfixture.h"

#include <QLabel>
#include <QListView>
#include <QScrollBar>
#include <QtTest>

using namespace Lodrex;
using Lodrex1::PicturePanel;

class TestHighDensity : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void thumbnailsAtDeviceResolution();
    void fullSizeIsOnePixelPerDevicePixel_data();
    void fullSizeIsOnePixelPerDevicePixel();
};

namespace {

// A picture whose every pixel tells its own coordinates.
QRgb codeOf(int x, int y) {
    return qRgb(x & 0xff, y & 0xff, ((x >> 8) & 0x0f) | (((y >> 8) & 0x0f) << 4));
}

QImage codedPicture(QSize size) {
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            picture.setPixel(x, y, codeOf(x, y));
    return picture;
}

} // namespace

void TestHighDensity::initTestCase() {
    QCOMPARE(qApp->devicePixelRatio(), 2.0);
}

void TestHighDensity::thumbnailsAtDeviceResolution() {
    WindowFixture f;
    f.store("View", QString("Thumbnail"));
    f.folder.makePicture("wide.png", {.size = QSize(600, 400), .color = Qt::green});
    f.folder.makePicture("tall.jpg", {.size = QSize(300, 450), .color = Qt::blue});
    Form1* w = f.start(f.folder.path());
    QVERIFY(w);
    w->thumbnails().waitForThumbnails();
    PictureList* list = ui(w).lbxPictures;
    for (int row = 0; row < list->count(); ++row) {
        const QImage& thumbnail = list->item(row)->thumbnail;
        QCOMPARE(thumbnail.devicePixelRatio(), 2.0);
        QCOMPARE(thumbnail.size(), QSize(192, 192));
        const auto pixmap =
            list->model()->data(list->model()->index(row, 0), Qt::DecorationRole).value<QPixmap>();
        QCOMPARE(pixmap.devicePixelRatio(), 2.0);
        QCOMPARE(pixmap.deviceIndependentSize(), QSizeF(96, 96));
    }
    // Placed as on an ordinary screen: on the bottom edge, centred across, at twice the pixels.
    const QImage& wide = list->item(1)->thumbnail; // listed by name: tall, wide
    QCOMPARE(LodrexFileset::ThumbnailGeometry(QSize(600, 400), 192), QRect(0, 64, 192, 128));
    QCOMPARE(qAlpha(wide.pixel(96, 60)), 0);
    QCOMPARE(wide.pixel(96, 66), qRgb(0, 255, 0));
    QCOMPARE(wide.pixel(2, 190), qRgb(0, 255, 0));
}

void TestHighDensity::fullSizeIsOnePixelPerDevicePixel_data() {
    QTest::addColumn<FitType>("fit");
    QTest::addColumn<bool>("click");
    QTest::newRow("full size") << FitType::FullSize << false;
    QTest::newRow("fitted, then a click") << FitType::FitWindow << true;
}

// 100 % draws picture pixel (x, y) on device pixel (x, y) of the picture's place; the panel reports
// device pixels, so the display size is the picture's size.
void TestHighDensity::fullSizeIsOnePixelPerDevicePixel() {
    QFETCH(FitType, fit);
    QFETCH(bool, click);
    ScriptedQuestions questions;
    PicturePanel panel(questions);
    panel.setFit(fit);
    panel.resize(400 + 2 * panel.frameWidth(), 300 + 2 * panel.frameWidth());
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    const QSize size(1200, 900);
    panel.setImage(codedPicture(size));
    if (click) {
        // Fitted into 800 x 600 device pixels: two thirds of a device pixel per picture pixel.
        QCOMPARE(panel.PictureScale(), 66);
        QCOMPARE(panel.DisplaySize(), QSize(800, 600));
        QTest::mouseClick(panel.viewport(), Qt::LeftButton, {}, QPoint(200, 150));
    }
    QCOMPARE(panel.PictureScale(), 100);
    QCOMPARE(panel.DisplaySize(), size);
    const QImage shown = panel.viewport()->grab().toImage();
    QCOMPARE(shown.devicePixelRatio(), 2.0);
    const QSize client = panel.viewport()->size() * 2;
    QCOMPARE(shown.size(), client);
    const QPoint scroll(panel.horizontalScrollBar()->value(), panel.verticalScrollBar()->value());
    const QPoint last(client.width() - 1, client.height() - 1);
    for (const QPoint device : {QPoint(0, 0), QPoint(1, 0), QPoint(0, 1), QPoint(301, 199), last}) {
        const QPoint picture = scroll * 2 + device;
        QCOMPARE(shown.pixel(device), codeOf(picture.x(), picture.y()));
    }
}

int main(int argc, char** argv) {
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    TestHighDensity test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_highdensity.moc"
