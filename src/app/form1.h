#pragma once

#include "listsorting.h"
#include "picturelist.h"

#include <QFuture>
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QRect>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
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
class LockObject;
class LodrexDirectory;
class LodrexFileset;
class PictureBufferPool;
class Questions;
class FileWatch;
class PicturePanelViewMenu;

// The main window: the picture list on the left, the picture on the right, the new-name box above it
// and the comment box below. Its behaviour is split by concern over several files: this one builds
// the window and its menus; form1_settings.cpp restores and saves its appearance; form1_browse.cpp
// fills the list and steps between folders and pictures.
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
    bool LoadPicture(const std::shared_ptr<LodrexFileset>& file, const PictureItemPtr& item);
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
    void DisableFSWatch();
    // Reloads the current picture whenever its file is saved (the external editor sets this up).
    void WatchCurrentFile();
    void OnWatchedFileChanged();
    // Reloads the current picture once an editor has finished writing it.
    void ReloadWatchedPicture();

    // ---- Thumbnails (thumbnails.cpp) ----
    void LoadThumbNails();
    void LoadThumbCallback(QFuture<std::shared_ptr<LodrexDirectory>> finished);
    PictureItemPtr FindFirstItem() const;
    // Waits (processing events) until the thumbnail chain has ended; for tests and benchmarks.
    void waitForThumbnails();
    bool thumbnailsRunning() const;

    // ---- Sorting (listsorting.cpp) ----
    void LbxColumnClick(int clicked);
    void SetColumnHeaders(int sortColumn, SortOrder order);

    // Writes the picture's full and displayed sizes and the scale into the status bar.
    void OnPictureSizeChanged();
    void SetDirectoryControlsEnabled(bool value);
    void SetPictureControlsEnabled(bool value);

    // ---- Settings (form1_settings.cpp) ----
    void RestoreSettings();
    // The splitters and columns, once the window shows; fitted again while a maximized window settles.
    void RestoreLayout();
    // True while the restored layout still follows the window's size (a maximized window settling).
    bool layoutIsSettling() const { return layoutSettling; }
    // False when the closing must be cancelled.
    bool SaveSettings();

    // ---- What tests and other windows look at ----
    const std::shared_ptr<LodrexDirectory>& currentDirectory() const { return currentdirectory; }
    const std::shared_ptr<LodrexFileset>& currentFile() const { return CurrentFile; }
    const PictureItemPtr& currentItem() const { return CurrentItem; }
    std::shared_ptr<LockObject> fileLock() const { return fileOperationLock; }
    const std::shared_ptr<LodrexFileset>& nextImage() const { return NextImage; }
    CheckedFiles& checkedFiles() const { return *checked; }
    QString openFolderStart() const { return folderBrowserStart; }
    QRect windowBounds() const { return windowbounds; }
    int commentSplit() const { return cySplit; }
    // Waits (processing events) until no look-ahead decode is running; for tests and benchmarks.
    void waitForLookAhead();

    // The controls; a name's prefix tells the kind (btn button, tbx text box, lbx list, lb label,
    // pnl panel).
    QStatusBar* statusBar1;
    QLabel* statusBarCurrentStatus;
    QLabel* statusBarDate;
    QLabel* statusBarSizeLabel;
    QLabel* statusBarSize;
    QLabel* statusBarImageLabel;
    QLabel* statusBarImageWidth;
    QLabel* statusBarImageHeight;
    QLabel* statusBarDisplayLabel;
    QLabel* statusBarDisplayWidth;
    QLabel* statusBarDisplayHeight;
    QLabel* statusBarSpacer1;
    QLabel* statusBarDisplayPercent;
    QLabel* statusBarSpacer2;

    QSplitter* pnlMain; // the list beside the rename and picture side
    QFrame* pnlDir;
    QPushButton* btnOpenFolder;
    QPushButton* btnPrev;
    QPushButton* btnNext;
    QPushButton* btnRefresh;
    PictureList* lbxPictures;
    QLabel* ItemCount;
    QFrame* pnlRename;
    QLabel* lbNewName;
    QComboBox* tbxNewname;
    QLabel* extension;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QPushButton* PrevPic;
    QPushButton* NextPic;
    QSplitter* pnlPicInfo; // the picture above the comment; its handle sets cySplit
    Lodrex1::PicturePanel* pnlPic;
    QFrame* pnlText;
    QLabel* label1;
    QPlainTextEdit* tbxInfo;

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
    QAction* DeleteTagged;
    QAction* MenuBulkRename;
    QAction* mFont;
    QAction* mClearHistory;
    QAction* menuItem12; // Help Topics
    QAction* menuItem7;  // View Readme
    QAction* menuItem13; // About
    QAction* mOpenNewWindow;
    QAction* cmEditImage;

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
    void BuildMenus();
    QAction* AddItem(QMenu* menu, const QString& text, void (Form1::*handler)(),
                     const QKeySequence& shortcut = {}, bool shortcutShown = true);
    void OnFileMenuPopup();
    void OnViewPopup();
    void OnListBoxMenuPopup();
    void CloseApp();
    void OpenHelp();
    void OpenReadme();
    bool OnKeyUp(QKeyEvent* event, QObject* source);
    void RememberKeyDown(const QKeyEvent* event);
    void FileSelected();
    void OnLbxPicturesMouseMove(const QPoint& pos);
    void OnFormResize();
    void OnFormMove();
    void OnSplitter2Move();
    void ApplyLayout();
    void EndLayoutSettling();
    void ClampFrameToWorkArea();
    void StartLookAhead(const std::shared_ptr<LodrexFileset>& next);
    void ShowError(const QString& text, const QString& caption);

    Questions& questions;
    QString commandLine;
    bool loaded = false;
    bool settingsRestored = false;
    bool settingsUnreadable = false; // the restore found the store unreadable: nothing is saved
    bool pendingLayout = false;
    // The splitters and columns as stored, applied against the window's size.
    struct StoredLayout {
        std::optional<int> split, ySplit;
        std::optional<QList<int>> columns;
    } storedLayout;
    bool layoutSettling = false;
    QTimer* layoutSettleTimer = nullptr;
    QTimer* reloadTimer = nullptr;
    // The frame is fitted into the work area once the window manager has framed the window.
    bool frameClampPending = false;

    std::shared_ptr<LodrexDirectory> currentdirectory;
    std::shared_ptr<LodrexFileset> CurrentFile;
    PictureItemPtr CurrentItem;
    std::shared_ptr<LodrexFileset> NextImage;
    std::shared_ptr<LockObject> fileOperationLock;
    std::shared_ptr<LockObject> nextFileLock;
    std::shared_ptr<PictureBufferPool> pictureBuffers;
    QString folderBrowserStart; // the Open Folder dialog's starting folder
    QRect windowbounds;
    int cySplit = 100;
    PictureItem* MouseCurrentItem = nullptr;
    std::unique_ptr<FileWatch> fsWatch;
    std::unique_ptr<CheckedFiles> checked; // the Checked menu's commands
    // The thumbnail chain's memory of the last step: the top visible item then, and where the scan
    // stopped. An item of an earlier list never matches, since it has gone.
    std::weak_ptr<PictureItem> previousTopItem;
    int previousIxItem = 0;
    // Thumbnail workers not yet handed back (one per chain; Refresh may leave two chains running).
    int thumbnailWorkers = 0;
    bool closing = false;
    // Decodes of NextImage on worker threads; an older one may still wait for its lock.
    QList<QFuture<void>> lookAheads;
    // The number of the latest look-ahead, changed under nextFileLock: an older one that finds a
    // newer number leaves its picture alone.
    std::shared_ptr<std::atomic<quint64>> lookAheadTicket = std::make_shared<std::atomic<quint64>>(0);
    // The modifiers held when each key now down was pressed.
    QHash<int, Qt::KeyboardModifiers> keysDown;
    // The last sort, kept for the whole run.
    int column = -1;
    SortOrder order = SortOrder::Ascending;

    friend class Form1Test;

    // ---- Renaming and comments (form1_rename.cpp) ----
