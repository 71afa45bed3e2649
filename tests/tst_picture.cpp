#include "core/error.h"
#include "files/exif.h"
#include "files/lodrexfileset.h"
#include "files/picturebufferpool.h"
#include "files/picturedecoder.h"
#include "sandbox.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QProcess>
#include <QtEndian>
#include <QtTest>
#include <future>

using namespace Lodrex;

using Lodrex::emptyDate;

class TestPicture : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void exifDateParse_data();
    void exifDateParse();
    void exifFromEachFormat_data();
    void exifFromEachFormat();
    void orientation_data();
    void orientation();
    void thumbnailGeometry_data();
    void thumbnailGeometry();
    void thumbnailPixels_data();
    void thumbnailPixels();
    void damagedPicture();
    void cacheHandOver();
    void lockedBusyFileset();
    void largePictures();
    void oversizedPictures_data();
    void oversizedPictures();
    void oversizedMetadata_data();
    void oversizedMetadata();
    void failedExifReadNotKept_data();
    void failedExifReadNotKept();
};

void TestPicture::exifDateParse_data() {
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<QDateTime>("date");
    const QDateTime christmas(QDate(2005, 12, 24), QTime(18, 30, 5));
    QTest::newRow("with terminating zero") << QByteArray("2005:12:24 18:30:05\0", 20) << christmas;
    QTest::newRow("exactly 19") << QByteArray("2005:12:24 18:30:05") << christmas;
    QTest::newRow("trailing text ignored") << QByteArray("2005:12:24 18:30:05.123") << christmas;
    QTest::newRow("blanks and colons") << QByteArray("    :  :     :  :  \0", 20) << emptyDate();
    QTest::newRow("too short") << QByteArray("2005:12:24 18:30") << emptyDate();
    QTest::newRow("hour 24") << QByteArray("2005:12:24 24:00:00") << emptyDate();
    QTest::newRow("month 13") << QByteArray("2005:13:24 18:30:05") << emptyDate();
    QTest::newRow("dashes") << QByteArray("2005-12-24 18:30:05") << emptyDate();
    QTest::newRow("one-digit day") << QByteArray("2005:12:4 18:30:05 ") << emptyDate();
}

void TestPicture::exifDateParse() {
    QFETCH(QByteArray, raw);
    QFETCH(QDateTime, date);
    QCOMPARE(Lodrex::parseExifDate(raw), date);
}

void TestPicture::exifFromEachFormat_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("pngChunk");
    QTest::newRow("jpeg") << "a.jpg" << false;
    QTest::newRow("tiff") << "a.tif" << false;
    QTest::newRow("png text chunk") << "a.png" << false;
    QTest::newRow("png eXIf chunk") << "a.png" << true;
}

void TestPicture::exifFromEachFormat() {
    QFETCH(QString, name);
    QFETCH(bool, pngChunk);
    SandboxDir box;
    const QString path = box.makePicture(name, {.size = QSize(40, 30)});
    if (pngChunk)
        writePngExifChunk(path, QString("2005:12:24 18:30:05"), 6);
    else
        writeExif(path, QString("2005:12:24 18:30:05"), 6);
    LodrexFileset set(path);
    QCOMPARE(set.EXIFDateTimeNoWait(), emptyDate()); // not read yet
    QCOMPARE(set.EXIFDateTime(), QDateTime(QDate(2005, 12, 24), QTime(18, 30, 5)));
    QCOMPARE(set.EXIFDateTimeNoWait(), set.EXIFDateTime());
    QCOMPARE(set.Picture().size(), QSize(30, 40));
}

void TestPicture::orientation_data() {
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("redCorner"); // where the stored top-left pixel ends up
    QTest::newRow("1 upright") << 1 << QSize(40, 30) << QPoint(0, 0);
    QTest::newRow("2 mirrored stays") << 2 << QSize(40, 30) << QPoint(0, 0);
    QTest::newRow("3 turned 180") << 3 << QSize(40, 30) << QPoint(39, 29);
    QTest::newRow("5 mirrored stays") << 5 << QSize(40, 30) << QPoint(0, 0);
    QTest::newRow("6 turned 90") << 6 << QSize(30, 40) << QPoint(29, 0);
    QTest::newRow("8 turned 270") << 8 << QSize(30, 40) << QPoint(0, 39);
    QTest::newRow("9 unknown") << 9 << QSize(40, 30) << QPoint(0, 0);
}

