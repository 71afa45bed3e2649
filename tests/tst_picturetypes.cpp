// The picture types beyond the eight classic ones: HEIC, HEIF and AVIF through libheif, WebP through
// Qt, camera RAWs from the preview they embed. Each is listed, shown upright, thumbnailed, dated and
// moved with its comment like a JPEG, and refused before decoding when its header claims too much.
#include "core/error.h"
#include "files/exif.h"
#include "files/filehelpers.h"
#include "files/lodrexdirectory.h"
#include "files/lodrexfileset.h"
#include "files/picturetypes.h"
#include "picturewriters.h"
#include "sandbox.h"
#include "scriptedquestions.h"
#include "view/picturepanel.h"
#include "view/picturepanelviewmenu.h"
#include "windowfixture.h"

#include <QFile>
#include <QLabel>
#include <QListView>
#include <QTreeView>
#include <QtTest>

using namespace Lodrex;

class TestPictureTypes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readLikeAnyPicture_data();
    void readLikeAnyPicture();
    void rawSensorSize();
    void oversizedRefused_data();
    void oversizedRefused();
    void desktopEntryNamesEveryType();
    void everyKindInTheWindow();
};

namespace {

const QString Taken = QStringLiteral("2021:06:01 12:34:56");
const QDateTime TakenDate(QDate(2021, 6, 1), QTime(12, 34, 56));

// Blue with a red block in its top-left quarter: where the block ends up tells how it was turned.
QImage marked(QSize size) {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    for (int y = 0; y < size.height() / 4; ++y)
        for (int x = 0; x < size.width() / 4; ++x)
            picture.setPixel(x, y, qRgb(255, 0, 0));
    return picture;
}

// Where a stored point is after turning a picture of the stored size clockwise.
QPoint turned(QPoint p, QSize stored, int degrees) {
    const int w = stored.width(), h = stored.height();
    switch (degrees) {
    case 90:
        return {h - 1 - p.y(), p.x()};
    case 180:
        return {w - 1 - p.x(), h - 1 - p.y()};
    case 270:
        return {p.y(), w - 1 - p.x()};
    }
    return p;
}

// Lossy codecs blur the colours a little.
bool reddish(QRgb p) {
    return qAlpha(p) == 255 && qRed(p) > 180 && qBlue(p) < 80;
}
bool bluish(QRgb p) {
    return qAlpha(p) == 255 && qBlue(p) > 180 && qRed(p) < 80;
}

} // namespace

void TestPictureTypes::readLikeAnyPicture_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("stored");
    QTest::addColumn<int>("exifOrientation"); // 0: none
    QTest::addColumn<int>("ownOrientation");  // HEIF's irot/imir, 0: none
    QTest::addColumn<int>("turn");            // what the picture shown is turned by
    const QSize small(40, 32), large(1600, 1200);
    // A phone writes its rotation both as the file's own transform and as EXIF orientation: turned once.
    for (const char* name : {"a.heic", "a.HEIF", "a.hif", "a.avif"})
        QTest::newRow(name) << name << small << 6 << 6 << 90;
    QTest::newRow("heic, the thumbnail it holds") << "a.heic" << large << 8 << 8 << 270;
    // The file's own transforms decide; its EXIF orientation alone turns nothing.
    QTest::newRow("heic, EXIF orientation only") << "a.heic" << small << 6 << 0 << 0;
    QTest::newRow("webp") << "a.webp" << small << 6 << 0 << 90;
    for (const char* name :
         {"a.dng", "a.CR2", "a.cr3", "a.nef", "a.arw", "a.orf", "a.rw2", "a.raf", "a.pef", "a.srw"})
        QTest::newRow(name) << name << small << 3 << 0 << 180;
    QTest::newRow("dng, thumbnail from its small preview") << "a.dng" << large << 6 << 0 << 90;
}

