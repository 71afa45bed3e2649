/*
 * Lays out the status bar's labels by hand in a single row. Each panel asks for its designed
 * width, or its text's width if that is larger; spacers ask only for their designed width.
 * arrange() places the panels left to right, Spacing pixels apart. When the row is too narrow, the
 * excess is taken from the panels kind by kind in a fixed order; when it is wider, the first
 * Status panel takes the spare room. Adding a panel, a layout request or a resize each runs the
 * arrangement again.
 */
#include "statuspanels.h"

#include <QEvent>
#include <QLabel>

namespace Lodrex {

StatusPanels::StatusPanels(QWidget* parent)
    : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

QLabel* StatusPanels::addPanel(Kind kind, const QString& text, Qt::Alignment align, int width, bool sunken,
                               const QString& toolTip) {
    auto* label = new QLabel(text, this);
    label->setAlignment(align | Qt::AlignVCenter);
    if (sunken)
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setToolTip(toolTip);
    panels_.push_back({label, kind, width});
    updateGeometry();
    arrange();
    return label;
}

int StatusPanels::textWidth(const QLabel* label) {
    // An empty label counts as zero, so a blank figure or caption keeps just its designed width.
    return label->text().isEmpty() ? 0 : label->sizeHint().width();
}

int StatusPanels::wantedWidth(const Panel& panel) const {
    switch (panel.kind) {
    case Kind::Spacer:
    case Kind::Caption:
        return std::max(panel.designed, panel.kind == Kind::Caption ? textWidth(panel.label) : 0);
    case Kind::Status:
    case Kind::Figure:
        return std::max(panel.designed, textWidth(panel.label));
    }
    return panel.designed;
}

QSize StatusPanels::sizeHint() const {
    int width = 0, height = 0;
    for (const Panel& panel : panels_) {
        width += wantedWidth(panel);
        height = std::max(height, panel.label->sizeHint().height());
    }
    // Gaps come only between panels: three panels wanting 50 each give 150 + 2 * 2 = 154.
    return {width + Spacing * std::max(0, int(panels_.size()) - 1), height};
}

QSize StatusPanels::minimumSizeHint() const {
    // The row squeezes itself; it never holds the window wider than its own minimum.
    return {0, sizeHint().height()};
}

bool StatusPanels::event(QEvent* event) {
    // A panel's new text asks for a new layout.
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        arrange();
        return true;
    }
    return QWidget::event(event);
}

void StatusPanels::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrange();
}

void StatusPanels::arrange() {
    const size_t count = panels_.size();
    std::vector<int> widths(count);
    int total = Spacing * std::max(0, int(count) - 1);
    for (size_t i = 0; i < count; ++i)
        total += widths[i] = wantedWidth(panels_[i]);
    // A positive excess means the row is too narrow; a negative one is free room.
    int excess = total - width();

    // Takes what is too much from the panels that match, each down to the floor given.
    auto giveWay = [&](auto matches, auto floor) {
        for (size_t i = 0; i < count && excess > 0; ++i) {
            if (!matches(panels_[i]))
                continue;
            // For example, with 30 pixels of excess, a width of 100 and a floor of 80, 20 are
            // taken and the remaining 10 pass to the next matching panel.
            const int taken = std::min(excess, std::max(0, widths[i] - floor(panels_[i])));
            widths[i] -= taken;
            excess -= taken;
        }
    };
    auto is = [](Kind kind) { return [kind](const Panel& p) { return p.kind == kind; }; };
    auto none = [](const Panel&) { return 0; };
    giveWay(is(Kind::Status), none);
    giveWay(is(Kind::Spacer), none);
    // Captions first lose only their room beyond their text; only after that do they lose the text
    // itself.
    giveWay(is(Kind::Caption), [](const Panel& p) { return textWidth(p.label); });
    giveWay(is(Kind::Caption), none);
    giveWay(is(Kind::Figure), none);
    if (excess < 0) {
        // The status text takes the free room.
        for (size_t i = 0; i < count; ++i)
            if (panels_[i].kind == Kind::Status) {
                // Subtracting a negative excess widens this panel; without a Status panel, the
                // room stays empty at the right.
                widths[i] -= excess;
                break;
            }
    }

    int x = 0;
    for (size_t i = 0; i < count; ++i) {
        panels_[i].label->setGeometry(x, 0, widths[i], height());
        x += widths[i] + Spacing;
    }
}

} // namespace Lodrex
