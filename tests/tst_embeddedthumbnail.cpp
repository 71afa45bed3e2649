// Thumbnails from the copy of the picture a camera keeps in its EXIF data: used, cut free of its
// bars and turned as the picture is, when it can be trusted; refused when it shows another picture,
// is too small, comes without the size tags or is damaged; and written to the shared cache only
// when the entry is as good as one a decode makes.
#include "files/lodrexfileset.h"
#include "files/thumbnailcache.h"
#include "sandbox.h"

#include <QFile>
#include <QPainter>
#include <QtEndian>
#include <QtTest>
#include <fcntl.h>
#include <sys/stat.h>

using namespace Lodrex;

class TestEmbeddedThumbnail : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void trustedOrDecoded_data();
    void trustedOrDecoded();

private:
    std::unique_ptr<QTemporaryDir> cacheHome;
};

namespace {

constexpr qint64 Past = 1600000000; // settled, as a camera's pictures are: the cache takes entries

// One colour above the other, as stored.
QImage halves(QSize size, QColor top, QColor bottom) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(top);
    QPainter(&image).fillRect(0, size.height() / 2, size.width(), size.height() - size.height() / 2, bottom);
    return image;
}

bool near(QRgb p, QColor c) {
    return qAlpha(p) == 255 && std::abs(qRed(p) - c.red()) < 100 && std::abs(qGreen(p) - c.green()) < 100 &&
           std::abs(qBlue(p) - c.blue()) < 100;
}

// The thumbnail's own bytes inside the file, changed as a damaged file has them.
void damageThumbnail(QByteArray& file, const QByteArray& thumbnail, const QString& how) {
    const qsizetype at = file.indexOf(thumbnail);
    QVERIFY(at > 0);
    if (how == "not a JPEG") {
        file.replace(at, thumbnail.size(), QByteArray(thumbnail.size(), 'x'));
    } else if (how == "offset past the file") {
        // IFD1's JPEGInterchangeFormat entry (tag 0x0201, LONG, count 1), little-endian.
        const qsizetype entry = file.indexOf(QByteArray("\x01\x02\x04\x00\x01\x00\x00\x00", 8));
        QVERIFY(entry > 0);
        qToLittleEndian(quint32(0x7ffffff0), file.data() + entry + 8);
    } else if (how == "declaring 65500 x 65500") {
        const qsizetype frame = file.indexOf(QByteArray("\xFF\xC0", 2), at);
        QVERIFY(frame > at && frame < at + thumbnail.size());
        qToBigEndian(quint16(65500), file.data() + frame + 5);
        qToBigEndian(quint16(65500), file.data() + frame + 7);
    }
}

} // namespace

void TestEmbeddedThumbnail::init() {
    cacheHome = std::make_unique<QTemporaryDir>();
    qputenv("XDG_CACHE_HOME", cacheHome->path().toLocal8Bit());
}

void TestEmbeddedThumbnail::cleanup() {
    cacheHome.reset();
}

// The picture is red above blue; its EXIF thumbnail shows green above yellow, so the result tells
// where its pixels came from.
void TestEmbeddedThumbnail::trustedOrDecoded_data() {
    QTest::addColumn<QSize>("stored");    // the picture as its header declares it
    QTest::addColumn<int>("orientation"); // 0: no tag
    QTest::addColumn<QSize>("shown");     // the shape of the picture the thumbnail shows
    QTest::addColumn<QSize>("box");       // the thumbnail's size; bars fill what the picture leaves
    QTest::addColumn<QString>("tags");    // PixelXDimension and PixelYDimension
    QTest::addColumn<QString>("damage");
    QTest::addColumn<bool>("used");
    QTest::addColumn<bool>("entry"); // a shared cache entry written from the thumbnail
    const QSize wide(1200, 800), fourThree(1200, 900), square(900, 900), camera(160, 120);
    QTest::newRow("160 x 120 with bars above and below a 3:2 picture")
        << wide << 0 << wide << camera << "as stored"
        << "" << true << true;
    QTest::newRow("turned by orientation 6") << wide << 6 << wide << camera << "as stored"
                                             << "" << true << true;
    QTest::newRow("4:3, no bars") << fourThree << 0 << fourThree << camera << "as stored"
                                  << "" << true << true;
    QTest::newRow("a square's 120 x 120: used, but short of the cache's 128")
        << square << 0 << square << camera << "as stored"
        << "" << true << false;
    QTest::newRow("too small: 64 x 48") << fourThree << 0 << fourThree << QSize(64, 48) << "as stored"
                                        << "" << false << false;
    QTest::newRow("another picture of another shape: cropped, thumbnail left as it was")
        << square << 0 << QSize(1350, 900) << camera << "as stored"
        << "" << false << false;
    QTest::newRow("size tags missing") << wide << 0 << wide << camera << "missing"
                                       << "" << false << false;
    QTest::newRow("size tags of the picture before it was resized")
        << wide << 0 << wide << camera << "twice the size"
        << "" << false << false;
    QTest::newRow("size tags turned") << wide << 6 << wide << camera << "transposed"
                                      << "" << false << false;
    for (const char* damage : {"not a JPEG", "offset past the file", "declaring 65500 x 65500"})
        QTest::newRow(qPrintable(QString("damaged: ") + damage))
            << wide << 0 << wide << camera << "as stored" << damage << false << false;
}

