/*
 * Builds the main window's menu bar and the picture list's context menu, and wires each item to a
 * window or editor handler. Every item is made through AddItem, which records its shortcut in keys
 * and makes a window-wide QShortcut. That shortcut emits the menu's aboutToShow before it
 * triggers, so the popup enable rules (OnFileMenuPopup and the rest) decide whether a key acts.
 * leaveKeysToMenus installs eventFilter on text boxes so that they do not swallow those recorded
 * keys. Items of the Checked menu are made without a handler, and the Image menu is a
 * PicturePanelViewMenu over the picture panel.
 */
#include "mainmenus.h"

#include "form1.h"
#include "rename/pictureeditor.h"
#include "view/picturepanelviewmenu.h"

#include <QAction>
#include <QActionGroup>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>

namespace Lodrex {

template <class Receiver>
QAction* MainMenus::AddItem(QMenu* menu, const QString& text, Receiver* receiver, void (Receiver::*handler)(),
                            const QKeySequence& shortcut, bool shortcutShown) {
    // A shown shortcut is written after a tab, where the menu lines key names up; a hidden one is
    // already named in the text. Either way the key goes through a window shortcut, so the menu's
    // enable rule runs before the item acts and a disabled item's key does nothing.
    QString label = text;
    if (!shortcut.isEmpty() && shortcutShown)
        label += QLatin1Char('\t') + shortcut.toString(QKeySequence::NativeText);
    auto* action = menu->addAction(label);
    // A null handler, such as NoHandler or EditHandler(), connects nothing here; the caller wires
    // triggered itself, as the Cut, Copy and Paste loop does below.
    if (handler)
        connect(action, &QAction::triggered, receiver, handler);
    if (!shortcut.isEmpty()) {
        // Recorded so that eventFilter can recognise this key when a text box asks to claim it.
        keys.append(shortcut);
        // The shortcut belongs to the window rather than to the menu, so it fires wherever the
        // focus is inside the window, even with the menu closed.
        auto* key = new QShortcut(shortcut, &window);
        // The menu and action are captured as raw pointers; both live under the window, which also
        // owns the shortcut.
        connect(key, &QShortcut::activated, this, [menu, action] {
            // Emitting aboutToShow calls the connected enable rule directly on this thread, so
            // isEnabled below already reflects the current state.
            Q_EMIT menu->aboutToShow();
            if (action->isEnabled())
                action->trigger();
        });
    }
    // The caller stores the action in a member so that the enable rules can reach it later.
    return action;
}

template <class Receiver>
QAction* MainMenus::AddItem(QMenu* menu, const QString& text, Receiver* receiver,
                            void (Receiver::*handler)()) {
    // The empty key sequence means no QShortcut is made and nothing is added to keys, so the item
    // acts only from its menu.
    return AddItem(menu, text, receiver, handler, QKeySequence());
}

// Menus are added to the bar in the order they are built: File, Edit, View, Checked, Image, Tools,
// Help.
MainMenus::MainMenus(Form1& window, PictureList& list, PictureEditor& editor, Lodrex1::PicturePanel* pnlPic)
    : window(window)
    , list(list)
    , editor(editor) {
    // Plain pointers let AddItem's template deduce Receiver as Form1 or PictureEditor.
    Form1* w = &window;
    PictureEditor* e = &editor;
    using EditHandler = void (PictureEditor::*)();
    // The Checked menu's items are connected by the window's CheckedFiles.
    constexpr void (Form1::*NoHandler)() = nullptr;
    QMenuBar* menuMain = window.menuBar();

    mFile = menuMain->addMenu(QStringLiteral("&File"));
    // The label already contains the key name, padded with spaces, so shortcutShown is false;
    // without it the key would be named twice.
    mOpenFolder = AddItem(mFile, QStringLiteral("&Open Folder...           Ctrl+O"), w, &Form1::OpenDirectory,
                          QKeySequence(Qt::CTRL | Qt::Key_O), false);
    mRefresh = AddItem(mFile, QStringLiteral("&Refresh                      F5"), w, &Form1::ReloadList,
                       QKeySequence(Qt::Key_F5), false);
    // These items get no shortcut from this class; the Alt keys in their text are names only.
    mNext = AddItem(mFile, QStringLiteral("&Next Folder                Alt+Right"), w, &Form1::OnClickNext);
    mPrevious = AddItem(mFile, QStringLiteral("&Previous Folder          Alt+Left"), w, &Form1::OnClickPrev);
    MenuNextPic =
        AddItem(mFile, QStringLiteral("Next Picture               Alt+Down"), w, &Form1::OnClickNextPic);
    MenuPreviousPic =
        AddItem(mFile, QStringLiteral("Previous Picture         Alt+Up"), w, &Form1::OnClickPreviousPic);
    mNewWindow = AddItem(mFile, QStringLiteral("View in New &Window  Ctrl+N"), w,
                         &Form1::OpenCurrentInNewWindow, QKeySequence(Qt::CTRL | Qt::Key_N), false);
    Exit = AddItem(mFile, QStringLiteral("E&xit"), w, &Form1::CloseApp);
    connect(mFile, &QMenu::aboutToShow, this, &MainMenus::OnFileMenuPopup);

    menuItem6 = menuMain->addMenu(QStringLiteral("&Edit"));
    EditUndo = AddItem(menuItem6, QStringLiteral("&Undo"), e, &PictureEditor::UndoEdit,
                       QKeySequence(Qt::CTRL | Qt::Key_Z));
    UndoRename = AddItem(menuItem6, QStringLiteral("Undo Re&name"), w, &Form1::UndoRename,
                         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    menuItem6->addSeparator();
    // EditHandler() is a null member pointer, so the key is still registered while the handler is
    // left to the loop below.
    EditCut =
        AddItem(menuItem6, QStringLiteral("Cu&t"), e, EditHandler(), QKeySequence(Qt::CTRL | Qt::Key_X));
    EditCopy =
        AddItem(menuItem6, QStringLiteral("&Copy"), e, EditHandler(), QKeySequence(Qt::CTRL | Qt::Key_C));
    EditPaste =
        AddItem(menuItem6, QStringLiteral("&Paste"), e, EditHandler(), QKeySequence(Qt::CTRL | Qt::Key_V));
    using Command = PictureEditor::EditCommand;
    // Each item calls CopyCutPaste with its own command, which is copied into the lambda.
    for (const auto& [item, command] : {std::pair{EditCut, Command::Cut}, std::pair{EditCopy, Command::Copy},
                                        std::pair{EditPaste, Command::Paste}})
        connect(item, &QAction::triggered, e, [e, command = command] { e->CopyCutPaste(command); });
    Retrieve = AddItem(menuItem6, QStringLiteral("&Retrieve"), e, &PictureEditor::RetrieveValue,
                       QKeySequence(Qt::CTRL | Qt::Key_Y));
    InsertTemplate = AddItem(menuItem6, QStringLiteral("&Insert Template..."), e,
                             &PictureEditor::OnInsertTemplateClick, QKeySequence(Qt::CTRL | Qt::Key_I));
    menuItem6->addSeparator();
    mEditPhoto = AddItem(menuItem6, QStringLiteral("&Edit Image (External Editor)"), w,
                         &Form1::EditCurrentImage, QKeySequence(Qt::CTRL | Qt::Key_E));
    menuItem6->addSeparator();
    mConfigEditor =
        AddItem(menuItem6, QStringLiteral("Configure External Editor..."), w, &Form1::ConfigureEditor);
    connect(menuItem6, &QMenu::aboutToShow, this, &MainMenus::OnEditMenuPopup);

    ViewMenu = menuMain->addMenu(QStringLiteral("&View"));
    DetailView = AddItem(ViewMenu, QStringLiteral("&Details"), w, &Form1::OnDetailViewClick);
    ThumbnailView = AddItem(ViewMenu, QStringLiteral("&Thumbnails"), w, &Form1::OnThumbnailViewClick);
    // A QActionGroup is exclusive by default, so checking one view unchecks the other.
    auto* views = new QActionGroup(this);
    for (QAction* a : {DetailView, ThumbnailView}) {
        a->setCheckable(true);
        views->addAction(a);
    }
    // The list can change its view without using this menu, so the check marks are set again each
    // time it opens.
    connect(ViewMenu, &QMenu::aboutToShow, this, &MainMenus::OnViewPopup);

    menuItem3 = menuMain->addMenu(QStringLiteral("&Checked"));
    // Ctrl+A, Ctrl+U and Ctrl+T are registered here as window keys, which is why leaveKeysToMenus
    // must keep text boxes from using them.
    ToggleFile =
        AddItem(menuItem3, QStringLiteral("&Toggle File"), w, NoHandler, QKeySequence(Qt::CTRL | Qt::Key_T));
    TagAll =
        AddItem(menuItem3, QStringLiteral("Check &All"), w, NoHandler, QKeySequence(Qt::CTRL | Qt::Key_A));
    UntagAll =
        AddItem(menuItem3, QStringLiteral("&Uncheck All"), w, NoHandler, QKeySequence(Qt::CTRL | Qt::Key_U));
    MoveTagged = AddItem(menuItem3, QStringLiteral("&Move Checked..."), w, NoHandler);
    CopyTagged = AddItem(menuItem3, QStringLiteral("&Copy Checked..."), w, NoHandler);
    TrashTagged = AddItem(menuItem3, QStringLiteral("Move Checked to T&rash"), w, NoHandler);
    DeleteTagged = AddItem(menuItem3, QStringLiteral("&Delete Checked..."), w, NoHandler);
    MenuBulkRename = AddItem(menuItem3, QStringLiteral("&Bulk Rename..."), w, NoHandler);

    // The Image menu and the picture's context menu act on the picture alike.
    ImageMenu = new PicturePanelViewMenu(pnlPic, &window);
    menuMain->addMenu(ImageMenu);

    mTools = menuMain->addMenu(QStringLiteral("&Tools"));
    mFont = AddItem(mTools, QStringLiteral("Comments &Font..."), e, &PictureEditor::FontSelect);
    mClearHistory = AddItem(mTools, QStringLiteral("Clear &History..."), e, &PictureEditor::ClearHistory);

    menuItem4 = menuMain->addMenu(QStringLiteral("&Help"));
    menuItem12 =
        AddItem(menuItem4, QStringLiteral("&Help Topics"), w, &Form1::OpenHelp, QKeySequence(Qt::Key_F1));
    menuItem7 = AddItem(menuItem4, QStringLiteral("View &Readme"), w, &Form1::OpenReadme);
    menuItem13 = AddItem(menuItem4, QStringLiteral("&About"), w, &Form1::ShowAbout);

    // Parented to the window, so Qt deletes it with the window.
    listBoxMenu = new QMenu(&window);
    mOpenNewWindow =
        AddItem(listBoxMenu, QStringLiteral("Open in New &Window"), w, &Form1::OpenSelectedInNewWindow);
    cmEditImage =
        AddItem(listBoxMenu, QStringLiteral("&Edit Image (External Editor)"), w, &Form1::EditCurrentImage);
    connect(listBoxMenu, &QMenu::aboutToShow, this, &MainMenus::OnListBoxMenuPopup);
    // mapToGlobal turns the list-local point into screen coordinates for popup.
    connect(&list, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { listBoxMenu->popup(this->list.mapToGlobal(pos)); });
}

// Each box sends its events through eventFilter first.
void MainMenus::leaveKeysToMenus(std::initializer_list<QWidget*> boxes) {
    for (QWidget* box : boxes)
        box->installEventFilter(this);
}

// keyCombination gives a single chord, and every shortcut registered in AddItem is a single chord,
// so contains compares like with like.
bool MainMenus::eventFilter(QObject* watched, QEvent* event) {
    // Unclaimed by the box, the key goes on to the window's shortcut, which runs the menu's enable
    // rule first. The boxes' own select all and redo stay in their context menus.
    if (event->type() == QEvent::ShortcutOverride &&
        keys.contains(QKeySequence(static_cast<QKeyEvent*>(event)->keyCombination())))
        return true;
    // Any other event, including keys that no item uses, reaches the box as usual.
    return QObject::eventFilter(watched, event);
}

// mOpenFolder and Exit are never disabled here. For example, with 5 items and row 4 selected, 4 <
// 4 is false, so Next Picture is disabled while Previous stays enabled; with no selection (-1),
// both are disabled.
void MainMenus::OnFileMenuPopup() {
    const bool haveFolder = window.currentDirectory() != nullptr;
    for (QAction* a : {mRefresh, mNext, mPrevious})
        a->setEnabled(haveFolder);
    const int selected = list.selectedIndex();
    const bool picture = haveFolder && selected >= 0;
    mNewWindow->setEnabled(picture);
    MenuNextPic->setEnabled(picture && selected < list.count() - 1);
    MenuPreviousPic->setEnabled(picture && selected > 0);
}

void MainMenus::OnEditMenuPopup() {
    // One snapshot of the editor's state serves every edit item.
    const PictureEditor::EditMenuState state = editor.editMenuState();
    EditUndo->setEnabled(state.undo);
    UndoRename->setEnabled(window.canUndoRename());
    EditCut->setEnabled(state.cut);
    EditCopy->setEnabled(state.copy);
    EditPaste->setEnabled(state.paste);
    Retrieve->setEnabled(state.retrieve);
    InsertTemplate->setEnabled(state.insertTemplate);
    mEditPhoto->setEnabled(window.currentFile() != nullptr);
    // Set explicitly, although nothing here ever disables it.
    mConfigEditor->setEnabled(true);
}

void MainMenus::OnViewPopup() {
    DetailView->setChecked(list.isDetails());
    // Both are set from the list rather than left to the action group, which reacts only to
    // clicks.
    ThumbnailView->setChecked(!list.isDetails());
}

// The same rules as the matching menu bar items, applied to the list's context menu.
void MainMenus::OnListBoxMenuPopup() {
    mOpenNewWindow->setEnabled(list.selectedIndex() >= 0);
    cmEditImage->setEnabled(window.currentFile() != nullptr);
}

} // namespace Lodrex
