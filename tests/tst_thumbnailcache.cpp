// The desktop's shared thumbnail cache: names, reading valid entries only, writing entries the
// file managers accept, and failures that change nothing.
#include "faults.h"
#include "files/lodrexfileset.h"
#include "files/thumbnailcache.h"
#include "sandbox.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QtTest>
#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>

using namespace Lodrex;
namespace Cache = Lodrex::ThumbnailCache;

class TestThumbnailCache : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void uriAndName_data();
    void uriAndName();
    void readOnlyValidEntries_data();
    void readOnlyValidEntries();
    void writtenEntry();
    void largeEntryForDenseScreen();
    void concurrentStores();
    void noEntry_data();
    void noEntry();
    void failedWriteIsSilent_data();
    void failedWriteIsSilent();
    void cachedPlacedAsDecoded_data();
    void cachedPlacedAsDecoded();

private:
    std::unique_ptr<QTemporaryDir> cacheHome;
    QString normalFolder() const { return Cache::root() + "/normal"; }
};

namespace {

constexpr qint64 Past = 1600000000; // 2020-09-13: settled, as a camera's pictures are

void setMTime(const QString& path, qint64 secs) {
    const timespec times[2] = {{secs, 0}, {secs, 0}};
    QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0);
}

// A picture whose halves differ, so that a turn shows: red above, blue below, as stored.
QString makeHalves(SandboxDir& box, const QString& name, QSize size,
                   std::optional<quint16> orientation = {}) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::red);
    QPainter(&image).fillRect(0, size.height() / 2, size.width(), size.height() - size.height() / 2,
                              Qt::blue);
    const QString path = box.file(name);
    image.save(path, nullptr, 95);
    if (orientation)
        writeExif(path, std::nullopt, orientation);
    setMTime(path, Past);
    return path;
}

// A smooth picture whose every pixel differs from its neighbours a little: placement errors show.
QString makeGradient(SandboxDir& box, const QString& name, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(255 * x / size.width(), 255 * y / size.height(), 128));
    const QString path = box.file(name);
    image.save(path, nullptr, 95);
    setMTime(path, Past);
    return path;
}

QString entryPath(const QString& folder, const QString& picture) {
    return Cache::root() + "/" + folder + "/" + Cache::entryName(Cache::fileUri(picture));
}

void writeEntry(const QString& path, QImage image, const QMap<QString, QString>& keys) {
    QDir().mkpath(QFileInfo(path).path());
    for (auto it = keys.begin(); it != keys.end(); ++it)
        image.setText(it.key(), it.value());
    QVERIFY(image.save(path, "png"));
}

bool isRed(QRgb p) {
    return qAlpha(p) == 255 && qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60;
}
bool isBlue(QRgb p) {
    return qAlpha(p) == 255 && qBlue(p) > 200 && qRed(p) < 60 && qGreen(p) < 60;
}
bool isGreen(QRgb p) {
    return qAlpha(p) == 255 && qGreen(p) > 200 && qRed(p) < 60 && qBlue(p) < 60;
}

int mode(const QString& path) {
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden);
}

} // namespace

void TestThumbnailCache::init() {
    cacheHome = std::make_unique<QTemporaryDir>();
    qputenv("XDG_CACHE_HOME", cacheHome->path().toLocal8Bit());
}

void TestThumbnailCache::cleanup() {
    cacheHome.reset();
}

void TestThumbnailCache::uriAndName_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("uri");
    QTest::addColumn<QString>("name"); // printf '%s' URI | md5sum
    QTest::newRow("the standard's own example")
        << "/home/jens/photos/me.png" << QByteArray("file:///home/jens/photos/me.png")
        << "c6ee772d9e49320e97ec29a7eb5b1697.png";
    QTest::newRow("blank") << "/tmp/a b.jpg" << QByteArray("file:///tmp/a%20b.jpg")
                           << "45f1b47640b52dc5428fd58ac89fec15.png";
    QTest::newRow("non-ASCII as UTF-8 bytes") << "/tmp/été.jpg" << QByteArray("file:///tmp/%C3%A9t%C3%A9.jpg")
                                              << "d8fd6990278c8f80e9de064865ae11a6.png";
    // ; [ ] are escaped as GLib escapes them; sub-delimiters and : @ stay.
    QTest::newRow("reserved characters")
        << "/tmp/x;[1]#%&'()+,=@~$!*:.jpg" << QByteArray("file:///tmp/x%3B%5B1%5D%23%25&'()+,=@~$!*:.jpg")
        << "0a82c3ad3691e89290308948a3cbc6d3.png";
    QTest::newRow("dots resolved") << "/tmp/./sub/../a.jpg" << QByteArray("file:///tmp/a.jpg")
                                   << "fd3d4bbf23a83793d4c47b368af0416e.png";
}

