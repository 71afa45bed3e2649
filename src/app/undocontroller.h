#pragma once

#include <QObject>
#include <memory>

namespace Lodrex {

class BrowseContext;
class FolderBrowser;
class LockObject;
class PictureEditor;
class Questions;
class RenameUndo;

// Edit › Undo Rename: puts back the files of the last rename, bulk rename or move, all or nothing;
// the list, the name box and the picture follow.
class UndoController : public QObject {
    Q_OBJECT
public:
    UndoController(BrowseContext& context, PictureEditor& editor, FolderBrowser& folders,
                   RenameUndo& undoRecord, std::shared_ptr<LockObject> fileOperationLock,
                   Questions& questions, QObject* parent = nullptr);

    void UndoRename();
    bool canUndoRename() const;

private:
    void ShowError(const QString& text);

    BrowseContext& context;
    PictureEditor& editor;
    FolderBrowser& folders;
    RenameUndo& undoRecord;
    std::shared_ptr<LockObject> fileOperationLock;
    Questions& questions;
};

} // namespace Lodrex
