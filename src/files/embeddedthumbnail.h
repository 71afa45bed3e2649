#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace Lodrex {

// A thumbnail from the small copy of the picture that its file keeps in its metadata: the EXIF
// thumbnail a camera or phone stores (160 x 120, with black bars above and below a 3:2 picture),
// or a larger preview some cameras add. A read of a few kilobytes instead of a decode of the whole
// picture.
//
// An embedded copy is trusted to show the picture as it is now only when all of these hold:
// - The EXIF size tags (PixelXDimension and PixelYDimension) are both there and give exactly the
//   size the picture's own header declares, as stored. The header is the truth; tags that are
//   missing or disagree mean that something rewrote the pixels without keeping the metadata (an
//   editor's crop, turn or resize), and the thumbnail with them.
// - Its aspect ratio is the picture's within 1 %; or else the picture's shape, centred in it, leaves
//   two bars on opposite sides that are black, each at least 2 pixels wide. Anything else shows
//   another picture (a crop that was not followed by a new thumbnail).
// - Cut to the picture's part (whole pixels inside the bars) and turned by the orientation, it
//   covers the wanted size on both sides; and it is no larger than the picture on either side.
// - It decodes, within the decode limits, to the size its metadata declare; and the picture itself
//   is within them.
// Of the copies that qualify, the smallest is used.
//
// stored: the size the picture's header declares; degrees: the quarter turn clockwise that sets
// the picture upright; wanted: the size the thumbnail is drawn at, upright, in device pixels.
// Gives the picture's part of the embedded copy, upright; a null image when there is none to trust,
// or when the file is not read by Qt's readers (HEIF and RAW files have thumbnails of their own).
// Never raises.
QImage embeddedThumbnail(const QString& path, QSize stored, int degrees, QSize wanted);

} // namespace Lodrex
