#pragma once

#include <QList>
#include <QObject>
#include <QRect>
#include <optional>

class QTimer;

namespace Lodrex {

class Form1;
class PictureEditor;
class Questions;

// The main window's appearance between runs: restored when it loads, saved when it closes. Follows
// the window's moves and resizes for the bounds it stores, and fits the splitters and columns to the
// size the window finally takes.
class WindowSettings : public QObject {
    Q_OBJECT
public:
    WindowSettings(Form1& window, PictureEditor& editor, Questions& questions);

    void RestoreSettings();
    // The splitters and columns, once the window shows; fitted again while a maximized window settles.
    void RestoreLayout();
    // True while the restored layout still follows the window's size (a maximized window settling).
    bool layoutIsSettling() const { return layoutSettling; }
    // False when the closing must be cancelled.
    bool SaveSettings();
    QRect windowBounds() const { return windowbounds; }
    // The Open Folder dialog's starting folder.
    QString folderBrowserStart;

    // The window's events.
    void OnShow();
    void OnFormResize();
    void OnFormMove();
    void OnSplitter2Move();
    void EndLayoutSettling();

private:
    void ApplyLayout();
    void ClampFrameToWorkArea();

    Form1& window;
    PictureEditor& editor;
    Questions& questions;
    bool settingsRestored = false;
    bool settingsUnreadable = false; // the restore found the store unreadable: nothing is saved
    bool pendingLayout = false;
    // The splitters and columns as stored, applied against the window's size.
    struct StoredLayout {
        std::optional<int> split, ySplit;
        std::optional<QList<int>> columns;
    } storedLayout;
    bool layoutSettling = false;
    QTimer* layoutSettleTimer;
    // The frame is fitted into the work area once the window manager has framed the window.
    bool frameClampPending = false;
    QRect windowbounds;
};

} // namespace Lodrex