void TestPictureTypes::readLikeAnyPicture() {
    QFETCH(QString, name);
    QFETCH(QSize, stored);
    QFETCH(int, exifOrientation);
    QFETCH(int, ownOrientation);
    QFETCH(int, turn);
    SandboxDir box;
    SandboxDir::Picture picture{.exifDate = Taken, .pixels = marked(stored)};
    if (exifOrientation)
        picture.orientation = quint16(exifOrientation);
    if (ownOrientation)
        picture.ownOrientation = quint16(ownOrientation);
    const QString path = box.makePicture(name, picture);
    box.writeFile("a.txt", "a comment");
    box.writeFile("notes.xyz", "no picture");
    const QByteArray bytes = box.readFile(name);

    const QList<QFileInfo> listed = LodrexDirectory(box.path()).FileList();
    QCOMPARE(listed.size(), 1);
    QCOMPARE(listed.first().fileName(), name);

    const QSize upright = turn % 180 ? stored.transposed() : stored;
    const QPoint red = turned(QPoint(stored.width() / 8, stored.height() / 8), stored, turn);
    const QPoint blue = turned(QPoint(stored.width() * 3 / 4, stored.height() * 3 / 4), stored, turn);
    LodrexFileset set(path);
    QCOMPARE(set.EXIFDateTime(), TakenDate);
    const QImage shown = set.Picture();
    QCOMPARE(shown.size(), upright);
    QCOMPARE(shown.format(), QImage::Format_ARGB32_Premultiplied);
    QVERIFY2(reddish(shown.pixel(red)), qPrintable(QString::number(shown.pixel(red), 16)));
    QVERIFY(bluish(shown.pixel(blue)));

    // The thumbnail is turned and placed as the picture is, however it was made.
    const QRect where = LodrexFileset::ThumbnailGeometry(upright);
    auto inThumbnail = [&](QPoint p) {
        return where.topLeft() +
               QPoint(p.x() * where.width() / upright.width(), p.y() * where.height() / upright.height());
    };
    const QImage thumbnail = LodrexFileset(path).Thumbnail();
    QVERIFY(reddish(thumbnail.pixel(inThumbnail(red))));
    QVERIFY(bluish(thumbnail.pixel(inThumbnail(blue))));

    // Renamed with its comment file; the picture's bytes are never touched.
    ScriptedQuestions questions;
    const QString renamed = "Beach" + Extension(name);
    set.SetName(renamed, questions);
    QStringList expected{"Beach.txt", renamed, "notes.xyz"};
    expected.sort();
    QCOMPARE(box.entries(), expected);
    QCOMPARE(box.readFile("Beach.txt"), QByteArray("a comment"));
    QCOMPARE(box.readFile(renamed), bytes);
    QCOMPARE(questions.asked.size(), 0);
}

// A RAW is shown from its preview, but has the size of what its sensor recorded.
void TestPictureTypes::rawSensorSize() {
    SandboxDir box;
    LodrexFileset raw(box.makePicture("r.nef", {.size = QSize(60, 40), .sensor = QSize(6048, 4024)}));
    QCOMPARE(raw.Picture().size(), QSize(60, 40));
    QCOMPARE(raw.SensorSize(), std::optional<QSize>(QSize(6048, 4024)));
    // A size smaller than the preview is no sensor's.
    QCOMPARE(LodrexFileset(box.makePicture("s.dng", {.size = QSize(60, 40), .sensor = QSize(30, 20)}))
                 .SensorSize(),
             std::nullopt);
    QCOMPARE(LodrexFileset(box.makePicture("h.heic")).SensorSize(), std::nullopt);
}

// Headers that claim far more pixels than the decode limit allows, with a few bytes behind them: the
// display refuses them with its message and the thumbnail is blank, before any decoder starts.
void TestPictureTypes::oversizedRefused_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    const QImage small = marked({16, 16});
    SandboxDir box;
    for (const char* name : {"huge.heic", "huge.avif"}) {
        writeHeif(box.file(name), small);
        QTest::newRow(name) << name << heifClaimingSize(box.readFile(name), 30000, 30000)
                            << QString("Not enough memory to load the picture %1.").arg(name);
    }
    // Only its grid data claim the size: libheif is held to the size its boxes declare.
    writeHeif(box.file("grid.heic"), small, {.ownOrientation = 6});
    QTest::newRow("heic grid") << "grid.heic" << heifGridClaimingSize(box.readFile("grid.heic"), 60000, 60000)
                               << "Cannot load the picture grid.heic: Memory allocation error";
    // Qt's WebP reader measures the canvas against the same limit while it reads the header.
    QTest::newRow("animated webp") << "huge.webp" << webpClaimingCanvas(small, 60000, 60000)
                                   << "Cannot load the picture huge.webp: Unable to read image data";
    // Both its preview and its thumbnail claim the size: neither is decoded.
    QTest::newRow("dng") << "huge.dng" << dngClaimingSize(small, 65500, 65500)
                         << "Not enough memory to load the picture huge.dng.";
}

