// The thumbnail chain over a folder of 12-megapixel JPEGs in the real main window (offscreen), in one
// run: decoding only (no shared cache), the first opening (decoding and filling the shared thumbnail
// cache) and the second opening (reading it). Also what one thumbnail costs each way, and what
// storing one costs. Then camera-style JPEGs, with the EXIF thumbnail cameras store and without it,
// against vipsthumbnail on the same files. A timed harness: it prints a table.
#include "app/form1.h"
#include "app/pictureloader.h"
#include "benchsupport.h"
#include "core/questions.h"
#include "files/lodrexdirectory.h"
#include "files/lodrexfileset.h"
#include "files/thumbnailcache.h"
#include "files/workerpool.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

using namespace Lodrex;

namespace {

class Answers : public Questions {
public:
    Answer ask(const MessageQuestion&) override { return Answer::Ok; }
    QString choosePath(const FileQuestion&) override { return {}; }
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void row(const char* what, double ms, const char* note = "") {
    std::printf("%-58s %9.1f ms  %s\n", what, ms, note);
}

// From the folder's opening to its last thumbnail, in the thumbnails view of a fresh window; with
// the chain's own number of workers unless told.
double chain(Answers& answers, const QString& folder, int workers = 0) {
    Lodrex::Form1 w(answers, QString());
    if (workers > 0)
        w.thumbnails().setWorkerLimit(workers);
    w.resize(1280, 900);
    w.show();
    if (!QTest::qWaitForWindowExposed(&w))
        std::fputs("the window did not show\n", stderr);
    w.OnLoad();
    const double ms = Bench::timeMs([&] {
        w.LoadDirectory(std::make_shared<LodrexDirectory>(folder));
        w.thumbnails().waitForThumbnails();
    });
    w.loader().wait();
    w.close();
    return ms;
}

std::vector<double> eachThumbnail(const QDir& photos) {
    std::vector<double> each;
    for (const QString& name : photos.entryList({QStringLiteral("*.jpg")})) {
        LodrexFileset set(photos.filePath(name));
        each.push_back(Bench::timeMs([&] { set.Thumbnail(); }));
    }
    return each;
}

QStringList photosIn(const QDir& photos) {
    QStringList paths;
    for (const QString& name : photos.entryList({QStringLiteral("*.jpg")}))
        paths << photos.filePath(name);
    return paths;
}

// Taken an hour ago, as a camera's pictures are: a picture changed in the current second gets no
// cache entry.
void takenAnHourAgo(const QDir& photos) {
    const qint64 hourAgo = QDateTime::currentSecsSinceEpoch() - 3600;
    const timespec times[2] = {{hourAgo, 0}, {hourAgo, 0}};
    for (const QString& path : photosIn(photos))
        ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
}

int entriesInCache() {
    return int(QDir(ThumbnailCache::root() + QStringLiteral("/normal")).entryList(QDir::Files).size());
}

// A shared cache of its own, empty.
std::unique_ptr<QTemporaryDir> freshCache() {
    auto cache = std::make_unique<QTemporaryDir>();
    qputenv("XDG_CACHE_HOME", cache->path().toLocal8Bit());
    return cache;
}

int chainWorkers() {
    return backgroundPool()->maxThreadCount();
}

double loadAverage() {
    double load = -1;
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &load) != 1)
            load = -1;
        std::fclose(f);
    }
    return load;
}

} // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 120;

    QTemporaryDir dir;
    const QString first = Bench::makePhotoFolder(dir.path(), count);
    const QDir photos = QFileInfo(first).dir();
    takenAnHourAgo(photos);
    // As a camera writes them: 3:2, 12 megapixels, with EXIF data; with the 160 x 120 thumbnail
    // cameras store, and the same pictures without it.
    const QSize camera(4240, 2832);
    const QDir withThumbnails = QFileInfo(Bench::makePhotoFolder(dir.path(), count, QStringLiteral("camera"),
                                                                 camera, Bench::Exif::CameraWithThumbnail))
                                    .dir();
    const QDir withoutThumbnails =
        QFileInfo(
            Bench::makePhotoFolder(dir.path(), count, QStringLiteral("plain"), camera, Bench::Exif::Camera))
            .dir();
    takenAnHourAgo(withThumbnails);
    takenAnHourAgo(withoutThumbnails);
    const QByteArray jpeg = Bench::readFile(first);
    std::printf("Each %.1f MB; load average %.2f\n\n", jpeg.size() / 1048576.0, loadAverage());

    std::vector<unsigned char> buffer;
    std::vector<double> eighth;
    for (int i = 0; i < 8; ++i)
        eighth.push_back(Bench::timeMs([&] { Bench::libjpegDecode(jpeg, buffer, 8); }));
    row("libjpeg-turbo 1/8-scale decode (thumbnail floor)", median(eighth));

    Answers answers;
    Bench::thumbnailCacheOff(config.path());
    const double decodedOnly = chain(answers, photos.path());
    const std::vector<double> decodedEach = eachThumbnail(photos);

    auto cache = freshCache();
    const double firstOpening = chain(answers, photos.path());
    const int entries = entriesInCache();
    const double secondOpening = chain(answers, photos.path());
    const std::vector<double> cachedEach = eachThumbnail(photos);

    // Storing alone: encoding a 128 x 96 PNG and writing it atomically.
    const QImage normal = LodrexFileset(first).Thumbnail().scaled(128, 96);
    std::vector<double> storing;
    for (int i = 0; i < 50; ++i) {
        ThumbnailCache::Original original = *ThumbnailCache::describe(first);
        original.uri += QByteArray::number(i); // entries of their own
        storing.push_back(Bench::timeMs([&] { ThumbnailCache::store(original, normal); }));
    }

    // The camera-style pictures, each opening the first: with an empty cache before each, or with
    // none at all; the median of three.
    auto firstOpenings = [&](const QDir& folder, bool withCache, int* entriesWritten, int workers = 0) {
        std::vector<double> runs;
        for (int run = 0; run < 3; ++run) {
            if (withCache)
                cache = freshCache();
            else
                Bench::thumbnailCacheOff(config.path());
            runs.push_back(chain(answers, folder.path(), workers));
            if (entriesWritten)
                *entriesWritten = entriesInCache();
        }
        return median(runs);
    };
    int cameraEntries = 0;
    const double cameraFirst = firstOpenings(withThumbnails, true, &cameraEntries);
    const double cameraSecond = chain(answers, withThumbnails.path());
    const double cameraNoCache = firstOpenings(withThumbnails, false, nullptr);
    const double plainFirst = firstOpenings(withoutThumbnails, true, nullptr);
    // The same on one worker, in the same conditions: what the other cores bring.
    const double plainOneWorker = firstOpenings(withoutThumbnails, true, nullptr, 1);
    Bench::thumbnailCacheOff(config.path());
    const std::vector<double> embeddedEach = eachThumbnail(withThumbnails);
    const double vipsCamera = Bench::vipsThumbnailMs(photosIn(withThumbnails));
    const double vipsPlain = Bench::vipsThumbnailMs(photosIn(withoutThumbnails));

    char note[160];
    std::snprintf(note, sizeof note, "%.1f ms per picture", decodedOnly / count);
    row("chain, no shared cache (decoding only)", decodedOnly, note);
    std::snprintf(note, sizeof note, "%.1f ms per picture, %d entries written", firstOpening / count,
                  entries);
    row("chain, first opening (decoding, filling the cache)", firstOpening, note);
    std::snprintf(note, sizeof note, "%.1f ms per picture; %.3f of the first opening (goal <= 0.1)",
                  secondOpening / count, secondOpening / firstOpening);
    row("chain, second opening (from the cache)", secondOpening, note);
    std::snprintf(note, sizeof note, "%.2f x the 1/8-scale floor", median(decodedEach) / median(eighth));
    row("one thumbnail decoded, no shared cache (median)", median(decodedEach), note);
    std::snprintf(note, sizeof note, "%.2f x the 1/8-scale floor", median(cachedEach) / median(eighth));
    row("one thumbnail from the shared cache (median)", median(cachedEach), note);
    row("storing one 128 px entry (PNG encode, write, rename; median)", median(storing));

    std::printf("\n%d camera-style 12-megapixel JPEGs (%d x %d), each opened the first time:\n", count,
                camera.width(), camera.height());
    std::snprintf(note, sizeof note,
                  "%.1f ms per picture, %d entries written; %.3f x vipsthumbnail (goal <= 0.1)",
                  cameraFirst / count, cameraEntries, cameraFirst / vipsCamera);
    row("chain, with EXIF thumbnails", cameraFirst, note);
    std::snprintf(note, sizeof note, "%.1f ms per picture", cameraSecond / count);
    row("  the same, second opening (from the cache)", cameraSecond, note);
    std::snprintf(note, sizeof note, "%.1f ms per picture; %.3f x vipsthumbnail", cameraNoCache / count,
                  cameraNoCache / vipsCamera);
    row("  the same, no shared cache (nothing stored)", cameraNoCache, note);
    std::snprintf(note, sizeof note, "%.2f ms per picture", vipsCamera / count);
    row("  vipsthumbnail -s 96 on them, one process, one thread", vipsCamera, note);
    std::snprintf(note, sizeof note, "%.2f x the 1/8-scale floor", median(embeddedEach) / median(eighth));
    row("  one thumbnail from its EXIF thumbnail, no shared cache (median)", median(embeddedEach), note);
    std::snprintf(note, sizeof note, "%.1f ms per picture; %.2f x vipsthumbnail (goal <= 0.6, both cores)",
                  plainFirst / count, plainFirst / vipsPlain);
    row("chain, the same pictures without EXIF thumbnails", plainFirst, note);
    std::snprintf(note, sizeof note, "%.1f ms per picture; %.2f x vipsthumbnail; %d workers are %.2f x this",
                  plainOneWorker / count, plainOneWorker / vipsPlain, chainWorkers(),
                  plainFirst / plainOneWorker);
    row("  the same, one worker", plainOneWorker, note);
    std::snprintf(note, sizeof note, "%.2f ms per picture", vipsPlain / count);
    row("  vipsthumbnail -s 96 on them, one process, one thread", vipsPlain, note);
    std::printf("\nload average afterwards %.2f\n", loadAverage());
    return 0;
}