public:
    // OK and Enter: save the comment, rename, move on to the next picture.
    void OnRenameClick();
    // False when the rename failed (the user has been told).
    bool Rename();
    void btnCancelClick();
    void RetrieveValue();
    // The save check before the current picture is left: false when the caller must abandon its
    // action. Without AllowCancel the questions offer only Yes and No.
    bool CheckAndSave(bool AllowCancel = true);
    // False when the user gave up saving the text elsewhere.
    bool SaveComments();
    bool AlternateSaveComments();
    void LoadCommentText();
    bool HaveCommentText() const;
    void OnTbxInfoEnter();
    void OnTbxInfoLeave();
    void SetTbxInfoSize();
    void FontSelect();
    void OnEditMenuPopup();
    void UndoEdit();
    // item: EditCut, EditCopy or EditPaste.
    void CopyCutPaste(const QAction* item);
    void OnInsertTemplateClick();
    void ClearHistory();

    QString previousNewName() const { return previousnewname; }
    // The comment box's current length limit.
    int commentLimit() const;
    // How long a rename waits for the file-operation lock; tests shorten it.
    void setFileLockTimeout(int milliseconds) { fileLockTimeout = milliseconds; }

private:
    void WireRenameControls();
    bool RenameControlsEvent(QObject* watched, QEvent* event);
    // The control that has the keyboard focus, looking through the menu bar while the menus are
    // worked from the keyboard.
    QWidget* EditFocus() const;
    // The comment box's text exactly as typed.
    QString CommentText() const;
    void SetCommentPaneHeight(int height);

    QString previousnewname;            // the last new name applied in this run
    std::optional<int> fileLockTimeout; // none: the usual time-out
    QPointer<QWidget> focusBeforeMenuBar;
    // Sees the rename controls' events first. Declared last, so it goes before any control does.
    std::unique_ptr<QObject> renameEvents;
    // ---- end of renaming and comments ----
};

} // namespace Lodrex
