#pragma once

#include "listsorting.h"
#include "picturelist.h"

#include <QHash>
#include <QMainWindow>
#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QStatusBar;
class QTimer;
namespace Lodrex1 {
class PicturePanel;
}

namespace Lodrex {

class CheckedFiles;
class FileWatch;
class LockObject;
class LodrexDirectory;
class LodrexFileset;
class LookAhead;
class MainMenus;
class PictureEditor;
class Questions;
class RenameUndo;
class ThumbnailChain;
class WindowSettings;

// The main window: the picture list on the left, the picture on the right, the new-name box above it
// and the comment box below. It lays out the controls and browses (fills the list, steps between
// folders and pictures); the look-ahead, the thumbnail chain, the picture's editor, the menus and
// the window's settings are its collaborators.
class Form1 : public QMainWindow {
    Q_OBJECT
public:
    // commandLine: the optional folder or file argument, as given.
    Form1(Questions& questions, QString commandLine = {}, QWidget* parent = nullptr);
    ~Form1() override;

    // Runs once before the window first shows: restores the settings and opens the folder or file
    // named on the command line, or asks for a folder.
    void OnLoad();

    // ---- Browsing (form1_browse.cpp) ----
    void LoadDirectory(std::shared_ptr<LodrexDirectory> directory);
    // What showing a picture does with the new-name and comment boxes: fill them from the picture,
    // or, when the picture shown is shown again after its file changed, keep what the user typed.
    enum class TypedText { Replace, Keep };
    bool LoadPicture(const std::shared_ptr<LodrexFileset>& file, const PictureItemPtr& item,
                     TypedText typed = TypedText::Replace);
    void ClearPicture();
    void ClearStatusBar();
    int CurrentIndex() const;
    void UpdateList(int index, const LodrexFileset& file);
    void OpenDirectory();
    void ReloadList();
    void OnClickNext();
    void OnClickPrev();
    void OnClickNextPic();
    void OnClickPreviousPic();
    void ClickChangePic(bool forward);
    void OnDetailViewClick();
    void OnThumbnailViewClick();
    void LbxColumnClick(int clicked);
    void SetColumnHeaders(int sortColumn, SortOrder order);
    // OK and Enter: save the comment, rename, move on to the next picture.
    void OnRenameClick();

    // ---- The editor's saves shown (form1_reload.cpp) ----
    // Reloads the current picture whenever its file is saved (the external editor sets this up).
    void WatchCurrentFile();
    void DisableFSWatch();
    void OnWatchedFileChanged();
    // Reloads the current picture once an editor has finished writing it.
    void ReloadWatchedPicture();
    bool reloadPending() const; // an edited picture waits to be shown again

    // ---- Undo Rename (form1_undo.cpp) ----
    // Puts back the files of the last rename, bulk rename or move, all or nothing; the list, the
    // name box and the picture follow.
    void UndoRename();
    bool canUndoRename() const;

    // ---- The window's own commands ----
    void OnPictureSizeChanged();
    void SetDirectoryControlsEnabled(bool value);
    void SetPictureControlsEnabled(bool value);
    void CloseApp();
    void OpenHelp();
    void OpenReadme();
    // The selected picture in a picture window of its own.
    void OpenSelectedInNewWindow();
    void OpenCurrentInNewWindow();
    // The watch is set up first, so that no save of the editor goes unnoticed.
    void EditCurrentImage();
    void ConfigureEditor();
    void ShowAbout();

    // ---- Forwarded to the collaborators ----
    PictureItemPtr FindFirstItem() const;
    void waitForThumbnails(); // processes events until the thumbnail chain has ended
    bool thumbnailsRunning() const;
    void waitForLookAhead(); // blocks until no look-ahead decode runs
    bool CheckAndSave(bool AllowCancel = true);
    void btnCancelClick();
    int commentLimit() const;
    QString previousNewName() const;
    void setFileLockTimeout(int milliseconds);
    void RestoreSettings();
    bool SaveSettings();
    bool layoutIsSettling() const;

