#pragma once

#include <QList>
#include <QObject>
#include <QRect>
#include <functional>
#include <optional>

class QComboBox;
class QFrame;
class QMainWindow;
class QPlainTextEdit;
class QSplitter;
class QTimer;
namespace Lodrex1 {
class PicturePanel;
}

namespace Lodrex {

class PictureEditor;
class PictureList;
class Questions;

// The main window's appearance between runs: restored when it loads, saved when it closes. Follows
// the window's moves and resizes for the bounds it stores, and fits the splitters and columns to the
// size the window finally takes.
class WindowSettings : public QObject {
    Q_OBJECT
public:
    // The controls whose sizes, fonts and contents are kept.
    struct Widgets {
        QSplitter* pnlMain;
        QFrame* pnlDir;
        PictureList* lbxPictures;
        QComboBox* tbxNewname;
        QSplitter* pnlPicInfo;
        Lodrex1::PicturePanel* pnlPic;
        QFrame* pnlText;
        QPlainTextEdit* tbxInfo;
    };
    // folderBrowserStart: the Open Folder dialog's starting folder, kept here between runs. saveCheck
    // runs before the window closes; false keeps it open and writes nothing.
    WindowSettings(QMainWindow& window, Widgets widgets, PictureEditor& editor, QString& folderBrowserStart,
                   std::function<bool()> saveCheck, Questions& questions);

    void RestoreSettings();
    // The splitters and columns, once the window shows; fitted again while a maximized window settles.
    void RestoreLayout();
    // True while the restored layout still follows the window's size (a maximized window settling).
    bool layoutIsSettling() const { return layoutSettling; }
    // False when the closing must be cancelled.
    bool SaveSettings();
    QRect windowBounds() const { return windowbounds; }

    // The window's events.
    void OnShow();
    void OnFormResize();
    void OnFormMove();
    void OnSplitter2Move();
    void EndLayoutSettling();

private:
    void ApplyLayout();
    void ClampFrameToWorkArea();

    QMainWindow& window;
    Widgets w;
    PictureEditor& editor;
    QString& folderBrowserStart;
    std::function<bool()> saveCheck;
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
