// The picture panel's events: painting the visible part of the picture, dragging to pan, clicking
// to zoom and the context menu.
#include "view/picturepanel.h"

#include "core/error.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOption>
#include <algorithm>
#include <cmath>
#include <new>

namespace Lodrex1 {

using Lodrex::errorFromCurrentException;

namespace {

// Where the message is drawn, in client coordinates.
constexpr QPoint MessagePosition(20, 20);
// Extra picture pixels drawn around the visible part, so that smoothing at the edges of the view
// reads the same neighbours as when the whole picture is drawn.
constexpr int SampleMargin = 2;

} // namespace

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
            const int W = pictureSize.width();
            const int H = pictureSize.height();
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

            // Only the pixels under the area being painted go through the transform, so a paint
            // costs the size of the view, not of the picture, and device coordinates stay small
            // however far the picture is zoomed. A preview's pixel covers span x span picture pixels:
            // it is drawn at span times the scale, over the same place.
            const int span = pixelSpan;
            const double ps = s * span;
            const int PW = std::min(CurrentImage.width(), (W + span - 1) / span);
            const int PH = std::min(CurrentImage.height(), (H + span - 1) / span);
            const int x0 = std::max(0, int(std::floor((area.left() - ox) / ps)) - SampleMargin);
            const int y0 = std::max(0, int(std::floor((area.top() - oy) / ps)) - SampleMargin);
            const int x1 = std::min(PW, int(std::ceil((area.right() + 1 - ox) / ps)) + SampleMargin);
            const int y1 = std::min(PH, int(std::ceil((area.bottom() + 1 - oy) / ps)) + SampleMargin);
            if (x0 < x1 && y0 < y1) {
                const QImage part(CurrentImage.constScanLine(y0) + std::size_t(x0) * 4, x1 - x0, y1 - y0,
                                  CurrentImage.bytesPerLine(), CurrentImage.format());
                painter.setTransform(QTransform(ps, 0, 0, ps, ox + ps * x0, oy + ps * y0));
                // Crisp pixels from 100 % on, which on a dense screen is a logical scale below 1.
                painter.setRenderHint(QPainter::SmoothPixmapTransform, ps * devicePixelRatioF() < 1.0 - 1e-9);
                painter.drawImage(QPointF(0, 0), part);
                painter.resetTransform();
            }
        } catch (const std::bad_alloc&) {
            const QString caption = errorFromCurrentException().message();
            DropPicture();
            // Not from inside a paint: the box would spin an event loop in the middle of it.
            QMetaObject::invokeMethod(
                this, [this, caption] { DisplayOutOfMemoryMessage(caption); }, Qt::QueuedConnection);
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
    const int W = pictureSize.width();
    const int H = pictureSize.height();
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

    if (!bZoom && std::abs(scale - FullScale()) > 1e-12) {
        scale = FullScale();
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