void TestPictureTypes::oversizedRefused() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    QVERIFY(bytes.size() < 20000);
    SandboxDir box;
    const QString path = box.writeFile(name, bytes);
    QImage blank(96, 96, QImage::Format_ARGB32_Premultiplied);
    blank.fill(Qt::transparent);
    QCOMPARE(LodrexFileset(path).Thumbnail(), blank);
    try {
        LodrexFileset(path).Picture();
        QFAIL("the picture is too large to decode");
    } catch (const LodrexError& e) {
        QVERIFY2(e.message().startsWith(message), qPrintable(e.message()));
    }
}

// The desktop offers Lodrex for every type it lists.
void TestPictureTypes::desktopEntryNamesEveryType() {
    QFile entry(QStringLiteral(LODREX_SOURCE_DIR "/packaging/lodrex.desktop"));
    QVERIFY(entry.open(QIODevice::ReadOnly));
    QStringList mimeTypes;
    for (const QByteArray& line : entry.readAll().split('\n'))
        if (line.startsWith("MimeType="))
            mimeTypes = QString::fromLatin1(line.mid(9)).split(';', Qt::SkipEmptyParts);
    for (const PictureType& type : PictureTypes)
        QVERIFY2(mimeTypes.contains(type.mimeType), type.mimeType.data());
}

// A folder as a phone and a camera leave it, in both views of the list: each picture is shown when
// clicked, upright, with its thumbnail and its date; a RAW says that its preview is shown and gives
// its sensor's size.
void TestPictureTypes::everyKindInTheWindow() {
    WindowFixture f;
    const QSize stored(160, 120);
    const QStringList names{"a.jpg", "b.heic", "c.avif", "d.webp", "e.dng"};
    for (const QString& name : names) {
        SandboxDir::Picture picture{
            .exifDate = Taken, .orientation = 6, .pixels = marked(stored), .sensor = QSize(4000, 3000)};
        if (name.endsWith("heic") || name.endsWith("avif"))
            picture.ownOrientation = 6;
        f.folder.makePicture(name, picture);
    }
    Form1* w = f.start(f.folder.path());
    QVERIFY(w);
    const auto& c = w->controls();
    w->waitForThumbnails();
    for (const bool details : {false, true}) {
        if (details)
            w->menus().DetailView->trigger();
        QAbstractItemView* view = details ? static_cast<QAbstractItemView*>(c.lbxPictures->detailsView())
                                          : c.lbxPictures->iconView();
        QCOMPARE(c.lbxPictures->count(), names.size());
        for (int row = 0; row < names.size(); ++row) {
            const PictureItemPtr item = c.lbxPictures->item(row);
            QCOMPARE(item->text, names[row]);
            const QModelIndex index = c.lbxPictures->model()->index(row, 0);
            view->scrollTo(index);
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
            QTRY_VERIFY2(w->currentItem() == item, qPrintable(names[row]));
            QCOMPARE(c.pnlPic->ImageSize(), stored.transposed());
            const QImage shown = c.pnlPic->Image();
            QVERIFY2(reddish(shown.pixel(stored.height() - 1 - stored.height() / 8, stored.width() / 8)),
                     qPrintable(names[row]));
            const bool raw = names[row].endsWith("dng");
            QCOMPARE(c.statusBarCurrentStatus->text(), raw ? names[row] + " (embedded preview)" : names[row]);
            QCOMPARE(c.statusBarImageWidth->text(), raw ? QString("3000") : QString::number(stored.height()));
            QCOMPARE(c.statusBarImageHeight->text(), raw ? QString("4000") : QString::number(stored.width()));
            QCOMPARE(item->dateText, FormatDateTime(TakenDate));
            // Upright in the thumbnail too: the red block at its top right.
            const QRect where = LodrexFileset::ThumbnailGeometry(stored.transposed());
            QVERIFY2(reddish(item->thumbnail.pixel(where.right() - 4, where.top() + 4)),
                     qPrintable(names[row]));
        }
    }
    // A turn in the window turns the sensor's size with the picture.
    QCOMPARE(w->currentItem()->text, QString("e.dng"));
    w->menus().ImageMenu->RotateRight->trigger();
    QCOMPARE(c.statusBarImageWidth->text(), QString("4000"));
    QCOMPARE(c.statusBarImageHeight->text(), QString("3000"));
}

QTEST_MAIN(TestPictureTypes)
#include "tst_picturetypes.moc"
