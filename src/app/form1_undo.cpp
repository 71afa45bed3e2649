// Undo Rename: putting back the files of the last rename, bulk rename or move, and the list, the
// name box and the picture following.
#include "form1.h"
#include "mainwindowui.h"

#include "checkedfiles.h"
#include "core/error.h"
#include "core/questions.h"
#include "core/waitcursor.h"
#include "files/filehelpers.h"
#include "files/lodrexdirectory.h"
#include "files/lodrexfileset.h"
#include "files/objectlock.h"
#include "files/renameundo.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>

namespace Lodrex {

namespace {

const QString UndoFailed = QStringLiteral("Could not undo");

int rowOfPath(const PictureList& list, const QString& path) {
    for (int row = 0; row < list.count(); ++row) {
        if (list.item(row)->file->FullName() == path)
            return row;
    }
    return -1;
}

} // namespace

bool Form1::canUndoRename() const {
    return undoRecord->canUndo();
}

void Form1::UndoRename() {
    if (!undoRecord->canUndo())
        return;
    // Should the save check itself rename the current picture, that rename is the last action now:
    // the user has just seen it done, and it is not taken back in the same breath.
    const int generation = undoRecord->generation();
    if (!CheckAndSave() || undoRecord->generation() != generation)
        return;
    DisableFSWatch();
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
            ShowError(e.userText(), UndoFailed);
            return;
        }
        // The list's own file sets are moved, so that its entries follow their files.
        outcome = undoRecord->undo(questions, [this](const QString& path) -> std::shared_ptr<LodrexFileset> {
            const int row = rowOfPath(*c.lbxPictures, path);
            return row >= 0 ? c.lbxPictures->item(row)->file : nullptr;
        });
    }
    if (!outcome.undone) {
        ShowError(outcome.message, UndoFailed);
        // Files that could not be put back where they were: the list shows them as they are now.
        if (!outcome.unchanged && currentdirectory)
            LoadDirectory(currentdirectory);
        return;
    }

    const QString folder = currentdirectory ? currentdirectory->FullName() : QString();
    auto inFolder = [&folder](const QString& path) {
        return !folder.isEmpty() && QDir::cleanPath(QFileInfo(path).absolutePath()) == folder;
    };
    bool returned = false; // pictures come back into the folder shown
    for (const UndoStep& step : outcome.steps) {
        const int row = rowOfPath(*c.lbxPictures, step.oldPicture);
        // The current picture's name box shows its name back before any save check could take
        // the old text for a pending rename.
        if (row >= 0 && c.lbxPictures->item(row)->file == CurrentFile) {
            c.tbxNewname->setEditText(BaseName(CurrentFile->Name()));
            c.statusBarCurrentStatus->setText(CurrentFile->Name());
        }
        if (row >= 0 && inFolder(step.oldPicture))
            UpdateList(row, *c.lbxPictures->item(row)->file);
        else if (row >= 0)
            checked->RemoveItemFromList(c.lbxPictures->item(row)); // moved back out of this folder
        else if (inFolder(step.oldPicture))
            returned = true;
    }
    if (returned) {
        LoadDirectory(currentdirectory);
    } else if (c.lbxPictures->selectedIndex() < 0) {
        if (c.lbxPictures->count() > 0) {
            c.lbxPictures->select(0);
        } else {
            ClearPicture();
            ClearStatusBar();
            CurrentFile.reset();
            CurrentItem.reset();
        }
    }

    // The first picture put back is shown with its old name, ready for another try.
    const int first = rowOfPath(*c.lbxPictures, outcome.steps.front().oldPicture);
    if (first < 0)
        return;
    const PictureItemPtr item = c.lbxPictures->item(first);
    if (item->file == CurrentFile) {
        const QString name = CurrentFile->Name();
        c.tbxNewname->setEditText(BaseName(name));
        c.statusBarCurrentStatus->setText(name);
    } else {
        c.lbxPictures->select(first);
    }
    c.tbxNewname->setFocus();
    c.tbxNewname->lineEdit()->selectAll();
}

} // namespace Lodrex
