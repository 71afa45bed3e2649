#include "undocontroller.h"

#include "browsecontext.h"
#include "core/error.h"
#include "core/questions.h"
#include "core/waitcursor.h"
#include "files/lodrexdirectory.h"
#include "files/lodrexfileset.h"
#include "files/objectlock.h"
#include "files/renameundo.h"
#include "folderbrowser.h"
#include "pictureeditor.h"

#include <QDir>
#include <QFileInfo>

namespace Lodrex {

namespace {

int rowOfPath(const PictureList& list, const QString& path) {
    for (int row = 0; row < list.count(); ++row) {
        if (list.item(row)->file->FullName() == path)
            return row;
    }
    return -1;
}

} // namespace

UndoController::UndoController(BrowseContext& context, PictureEditor& editor, FolderBrowser& folders,
                               RenameUndo& undoRecord, std::shared_ptr<LockObject> fileOperationLock,
                               Questions& questions, QObject* parent)
    : QObject(parent)
    , context(context)
    , editor(editor)
    , folders(folders)
    , undoRecord(undoRecord)
    , fileOperationLock(std::move(fileOperationLock))
    , questions(questions) {}

bool UndoController::canUndoRename() const {
    return undoRecord.canUndo();
}

void UndoController::ShowError(const QString& text) {
    questions.ask({text, tr("Could not undo"), Buttons::Ok, MessageIcon::Error, Answer::None});
}

void UndoController::UndoRename() {
    if (!undoRecord.canUndo())
        return;
    // Should the save check itself rename the current picture, that rename is the last action now:
    // the user has just seen it done, and it is not taken back in the same breath.
    const int generation = undoRecord.generation();
    if (!editor.CheckAndSave() || undoRecord.generation() != generation)
        return;
    PictureList& list = context.list();
    RenameUndo::Outcome outcome;
    {
        // Done here on the window thread with the wait cursor rather than by the runner with its
        // progress dialog: the runner's per-file Retry/No/Cancel would break all or nothing, and a
        // rename is one quick call per file. Thumbnails wait on the lock meanwhile.
        WaitCursor wait;
        std::optional<ObjectLock> lock;
        try {
            lock.emplace(fileOperationLock, true, ObjectLock::DefaultTimeout);
        } catch (const LodrexError& e) {
            ShowError(e.userText());
            return;
        }
        // The list's own file sets are moved, so that its entries follow their files.
        outcome = undoRecord.undo(questions, [&list](const QString& path) -> std::shared_ptr<LodrexFileset> {
            const int row = rowOfPath(list, path);
            return row >= 0 ? list.item(row)->file : nullptr;
        });
    }
    const std::shared_ptr<LodrexDirectory> folder = context.folder();
    if (!outcome.kept.isEmpty())
        questions.inform(outcome.kept.join(QStringLiteral("\n\n")), TransferOutcome::keptCaption(),
                         MessageIcon::Warning);
    if (!outcome.undone) {
        ShowError(outcome.message);
        // Files that could not be put back where they were: the list shows them as they are now.
        if (!outcome.unchanged && folder)
            folders.LoadDirectory(folder);
        return;
    }

    const QString folderPath = folder ? folder->FullName() : QString();
    auto inFolder = [&folderPath](const QString& path) {
        return !folderPath.isEmpty() && QDir::cleanPath(QFileInfo(path).absolutePath()) == folderPath;
    };
    bool returned = false; // pictures come back into the folder shown
    for (const UndoStep& step : outcome.steps) {
        const int row = rowOfPath(list, step.oldPicture);
        // The current picture's name box shows its name back before any save check could take
        // the old text for a pending rename.
        if (row >= 0 && list.item(row)->file == context.currentFile())
            context.showCurrentName();
        if (row >= 0 && inFolder(step.oldPicture))
            context.UpdateList(row, *list.item(row)->file);
        else if (row >= 0)
            context.removeItem(list.item(row)); // moved back out of this folder
        else if (inFolder(step.oldPicture))
            returned = true;
    }
    if (returned)
        folders.LoadDirectory(folder);
    else
        context.selectAfterRemoval();

    // The first picture put back is shown with its old name, ready for another try.
    const int first = rowOfPath(list, outcome.steps.front().oldPicture);
    if (first < 0)
        return;
    if (list.item(first)->file == context.currentFile())
        context.showCurrentName();
    else
        list.select(first);
    context.focusNewName();
}

} // namespace Lodrex
