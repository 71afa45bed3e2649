#include "mainmenus.h"

#include "browsecontext.h"
#include "editorwatch.h"
#include "folderbrowser.h"
#include "picturebrowser.h"
#include "pictureeditor.h"
#include "undocontroller.h"
#include "view/picturepanelviewmenu.h"

#include <QAction>
#include <QActionGroup>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>

namespace Lodrex {

QAction* MainMenus::AddItem(QMenu* menu, const QString& text, const QKeySequence& shortcut,
                            bool shortcutShown) {
    // A shown shortcut is written after a tab, where the menu lines key names up; a hidden one is
    // already named in the text. Either way the key goes through a window shortcut, so the menu's
    // enable rule runs before the item acts and a disabled item's key does nothing.
    QString label = text;
    if (!shortcut.isEmpty() && shortcutShown)
        label += QLatin1Char('\t') + shortcut.toString(QKeySequence::NativeText);
    auto* action = menu->addAction(label);
    if (!shortcut.isEmpty()) {
        keys.append(shortcut);
        auto* key = new QShortcut(shortcut, &window);
        connect(key, &QShortcut::activated, this, [menu, action] {
            Q_EMIT menu->aboutToShow();
            if (action->isEnabled())
                action->trigger();
        });
    }
    return action;
}

template <class Receiver>
QAction* MainMenus::AddItem(QMenu* menu, const QString& text, Receiver* receiver, void (Receiver::*handler)(),
                            const QKeySequence& shortcut, bool shortcutShown) {
    QAction* action = AddItem(menu, text, shortcut, shortcutShown);
    connect(action, &QAction::triggered, receiver, handler);
    return action;
}

MainMenus::MainMenus(QMainWindow& window, BrowseContext& context, Commands commands,
                     Lodrex1::PicturePanel* pnlPic)
    : window(window)
    , context(context)
    , commands(commands) {
    FolderBrowser* folders = commands.folders;
    PictureBrowser* pictures = commands.pictures;
    PictureEditor* e = commands.editor;
    EditorWatch* external = commands.externalEditor;
    QMenuBar* menuMain = window.menuBar();

    mFile = menuMain->addMenu(tr("&File"));
    mOpenFolder = AddItem(mFile, tr("&Open Folder...           Ctrl+O"), folders,
                          &FolderBrowser::OpenDirectory, QKeySequence(Qt::CTRL | Qt::Key_O), false);
    mRefresh = AddItem(mFile, tr("&Refresh                      F5"), folders, &FolderBrowser::ReloadList,
                       QKeySequence(Qt::Key_F5), false);
    mNext = AddItem(mFile, tr("&Next Folder                Alt+Right"), folders, &FolderBrowser::OnClickNext);
    mPrevious =
        AddItem(mFile, tr("&Previous Folder          Alt+Left"), folders, &FolderBrowser::OnClickPrev);
    MenuNextPic =
        AddItem(mFile, tr("Next Picture               Alt+Down"), pictures, &PictureBrowser::OnClickNextPic);
    MenuPreviousPic =
        AddItem(mFile, tr("Previous Picture         Alt+Up"), pictures, &PictureBrowser::OnClickPreviousPic);
    mNewWindow = AddItem(mFile, tr("View in New &Window  Ctrl+N"), pictures,
                         &PictureBrowser::OnViewInNewWindow, QKeySequence(Qt::CTRL | Qt::Key_N), false);
    Exit = AddItem(mFile, tr("E&xit"));
    connect(mFile, &QMenu::aboutToShow, this, &MainMenus::OnFileMenuPopup);

    menuItem6 = menuMain->addMenu(tr("&Edit"));
    EditUndo =
        AddItem(menuItem6, tr("&Undo"), e, &PictureEditor::UndoEdit, QKeySequence(Qt::CTRL | Qt::Key_Z));
    UndoRename = AddItem(menuItem6, tr("Undo Re&name"), commands.undo, &UndoController::UndoRename,
                         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    menuItem6->addSeparator();
    EditCut = AddItem(menuItem6, tr("Cu&t"), QKeySequence(Qt::CTRL | Qt::Key_X));
    EditCopy = AddItem(menuItem6, tr("&Copy"), QKeySequence(Qt::CTRL | Qt::Key_C));
    EditPaste = AddItem(menuItem6, tr("&Paste"), QKeySequence(Qt::CTRL | Qt::Key_V));
    using Command = PictureEditor::EditCommand;
    for (const auto& [item, command] : {std::pair{EditCut, Command::Cut}, std::pair{EditCopy, Command::Copy},
                                        std::pair{EditPaste, Command::Paste}})
        connect(item, &QAction::triggered, e, [e, command = command] { e->CopyCutPaste(command); });
    Retrieve = AddItem(menuItem6, tr("&Retrieve"), e, &PictureEditor::RetrieveValue,
                       QKeySequence(Qt::CTRL | Qt::Key_Y));
    InsertTemplate = AddItem(menuItem6, tr("&Insert Template..."), e, &PictureEditor::OnInsertTemplateClick,
                             QKeySequence(Qt::CTRL | Qt::Key_I));
    menuItem6->addSeparator();
    mEditPhoto = AddItem(menuItem6, tr("&Edit Image (External Editor)"), external,
                         &EditorWatch::OnEditPhotoClick, QKeySequence(Qt::CTRL | Qt::Key_E));
    menuItem6->addSeparator();
    mConfigEditor = AddItem(menuItem6, tr("Configure External Editor..."), external,
                            &EditorWatch::OnConfigureEditorClick);
    connect(menuItem6, &QMenu::aboutToShow, this, &MainMenus::OnEditMenuPopup);

    ViewMenu = menuMain->addMenu(tr("&View"));
    DetailView = AddItem(ViewMenu, tr("&Details"), folders, &FolderBrowser::OnDetailViewClick);
    ThumbnailView = AddItem(ViewMenu, tr("&Thumbnails"), folders, &FolderBrowser::OnThumbnailViewClick);
    auto* views = new QActionGroup(this);
    for (QAction* a : {DetailView, ThumbnailView}) {
        a->setCheckable(true);
        views->addAction(a);
    }
    connect(ViewMenu, &QMenu::aboutToShow, this, &MainMenus::OnViewPopup);

    menuItem3 = menuMain->addMenu(tr("&Checked"));
    ToggleFile = AddItem(menuItem3, tr("&Toggle File"), QKeySequence(Qt::CTRL | Qt::Key_T));
    TagAll = AddItem(menuItem3, tr("Check &All"), QKeySequence(Qt::CTRL | Qt::Key_A));
    UntagAll = AddItem(menuItem3, tr("&Uncheck All"), QKeySequence(Qt::CTRL | Qt::Key_U));
    MoveTagged = AddItem(menuItem3, tr("&Move Checked..."));
    CopyTagged = AddItem(menuItem3, tr("&Copy Checked..."));
    TrashTagged = AddItem(menuItem3, tr("Move Checked to T&rash"));
    DeleteTagged = AddItem(menuItem3, tr("&Delete Checked..."));
    MenuBulkRename = AddItem(menuItem3, tr("&Bulk Rename..."));

    // The Image menu and the picture's context menu act on the picture alike.
    ImageMenu = new PicturePanelViewMenu(pnlPic, &window);
    menuMain->addMenu(ImageMenu);

    mTools = menuMain->addMenu(tr("&Tools"));
    mFont = AddItem(mTools, tr("Comments &Font..."), e, &PictureEditor::FontSelect);
    mClearHistory = AddItem(mTools, tr("Clear &History..."), e, &PictureEditor::ClearHistory);

    menuItem4 = menuMain->addMenu(tr("&Help"));
    menuItem12 = AddItem(menuItem4, tr("&Help Topics"), QKeySequence(Qt::Key_F1));
    menuItem7 = AddItem(menuItem4, tr("View &Readme"));
    menuItem13 = AddItem(menuItem4, tr("&About"));

    listBoxMenu = new QMenu(&window);
    mOpenNewWindow =
        AddItem(listBoxMenu, tr("Open in New &Window"), pictures, &PictureBrowser::OpenInNewWindow);
    cmEditImage =
        AddItem(listBoxMenu, tr("&Edit Image (External Editor)"), external, &EditorWatch::OnEditPhotoClick);
    connect(listBoxMenu, &QMenu::aboutToShow, this, &MainMenus::OnListBoxMenuPopup);
    PictureList* list = &context.list();
    connect(list, &QWidget::customContextMenuRequested, this,
            [this, list](const QPoint& pos) { listBoxMenu->popup(list->mapToGlobal(pos)); });
}

void MainMenus::leaveKeysToMenus(std::initializer_list<QWidget*> boxes) {
    for (QWidget* box : boxes)
        box->installEventFilter(this);
}

bool MainMenus::eventFilter(QObject* watched, QEvent* event) {
    // Unclaimed by the box, the key goes on to the window's shortcut, which runs the menu's enable
    // rule first. The boxes' own select all and redo stay in their context menus.
    if (event->type() == QEvent::ShortcutOverride &&
        keys.contains(QKeySequence(static_cast<QKeyEvent*>(event)->keyCombination())))
        return true;
    return QObject::eventFilter(watched, event);
}

void MainMenus::OnFileMenuPopup() {
    const bool haveFolder = context.folder() != nullptr;
    for (QAction* a : {mRefresh, mNext, mPrevious})
        a->setEnabled(haveFolder);
    const PictureList& list = context.list();
    const int selected = list.selectedIndex();
    const bool picture = haveFolder && selected >= 0;
    mNewWindow->setEnabled(picture);
    MenuNextPic->setEnabled(picture && selected < list.count() - 1);
    MenuPreviousPic->setEnabled(picture && selected > 0);
}

void MainMenus::OnEditMenuPopup() {
    const PictureEditor::EditMenuState state = commands.editor->editMenuState();
    EditUndo->setEnabled(state.undo);
    UndoRename->setEnabled(commands.undo->canUndoRename());
    EditCut->setEnabled(state.cut);
    EditCopy->setEnabled(state.copy);
    EditPaste->setEnabled(state.paste);
    Retrieve->setEnabled(state.retrieve);
    InsertTemplate->setEnabled(state.insertTemplate);
    mEditPhoto->setEnabled(context.currentFile() != nullptr);
    mConfigEditor->setEnabled(true);
}

void MainMenus::OnViewPopup() {
    DetailView->setChecked(context.list().isDetails());
    ThumbnailView->setChecked(!context.list().isDetails());
}

void MainMenus::OnListBoxMenuPopup() {
    mOpenNewWindow->setEnabled(context.list().selectedIndex() >= 0);
    cmEditImage->setEnabled(context.currentFile() != nullptr);
}

} // namespace Lodrex
