#pragma once

#include <QImage>
#include <QMainWindow>
#include <QSize>

class QLabel;
class QMenu;
class QMenuBar;
class QStatusBar;

namespace Lodrex1 {
class PicturePanel;
}

namespace Lodrex {
class Questions;
class LodrexFileset;

class PicturePanelViewMenu;

// A stand-alone window showing one picture: a picture panel, a File menu with Exit, the Image menu
// over the panel, and the picture's path in the status bar. Any number may be open; they have no
// owner, so they stay when the main window is minimised, and the main window closes them all when it
// closes (CloseAll). The size of the most recently resized one is what the next one opens with.
class PictureForm : public QMainWindow {
    Q_OBJECT
public:
    static constexpr QSize MinimumWindowSize{220, 220};

    // An empty window.
    explicit PictureForm(Questions& questions);
    // A copy of a picture as another panel shows it (turned as it was turned); a null picture shows
    // nothing. fullName goes to the status bar, name to the title.
    PictureForm(Questions& questions, QImage windowImage, const QString& fullName, const QString& name);
    // The picture decoded afresh from the file set; raises the file set's error when that fails.
    PictureForm(Questions& questions, LodrexFileset& file);

    // Closes every open picture window.
    static void CloseAll();

    // The window's load handler: size and state from the settings, before the window first shows.
    void RestoreSettings();
    // File, Exit: closes this window only.
    void OnExit();

    QString statusText() const;
    PicturePanelViewMenu* viewMenu() const { return ViewMenu; }

    QMenuBar* mainMenu1 = nullptr;
    QMenu* menuItem1 = nullptr;   // File
    QAction* menuItem2 = nullptr; // File, Exit
    Lodrex1::PicturePanel* PPanel = nullptr;
    QStatusBar* SBar = nullptr;

public Q_SLOTS:
    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnResize();
    void FitFrame();
    bool OnKeyUp(QKeyEvent* event);

    QSize windowbounds;
    bool loadInProgress = true;
    bool shown = false;
    bool framePending = false; // shown, and not yet fitted with the frame the window manager gave it
    PicturePanelViewMenu* ViewMenu = nullptr;
    QLabel* SBarText = nullptr;
};

// Opens a picture window on a copy of the picture another panel shows (or none), titled after the
// file set, and shows it without waiting.
PictureForm* OpenNewWindow(QImage windowImage, const LodrexFileset& file, Questions& questions);
// Opens a picture window on the file set's picture decoded afresh. When the picture cannot be
// obtained, says so and opens no window (returns nullptr).
PictureForm* OpenNewWindow(LodrexFileset& file, Questions& questions);

} // namespace Lodrex
