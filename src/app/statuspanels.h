#pragma once

#include <QWidget>
#include <vector>

class QLabel;

namespace Lodrex {

// The row of panels in the main window's status bar. Each panel has its designed width; when the row
// is too narrow for them all, the status text gives way first, then the blank spacers, then the room
// around the captions, then the captions; the figures keep the width their text needs to the last.
class StatusPanels : public QWidget {
public:
    enum class Kind {
        Status,  // the status text: takes the free space
        Figure,  // a value: at least its designed width, and wide enough for its text
        Caption, // fixed text before a value
        Spacer,  // blank room
    };

    explicit StatusPanels(QWidget* parent = nullptr);

    // A new sunken (or plain) panel at the end of the row.
    QLabel* addPanel(Kind kind, const QString& text, Qt::Alignment align, int width, bool sunken,
                     const QString& toolTip = {});

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Panel {
        QLabel* label;
        Kind kind;
        int designed;
    };
    // The width the panel's text needs, frame included.
    static int textWidth(const QLabel* label);
    int wantedWidth(const Panel& panel) const;
    void arrange();

    std::vector<Panel> panels_;
    static constexpr int Spacing = 2;
};

} // namespace Lodrex