void TestEmbeddedThumbnail::trustedOrDecoded() {
    QFETCH(QSize, stored);
    QFETCH(int, orientation);
    QFETCH(QSize, shown);
    QFETCH(QSize, box);
    QFETCH(QString, tags);
    QFETCH(QString, damage);
    QFETCH(bool, used);
    QFETCH(bool, entry);
    SandboxDir sandbox;
    const QString path = sandbox.file("p.jpg");
    QVERIFY(halves(stored, Qt::red, Qt::blue).save(path, "JPEG", 90));
    const QByteArray thumbnail = cameraThumbnail(halves(shown, Qt::green, Qt::yellow), box);
    CameraExif exif{.thumbnail = thumbnail};
    if (orientation)
        exif.orientation = quint16(orientation);
    if (tags == "as stored")
        exif.pixelDimensions = stored;
    else if (tags == "twice the size")
        exif.pixelDimensions = stored * 2;
    else if (tags == "transposed")
        exif.pixelDimensions = stored.transposed();
    writeExif(path, exif);
    if (!damage.isEmpty()) {
        QByteArray bytes = sandbox.readFile("p.jpg");
        damageThumbnail(bytes, thumbnail, damage);
        sandbox.writeFile("p.jpg", bytes);
    }
    const timespec times[2] = {{Past, 0}, {Past, 0}};
    QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0);

    const QImage t = LodrexFileset(path).Thumbnail();
    // Placed by the picture's own size, however it was made.
    const QSize upright = orientation == 6 ? stored.transposed() : stored;
    const QRect where = LodrexFileset::ThumbnailGeometry(upright);
    if (where.top() > 0)
        QCOMPARE(qAlpha(t.pixel(where.center().x(), where.top() - 1)), 0);
    if (where.left() > 0)
        QCOMPARE(qAlpha(t.pixel(where.left() - 1, where.center().y())), 0);
    // Every edge shows the picture, not a bar. Upright, what is stored above is on top, or on the
    // right when turned a quarter clockwise.
    const QColor above = used ? QColor(Qt::green) : QColor(Qt::red);
    const QColor below = used ? QColor(Qt::yellow) : QColor(Qt::blue);
    const bool turned = orientation == 6;
    const QColor first = turned ? below : above; // top or left
    const QColor last = turned ? above : below;  // bottom or right
    const int x1 = where.left() + where.width() / 4, x3 = where.right() - where.width() / 4;
    const int y1 = where.top() + where.height() / 4, y3 = where.bottom() - where.height() / 4;
    const QList<std::pair<QPoint, QColor>> probes =
        turned ? QList<std::pair<QPoint, QColor>>{{{where.left(), y1}, first},
                                                  {{where.right(), y3}, last},
                                                  {{x1, where.top()}, first},
                                                  {{x3, where.bottom()}, last}}
               : QList<std::pair<QPoint, QColor>>{{{x1, where.top()}, first},
                                                  {{x3, where.bottom()}, last},
                                                  {{where.left(), y1}, first},
                                                  {{where.right(), y3}, last}};
    for (const auto& [at, colour] : probes) {
        const QRgb p = t.pixel(at);
        QVERIFY2(near(p, colour), qPrintable(QString("(%1, %2) is %3, not %4")
                                                 .arg(at.x())
                                                 .arg(at.y())
                                                 .arg(QColor(p).name(), colour.name())));
    }

    const QString entryPath =
        ThumbnailCache::root() + "/normal/" + ThumbnailCache::entryName(ThumbnailCache::fileUri(path));
    if (!used) {
        // Decoded: the entry is the decode's, as before.
        QVERIFY(near(QImage(entryPath).pixel(0, 0), first));
        return;
    }
    QCOMPARE(QFileInfo::exists(entryPath), entry);
    if (entry) {
        const QImage written(entryPath);
        QCOMPARE(written.size(), ThumbnailCache::normalSize(upright));
        QVERIFY(near(written.pixel(0, 0), first));
        // The second opening, from the entry, looks as the first did.
        QCOMPARE(LodrexFileset(path).Thumbnail(), t);
    }
}

QTEST_GUILESS_MAIN(TestEmbeddedThumbnail)
#include "tst_embeddedthumbnail.moc"
