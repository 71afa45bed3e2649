#include "view/windowbounds.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace Lodrex {

WindowBounds::Placement WindowBounds::Fit(std::optional<QPoint> position, QSize size, const QRect& workArea,
                                          const QMargins& frame) const {
    const int frameWidth = frame.left() + frame.right();
    const int frameHeight = frame.top() + frame.bottom();
    int width = std::max(size.width(), minimum_.width());
    int height = std::max(size.height(), minimum_.height());
    width = std::max(1, std::min(width, workArea.width() - frameWidth));
    height = std::max(1, std::min(height, workArea.height() - frameHeight));
    if (!position)
        return {std::nullopt, {width, height}};
    // Inside the work area rather than merely on the desktop: a panel at the top or the left of the
    // screen would otherwise cover the title bar.
    int x = std::max(position->x(), workArea.left());
    int y = std::max(position->y(), workArea.top());
    const int right = x + width + frameWidth;
    const int bottom = y + height + frameHeight;
    if (right > workArea.x() + workArea.width())
        x -= right - (workArea.x() + workArea.width());
    if (bottom > workArea.y() + workArea.height())
        y -= bottom - (workArea.y() + workArea.height());
    return {QPoint(x, y), {width, height}};
}

WindowBounds::Placement WindowBounds::Restore(QWidget* window, std::optional<QPoint> position,
                                              QSize size) const {
    const Placement placement = Fit(position, size, WorkArea(), Frame(window));
    if (placement.position)
        window->move(*placement.position);
    window->resize(placement.size);
    return placement;
}

WindowBounds::Placement WindowBounds::Refit(QWidget* window, bool withPosition) const {
    const std::optional<QPoint> position = withPosition ? std::optional(window->pos()) : std::nullopt;
    const Placement placement = Fit(position, window->size(), WorkArea(), Frame(window));
    if (placement.position && *placement.position != window->pos())
        window->move(*placement.position);
    if (placement.size != window->size())
        window->resize(placement.size);
    return placement;
}

bool WindowBounds::RefitFramed(QWidget* window, bool withPosition) const {
    if (!window->isVisible() || window->windowState() != Qt::WindowNoState || !window->windowHandle() ||
        window->windowHandle()->frameMargins().isNull())
        return false;
    Refit(window, withPosition);
    return true;
}

QRect WindowBounds::WorkArea() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

QMargins WindowBounds::Frame(const QWidget* window) {
    if (window && window->isVisible() && window->windowHandle() &&
        !window->windowHandle()->frameMargins().isNull())
        return window->windowHandle()->frameMargins();
    // Windows of one program get the same frame from the window manager, but a maximized window
    // loses its side and bottom borders.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (const QWidget* other : windows) {
        if (other != window && other->isVisible() && other->windowHandle() &&
            other->windowType() == Qt::Window && other->windowState() == Qt::WindowNoState &&
            !other->windowHandle()->frameMargins().isNull())
            return other->windowHandle()->frameMargins();
    }
    return {};
}

bool WindowBounds::CanPlaceWindows() {
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

} // namespace Lodrex
