#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QStringList>
#include <vector>

// Inputs and floors shared by the benchmarks.
namespace Bench {

// What a photo's file holds besides its pixels.
enum class Exif {
    None,
    // A camera's EXIF data: date taken, orientation and the size tags.
    Camera,
    // The same with the thumbnail cameras store: 160 x 120, black bars above and below a 3:2 photo.
    CameraWithThumbnail,
};

// Writes a photo-like JPEG (quality 90; 4000 x 3000 unless size says otherwise): smooth gradients with
// noise, which compresses and decodes like a camera picture.
void makePhoto(const QString& path, int seed = 42, QSize size = QSize(4000, 3000), Exif exif = Exif::None);

// A folder (named name) in parent holding count copies of such a photo, IMG_0000.jpg onwards; returns
// the first one's path. Says what it writes.
QString makePhotoFolder(const QString& parent, int count, const QString& name = QStringLiteral("photos"),
                        QSize size = QSize(4000, 3000), Exif exif = Exif::None);

// libjpeg-turbo's own decode of a JPEG held in memory into a reused BGRA buffer, at 1/denominator
// of its size: the floor a decode through Qt can be held against.
void libjpegDecode(const QByteArray& jpeg, std::vector<unsigned char>& buffer, int denominator = 1);

QByteArray readFile(const QString& path);

// Runs `vipsthumbnail -s 96` once over all the files, on one thread; its wall-clock milliseconds, or a
// negative figure when vipsthumbnail is not installed.
double vipsThumbnailMs(const QStringList& files);

// Points the shared thumbnail cache under a plain file in the folder, where nothing can be read or
// made: thumbnails are decoded, as the figures say, and the user's own cache is never touched.
void thumbnailCacheOff(const QString& folder);

// Wall-clock milliseconds of a callable.
template <class F> double timeMs(F&& f);

// The process's peak resident memory so far, in megabytes.
double peakResidentMB();
double residentMB();

} // namespace Bench

#include <QElapsedTimer>
template <class F> double Bench::timeMs(F&& f) {
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}
