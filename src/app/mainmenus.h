#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <initializer_list>

class QAction;
class QMainWindow;
class QMenu;
class QWidget;

namespace Lodrex1 {
class PicturePanel;
}

namespace Lodrex {

class BrowseContext;
class EditorWatch;
class FolderBrowser;
class PictureBrowser;
class PictureEditor;
class PicturePanelViewMenu;
class UndoController;

// The main window's menus and the list's context menu: every item is built here, and each menu's
// enable rule runs when it opens and before one of its items' keys acts, so that a disabled item's
// key does nothing. The items run the commands of the window's collaborators; the Checked menu's
// are connected by CheckedFiles, and Exit and the Help menu's by the window.
class MainMenus : public QObject {
    Q_OBJECT
public:
    // The collaborators whose commands the items run.
    struct Commands {
        FolderBrowser* folders;
        PictureBrowser* pictures;
        PictureEditor* editor;
        UndoController* undo;
        EditorWatch* externalEditor;
    };
    // The Image menu acts on pnlPic, as the picture's context menu does.
    MainMenus(QMainWindow& window, BrowseContext& context, Commands commands, Lodrex1::PicturePanel* pnlPic);

    QMenu* mFile;
    QMenu* menuItem6; // Edit
    QMenu* ViewMenu;
    QMenu* menuItem3; // Checked
    PicturePanelViewMenu* ImageMenu;
    QMenu* mTools;
    QMenu* menuItem4; // Help
    QMenu* listBoxMenu;

    QAction* mOpenFolder;
    QAction* mRefresh;
    QAction* mNext;
    QAction* mPrevious;
    QAction* MenuNextPic;
    QAction* MenuPreviousPic;
    QAction* mNewWindow;
    QAction* Exit;
    QAction* EditUndo;
    QAction* UndoRename;
    QAction* EditCut;
    QAction* EditCopy;
    QAction* EditPaste;
    QAction* Retrieve;
    QAction* InsertTemplate;
    QAction* mEditPhoto;
    QAction* mConfigEditor;
    QAction* DetailView;
    QAction* ThumbnailView;
    QAction* ToggleFile;
    QAction* TagAll;
    QAction* UntagAll;
    QAction* MoveTagged;
    QAction* CopyTagged;
    QAction* TrashTagged;
    QAction* DeleteTagged;
    QAction* MenuBulkRename;
    QAction* mFont;
    QAction* mClearHistory;
    QAction* menuItem12; // Help Topics
    QAction* menuItem7;  // View Readme
    QAction* menuItem13; // About
    QAction* mOpenNewWindow;
    QAction* cmEditImage;

    // The enable rules.
    void OnFileMenuPopup();
    void OnEditMenuPopup();
    void OnViewPopup();
    void OnListBoxMenuPopup();

    // The menus' keys are the window's commands wherever the focus is; these text boxes would take
    // some of them as their own text keys (Ctrl+A selects all; under X11 Ctrl+U and Ctrl+E edit the
    // line; Ctrl+Shift+Z redoes).
    void leaveKeysToMenus(std::initializer_list<QWidget*> boxes);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // handler runs when the item is chosen (none: connected elsewhere); a shortcut goes through a
    // window shortcut that runs the menu's enable rule first.
    template <class Receiver>
    QAction* AddItem(QMenu* menu, const QString& text, Receiver* receiver, void (Receiver::*handler)(),
                     const QKeySequence& shortcut = {}, bool shortcutShown = true);
    QAction* AddItem(QMenu* menu, const QString& text, const QKeySequence& shortcut = {},
                     bool shortcutShown = true);

    QMainWindow& window;
    BrowseContext& context;
    Commands commands;
    QList<QKeySequence> keys; // the shortcuts of all items
};

} // namespace Lodrex
