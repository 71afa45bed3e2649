/*
 * Builds the benchmark inputs and the reference figures the benchmarks are compared against.
 * makePhoto writes a seeded synthetic JPEG and, if asked, adds camera EXIF through writeExif.
 * makePhotoFolder writes one such photo and fills the folder with byte-identical copies of it. The
 * remaining helpers give a bare libjpeg decode, a timed vipsthumbnail run, and resident-memory
 * readings from /proc. thumbnailCacheOff changes XDG_CACHE_HOME for the whole process, so it only
 * affects code that reads that variable afterwards.
 */
#include "benchsupport.h"

#include "sandbox.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <jpeglib.h>

namespace Bench {

// Each channel is a coarse position gradient plus a per-pixel offset in 0..23 drawn from a
// generator seeded with seed, so the same seed and size always give the same pixels. For example,
// x=32, y=24, n=5 and seed=42 give red (2+5+42)&255=49, green 2+5=7 and blue 56/28+5=7.
void makePhoto(const QString& path, int seed, QSize size, Exif exif) {
    QImage image(size, QImage::Format_RGB32);
    QRandomGenerator rng(seed);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int n = int(rng.bounded(24));
            line[x] = qRgb((x / 16 + n + seed) & 255, (y / 12 + n) & 255, ((x + y) / 28 + n) & 255);
        }
    }
    // EXIF is written into the file only after it has been saved, and the thumbnail is made from
    // the in-memory image rather than from the decoded JPEG.
    image.save(path, "JPEG", 90);
    if (exif == Exif::None)
        return;
    // The date and orientation 1 are fixed; thumbnail bytes are passed only for
    // CameraWithThumbnail.
    writeExif(path, CameraExif{QStringLiteral("2024:06:01 12:00:00"), quint16(1), size,
                               exif == Exif::CameraWithThumbnail ? cameraThumbnail(image) : QByteArray()});
}

// Scaling happens inside libjpeg, so output_width and output_height are known only after
// jpeg_start_decompress; that is why the buffer is sized after that call. For example, 4000 x 3000
// at denominator 8 gives 500 x 375, a stride of 2000 bytes and 750000 bytes in all. Resizing a
// vector never shrinks its capacity, so repeated calls reuse the allocation.
void libjpegDecode(const QByteArray& jpeg, std::vector<unsigned char>& buffer, int denominator) {
    jpeg_decompress_struct info{};
    jpeg_error_mgr err{};
    info.err = jpeg_std_error(&err);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(jpeg.constData()), jpeg.size());
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_EXT_BGRA;
    info.scale_num = 1;
    info.scale_denom = unsigned(denominator);
    jpeg_start_decompress(&info);
    const size_t stride = size_t(info.output_width) * 4;
    buffer.resize(stride * info.output_height);
    // Reads one row per call; jpeg_read_scanlines advances output_scanline, which places the next
    // row.
    while (info.output_scanline < info.output_height) {
        unsigned char* row = buffer.data() + stride * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
}

// A path cannot pass through an ordinary file, so nothing can be created or found under the cache
// path set here.
void thumbnailCacheOff(const QString& folder) {
    const QString plain = folder + QStringLiteral("/not-a-folder");
    QFile file(plain);
    file.open(QIODevice::WriteOnly);
    qputenv("XDG_CACHE_HOME", (plain + QStringLiteral("/cache")).toLocal8Bit());
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

namespace {
// Returns the number after the label, converted from the file's kB to MB, or 0 when the file
// cannot be opened or the field is missing. If several lines match, the last one wins. For
// example, "VmHWM:   204800 kB" gives 200.0.
double statusField(const char* field) {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return 0;
    char line[256];
    double kb = 0;
    const size_t len = std::strlen(field);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, field, len) == 0)
            kb = std::atof(line + len);
    std::fclose(f);
    return kb / 1024.0;
}
} // namespace

// VmHWM is the kernel's high-water mark of resident memory; VmRSS is the current value.
double peakResidentMB() {
    return statusField("VmHWM:");
}
double residentMB() {
    return statusField("VmRSS:");
}

// mkpath creates the folder and any missing parents. For count=3, IMG_0000.jpg is written and then
// copied to IMG_0001.jpg and IMG_0002.jpg. QFile::copy does not overwrite, so files left over from
// an earlier run are kept. The printed size for 4000 x 3000 is 12 megapixels.
QString makePhotoFolder(const QString& parent, int count, const QString& name, QSize size, Exif exif) {
    QDir photos(QDir(parent).filePath(name));
    photos.mkpath(QStringLiteral("."));
    std::printf("Writing %d %.0f-megapixel JPEGs (%d x %d)%s...\n", count,
                double(size.width()) * size.height() / 1e6, size.width(), size.height(),
                exif == Exif::CameraWithThumbnail ? " with EXIF thumbnails"
                : exif == Exif::Camera            ? " with EXIF data, without thumbnails"
                                                  : "");
    const QString first = photos.filePath(QStringLiteral("IMG_0000.jpg"));
    makePhoto(first, 42, size, exif);
    for (int i = 1; i < count; ++i)
        QFile::copy(first, photos.filePath(QStringLiteral("IMG_%1.jpg").arg(i, 4, 10, QLatin1Char('0'))));
    return first;
}

// Returns -1 when vipsthumbnail is not on the PATH. The thumbnails go into a temporary folder that
// is removed on return, and VIPS_CONCURRENCY=1 holds vips to a single worker thread. The timing
// includes process start-up, and waitForFinished(-1) waits with no timeout.
double vipsThumbnailMs(const QStringList& files) {
    const QString vips = QStandardPaths::findExecutable(QStringLiteral("vipsthumbnail"));
    if (vips.isEmpty())
        return -1;
    QTemporaryDir out;
    const QStringList args = QStringList{QStringLiteral("-s"), QStringLiteral("96"), QStringLiteral("-o"),
                                         out.path() + QStringLiteral("/%s.jpg")} +
                             files;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VIPS_CONCURRENCY"), QStringLiteral("1"));
    p.setProcessEnvironment(env);
    return timeMs([&] {
        p.start(vips, args);
        p.waitForFinished(-1);
    });
}

} // namespace Bench
