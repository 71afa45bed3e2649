#include "view/picturepanel.h"
#include "core/waitcursor.h"

#include "core/error.h"
#include "core/questions.h"
#include "files/picturedecoder.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOption>
#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

namespace Lodrex1 {

using Lodrex::Answer;
using Lodrex::Buttons;
using Lodrex::errorFromCurrentException;
using Lodrex::LodrexError;
using Lodrex::MessageIcon;
using Lodrex::Questions;

namespace {

// The smallest display side a zoom step leaves, in display pixels.
constexpr float MinDisplaySide = 8.0f;
// Pixels per scroll-bar arrow step; the wheel scrolls three of them per notch.
constexpr int ScrollStep = 20;

const char* const RotateOutOfMemory = QT_TRANSLATE_NOOP(
    "Lodrex1::PicturePanel", "Sorry, this picture is too large. Out of memory trying to rotate the picture.");
const char* const DisplayOutOfMemory =
    QT_TRANSLATE_NOOP("Lodrex1::PicturePanel",
                      "Sorry, this picture is too large. Out of memory trying to display the picture.");
// The caption when a conversion fails quietly (a null image) rather than by an error of its own.
const char* const OutOfMemoryCaption = QT_TRANSLATE_NOOP("Lodrex1::PicturePanel", "Out of memory.");

} // namespace

PicturePanel::PicturePanel(Questions& questions, QWidget* parent)
    : QAbstractScrollArea(parent)
    , questions_(questions) {
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    // The paint handler fills every pixel, background included, in one pass.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
    viewport()->setBackgroundRole(QPalette::Window);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    horizontalScrollBar()->setSingleStep(ScrollStep);
    verticalScrollBar()->setSingleStep(ScrollStep);
}

PicturePanel::~PicturePanel() {
    if (HaveImage())
        ReleasePicture(std::exchange(CurrentImage, QImage()), pixelSpan);
}

// ---- public operations ------------------------------------------------------------------------

QImage PicturePanel::Image() {
    EnsureFullPicture();
    return CurrentImage;
}

namespace {

// Drawing any other format converts it on every paint; converted once instead. False when memory
// runs out.
bool toPaintFormat(QImage& picture) {
    if (picture.format() != QImage::Format_ARGB32_Premultiplied)
        picture.convertTo(QImage::Format_ARGB32_Premultiplied);
    return !picture.isNull();
}

} // namespace

void PicturePanel::setImage(QImage&& picture) {
    if (picture.isNull()) {
        ClearImage();
        return;
    }
    if (HaveImage() && picture.cacheKey() == CurrentImage.cacheKey())
        return;
    const QSize size = picture.size();
    setPreviewImage(std::move(picture), size, 1);
}

void PicturePanel::setPreviewImage(QImage&& preview, QSize size, int span) {
    if (preview.isNull()) {
        ClearImage();
        return;
    }
    if (!toPaintFormat(preview)) {
        DropPicture();
        DisplayOutOfMemoryMessage(tr(OutOfMemoryCaption));
        return;
    }
    if (HaveImage())
        ReleasePicture(std::exchange(CurrentImage, std::move(preview)), pixelSpan);
    else
        CurrentImage = std::move(preview);
    pictureSize = size;
    pixelSpan = span;
    bZoom = false;
    SizePictureBox();
    SetSurfaceEnabled(true);
}

void PicturePanel::setFullImage(QImage&& picture) {
    if (!HasPreview() || picture.size() != pictureSize)
        return;
    if (!toPaintFormat(picture)) {
        DropPicture();
        DisplayOutOfMemoryMessage(tr(OutOfMemoryCaption));
        return;
    }
    // Scale, scroll position and sizes are the full picture's already: only the pixels change.
    CurrentImage = std::move(picture);
    pixelSpan = 1;
    viewport()->update();
}

void PicturePanel::EnsureFullPicture() {
    if (!HasPreview() || !fullImageSource_ || fetchingFull)
        return;
    fetchingFull = true;
    fullImageSource_();
    fetchingFull = false;
}

QSize PicturePanel::FittedDeviceSize(QSize picture) const {
    if (picture.isEmpty())
        return {};
    const double s = FitScale(picture.width(), picture.height()) * devicePixelRatioF();
    return {int(std::ceil(s * picture.width())), int(std::ceil(s * picture.height()))};
}

void PicturePanel::ClearImage() {
    if (!HaveImage())
        return;
    ReleasePicture(std::exchange(CurrentImage, QImage()), pixelSpan);
    pictureSize = QSize(0, 0);
    pixelSpan = 1;
    viewport()->update();
    SetSurfaceEnabled(false);
}

void PicturePanel::setFit(FitType fit) {
    bZoom = false;
    fitType = fit;
    Q_EMIT FitChanged(fit);
    if (HaveImage())
        SizePictureBox();
}

void PicturePanel::Zoom(double ZoomFactor) {
    const QSize client = viewport()->size();
    clicklocation = ScrollPosition() + QPoint(client.width() / 2, client.height() / 2);
    DoZoom(ZoomFactor);
}

void PicturePanel::Rotate(QuarterTurn rotation) {
    if (!HaveImage())
        return;
    const Lodrex::WaitCursor wait;
    // Turning the preview would leave a blurred picture behind once the full one is in.
    EnsureFullPicture();
    const QPoint sp = ScrollPosition();
    const QSize client = viewport()->size();
    const QPoint c(int((sp.x() + client.width() / 2) / scale), int((sp.y() + client.height() / 2) / scale));

    QImage turned;
    try {
        turned = Lodrex::turnPicture(CurrentImage, rotation == QuarterTurn::Clockwise ? 90 : 270);
    } catch (...) {
        const LodrexError error = errorFromCurrentException();
        DropPicture();
        OutOfMemory(tr(RotateOutOfMemory), error.message());
        return;
    }
    ReleasePicture(std::exchange(CurrentImage, std::move(turned)), pixelSpan);
    pictureSize.transpose();
    SizePictureBox();

    const double s = scale;
    const QPoint target =
        rotation == QuarterTurn::Clockwise
            ? CalcZoomCentre(int(pictureSize.width() * s) - int(c.y() * s), int(c.x() * s))
            : CalcZoomCentre(int(c.y() * s), int(pictureSize.height() * s) - int(c.x() * s));
    SetScrollPosition(target);
}

void PicturePanel::setPictureMessage(std::optional<QString> message) {
    pictureMessage = std::move(message);
    viewport()->update();
}

namespace {

// Device figures come from a logical scale times the pixel ratio; a product that lands a rounding
// error below a whole number (2/3 x 1.5) still counts as that number.
constexpr double ProductSlack = 1e-9;

} // namespace

QSize PicturePanel::LogicalDisplaySize() const {
    if (!HaveImage())
        return {0, 0};
    return {int(scale * pictureSize.width()), int(scale * pictureSize.height())};
}

QSize PicturePanel::DisplaySize() const {
    if (!HaveImage())
        return {0, 0};
    const double s = DeviceScale();
    return {int(s * pictureSize.width() + ProductSlack), int(s * pictureSize.height() + ProductSlack)};
}

int PicturePanel::PictureScale() const {
    return int(DeviceScale() * 100 + ProductSlack);
}

// ---- sizing and zooming -----------------------------------------------------------------------

PicturePanel::Metrics PicturePanel::SurfaceMetrics() const {
    QStyleOption option;
    option.initFrom(this);
    // Styles that draw the frame only around the viewport put a gap between it and the scroll bars;
    // the viewport loses that gap too when a bar shows.
    int spacing = 0;
    if (frameStyle() != QFrame::NoFrame &&
        style()->styleHint(QStyle::SH_ScrollView_FrameOnlyAroundContents, &option, this))
        spacing = style()->pixelMetric(QStyle::PM_ScrollView_ScrollBarSpacing, &option, this);
    const int border = frameWidth();
    const int drag = QApplication::startDragDistance();
    return {border,
            border,
            verticalScrollBar()->sizeHint().width() + spacing,
            horizontalScrollBar()->sizeHint().height() + spacing,
            drag,
            drag};
}

double PicturePanel::FitScale(int iwidth, int iheight) const {
    if (fitType == FitType::FullSize)
        return FullScale();
    const Metrics m = SurfaceMetrics();
    const int aw = width() - 2 * m.bw;
    const int ah = height() - 2 * m.bh;
    double s = 0.0;
    switch (fitType) {
    case FitType::FitWindow:
        s = std::min(double(aw) / iwidth, double(ah) / iheight);
        break;
    case FitType::FitWidth:
        s = double(aw) / iwidth;
        if (iheight * s > ah)
            s = double(aw - m.vw) / iwidth;
        break;
    case FitType::FitHeight:
        s = double(ah) / iheight;
        if (iwidth * s > aw)
            s = double(ah - m.hh) / iheight;
        break;
    case FitType::FullSize:
        break;
    }
    // Never enlarged past one picture pixel per device pixel.
    if (s > FullScale())
        s = FullScale();
    if (s <= 0.0) {
        // The surface has no room (collapsed or minimised). A positive scale keeps the transform
        // and the zoom arithmetic defined; the smallest one a zoom may reach shows a speck that
        // nobody sees, and the next resize brings the fit back.
        s = std::max(MinDisplaySide / float(iwidth), MinDisplaySide / float(iheight));
    }
    return s;
}

double PicturePanel::LimitZoomScale(double s) const {
    const int w = pictureSize.width();
    const int h = pictureSize.height();
    if (s * w < MinDisplaySide)
        s = MinDisplaySide / float(w);
    if (s * h < MinDisplaySide)
        s = MinDisplaySide / float(h);
    return std::min({s, MaxZoomScale, double(MaxDisplaySide) / std::max(w, h)});
}

void PicturePanel::SizePictureBox(int iwidth, int iheight) {
    if (!bZoom)
        scale = FitScale(iwidth, iheight);
    // Past the preview's resolution its pixels would show as blocks.
    if (pixelSpan != 1 && scale * pixelSpan * devicePixelRatioF() > 1.0 + 1e-9)
        EnsureFullPicture();
    scrollRange = LogicalDisplaySize();
    ApplyScrollRange();
    viewport()->update();
    Q_EMIT OnSizePicture(this);
}

// Decides which scroll bars the range needs inside the outer size and sets their ranges, so that the
// client size the scroll area lays out is the one the scale arithmetic assumed.
void PicturePanel::ApplyScrollRange() {
    const Metrics m = SurfaceMetrics();
    const int aw = width() - 2 * m.bw;
    const int ah = height() - 2 * m.bh;
    bool needH = scrollRange.width() > aw;
    bool needV = scrollRange.height() > ah;
    if (needH && !needV)
        needV = scrollRange.height() > ah - m.hh;
    if (needV && !needH)
        needH = scrollRange.width() > aw - m.vw;
    const int cw = std::max(0, aw - (needV ? m.vw : 0));
    const int ch = std::max(0, ah - (needH ? m.hh : 0));
    horizontalScrollBar()->setPageStep(std::max(1, cw));
    verticalScrollBar()->setPageStep(std::max(1, ch));
    horizontalScrollBar()->setRange(0, std::max(0, scrollRange.width() - cw));
    verticalScrollBar()->setRange(0, std::max(0, scrollRange.height() - ch));
    // Explicit policies lay the surface out at once; left to themselves the bars follow their
    // ranges only on the next pass of the event loop, and the next step needs the client size now.
    const auto policy = [](bool need) { return need ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff; };
    if (horizontalScrollBarPolicy() != policy(needH))
        setHorizontalScrollBarPolicy(policy(needH));
    if (verticalScrollBarPolicy() != policy(needV))
        setVerticalScrollBarPolicy(policy(needV));
}

QPoint PicturePanel::CalcZoomCentre(int clickX, int clickY) const {
    const Metrics m = SurfaceMetrics();
    const int W = pictureSize.width();
    const int H = pictureSize.height();
    const double s = scale;
    int aw = width() - m.bw;
    int ah = height() - m.bh;
    if (W * s > width() - m.bw)
        ah -= m.hh;
    if (H * s > height() - m.bh)
        aw -= m.vw;
    // The point as a fraction of the range set before the caller's change, mapped to the new scale.
    const int rw = std::max(1, scrollRange.width());
    const int rh = std::max(1, scrollRange.height());
    const float px = float(clickX) / float(rw) * float(W);
    const float py = float(clickY) / float(rh) * float(H);
    const int x = int(double(px) * s);
    const int y = int(double(py) * s);
    QPoint scrollto(x - aw / 2, y - ah / 2);
    scrollto.setX(std::max(std::min(scrollto.x(), int(W * s) - aw), 0));
    scrollto.setY(std::max(std::min(scrollto.y(), int(H * s) - ah), 0));
    return scrollto;
}

void PicturePanel::DoZoom(double ZoomFactor) {
    if (ZoomFactor == 0.0) {
        if (!bZoom)
            return;
        scale = 1.0;
        bZoom = false;
        // Without a picture there is nothing to size: W and H of zero would divide by zero.
        if (!HaveImage())
            return;
        SizePictureBox();
        SetScrollPosition(position_before_zoom);
        return;
    }
    if (!HaveImage())
        return;
    if (!bZoom)
        position_before_zoom = ScrollPosition();
    bZoom = true;
    scale = LimitZoomScale(scale * ZoomFactor);
    const QPoint target = CalcZoomCentre(clicklocation.x() - offset.x(), clicklocation.y() - offset.y());
    SizePictureBox();
    SetScrollPosition(target);
}

QPoint PicturePanel::ScrollPosition() const {
    return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

void PicturePanel::SetScrollPosition(QPoint position) {
    horizontalScrollBar()->setValue(position.x());
    verticalScrollBar()->setValue(position.y());
}

QPoint PicturePanel::ContentPoint(const QPointF& clientPoint) const {
    return clientPoint.toPoint() + ScrollPosition();
}

void PicturePanel::ReleasePicture(QImage&& picture, int span) {
    if (releaser_ && span == 1)
        releaser_(std::move(picture));
}

void PicturePanel::SetSurfaceEnabled(bool enabled) {
    // Only the surface: the panel itself keeps the keyboard focus for its owner's zoom keys.
    viewport()->setEnabled(enabled);
    horizontalScrollBar()->setEnabled(enabled);
    verticalScrollBar()->setEnabled(enabled);
}

void PicturePanel::DropPicture() {
    ClearImage();
    SetSurfaceEnabled(false);
}

void PicturePanel::OutOfMemory(const QString& text, const QString& caption) {
    questions_.ask({text, caption, Buttons::Ok, MessageIcon::None, Answer::None});
}

void PicturePanel::DisplayOutOfMemoryMessage(const QString& caption) {
    OutOfMemory(tr(DisplayOutOfMemory), caption);
}

} // namespace Lodrex1
