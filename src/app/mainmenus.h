#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <initializer_list>

class QAction;
class QMenu;
class QWidget;

namespace Lodrex1 {
class PicturePanel;
}

namespace Lodrex {

class Form1;
class PictureEditor;
class PictureList;
class PicturePanelViewMenu;

// The main window's menus and the list's context menu: every item is built here, and each menu's
// enable rule runs when it opens and before one of its items' keys acts, so that a disabled item's
// key does nothing.
class MainMenus : public QObject {
    Q_OBJECT
public:
    // The Image menu acts on pnlPic, as the picture's context menu does.
    MainMenus(Form1& window, PictureList& list, PictureEditor& editor, Lodrex1::PicturePanel* pnlPic);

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
    // handler runs when the item is chosen; a shortcut goes through a window shortcut that runs the
    // menu's enable rule first.
    template <class Receiver>
    QAction* AddItem(QMenu* menu, const QString& text, Receiver* receiver, void (Receiver::*handler)(),
                     const QKeySequence& shortcut, bool shortcutShown = true);
    template <class Receiver>
    QAction* AddItem(QMenu* menu, const QString& text, Receiver* receiver, void (Receiver::*handler)());

    Form1& window;
    PictureList& list;
    PictureEditor& editor;
    QList<QKeySequence> keys; // the shortcuts of all items
};

} // namespace Lodrex
