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
// Where the message is drawn, in client coordinates.
constexpr QPoint MessagePosition(20, 20);
// Extra picture pixels drawn around the visible part, so that smoothing at the edges of the view
// reads the same neighbours as when the whole picture is drawn.
constexpr int SampleMargin = 2;
// Pixels per scroll-bar arrow step; the wheel scrolls three of them per notch.
constexpr int ScrollStep = 20;

const QString RotateOutOfMemory =
    QStringLiteral("Sorry, this picture is too large. Out of memory trying to rotate the picture.");
const QString DisplayOutOfMemory =
    QStringLiteral("Sorry, this picture is too large. Out of memory trying to display the picture.");
// The caption when a conversion fails quietly (a null image) rather than by an error of its own.
const QString OutOfMemoryCaption = QStringLiteral("Out of memory.");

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
        ReleasePicture(std::exchange(CurrentImage, QImage()));
}

// ---- public operations ------------------------------------------------------------------------

QImage PicturePanel::Image() const {
    return CurrentImage;
}

void PicturePanel::setImage(QImage&& picture) {
    if (picture.isNull()) {
        ClearImage();
        return;
    }
    if (HaveImage() && picture.cacheKey() == CurrentImage.cacheKey())
        return;
    if (picture.format() != QImage::Format_ARGB32_Premultiplied) {
        // Drawing any other format converts it on every paint; convert once here.
        picture.convertTo(QImage::Format_ARGB32_Premultiplied);
        if (picture.isNull()) {
            DropPicture();
            OutOfMemory(DisplayOutOfMemory, OutOfMemoryCaption);
            return;
        }
    }
    if (HaveImage())
        ReleasePicture(std::exchange(CurrentImage, std::move(picture)));
    else
        CurrentImage = std::move(picture);
    bZoom = false;
    SizePictureBox();
    SetSurfaceEnabled(true);
}

void PicturePanel::ClearImage() {
    if (!HaveImage())
        return;
    ReleasePicture(std::exchange(CurrentImage, QImage()));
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
    const QPoint sp = ScrollPosition();
    const QSize client = viewport()->size();
    const QPoint c(int((sp.x() + client.width() / 2) / scale), int((sp.y() + client.height() / 2) / scale));

    QImage turned;
    try {
        turned = Lodrex::turnPicture(CurrentImage, rotation == QuarterTurn::Clockwise ? 90 : 270);
    } catch (...) {
        const LodrexError error = errorFromCurrentException();
        DropPicture();
        OutOfMemory(RotateOutOfMemory, error.message());
        return;
    }
    ReleasePicture(std::exchange(CurrentImage, std::move(turned)));
    SizePictureBox();

    const double s = scale;
    const QPoint target =
        rotation == QuarterTurn::Clockwise
            ? CalcZoomCentre(int(CurrentImage.width() * s) - int(c.y() * s), int(c.x() * s))
            : CalcZoomCentre(int(c.y() * s), int(CurrentImage.height() * s) - int(c.x() * s));
    SetScrollPosition(target);
}

void PicturePanel::setPictureMessage(std::optional<QString> message) {
    pictureMessage = std::move(message);
    viewport()->update();
}

QSize PicturePanel::DisplaySize() const {
    if (!HaveImage())
        return {0, 0};
    return {int(scale * CurrentImage.width()), int(scale * CurrentImage.height())};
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
        return 1.0;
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
    if (s > 1.0)
        s = 1.0;
    if (s <= 0.0) {
        // The surface has no room (collapsed or minimised). A positive scale keeps the transform
        // and the zoom arithmetic defined; the smallest one a zoom may reach shows a speck that
        // nobody sees, and the next resize brings the fit back.
        s = std::max(MinDisplaySide / float(iwidth), MinDisplaySide / float(iheight));
    }
    return s;
}

double PicturePanel::LimitZoomScale(double s) const {
    const int w = CurrentImage.width();
    const int h = CurrentImage.height();
    if (s * w < MinDisplaySide)
        s = MinDisplaySide / float(w);
    if (s * h < MinDisplaySide)
        s = MinDisplaySide / float(h);
    return std::min({s, MaxZoomScale, double(MaxDisplaySide) / std::max(w, h)});
}

