#include "heifpicture.h"

#include "core/error.h"
#include "picturebufferpool.h"
#include "picturedecoder.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

#include <libheif/heif.h>

namespace Lodrex::Heif {
namespace {

struct ContextFree {
    void operator()(heif_context* context) const { heif_context_free(context); }
};
struct HandleFree {
    void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
struct ImageFree {
    void operator()(heif_image* image) const { heif_image_release(image); }
};
struct OptionsFree {
    void operator()(heif_decoding_options* options) const { heif_decoding_options_free(options); }
};
using Context = std::unique_ptr<heif_context, ContextFree>;
using Handle = std::unique_ptr<heif_image_handle, HandleFree>;
using Image = std::unique_ptr<heif_image, ImageFree>;

// libheif's own limit on a side, which the program never raises, and the side of a square picture
// of DecodeLimitMB.
constexpr int LibheifSideLimit = 32768;
constexpr int SquareSideLimit = 16384;
static_assert(qint64(SquareSideLimit) * SquareSideLimit * 4 == qint64(DecodeLimitMB) * 1024 * 1024);

[[noreturn]] void cannotLoad(const QString& path, const QString& reason) {
    throw LodrexError(QCoreApplication::translate("Lodrex::Picture", "Cannot load the picture %1: %2")
                          .arg(QFileInfo(path).fileName(), reason),
                      QFileInfo::exists(path) ? QStringLiteral("ImageFormatException")
                                              : QStringLiteral("FileNotFoundException"));
}

void check(const heif_error& error, const QString& path) {
    if (error.code != heif_error_Ok)
        cannotLoad(path, QString::fromUtf8(error.message));
}

// The file's boxes read and its primary picture found; no pixel is decoded yet.
struct Opened {
    Context context;
    Handle primary;
};

Opened open(const QString& path) {
    static std::once_flag once;
    std::call_once(once, [] { heif_init(nullptr); });
    Context context(heif_context_alloc());
    if (!context)
        cannotLoad(path, QCoreApplication::translate("Lodrex::Picture", "out of memory"));
    check(heif_context_read_from_file(context.get(), QFile::encodeName(path).constData(), nullptr), path);
    heif_image_handle* primary = nullptr;
    check(heif_context_get_primary_image_handle(context.get(), &primary), path);
    return {std::move(context), Handle(primary)};
}

QSize shownSize(const heif_image_handle* handle) {
    return {heif_image_handle_get_width(handle), heif_image_handle_get_height(handle)};
}

// The handle's picture with its own transforms applied, packed into 32-bit pixels.
QImage decodeHandle(heif_context* context, const heif_image_handle* handle, const QString& path,
                    PictureBufferPool* pool) {
    const QSize size = shownSize(handle);
    checkDecodeLimit(size, path);
    if (size.isEmpty())
        cannotLoad(path, QCoreApplication::translate("Lodrex::Picture", "the picture has no size"));
    // The sizes checked are those the boxes declare; a grid's tiles are put together at the size its
    // own data give, which a damaged file sets to anything. So no side of any picture libheif makes
    // (tiles are coded a little larger than they are shown) may reach the longest side declared or
    // the side of a square at the decode limit, whichever is longer, nor libheif's own limit.
    const int longest = std::max({size.width(), size.height(), heif_image_handle_get_ispe_width(handle),
                                  heif_image_handle_get_ispe_height(handle)});
    heif_context_set_maximum_image_size_limit(context,
                                              std::clamp(longest + 1, SquareSideLimit, LibheifSideLimit));
    const bool alpha = heif_image_handle_has_alpha_channel(handle) != 0;
    std::unique_ptr<heif_decoding_options, OptionsFree> options(heif_decoding_options_alloc());
    // Ten- and twelve-bit pictures (AVIF, the .hif of some cameras) are shown in eight bits like any other.
    options->convert_hdr_to_8bit = 1;
    heif_image* decoded = nullptr;
    check(heif_decode_image(handle, &decoded, heif_colorspace_RGB,
                            alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB,
                            options.get()),
          path);
    const Image image(decoded);
    int stride = 0;
    const uint8_t* pixels = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    const int width = heif_image_get_primary_width(image.get());
    const int height = heif_image_get_primary_height(image.get());
    if (!pixels || width != size.width() || height != size.height())
        cannotLoad(path, QCoreApplication::translate("Lodrex::Picture",
                                                     "the decoded picture does not match its header"));

    const QImage::Format format = alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    // Written into a buffer the display let go of where there is one: a fresh one costs more in page
    // faults than the packing itself.
    QImage picture = pool ? pool->take(size, format) : QImage();
    if (picture.isNull())
        picture = QImage(size, format);
    if (picture.isNull())
        throw LodrexError(
            QCoreApplication::translate("Lodrex::Picture", "Not enough memory to load the picture %1.")
                .arg(QFileInfo(path).fileName()),
            QStringLiteral("OutOfMemoryException"));
    const bool premultiplied = heif_image_handle_is_premultiplied_alpha(handle) != 0;
    for (int y = 0; y < height; ++y) {
        const uint8_t* in = pixels + qsizetype(y) * stride;
        auto* out = reinterpret_cast<QRgb*>(picture.scanLine(y));
        if (alpha) {
            for (int x = 0; x < width; ++x, in += 4) {
                const QRgb rgba = qRgba(in[0], in[1], in[2], in[3]);
                out[x] = premultiplied ? rgba : qPremultiply(rgba);
            }
        } else {
            for (int x = 0; x < width; ++x, in += 3)
                out[x] = 0xff000000u | (uint(in[0]) << 16) | (uint(in[1]) << 8) | uint(in[2]);
        }
    }
    return picture;
}

// The two sizes have the same shape, allowing for the rounding of each side of the smaller.
bool sameShape(QSize a, QSize b) {
    const qint64 aw = a.width(), ah = a.height(), bw = b.width(), bh = b.height();
    return std::llabs(aw * bh - ah * bw) <= std::max(aw + ah, bw + bh);
}

} // namespace

QSize declaredSize(const QString& path) {
    try {
        return shownSize(open(path).primary.get());
    } catch (const LodrexError&) {
        return {};
    }
}

QImage decode(const QString& path, PictureBufferPool* pool) {
    const Opened opened = open(path);
    return decodeHandle(opened.context.get(), opened.primary.get(), path, pool);
}

QImage decodeScaled(const QString& path, const std::function<QSize(QSize shown)>& sizeFor) {
    const Opened opened = open(path);
    const QSize shown = shownSize(opened.primary.get());
    checkDecodeLimit(shown, path);
    const QSize wanted = sizeFor(shown);
    if (wanted.isEmpty())
        return {};
    // Phones store a thumbnail of a few hundred pixels beside the picture: far cheaper to decode.
    // One of another shape (a thumbnail without the picture's rotation) is passed over.
    Handle best;
    const int count = heif_image_handle_get_number_of_thumbnails(opened.primary.get());
    std::vector<heif_item_id> ids(std::size_t(std::max(count, 0)));
    const int listed = heif_image_handle_get_list_of_thumbnail_IDs(opened.primary.get(), ids.data(), count);
    for (int i = 0; i < listed; ++i) {
        heif_image_handle* thumbnail = nullptr;
        if (heif_image_handle_get_thumbnail(opened.primary.get(), ids[std::size_t(i)], &thumbnail).code !=
            heif_error_Ok)
            continue;
        Handle candidate(thumbnail);
        const QSize size = shownSize(candidate.get());
        if (size.width() < wanted.width() || size.height() < wanted.height() || !sameShape(size, shown))
            continue;
        if (!best || qint64(size.width()) * size.height() <
                         qint64(shownSize(best.get()).width()) * shownSize(best.get()).height())
            best = std::move(candidate);
    }
    QImage picture;
    if (best) {
        try {
            picture = decodeHandle(opened.context.get(), best.get(), path, nullptr);
        } catch (const LodrexError&) {
            // A damaged thumbnail: the picture itself may still decode.
        }
    }
    if (picture.isNull())
        picture = decodeHandle(opened.context.get(), opened.primary.get(), path, nullptr);
    if (picture.size() != wanted)
        picture = picture.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return picture;
}

QByteArray exifBlock(const QString& path) {
    const Opened opened = open(path);
    heif_item_id id = 0;
    if (heif_image_handle_get_list_of_metadata_block_IDs(opened.primary.get(), "Exif", &id, 1) < 1)
        return {};
    const std::size_t size = heif_image_handle_get_metadata_size(opened.primary.get(), id);
    if (size < 4)
        return {};
    QByteArray block(qsizetype(size), Qt::Uninitialized);
    check(heif_image_handle_get_metadata(opened.primary.get(), id, block.data()), path);
    // The block starts with the offset of the TIFF header after these four bytes (past an "Exif\0\0"
    // some writers put first).
    const quint32 offset = qFromBigEndian<quint32>(block.constData());
    if (offset > quint32(block.size() - 4))
        return {};
    return block.mid(4 + qsizetype(offset));
}

} // namespace Lodrex::Heif
