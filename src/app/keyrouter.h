#pragma once

#include <QHash>
#include <QObject>
#include <initializer_list>

class QKeyEvent;
class QPushButton;

namespace Lodrex {

class BrowseContext;
class FolderBrowser;
class PictureList;
class PicturePanelViewMenu;

// The main window's own keys, whichever of its controls has the focus: Enter and Escape press OK
// and Cancel; on release, Alt with the arrows walks folders and pictures, Ctrl with plus or minus
// zooms, and Ctrl+Shift+Alt+1 raises the test error for the crash report.
class KeyRouter : public QObject {
    Q_OBJECT
public:
    struct Widgets {
        QPushButton* btnOK;
        QPushButton* btnCancel;
        QPushButton* btnPrev;
        QPushButton* btnNext;
        PictureList* lbxPictures;
    };
    KeyRouter(Widgets widgets, BrowseContext& context, FolderBrowser& folders,
              PicturePanelViewMenu& imageMenu, QObject* parent = nullptr);

    // The controls whose keys the window acts on when they are released.
    void watch(std::initializer_list<QObject*> controls);
    // A key pressed in the window itself; true when it was acted on.
    bool keyPress(const QKeyEvent* event);
    // A key released in the window or one of the watched controls (the source); true when it was
    // acted on and is to go no further.
    bool OnKeyUp(const QKeyEvent* event, const QObject* source);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RememberKeyDown(const QKeyEvent* event);

    Widgets w;
    BrowseContext& context;
    FolderBrowser& folders;
    PicturePanelViewMenu& imageMenu;
    // The modifiers held when each key now down was pressed.
    QHash<int, Qt::KeyboardModifiers> keysDown;
};

} // namespace Lodrex