void TestThumbnailCache::uriAndName() {
    QFETCH(QString, path);
    QFETCH(QByteArray, uri);
    QFETCH(QString, name);
    QCOMPARE(Cache::fileUri(path), uri);
    QCOMPARE(Cache::entryName(uri), name);
}

void TestThumbnailCache::readOnlyValidEntries_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("tamper");
    QTest::addColumn<bool>("used");
    QTest::newRow("valid") << "normal"
                           << "" << true;
    QTest::newRow("valid, large, scaled down") << "large"
                                               << "" << true;
    QTest::newRow("other URI") << "normal"
                               << "uri" << false;
    QTest::newRow("older MTime") << "normal"
                                 << "mtime" << false;
    QTest::newRow("other size") << "normal"
                                << "size" << false;
    QTest::newRow("damaged PNG") << "normal"
                                 << "damaged" << false;
    QTest::newRow("turned the other way") << "normal"
                                          << "transposed" << false;
    QTest::newRow("smaller than drawn") << "normal"
                                        << "small" << false;
}

// The cached entry is green; the picture itself red above and blue below.
void TestThumbnailCache::readOnlyValidEntries() {
    QFETCH(QString, folder);
    QFETCH(QString, tamper);
    QFETCH(bool, used);
    SandboxDir box;
    const QString picture = makeHalves(box, "p.jpg", QSize(400, 300));
    const int side = folder == "large" ? 256 : 128;
    QSize size(side, side * 3 / 4);
    if (tamper == "transposed")
        size.transpose();
    if (tamper == "small")
        size = QSize(48, 36);
    QImage green(size, QImage::Format_RGB32);
    green.fill(Qt::green);
    const QString entry = entryPath(folder, picture);
    writeEntry(
        entry, green,
        {{"Thumb::URI", tamper == "uri" ? "file:///elsewhere/p.jpg" : QString(Cache::fileUri(picture))},
         {"Thumb::MTime", QString::number(tamper == "mtime" ? Past - 1 : Past)},
         {"Thumb::Size", QString::number(QFileInfo(picture).size() + (tamper == "size" ? 1 : 0))}});
    if (tamper == "damaged") {
        QFile f(entry);
        QVERIFY(f.open(QIODevice::ReadWrite));
        f.resize(f.size() / 2);
    }

    const QImage t = LodrexFileset(picture).Thumbnail();
    QCOMPARE(qAlpha(t.pixel(48, 23)), 0); // 96 x 72 on the bottom edge
    if (used) {
        QVERIFY(isGreen(t.pixel(48, 24)) && isGreen(t.pixel(0, 95)) && isGreen(t.pixel(95, 95)));
        return;
    }
    QVERIFY(isRed(t.pixel(48, 26)));
    QVERIFY(isBlue(t.pixel(48, 93)));
    // Decoded instead, and the normal entry made anew for this very file.
    QImageReader reader(entryPath("normal", picture));
    const QImage written = reader.read();
    QCOMPARE(written.size(), QSize(128, 96));
    QCOMPARE(written.text("Thumb::URI").toUtf8(), Cache::fileUri(picture));
    QCOMPARE(written.text("Thumb::MTime"), QString::number(Past));
}