void PicturePanel::SizePictureBox(int iwidth, int iheight) {
    if (!bZoom)
        scale = FitScale(iwidth, iheight);
    scrollRange = DisplaySize();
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
    const int W = CurrentImage.width();
    const int H = CurrentImage.height();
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

void PicturePanel::ReleasePicture(QImage&& picture) {
    if (releaser_)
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

// ---- events of the scroll surface -------------------------------------------------------------

bool PicturePanel::event(QEvent* e) {
    const bool result = QAbstractScrollArea::event(e);
    if (e->type() == QEvent::Resize || e->type() == QEvent::StyleChange)
        OnScrollPanelLayout();
    return result;
}

void PicturePanel::OnScrollPanelLayout() {
    if (HaveImage() && fitType != FitType::FullSize && !bZoom)
        SizePictureBox();
    else
        ApplyScrollRange();
}

void PicturePanel::paintEvent(QPaintEvent* e) {
    OnImagePanelPaint(e);
}

void PicturePanel::OnImagePanelPaint(QPaintEvent* e) {
    QPainter painter(viewport());
    const QRect area = e->rect();
    painter.fillRect(area, palette().color(QPalette::Active, QPalette::Window));

    if (HaveImage()) {
        try {
            const double s = scale;
            const int W = CurrentImage.width();
            const int H = CurrentImage.height();
            const QSize client = viewport()->size();
            const QPoint sp = ScrollPosition();
            offset = QPoint(0, 0);
            // Device position of picture pixel 0; a picture smaller than the client area is centred.
            // The centring lands on the whole pixel recorded in offset, so clicks map to what shows.
            double ox = -sp.x();
            double oy = -sp.y();
            if (s * W < client.width()) {
                const float dx = (float(client.width()) / float(s) - float(W)) / 2.0f;
                offset.setX(int(double(dx) * s));
                ox = offset.x();
            }
            if (s * H < client.height()) {
                const float dy = (float(client.height()) / float(s) - float(H)) / 2.0f;
                offset.setY(int(double(dy) * s));
                oy = offset.y();
            }

            // Only the picture pixels under the area being painted go through the transform, so a
            // paint costs the size of the view, not of the picture, and device coordinates stay small
            // however far the picture is zoomed.
            const int x0 = std::max(0, int(std::floor((area.left() - ox) / s)) - SampleMargin);
            const int y0 = std::max(0, int(std::floor((area.top() - oy) / s)) - SampleMargin);
            const int x1 = std::min(W, int(std::ceil((area.right() + 1 - ox) / s)) + SampleMargin);
            const int y1 = std::min(H, int(std::ceil((area.bottom() + 1 - oy) / s)) + SampleMargin);
            if (x0 < x1 && y0 < y1) {
                const QImage part(CurrentImage.constScanLine(y0) + std::size_t(x0) * 4, x1 - x0, y1 - y0,
                                  CurrentImage.bytesPerLine(), CurrentImage.format());
                painter.setTransform(QTransform(s, 0, 0, s, ox + s * x0, oy + s * y0));
                painter.setRenderHint(QPainter::SmoothPixmapTransform, s < 1.0);
                painter.drawImage(QPointF(0, 0), part);
                painter.resetTransform();
            }
        } catch (const std::bad_alloc&) {
            const QString caption = errorFromCurrentException().message();
            DropPicture();
            // Not from inside a paint: the box would spin an event loop in the middle of it.
            QMetaObject::invokeMethod(
                this, [this, caption] { OutOfMemory(DisplayOutOfMemory, caption); }, Qt::QueuedConnection);
        }
    }

    if (pictureMessage) {
        painter.setPen(Qt::black);
        painter.setFont(font());
        painter.drawText(QRect(MessagePosition, viewport()->size()),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, *pictureMessage);
    }
}

void PicturePanel::scrollContentsBy(int, int) {
    viewport()->update();
}

void PicturePanel::mousePressEvent(QMouseEvent* e) {
    OnImagePanelMouseDown(e);
}

// The second press of a double click is a press like any other.
void PicturePanel::mouseDoubleClickEvent(QMouseEvent* e) {
    OnImagePanelMouseDown(e);
}

void PicturePanel::mouseMoveEvent(QMouseEvent* e) {
    OnImagePanelMouseMove(e);
}

void PicturePanel::mouseReleaseEvent(QMouseEvent* e) {
    OnImagePanelMouseUp(e);
}

void PicturePanel::OnImagePanelMouseDown(QMouseEvent* e) {
    clicklocation = ContentPoint(e->position());
    dragging = false;
    lastdragpoint = clicklocation;
}

void PicturePanel::OnImagePanelMouseMove(QMouseEvent* e) {
    if (!HaveImage() || e->buttons() != Qt::LeftButton)
        return;
    const QPoint point = ContentPoint(e->position());
    const QSize client = viewport()->size();
    const double s = scale;
    const int W = CurrentImage.width();
    const int H = CurrentImage.height();
    if (!dragging) {
        const Metrics m = SurfaceMetrics();
        const bool larger = s * W > client.width() || s * H > client.height();
        const QPoint moved = point - clicklocation;
        // Both axes must pass the drag rectangle, not either.
        if (!larger || std::abs(moved.x()) <= m.gw / 2 || std::abs(moved.y()) <= m.gh / 2)
            return;
        dragging = true;
    }
    viewport()->setCursor(Qt::PointingHandCursor);
    QPoint target = ScrollPosition() + (lastdragpoint - point);
    const int maxX = int(W * s - client.width());
    const int maxY = int(H * s - client.height());
    if (target.x() > maxX)
        target.setX(maxX);
    else if (target.x() < 0)
        target.setX(0);
    if (target.y() > maxY)
        target.setY(maxY);
    else if (target.y() < 0)
        target.setY(0);
    SetScrollPosition(target);
}

void PicturePanel::OnImagePanelMouseUp(QMouseEvent* e) {
    viewport()->unsetCursor();
    if (!HaveImage() || dragging)
        return;
    if (!bZoom)
        position_before_zoom = ScrollPosition();
    if (e->button() != Qt::LeftButton)
        return;
    const Metrics m = SurfaceMetrics();
    const QPoint moved = ContentPoint(e->position()) - clicklocation;
    if (std::abs(moved.x()) >= m.gw / 2 || std::abs(moved.y()) >= m.gh / 2)
        return;

    if (!bZoom && scale != 1.0) {
        scale = 1.0;
        bZoom = true;
        const QPoint target = CalcZoomCentre(clicklocation.x() - offset.x(), clicklocation.y() - offset.y());
        SizePictureBox();
        SetScrollPosition(target);
    } else if (bZoom) {
        scale = 1.0;
        bZoom = false;
        SizePictureBox();
        SetScrollPosition(position_before_zoom);
    } else {
        SetScrollPosition(CalcZoomCentre(clicklocation.x() - offset.x(), clicklocation.y() - offset.y()));
    }
}

void PicturePanel::contextMenuEvent(QContextMenuEvent* e) {
    // A disabled surface has no context menu; the keyboard's menu key reaches the panel itself.
    if (!viewport()->isEnabled() || !menuPicture) {
        e->ignore();
        return;
    }
    menuPicture->popup(e->globalPos());
}

} // namespace Lodrex1
