#include "embeddedthumbnail.h"

#include "core/error.h"
#include "embeddedpreviews.h"
#include "picturedecoder.h"
#include "picturetypes.h"

#include <QList>
#include <QRect>
#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>

namespace Lodrex {

namespace {

bool sameShape(QSize a, QSize b) {
    const double ratio = (double(a.width()) * b.height()) / (double(a.height()) * b.width());
    return std::abs(ratio - 1.0) <= 0.01;
}

QRect flipped(const QRect& r) {
    return QRect(r.y(), r.x(), r.height(), r.width());
}

// Where the picture sits in an embedded copy of another shape, and the bars beside it that must be
// black for the copy to be the picture's.
struct Placement {
    QRect picture;
    QList<QRect> bars;
};

// The picture's shape centred in the copy. The picture's part is cut to whole pixels inside it; the
// pixels next to it are left out of the bars, which the JPEG's blocks smear a little into both.
std::optional<Placement> placementIn(QSize copy, QSize stored) {
    if (sameShape(copy, stored))
        return Placement{QRect(QPoint(0, 0), copy), {}};
    // Worked out for bars left and right; bars above and below are the same turned on its side.
    const bool across = qint64(copy.width()) * stored.height() > qint64(copy.height()) * stored.width();
    const QSize c = across ? copy : copy.transposed();
    const QSize s = across ? stored : stored.transposed();
    const double width = double(c.height()) * s.width() / s.height();
    const double bar = (c.width() - width) / 2;
    const int first = int(std::ceil(bar)), end = int(std::floor(bar + width));
    const int checked = int(std::floor(bar)) - 1;
    if (checked < 1)
        return std::nullopt; // bars too thin to tell from a picture of another shape
    Placement p{QRect(first, 0, end - first, c.height()),
                {QRect(0, 0, checked, c.height()), QRect(c.width() - checked, 0, checked, c.height())}};
    if (!across) {
        p.picture = flipped(p.picture);
        for (QRect& b : p.bars)
            b = flipped(b);
    }
    return p;
}

// A camera's bars are black; the JPEG's ringing lifts a few of their pixels a little.
bool black(const QImage& image, const QRect& area) {
    qint64 sum = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x) {
            const int brightest = std::max({qRed(line[x]), qGreen(line[x]), qBlue(line[x])});
            if (brightest > 64)
                return false;
            sum += brightest;
        }
    }
    return sum <= 16 * qint64(area.width()) * area.height();
}

} // namespace

QImage embeddedThumbnail(const QString& path, QSize stored, int degrees, QSize wanted) {
    if (pictureCodecOf(path) != PictureCodec::Qt || stored.isEmpty() || wanted.isEmpty())
        return {};
    const QSize need = degrees == 90 || degrees == 270 ? wanted.transposed() : wanted;
    try {
        // A picture refused for its size gets no thumbnail, wherever it would come from.
        checkDecodeLimit(stored, path);
        const EmbeddedPreviews previews(path);
        if (previews.pixelDimensions() != stored)
            return {};
        // Smallest first by their declared sizes, which a damaged file may make absurd.
        QList<int> order(previews.count());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return qint64(previews.size(a).width()) * previews.size(a).height() <
                   qint64(previews.size(b).width()) * previews.size(b).height();
        });
        for (const int i : order) {
            const QSize size = previews.size(i);
            if (size.isEmpty() || size.width() > stored.width() || size.height() > stored.height())
                continue;
            const std::optional<Placement> place = placementIn(size, stored);
            if (!place || place->picture.width() < need.width() || place->picture.height() < need.height())
                continue;
            QImage copy;
            try {
                copy = decodePictureBytes(previews.data(i), path);
            } catch (const LodrexError&) {
                continue; // damaged: a larger one, or the picture itself, may still do
            }
            if (copy.size() != size)
                continue;
            copy.convertTo(QImage::Format_RGB32);
            if (!std::all_of(place->bars.begin(), place->bars.end(),
                             [&](const QRect& bar) { return black(copy, bar); }))
                continue;
            const QImage part = copy.copy(place->picture);
            return degrees != 0 ? turnPicture(part, degrees) : part;
        }
    } catch (const LodrexError&) {
        // Unreadable metadata: the picture is decoded, which reports what is wrong.
    }
    return {};
}

} // namespace Lodrex