void TestThumbnailCache::writtenEntry() {
    // Folders that do not exist yet are made 0700, all the way down.
    qputenv("XDG_CACHE_HOME", (cacheHome->path() + "/home/.cache").toLocal8Bit());
    SandboxDir box;
    // Turned a quarter clockwise: stored red above, blue below; upright blue left, red right.
    const QString picture = makeHalves(box, "turned.jpg", QSize(800, 600), 6);
    const QImage t = LodrexFileset(picture).Thumbnail();
    QVERIFY(isBlue(t.pixel(14, 50)) && isRed(t.pixel(81, 50)));

    const QString entry = entryPath("normal", picture);
    QCOMPARE(filesIn(normalFolder()), QStringList{QFileInfo(entry).fileName()}); // no temporary left
    QCOMPARE(mode(entry), 0600);
    for (const QString& folder :
         {cacheHome->path() + "/home", cacheHome->path() + "/home/.cache", Cache::root(), normalFolder()})
        QCOMPARE(mode(folder), 0700);

    const QImage written(entry);
    QCOMPARE(written.size(), QSize(96, 128)); // upright, 128 px on the long side
    QVERIFY(isBlue(written.pixel(10, 64)) && isRed(written.pixel(85, 64)));
    QCOMPARE(written.text("Thumb::URI").toUtf8(), Cache::fileUri(picture));
    QCOMPARE(written.text("Thumb::MTime"), QString::number(Past));
    QCOMPARE(written.text("Thumb::Size"), QString::number(QFileInfo(picture).size()));
    QCOMPARE(written.text("Software"), QString("Lodrex"));

    // Changed by another program: a new thumbnail, and the entry follows.
    QImage green(800, 600, QImage::Format_RGB32);
    green.fill(Qt::green);
    QVERIFY(green.save(picture));
    setMTime(picture, Past + 60);
    QVERIFY(isGreen(LodrexFileset(picture).Thumbnail().pixel(48, 50)));
    const QImage rewritten(entry);
    QCOMPARE(rewritten.text("Thumb::MTime"), QString::number(Past + 60));
    QCOMPARE(rewritten.size(), QSize(128, 96)); // no EXIF now: as stored
    QVERIFY(isGreen(rewritten.pixel(64, 48)));
}

// A thumbnail drawn at 192 device pixels (a 2x screen) needs more than a 128 px entry: it is made
// from a large/ entry, written when missing, and read back the next time instead of a decode.
void TestThumbnailCache::largeEntryForDenseScreen() {
    SandboxDir box;
    const QString picture = makeHalves(box, "wide.jpg", QSize(900, 600));
    const QImage made = LodrexFileset(picture).Thumbnail(192);
    QCOMPARE(made.size(), QSize(192, 192));
    const QImage entry(entryPath("large", picture));
    QCOMPARE(entry.size(), QSize(256, 171));
    QVERIFY(!QFileInfo::exists(entryPath("normal", picture)));
    // A green entry of the same key shows that the next thumbnail comes from it.
    QImage green(entry.size(), QImage::Format_RGB32);
    green.fill(Qt::green);
    writeEntry(entryPath("large", picture), green,
               {{"Thumb::URI", entry.text("Thumb::URI")}, {"Thumb::MTime", entry.text("Thumb::MTime")}});
    const QImage again = LodrexFileset(picture).Thumbnail(192);
    QVERIFY(isGreen(again.pixel(96, 190)) && qAlpha(again.pixel(96, 60)) == 0);
    // An ordinary screen still reads and writes normal/: the large entry is not enlarged from, but
    // it covers 96 px, so it serves.
    QVERIFY(isGreen(LodrexFileset(picture).Thumbnail().pixel(48, 94)));
}

// Workers storing entries at once, the same one among them: every entry whole, no temporary left.
void TestThumbnailCache::concurrentStores() {
    SandboxDir box;
    const QString picture = makeHalves(box, "p.jpg", QSize(400, 300));
    const Cache::Original original = *Cache::describe(picture);
    QImage entry(128, 96, QImage::Format_RGB32);
    entry.fill(Qt::blue);
    std::vector<std::thread> workers;
    std::atomic<int> stored = 0;
    for (int t = 0; t < 4; ++t)
        workers.emplace_back([&] {
            for (int i = 0; i < 25; ++i)
                stored += Cache::store(original, entry) ? 1 : 0;
        });
    for (std::thread& worker : workers)
        worker.join();
    QCOMPARE(stored.load(), 100);
    QCOMPARE(filesIn(normalFolder()), QStringList{QFileInfo(entryPath("normal", picture)).fileName()});
    QCOMPARE(QImage(entryPath("normal", picture)).convertToFormat(QImage::Format_RGB32), entry);
}

void TestThumbnailCache::noEntry_data() {
    QTest::addColumn<QString>("why");
    QTest::newRow("picture inside the cache folder") << "inside";
    QTest::newRow("changed in this very second") << "recent";
    QTest::newRow("mirrored orientation") << "mirrored";
}

void TestThumbnailCache::noEntry() {
    QFETCH(QString, why);
    if (why == "inside")
        QVERIFY(QDir().mkpath(Cache::root() + "/large"));
    SandboxDir box(why == "inside" ? Cache::root() + "/large" : QString());
    const QString picture = makeHalves(box, "p.jpg", QSize(400, 300),
                                       why == "mirrored" ? std::optional<quint16>(2) : std::nullopt);
    if (why == "recent")
        setMTime(picture, QDateTime::currentSecsSinceEpoch());
    const QImage t = LodrexFileset(picture).Thumbnail();
    QVERIFY(isRed(t.pixel(48, 26)) && isBlue(t.pixel(48, 93)));
    QVERIFY(filesIn(normalFolder()).isEmpty());
}

