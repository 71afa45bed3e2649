#pragma once

#include "browsecontext.h"
#include "checkedfiles.h"
#include "editorwatch.h"
#include "folderbrowser.h"
#include "mainmenus.h"
#include "picturebrowser.h"
#include "pictureeditor.h"
#include "pictureloader.h"
#include "thumbnailchain.h"
#include "undocontroller.h"
#include "windowsettings.h"

#include <QMainWindow>
#include <memory>

namespace Lodrex {

class KeyRouter;
class LockObject;
class Questions;
class RenameUndo;
struct MainWindowUi;

// The main window: the picture list on the left, the picture on the right, the new-name box above it
// and the comment box below. It builds its controls, owns the collaborators that do the work and
// connects them; each of its commands is one of theirs:
// - BrowseContext: the list, the current folder and picture, and the rules they share;
// - FolderBrowser: opening folders and filling the list, sorting, views;
// - PictureBrowser: the picture shown with its name, size, date and comment, stepping, new windows;
// - PictureLoader: the pixels on screen, the look-ahead, the preview of a cold display;
// - PictureEditor: the new name and the comment, OK's rhythm, the save check;
// - ThumbnailChain, CheckedFiles, UndoController, EditorWatch (the external editor);
// - MainMenus, KeyRouter (the window's keys), WindowSettings.
class Form1 : public QMainWindow {
    Q_OBJECT
public:
    // commandLine: the optional folder or file argument, as given.
    Form1(Questions& questions, QString commandLine = {}, QWidget* parent = nullptr);
    ~Form1() override;

    // Runs once before the window first shows: restores the settings and opens the folder or file
    // named on the command line, or asks for a folder.
    void OnLoad();

    // ---- The folder ----
    void LoadDirectory(std::shared_ptr<LodrexDirectory> directory) {
        folderBrowser->LoadDirectory(std::move(directory));
    }
    void OpenDirectory() { folderBrowser->OpenDirectory(); }
    void ReloadList() { folderBrowser->ReloadList(); }
    void OnClickNext() { folderBrowser->OnClickNext(); }
    void OnClickPrev() { folderBrowser->OnClickPrev(); }
    void LbxColumnClick(int column) { folderBrowser->LbxColumnClick(column); }
    void OnDetailViewClick() { folderBrowser->OnDetailViewClick(); }
    void OnThumbnailViewClick() { folderBrowser->OnThumbnailViewClick(); }

    // ---- The picture ----
    void FileSelected() { pictureBrowser->FileSelected(); }
    bool LoadPicture(const std::shared_ptr<LodrexFileset>& file, const PictureItemPtr& item) {
        return pictureBrowser->LoadPicture(file, item);
    }
    void OnClickNextPic() { pictureBrowser->OnClickNextPic(); }
    void OnClickPreviousPic() { pictureBrowser->OnClickPreviousPic(); }
    void ClickChangePic(bool forward) { pictureBrowser->ClickChangePic(forward); }
    void OnViewInNewWindow() { pictureBrowser->OnViewInNewWindow(); }
    void OpenInNewWindow() { pictureBrowser->OpenInNewWindow(); }

    // ---- Its name and comment ----
    void OnRenameClick() { pictureEditor->OnRenameClick(); }
    void btnCancelClick() { pictureEditor->btnCancelClick(); }
    bool CheckAndSave(bool AllowCancel = true) { return pictureEditor->CheckAndSave(AllowCancel); }
    void UndoRename() { undoController->UndoRename(); }

    // ---- The external editor ----
    void OnEditPhotoClick() { editorWatch->OnEditPhotoClick(); }
    void OnConfigureEditorClick() { editorWatch->OnConfigureEditorClick(); }
    void WatchCurrentFile() { editorWatch->WatchCurrentFile(); }
    void OnWatchedFileChanged() { editorWatch->OnWatchedFileChanged(); }

    // ---- The window's own ----
    void RestoreSettings() { windowSettings->RestoreSettings(); }
    bool SaveSettings() { return windowSettings->SaveSettings(); }
    void CloseApp();
    void OpenHelp();
    void OpenReadme();
    void ShowAbout();

    // ---- The collaborators, for what tests and benchmarks look at ----
    const BrowseContext& browsing() const { return *context; }
    FolderBrowser& folders() const { return *folderBrowser; }
    PictureLoader& loader() const { return *pictureLoader; }
    PictureEditor& editor() const { return *pictureEditor; }
    ThumbnailChain& thumbnails() const { return *thumbnailChain; }
    EditorWatch& watch() const { return *editorWatch; }
    const WindowSettings& settings() const { return *windowSettings; }
    const MainMenus& menus() const { return *menu; }
    CheckedFiles& checkedFiles() const { return *checked; }
    std::shared_ptr<LockObject> fileLock() const { return fileOperationLock; }
    RenameUndo& renameUndo() const { return *undoRecord; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void BuildCollaborators();
    void ConnectControls();
    void ConnectCommands();
    void ShowError(const QString& text);

    Questions& questions;
    QString commandLine;
    bool loaded = false;
    std::unique_ptr<MainWindowUi> ui;
    std::shared_ptr<LockObject> fileOperationLock;
    std::unique_ptr<RenameUndo> undoRecord; // the last undoable action, for the run of the program

    // The collaborators, in the order they are built; each goes before those it works with.
    std::unique_ptr<BrowseContext> context;
    std::unique_ptr<PictureLoader> pictureLoader;
    std::unique_ptr<ThumbnailChain> thumbnailChain;
    std::unique_ptr<PictureEditor> pictureEditor;
    std::unique_ptr<PictureBrowser> pictureBrowser;
    std::unique_ptr<FolderBrowser> folderBrowser;
    std::unique_ptr<EditorWatch> editorWatch;
    std::unique_ptr<UndoController> undoController;
    std::unique_ptr<MainMenus> menu;
    std::unique_ptr<KeyRouter> keys;
    std::unique_ptr<CheckedFiles> checked;
    std::unique_ptr<WindowSettings> windowSettings;
};

} // namespace Lodrex