void TestPicture::orientation() {
    QFETCH(int, orientation);
    QFETCH(QSize, size);
    QFETCH(QPoint, redCorner);
    SandboxDir box;
    // A blue picture with a red top-left block shows where the picture was turned to.
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::blue);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            image.setPixel(x, y, qRgb(255, 0, 0));
    const QString path = box.file("o.png");
    QVERIFY(image.save(path));
    writeExif(path, std::nullopt, quint16(orientation));
    LodrexFileset set(path);
    const QImage picture = set.Picture();
    QCOMPARE(picture.size(), size);
    QCOMPARE(picture.format(), QImage::Format_ARGB32_Premultiplied);
    QCOMPARE(picture.pixel(redCorner), qRgb(255, 0, 0));
}

void TestPicture::thumbnailGeometry_data() {
    QTest::addColumn<QSize>("upright");
    QTest::addColumn<QRect>("drawn");
    QTest::newRow("4000x3000 turned upright") << QSize(3000, 4000) << QRect(12, 0, 72, 96);
    QTest::newRow("4000x3000") << QSize(4000, 3000) << QRect(0, 24, 96, 72);
    QTest::newRow("1600x1200 keeps full width") << QSize(1600, 1200) << QRect(0, 24, 96, 72);
    QTest::newRow("small: not enlarged") << QSize(40, 30) << QRect(28, 66, 40, 30);
    QTest::newRow("square") << QSize(500, 500) << QRect(0, 0, 96, 96);
    QTest::newRow("thin line") << QSize(10000, 10) << QRect(0, 96, 96, 0);
}

void TestPicture::thumbnailGeometry() {
    QFETCH(QSize, upright);
    QFETCH(QRect, drawn);
    QCOMPARE(LodrexFileset::ThumbnailGeometry(upright), drawn);
}

void TestPicture::thumbnailPixels_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("png") << "p.png";
    QTest::newRow("jpeg, scaled while decoding") << "p.jpg";
}

void TestPicture::thumbnailPixels() {
    QFETCH(QString, name);
    SandboxDir box;
    LodrexFileset set(box.makePicture(name, {.size = QSize(1600, 1200), .orientation = 6}));
    auto red = [](QRgb p) { return qAlpha(p) == 255 && qRed(p) > 240 && qGreen(p) < 16 && qBlue(p) < 16; };
    for (const bool cached : {false, true}) {
        if (cached)
            set.LoadPicture();
        const QImage t = set.Thumbnail();
        QCOMPARE(t.size(), QSize(96, 96));
        QCOMPARE(t.pixel(11, 50), qRgba(0, 0, 0, 0));
        QVERIFY(red(t.pixel(12, 0)));
        QVERIFY(red(t.pixel(83, 95)));
        QCOMPARE(t.pixel(84, 50), qRgba(0, 0, 0, 0));
        QCOMPARE(set.hasCachedPicture(), cached); // a thumbnail never takes or fills the cache
    }
}

void TestPicture::damagedPicture() {
    SandboxDir box;
    const QString path = box.writeFile("bad.jpg", QByteArray("\xFF\xD8\xFF\xE0 this is not a picture"));
    LodrexFileset set(path);
    const QImage t = set.Thumbnail();
    QCOMPARE(t.size(), QSize(96, 96));
    QVERIFY(t.allGray() && qAlpha(t.pixel(48, 48)) == 0 && qAlpha(t.pixel(0, 95)) == 0);
    QCOMPARE(set.EXIFDateTime(), emptyDate());
    try {
        set.Picture();
        QFAIL("a damaged picture must not decode");
    } catch (const LodrexError& e) {
        QVERIFY2(e.message().startsWith("Cannot load the picture bad.jpg: "), qPrintable(e.message()));
    }
    QVERIFY(!set.hasCachedPicture());

    LodrexFileset missing(box.file("gone.jpg"));
    QCOMPARE(qAlpha(missing.Thumbnail().pixel(48, 90)), 0);
    QVERIFY_THROWS_EXCEPTION(LodrexError, missing.LoadPicture());
}