void TestThumbnailCache::failedWriteIsSilent_data() {
    QTest::addColumn<QString>("fault");
    QTest::newRow("cache home under a file") << "file";
    QTest::newRow("read-only file system") << "readonly";
    QTest::newRow("disk full") << "full";
}

void TestThumbnailCache::failedWriteIsSilent() {
    QFETCH(QString, fault);
    SandboxDir box;
    const QString picture = makeGradient(box, "p.jpg", QSize(640, 480));
    const QImage expected = LodrexFileset(picture).Thumbnail(); // with a working cache
    QVERIFY(QFileInfo::exists(entryPath("normal", picture)));

    std::unique_ptr<TmpfsMount> mount;
    if (fault == "file") {
        qputenv("XDG_CACHE_HOME", (box.writeFile("plain", "x") + "/cache").toLocal8Bit());
    } else {
        mount = std::make_unique<TmpfsMount>(QStringLiteral("256k"));
        if (!mount->ok())
            QSKIP(qPrintable(mount->whyNot()));
        qputenv("XDG_CACHE_HOME", mount->path().toLocal8Bit());
        QVERIFY(QDir().mkpath(normalFolder()));
        if (fault == "readonly")
            QVERIFY(mount->remountReadOnly());
        else
            mount->fill();
    }
    LodrexFileset set(picture);
    QCOMPARE(set.Thumbnail(), expected);
    if (mount)
        QVERIFY(filesIn(normalFolder()).isEmpty()); // no half-written entry, no temporary
}

void TestThumbnailCache::cachedPlacedAsDecoded_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::newRow("landscape") << "land.jpg" << QSize(800, 600);
    QTest::newRow("portrait") << "port.jpg" << QSize(600, 800);
    QTest::newRow("rounding of a long side") << "long.jpg" << QSize(1000, 333);
    QTest::newRow("small, not enlarged") << "small.jpg" << QSize(40, 30);
    QTest::newRow("between both sizes") << "mid.png" << QSize(120, 100);
    QTest::newRow("png") << "p.png" << QSize(500, 310);
}

// The second opening reads the entry the first wrote, without decoding: with the picture's pixels
// wiped (header, size and time kept) it still gives the first thumbnail exactly, and both match
// the whole picture drawn smoothly into its place.
void TestThumbnailCache::cachedPlacedAsDecoded() {
    QFETCH(QString, name);
    QFETCH(QSize, size);
    SandboxDir box;
    const QString picture = makeGradient(box, name, size);
    const QImage whole(picture);
    const QImage first = LodrexFileset(picture).Thumbnail();

    QImage reference(96, 96, QImage::Format_ARGB32_Premultiplied);
    reference.fill(Qt::transparent);
    const QRect where = LodrexFileset::ThumbnailGeometry(size);
    QPainter(&reference)
        .drawImage(where.topLeft(),
                   whole.scaled(where.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    int worst = 0;
    for (int y = 0; y < 96; ++y) {
        for (int x = 0; x < 96; ++x) {
            const QRgb a = first.pixel(x, y), b = reference.pixel(x, y);
            QCOMPARE(qAlpha(a), qAlpha(b)); // the same place, to the pixel
            worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b))});
        }
    }
    QVERIFY2(worst <= 8, qPrintable(QString("colours differ by up to %1").arg(worst)));

    QFile file(picture);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // The compressed pixels: after the PNG's IDAT tag and length field, after the JPEG's scan header.
    qsizetype pixels = bytes.indexOf("IDAT") + 8;
    if (!name.endsWith(".png")) {
        const qsizetype scan = bytes.indexOf("\xFF\xDA");
        pixels = scan + 2 + (uchar(bytes[scan + 2]) << 8 | uchar(bytes[scan + 3]));
    }
    QVERIFY(pixels > 8 && pixels < bytes.size());
    QVERIFY(file.seek(pixels));
    QVERIFY(file.write(QByteArray(bytes.size() - pixels, '\0')) > 0);
    file.close();
    setMTime(picture, Past);
    QVERIFY(QImage(picture) != whole);

    QCOMPARE(LodrexFileset(picture).Thumbnail(), first);
}

QTEST_GUILESS_MAIN(TestThumbnailCache)
#include "tst_thumbnailcache.moc"