    // ---- What tests and other windows look at ----
    const std::shared_ptr<LodrexDirectory>& currentDirectory() const { return currentdirectory; }
    const std::shared_ptr<LodrexFileset>& currentFile() const { return CurrentFile; }
    const PictureItemPtr& currentItem() const { return CurrentItem; }
    std::shared_ptr<LockObject> fileLock() const { return fileOperationLock; }
    RenameUndo& renameUndo() const { return *undoRecord; }
    const std::shared_ptr<LodrexFileset>& nextImage() const;
    QString openFolderStart() const;
    QRect windowBounds() const;
    int commentSplit() const;

    // The controls; a name's prefix tells the kind (btn button, tbx text box, lbx list, lb label,
    // pnl panel).
    struct Controls {
        QStatusBar* statusBar1;
        QLabel *statusBarCurrentStatus, *statusBarDate, *statusBarSizeLabel, *statusBarSize,
            *statusBarImageLabel, *statusBarImageWidth, *statusBarImageHeight, *statusBarDisplayLabel,
            *statusBarDisplayWidth, *statusBarDisplayHeight, *statusBarSpacer1, *statusBarDisplayPercent,
            *statusBarSpacer2;
        QSplitter* pnlMain; // the list beside the rename and picture side
        QFrame* pnlDir;
        QPushButton *btnOpenFolder, *btnPrev, *btnNext, *btnRefresh;
        PictureList* lbxPictures;
        QLabel* ItemCount;
        QFrame* pnlRename;
        QLabel* lbNewName;
        QComboBox* tbxNewname;
        QLabel* extension;
        QPushButton *btnOK, *btnCancel, *PrevPic, *NextPic;
        QSplitter* pnlPicInfo; // the picture above the comment
        Lodrex1::PicturePanel* pnlPic;
        QFrame* pnlText;
        QLabel* label1;
        QPlainTextEdit* tbxInfo;
    };
    const Controls& controls() const { return c; }
    const MainMenus& menus() const { return *menu; }
    CheckedFiles& checkedFiles() const { return *checked; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void BuildStatusBar();
    bool OnKeyUp(QKeyEvent* event, QObject* source);
    void RememberKeyDown(const QKeyEvent* event);
    void FileSelected();
    // The preview of a picture not decoded ahead, its full decode started; false when the plain
    // full decode is to be used.
    bool ShowPreview(const std::shared_ptr<LodrexFileset>& file);
    void FullPictureLanded(const std::shared_ptr<LodrexFileset>& file, quint64 generation);
    // Swaps the full picture in for the shown preview at once, waiting for its decode.
    void BringFullPicture();
    // With the look-ahead's hand-over lock held: decodes the picture after the shown one ahead.
    void StartLookAhead();
    void OnLbxPicturesMouseMove(const QPoint& pos);
    // The status bar's text for a picture shown: its name, and for a RAW that its preview is shown.
    static QString StatusText(const QString& name);
    void ShowError(const QString& text, const QString& caption);

    Questions& questions;
    QString commandLine;
    bool loaded = false;
    Controls c;
    std::shared_ptr<LodrexDirectory> currentdirectory;
    std::shared_ptr<LodrexFileset> CurrentFile;
    PictureItemPtr CurrentItem;
    std::shared_ptr<LockObject> fileOperationLock;
    std::unique_ptr<RenameUndo> undoRecord; // the last undoable action, for the run of the program
    PictureItem* MouseCurrentItem = nullptr;
    std::unique_ptr<FileWatch> fsWatch;
    // The picture fsWatch watches: the only one its reload may show again.
    std::weak_ptr<LodrexFileset> watchedFile;
    // An editor writes in several steps; the reload of its picture waits for it to finish.
    QTimer* reloadTimer = nullptr;
    // The modifiers held when each key now down was pressed.
    QHash<int, Qt::KeyboardModifiers> keysDown;
    // The last sort, kept for the whole run.
    int column = -1;
    SortOrder order = SortOrder::Ascending;

    // The collaborators; they go before the controls they work on.
    std::unique_ptr<LookAhead> lookAhead;
    std::unique_ptr<ThumbnailChain> thumbnails;
    std::unique_ptr<PictureEditor> editor;
    std::unique_ptr<WindowSettings> settings;
    std::unique_ptr<MainMenus> menu;
    std::unique_ptr<CheckedFiles> checked; // the Checked menu's commands
};

} // namespace Lodrex
