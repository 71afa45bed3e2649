/*
 * Implements the menu commands on checked entries: check and uncheck, move, copy, trash, delete
 * and bulk rename. Every command except check and uncheck first lets the editor save pending
 * changes, then collects the checked entries in list order. Run takes the shared file-operation
 * lock and passes the work to runFilesets behind a modal progress dialog. It then records undo and
 * updates the list using ids, which are indexes into the collected vector. connectMenu has to run
 * before the menu opens, because the handlers compare against the action pointers it stores.
 */
#include "checkedfiles.h"

#include "browsecontext.h"
#include "core/desktop.h"
#include "core/error.h"
#include "core/progressdialog.h"
#include "core/questions.h"
#include "core/trash.h"
#include "core/waitcursor.h"
#include "files/filehelpers.h"
#include "files/filesetrunner.h"
#include "files/lodrexdirectory.h"
#include "files/lodrexfileset.h"
#include "files/objectlock.h"
#include "files/renameundo.h"
#include "files/runfolders.h"
#include "pictureeditor.h"
#include "rename/bulkrename.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

namespace Lodrex {

namespace {

// Goes through the model's setData with CheckStateRole, so the change is reported the way the
// model reports any check.
void setChecked(PictureList* list, int row, bool checked) {
    PictureListModel* model = list->model();
    model->setData(model->index(row, Filename), checked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

std::vector<FilesetWork> workList(const std::vector<PictureItemPtr>& items) {
    std::vector<FilesetWork> work;
    work.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        work.push_back({quintptr(i), items[i]->file, items[i]->text});
    return work;
}

} // namespace

CheckedFiles::CheckedFiles(BrowseContext& context, PictureEditor& editor, Questions& questions,
                           std::shared_ptr<LockObject> fileOperationLock, RenameUndo* undo, QWidget* owner)
    : context(context)
    , editor(editor)
    , questions(questions)
    , fileOperationLock(std::move(fileOperationLock))
    , undo(undo)
    , owner(owner)
    , lockTimeout(ObjectLock::DefaultTimeout) {}

CheckedFiles::~CheckedFiles() = default;

// aboutToShow re-evaluates the enabled state every time the menu opens.
void CheckedFiles::connectMenu(QMenu* menu, QAction* toggleFile, QAction* tagAll, QAction* untagAll,
                               QAction* moveTagged, QAction* copyTagged, QAction* trashTagged,
                               QAction* deleteTagged, QAction* bulkRename) {
    ToggleFile = toggleFile;
    TagAll = tagAll;
    UntagAll = untagAll;
    MoveTagged = moveTagged;
    CopyTagged = copyTagged;
    TrashTagged = trashTagged;
    DeleteTagged = deleteTagged;
    MenuBulkRename = bulkRename;
    connect(menu, &QMenu::aboutToShow, this, &CheckedFiles::OnTagMenuPopup);
    // These three actions share TagUntag, which tells them apart by the action pointer.
    for (QAction* item : {ToggleFile, TagAll, UntagAll})
        connect(item, &QAction::triggered, this, [this, item] { TagUntag(item); });
    for (QAction* item : {MoveTagged, CopyTagged})
        connect(item, &QAction::triggered, this, [this, item] { MoveCopy(item); });
    connect(TrashTagged, &QAction::triggered, this, &CheckedFiles::ProcessMoveToTrash);
    connect(DeleteTagged, &QAction::triggered, this, &CheckedFiles::ProcessDelete);
    connect(MenuBulkRename, &QAction::triggered, this, &CheckedFiles::OpenBulkRename);
}

// The commands on checked files are enabled only when at least one entry is checked.
void CheckedFiles::OnTagMenuPopup() {
    const bool any = context.list().count() > 0;
    ToggleFile->setEnabled(context.list().selectedIndex() >= 0);
    TagAll->setEnabled(any);
    UntagAll->setEnabled(any);
    const bool tagged = FilesTagged().has_value();
    for (QAction* item : {MoveTagged, CopyTagged, TrashTagged, DeleteTagged, MenuBulkRename})
        item->setEnabled(tagged);
}

// ToggleFile flips only the selected entry. UntagAll, like any action other than TagAll, unchecks
// every row.
void CheckedFiles::TagUntag(QAction* sender) {
    PictureList* list = &context.list();
    if (sender == ToggleFile) {
        if (const int selected = list->selectedIndex(); selected >= 0)
            setChecked(list, selected, !list->item(selected)->checked);
        return;
    }
    for (int row = 0; row < list->count(); ++row)
        setChecked(list, row, sender == TagAll);
}

// Returns nullopt rather than an empty vector when nothing is checked.
std::optional<std::vector<PictureItemPtr>> CheckedFiles::FilesTagged() const {
    std::vector<PictureItemPtr> tagged;
    for (const PictureItemPtr& item : context.list().model()->items()) {
        if (item->checked)
            tagged.push_back(item);
    }
    if (tagged.empty())
        return std::nullopt;
    return tagged;
}

void CheckedFiles::NothingTagged() {
    questions.ask({tr("No files are currently tagged for processing"), tr("No files tagged"), Buttons::Ok});
}

// If the save is refused, the command stops without showing the nothing-tagged message.
std::optional<std::vector<PictureItemPtr>> CheckedFiles::TaggedForCommand() {
    if (!editor.CheckAndSave())
        return std::nullopt;
    auto todo = FilesTagged();
    if (!todo)
        NothingTagged();
    return todo;
}

void CheckedFiles::MoveCopy(QAction* sender) {
    const auto todo = TaggedForCommand();
    if (!todo)
        return;
    // An empty string stands for the source when no folder is open.
    const QString folder = context.folder() ? context.folder()->FullName() : QString();
    const std::optional<QString> destination = GetDestFolder(folder);
    if (!destination)
        return;
    Run(sender == MoveTagged ? OperationType::Move : OperationType::Copy, *todo, *destination);
}

void CheckedFiles::ProcessDelete() {
    const auto todo = TaggedForCommand();
    if (!todo)
        return;
    const QString text =
        tr("%n file(s) selected for deletion. Do you want to delete them?", nullptr, int(todo->size()));
    // No is the default answer, so pressing Enter does not delete.
    if (questions.ask({text, tr("Confirm Delete"), Buttons::YesNo, MessageIcon::Question, Answer::No}) !=
        Answer::Yes)
        return;
    Run(OperationType::Delete, *todo, {});
}

// No "are you sure" question, unlike Delete Checked: the Trash gives every picture back, and a user
// who moves files to the Trash in a file manager is not asked either.
void CheckedFiles::ProcessMoveToTrash() {
    const auto todo = TaggedForCommand();
    if (!todo)
        return;
    // Without a usable Trash every picture would fail alike: say why once and move nothing.
    QStringList folders;
    // Each parent folder is checked once; for example, three pictures in two folders give two
    // trashFor calls, and the first failure stops the command.
    for (const PictureItemPtr& item : *todo) {
        const QString folder = QFileInfo(item->file->FullName()).absolutePath();
        if (!folders.contains(folder))
            folders << folder;
    }
    try {
        for (const QString& folder : std::as_const(folders))
            Trash::trashFor(folder);
    } catch (const LodrexError& e) {
        questions.showError(e.userText() + tr("\nNothing was moved."),
                            tr("Could not move files to the Trash"));
        return;
    }
    Run(OperationType::Trash, *todo, {});
}

// destinationStart is a member, so later commands open the chooser where the last one was
// confirmed. The loop repeats only when the source folder itself is chosen; cleanPath makes
// "/a/b/" equal "/a/b". An empty choice cancels the command.
std::optional<QString> CheckedFiles::GetDestFolder(const QString& CurrentFolder) {
    if (firstDestination) {
        firstDestination = false;
        destinationStart = CurrentFolder;
    }
    // A folder that has gone since gives way to its nearest existing ancestor.
    destinationStart = VerifyDirectory(destinationStart);
    for (;;) {
        const QString chosen = questions.choosePath(
            {FileDialogKind::Folder, tr("Select the destination folder:"), destinationStart, {}});
        if (chosen.isEmpty())
            return std::nullopt;
        // The chooser shows again where it was confirmed, as a folder dialog keeps its selection.
        destinationStart = chosen;
        if (QDir::cleanPath(chosen) != QDir::cleanPath(CurrentFolder))
            return chosen;
        questions.ask({tr("Destination directory must be different from the source directory"),
                       tr("Same Directory!"), Buttons::Ok});
    }
}

void CheckedFiles::Run(OperationType operation, const std::vector<PictureItemPtr>& todo,
                       const QString& destination) {
    // Both arrays are indexed by int(operation), so their order must follow OperationType's
    // values.
    const QString verbs[] = {tr("Moving"), tr("Copying"), tr("Deleting"), tr("Trashing")};
    const QString failures[] = {tr("Could not move files"), tr("Could not copy files"),
                                tr("Could not delete files"), tr("Could not move files to the Trash")};
    ProgressDialog progress(verbs[int(operation)], int(todo.size()), owner);
    WaitCursor wait;

    // Held until the list shows the result: thumbnails and renames wait meanwhile. Without the lock
    // nothing starts and every entry stays checked.
    std::optional<ObjectLock> lock;
    try {
        // If the lock cannot be taken, the error is shown and the command returns before any file
        // is touched.
        lock.emplace(fileOperationLock, true, lockTimeout);
    } catch (const LodrexError& e) {
        questions.showError(e.userText(), failures[int(operation)]);
        return;
    }

    FilesetRun run;
    run.items = workList(todo);
    // The recorder is shared between the step, where only Move records into it, and RecordForUndo
    // after the run.
    auto recorder = std::make_shared<UndoRecorder>();
    run.folders = std::make_shared<RunFolders>();
    run.step = [operation, destination, recorder, folders = run.folders](LodrexFileset& file,
                                                                         Questions& questions) {
        TransferOutcome done;
        switch (operation) {
        case OperationType::Move:
            done = file.Move(QDir(destination).filePath(file.Name()), questions, folders.get());
            recorder->record(file, done);
            break;
        case OperationType::Copy:
            done = file.Copy(QDir(destination).filePath(file.Name()), questions, folders.get());
            break;
        case OperationType::Delete:
            file.Delete(folders.get());
            break;
        case OperationType::Trash:
            file.MoveToTrash(folders.get());
            break;
        }
        // done is filled only by Move and Copy. Kept files are reported through the questions
        // object the step receives.
        if (!done.kept.isEmpty())
            questions.inform(done.keptText(), TransferOutcome::keptCaption(), MessageIcon::Warning);
    };
    // The dialog closes only at the hand-back, after the worker's last report.
    run.progress = [dialog = &progress](int cDone) { dialog->UpdateProgress(cDone); };
    run.cancelFlag = progress.cancelFlag();
    run.retryCaption = [](const FilesetWork& work) { return tr("Error processing %1").arg(work.text); };
    run.handBackDelay = handBackDelay;

    std::optional<FilesetRunResult> ran;
    // ran is set only in the completion callback, which also closes the dialog and so ends exec.
    runFilesets(std::move(run), questions, &progress, [&ran, &progress](const FilesetRunResult& result) {
        ran = result;
        progress.Close();
    });
    progress.exec();
    // Without a result, nothing is recorded for undo and the list is left as it was.
    if (!ran)
        return;
    // A flush error is reported, but the entries that finished are still handled below.
    if (!ran->flushError.isEmpty())
        questions.showError(ran->flushError, failures[int(operation)]);

    if (undo)
        RecordForUndo(operation, todo, *ran, *recorder);

    PictureList* list = &context.list();
    // Repainting is paused so the list redraws once after all the removals. Copied entries stay in
    // the list and are unchecked, other finished entries are removed, and failed entries stay
    // checked.
    list->setUpdatesEnabled(false);
    for (const quintptr id : ran->done) {
        const PictureItemPtr& item = todo[std::size_t(id)];
        if (operation == OperationType::Copy) {
            if (const int row = list->model()->rowOf(item.get()); row >= 0)
                setChecked(list, row, false);
        } else {
            context.removeItem(item);
        }
    }
    list->setUpdatesEnabled(true);
    context.selectAfterRemoval();
}

// For Move, only finished pictures that have a recorded step are undoable. Copy records nothing.
void CheckedFiles::RecordForUndo(OperationType operation, const std::vector<PictureItemPtr>& todo,
                                 const FilesetRunResult& ran, const UndoRecorder& recorder) {
    if (operation == OperationType::Move) {
        // A partial run can be undone for the pictures it moved.
        std::vector<UndoStep> steps;
        for (const quintptr id : ran.done) {
            if (std::optional<UndoStep> step = recorder.stepFor(*todo[std::size_t(id)]->file))
                steps.push_back(std::move(*step));
        }
        undo->record(UndoKind::Move, std::move(steps));
    } else if (operation == OperationType::Delete || operation == OperationType::Trash) {
        // A deleted or trashed picture takes its comment file along (unless shared); either way the action
        // that left the picture there cannot be undone any more.
        QStringList deleted;
        for (const quintptr id : ran.done) {
            const QString picture = todo[std::size_t(id)]->file->FullName();
            // Both the picture and its comment-file path are passed, so any undo entry that
            // touches either one is dropped.
            deleted << picture << LodrexFileset::CommentFileFor(picture);
        }
        undo->forgetIfTouches(deleted);
    }
}

// Unlike TaggedForCommand, this checks for checked entries before asking the editor to save.
void CheckedFiles::OpenBulkRename() {
    const auto tagged = FilesTagged();
    if (!tagged) {
        NothingTagged();
        return;
    }
    if (!editor.CheckAndSave())
        return;
    BulkRename dialog(questions, owner);
    // The dialog takes the lock when a run starts; it is released when this command ends.
    ObjectLock lock(fileOperationLock, false, lockTimeout);
    dialog.setOperationLock(&lock);
    dialog.setFileList(workList(*tagged));
    dialog.setHelpOpener([this](const QString& topic) {
        if (const QString error = Help::open(topic); !error.isEmpty())
            questions.showError(error, tr("Error"));
    });
    dialog.exec();
    // Without a finished list, nothing is recorded and the list is left unchanged.
    if (!dialog.ListDone())
        return;
    if (undo) {
        std::vector<UndoStep> steps;
        for (const BulkRenameDone& done : *dialog.ListDone()) {
            if (done.undoStep)
                steps.push_back(*done.undoStep);
        }
        undo->record(UndoKind::BulkRename, std::move(steps));
    }
    PictureList* list = &context.list();
    // Each renamed entry still in the list is unchecked and shows its new name; if it is current,
    // its name box and status bar are updated too.
    for (const BulkRenameDone& done : *dialog.ListDone()) {
        const PictureItemPtr& item = (*tagged)[std::size_t(done.id)];
        const int row = list->model()->rowOf(item.get());
        if (row < 0)
            continue;
        setChecked(list, row, false);
        context.UpdateList(row, *done.fileset);
        if (item == context.currentItem())
            context.showCurrentName();
    }
}

} // namespace Lodrex