void TestPicture::cacheHandOver() {
    SandboxDir box;
    LodrexFileset set(box.makePicture("p.jpg", {.size = QSize(40, 30)}));
    set.LoadPicture();
    QVERIFY(set.hasCachedPicture());
    const QImage first = set.Picture();
    QVERIFY(!set.hasCachedPicture());
    const QImage second = set.Picture(); // decodes again
    QCOMPARE(first.size(), second.size());
    QVERIFY(first.constBits() != second.constBits());
    set.LoadPicture();
    set.ReleasePicture();
    QVERIFY(!set.hasCachedPicture());

    // A buffer handed back is decoded into again, with the right pixels.
    PictureBufferPool pool;
    QImage released = set.Picture();
    const uchar* bits = released.constBits();
    pool.give(std::move(released));
    set.LoadPicture(&pool);
    const QImage reused = set.Picture();
    QCOMPARE(reused.constBits(), bits);
    QCOMPARE(reused.format(), QImage::Format_ARGB32_Premultiplied);
    QCOMPARE(reused, first);
    QCOMPARE(pool.count(), 0);
}

void TestPicture::lockedBusyFileset() {
    SandboxDir box;
    LodrexFileset set(box.makePicture("p.jpg", {.size = QSize(40, 30)}));
    ObjectLock held(set); // this thread may still use every accessor
    set.LoadPicture();
    QVERIFY(!set.Thumbnail().isNull());
    QVERIFY(!set.Picture().isNull());
}

void TestPicture::largePictures() {
    SandboxDir box;
    // Above Qt's default allocation limit (about 33 megapixels).
    QImage big(8000, 5000, QImage::Format_RGB32);
    big.fill(Qt::green);
    QVERIFY(big.save(box.file("big.jpg"), nullptr, 50));
    big = QImage();
    LodrexFileset set(box.file("big.jpg"));
    QCOMPARE(set.Picture().size(), QSize(8000, 5000));
}

namespace {
// A tiny picture whose header claims width x height: the frame header (JPEG) or the header chunk
// (PNG) is rewritten after saving a 16 x 16 picture.
QByteArray claimingSize(const char* format, bool progressive, quint16 width, quint16 height) {
    QImage small(16, 16, QImage::Format_RGB32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            small.setPixel(x, y, qRgb(x * 16, y * 16, (x * y) % 256));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    if (!writer.write(small))
        return {};
    QByteArray bytes = buffer.data();
    if (qstrcmp(format, "png") == 0) {
        qToBigEndian(quint32(width), bytes.data() + 16);
        qToBigEndian(quint32(height), bytes.data() + 20);
        qToBigEndian(crc32(bytes.mid(12, 17)), bytes.data() + 29);
        return bytes;
    }
    // Start of frame: marker, length (2), precision (1), height (2), width (2).
    const qsizetype frame = bytes.indexOf(progressive ? QByteArray("\xFF\xC2") : QByteArray("\xFF\xC0"));
    if (frame < 0)
        return {};
    qToBigEndian(height, bytes.data() + frame + 5);
    qToBigEndian(width, bytes.data() + frame + 7);
    return bytes;
}
} // namespace

// A small file whose header asks for more memory than any decode may take: the display refuses it
// with its message and the thumbnail is blank, both before the decoder starts (a progressive JPEG
// would otherwise take gigabytes and a minute, even for a thumbnail decoded at an eighth).
void TestPicture::oversizedPictures_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("png 60000 x 60000") << "huge.png" << claimingSize("png", false, 60000, 60000);
    QTest::newRow("progressive jpeg 65500 x 65500") << "huge.jpg" << claimingSize("jpeg", true, 65500, 65500);
    QTest::newRow("baseline jpeg 65500 x 65500") << "huge.jpg" << claimingSize("jpeg", false, 65500, 65500);
}

void TestPicture::oversizedPictures() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QVERIFY(!bytes.isEmpty());
    QVERIFY(bytes.size() < 2000);
    SandboxDir box;
    const QString path = box.writeFile(name, bytes);
    QCOMPARE(QImageReader(path).size().width(), name.endsWith(".png") ? 60000 : 65500);

    QImage blank(96, 96, QImage::Format_ARGB32_Premultiplied);
    blank.fill(Qt::transparent);
    QCOMPARE(LodrexFileset(path).Thumbnail(), blank);
    try {
        LodrexFileset(path).Picture();
        QFAIL("the picture is too large to decode");
    } catch (const LodrexError& e) {
        QCOMPARE(e.message(), "Not enough memory to load the picture " + name + ".");
        QCOMPARE(e.kind(), QString("OutOfMemoryException"));
    }
}

