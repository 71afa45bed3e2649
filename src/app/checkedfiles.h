#pragma once

#include "picturelist.h"

#include <QObject>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QMenu;
class QWidget;

namespace Lodrex {

class BrowseContext;
class LockObject;
class PictureEditor;
class Questions;
class RenameUndo;
class UndoRecorder;
struct FilesetRunResult;

enum class OperationType : qint32 { Move = 0, Copy = 1, Delete = 2, Trash = 3 };

// The Checked menu: checking entries of the picture list, and moving, copying, deleting, trashing and bulk
// renaming the checked pictures. The file work runs on a worker with the progress dialog up, while
// the window thread holds the file-operation lock, so thumbnails and renames wait until the list
// has been updated. Every command but the checking runs the editor's save check first.
//
// undo, when given, is the record of the last undoable action: a move or a bulk rename replaces it,
// a delete that removes one of its files clears it, a copy leaves it (the files it records stay as
// they are). owner owns the dialogs.
class CheckedFiles : public QObject {
    Q_OBJECT
public:
    CheckedFiles(BrowseContext& context, PictureEditor& editor, Questions& questions,
                 std::shared_ptr<LockObject> fileOperationLock, RenameUndo* undo, QWidget* owner);
    ~CheckedFiles() override;

    // Connects the Checked menu's items and its enable rule.
    void connectMenu(QMenu* menu, QAction* toggleFile, QAction* tagAll, QAction* untagAll,
                     QAction* moveTagged, QAction* copyTagged, QAction* trashTagged, QAction* deleteTagged,
                     QAction* bulkRename);

    void OnTagMenuPopup();
    void TagUntag(QAction* sender);
    // The checked entries in list order; none when nothing is checked.
    std::optional<std::vector<PictureItemPtr>> FilesTagged() const;
    void MoveCopy(QAction* sender);
    void ProcessDelete();
    void ProcessMoveToTrash();
    void OpenBulkRename();
    // The destination folder, or none when the user cancelled.
    std::optional<QString> GetDestFolder(const QString& CurrentFolder);

    // Tests shorten the waits: the lock's time-out and the pause before the progress dialog closes.
    void setLockTimeout(int milliseconds) { lockTimeout = milliseconds; }
    void setHandBackDelay(std::chrono::milliseconds delay) { handBackDelay = delay; }

private:
    void Run(OperationType operation, const std::vector<PictureItemPtr>& todo, const QString& destination);
    void RecordForUndo(OperationType operation, const std::vector<PictureItemPtr>& todo,
                       const FilesetRunResult& ran, const UndoRecorder& recorder);
    void NothingTagged();
    // The checked pictures for a command, after the save check; none when the user stopped at the
    // save question or nothing is checked (the user is told).
    std::optional<std::vector<PictureItemPtr>> TaggedForCommand();
    BrowseContext& context;
    PictureEditor& editor;
    Questions& questions;
    std::shared_ptr<LockObject> fileOperationLock;
    RenameUndo* undo;
    QWidget* owner;
    QAction* ToggleFile = nullptr;
    QAction* TagAll = nullptr;
    QAction* UntagAll = nullptr;
    QAction* MoveTagged = nullptr;
    QAction* CopyTagged = nullptr;
    QAction* TrashTagged = nullptr;
    QAction* DeleteTagged = nullptr;
    QAction* MenuBulkRename = nullptr;

    // The destination chooser's state, kept for the run of the program.
    bool firstDestination = true;
    QString destinationStart;

    int lockTimeout;
    std::chrono::milliseconds handBackDelay{1000};
};

} // namespace Lodrex
