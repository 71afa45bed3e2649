#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>

class QWidget;

namespace Lodrex {

// Puts a window back with the position and size it had, on the screen: the size is raised to the
// window's minimum, then cut so that the window with its frame fits the work area (the primary
// screen less its panels), then the window is moved back inside the work area where it would stick
// out. Positions are the frame's outer corner, sizes the inside of the window, as QWidget::pos() and
// QWidget::size() give them.
class WindowBounds {
public:
    explicit WindowBounds(QSize minimum = {})
        : minimum_(minimum) {}

    struct Placement {
        std::optional<QPoint> position; // none: the system places the window
        QSize size;
        bool operator==(const Placement&) const = default;
    };

    // The rule alone.
    Placement Fit(std::optional<QPoint> position, QSize size, const QRect& workArea,
                  const QMargins& frame) const;
    // Applies the rule to a window (moved only when a position is given) and returns what was applied.
    Placement Restore(QWidget* window, std::optional<QPoint> position, QSize size) const;

    // Applies the rule again to a shown window at its current size (and position when asked): a
    // window restored before it had a frame may stick out by the frame.
    Placement Refit(QWidget* window, bool withPosition) const;
    // Refit, once the window manager has framed the shown window in the normal state; false while it
    // has not, and nothing is done.
    bool RefitFramed(QWidget* window, bool withPosition) const;

    static QRect WorkArea();
    // The frame the window manager puts around the window; before the window has one, the frame of
    // another visible window of the program in the normal state, else none.
    static QMargins Frame(const QWidget* window);
    // Whether the program can place its windows: under Wayland the compositor places them, and a
    // window's position reads as its frame's offset.
    static bool CanPlaceWindows();

private:
    QSize minimum_;
};

} // namespace Lodrex
