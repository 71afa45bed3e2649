#pragma once

#include "view/picturepanel.h"

#include <QMenu>
#include <Qt>

class QAction;
class QKeyEvent;

namespace Lodrex {

// The "&Image" menu bound to one picture panel for the panel's life: turns, fit rules and the Zoom
// submenu. It also builds the panel's context menu, so both menus run the same commands; the context
// menu's zoom items zoom around the right click, the Image menu's around the centre of the view.
//
// Ctrl+L and Ctrl+R go through shortcuts of the panel's window that run the menu's enable rules first,
// so they do nothing while the panel holds no picture. Ctrl+Plus and Ctrl+Minus are the window's to
// route (ZoomKeyUp).
class PicturePanelViewMenu : public QMenu {
    Q_OBJECT
public:
    // Without a parent the menu belongs to the panel.
    explicit PicturePanelViewMenu(Lodrex1::PicturePanel* pnlPic, QWidget* parent = nullptr);

    QAction* menuItemFull = nullptr;
    QAction* menuItemFit = nullptr;
    QAction* menuItemWidth = nullptr;
    QAction* menuItemHeight = nullptr;
    QAction* RotateLeft = nullptr;
    QAction* RotateRight = nullptr;
    QAction* mZoomX125 = nullptr;
    QAction* mZoomX08 = nullptr;
    QAction* mZoomX4 = nullptr;
    QAction* mZoomX2 = nullptr;
    QAction* mZoomReset = nullptr;
    QAction* mZoomX05 = nullptr;
    QAction* mZoomX025 = nullptr;

    Lodrex1::PicturePanel* panel() const { return pnlPic; }
    // The panel's context menu.
    QMenu* contextMenu() const { return menuPicture; }

    // Enable rules and check marks; run as the menus open and before a shortcut acts.
    void OnViewMenuPopup();
    void OnZoomPopup();

private:
    void ContextZoom(QAction* item);
    void Rotate(QAction* item);
    void ChangeFit(QAction* item);
    void OnContextPopup();
    void ShowFit(FitType fit);
    void AddShortcut(QAction* item, const QKeySequence& key);

    Lodrex1::PicturePanel* pnlPic;
    QAction* menuItem9 = nullptr;
    QAction* menuItem5 = nullptr;
    QMenu* mZoom = nullptr;

    // The context menu and its items.
    QMenu* menuPicture = nullptr;
    QAction* cmResetZoom = nullptr;
    QAction* cmZoomX4 = nullptr;
    QAction* cmZoomX2 = nullptr;
    QAction* cmZoomX125 = nullptr;
    QAction* cmZoomX08 = nullptr;
    QAction* cmZoomX05 = nullptr;
    QAction* cmZoomX025 = nullptr;
    QAction* cmRotateLeft = nullptr;
    QAction* cmRotateRight = nullptr;
    QAction* cmFull = nullptr;
    QAction* cmFit = nullptr;
    QAction* cmWidth = nullptr;
    QAction* cmHeight = nullptr;
};

// The zoom keys of a window showing a picture panel, acted on when released: Ctrl with the keypad's
// or the main keyboard's plus (or plus-and-equals) key triggers the x 1.25 item, Ctrl with either
// minus key the x 0.8 item. Only Ctrl alone counts (the keypad flag aside). They bypass the enable
// rules, so they reach the panel even without a picture, which then ignores them. Returns whether the
// key was one of them; the caller marks it handled.
bool ZoomKeyUp(PicturePanelViewMenu& menu, int key, Qt::KeyboardModifiers modifiers);
bool ZoomKeyUp(PicturePanelViewMenu& menu, const QKeyEvent* event);

} // namespace Lodrex