// A PNG whose text chunk declares a gigabyte (a damaged length): the decoder would take that much
// memory for the chunk before any pixel, for the header alone too. It is refused as damaged at the
// cost of a small picture, whichever way it is opened (date, picture, thumbnail); an honest text
// chunk changes nothing.
void TestPicture::oversizedMetadata_data() {
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<quint32>("declared"); // 0: the data's own length
    QTest::addColumn<bool>("filled");      // the file holds the declared length (zeros)
    QTest::addColumn<QString>("result");
    const QByteArray text = qCompress(QByteArray("a comment ").repeated(50)).mid(4);
    const QString damaged = "refused: Cannot load the picture a.png: a metadata chunk claims more than the file holds";
    QTest::newRow("zTXt declaring 1 GB")
        << QByteArray("zTXt") << QByteArray("Comment\0\0", 9) + text << 0x40000000u << false << damaged;
    QTest::newRow("iTXt declaring 1 GB") << QByteArray("iTXt") << QByteArray("Comment\0\1\0\0\0", 12) + text
                                         << 0x40000000u << false << damaged;
    QTest::newRow("tEXt of 65 MB")
        << QByteArray("tEXt") << QByteArray("Comment\0", 8) << 65u * 1024 * 1024 << true
        << "refused: Cannot load the picture a.png: a metadata chunk is larger than 64 MB";
    QTest::newRow("honest zTXt") << QByteArray("zTXt") << QByteArray("Comment\0\0", 9) + text << 0u << false
                                 << "picture 40x30";
}

void TestPicture::oversizedMetadata() {
    QFETCH(QByteArray, type);
    QFETCH(QByteArray, data);
    QFETCH(quint32, declared);
    QFETCH(bool, filled);
    QFETCH(QString, result);
    SandboxDir box;
    const QString path = box.makePicture("a.png");
    insertPngChunk(path, type, data, declared ? std::optional(declared) : std::nullopt);
    if (filled) {
        // The rest of the chunk as a hole in the file, which takes no room on the disk.
        QFile png(path);
        QVERIFY(png.open(QIODevice::ReadWrite));
        const qint64 dataStart = 8 + 25 + 8;
        const QByteArray after = png.readAll().mid(dataStart + data.size());
        QVERIFY(png.seek(dataStart + declared) && png.write(after) == after.size());
    }
    QProcess tool;
    tool.start(LODREX_PICTURE_TOOL, {"--peak", path});
    QVERIFY(tool.waitForFinished(60000));
    const QStringList lines = QString::fromLocal8Bit(tool.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QVERIFY2(lines[2].startsWith("peak ") && lines[2].endsWith(" KB"), qPrintable(lines[2]));
    const qint64 peakKB = lines[2].section(' ', 1, 1).toLongLong();
    // The process with Qt and exiv2 loaded holds some tens of megabytes; the chunk never adds its gigabyte.
    QVERIFY2(peakKB > 0 && peakKB < 200 * 1024, qPrintable(lines[2]));
    QCOMPARE(lines[1], result);
}

// A read of the EXIF data that fails because the picture was renamed away (by another program,
// between the listing and the read) is not kept as "no date": once the file is back, the date and
// the orientation are found.
void TestPicture::failedExifReadNotKept_data() {
    QTest::addColumn<bool>("thumbnail"); // the read comes from the thumbnail, else from the date
    QTest::newRow("date taken") << false;
    QTest::newRow("thumbnail") << true;
}

void TestPicture::failedExifReadNotKept() {
    QFETCH(bool, thumbnail);
    SandboxDir box;
    const QString path = box.makePicture("a.jpg", {.exifDate = QString("2005:12:24 18:30:05"), .orientation = 6});
    LodrexFileset set(path); // as listed
    QVERIFY(QFile::rename(path, box.file("away.jpg")));
    if (thumbnail)
        QCOMPARE(qAlpha(set.Thumbnail().pixel(48, 90)), 0);
    else
        QCOMPARE(set.EXIFDateTime(), emptyDate());
    QCOMPARE(set.EXIFDateTimeNoWait(), emptyDate());
    QVERIFY(QFile::rename(box.file("away.jpg"), path));
    QCOMPARE(set.EXIFDateTime(), QDateTime(QDate(2005, 12, 24), QTime(18, 30, 5)));
    QCOMPARE(set.Picture().size(), QSize(30, 40));
}

QTEST_GUILESS_MAIN(TestPicture)
#include "tst_picture.moc"
