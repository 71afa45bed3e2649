#include "bulkrenameworker.h"

#include "core/error.h"
#include "core/questions.h"
#include "files/exif.h"
#include "files/filehelpers.h"
#include "files/lodrexfileset.h"
#include "files/runfolders.h"
#include "rename/bulkrenamerules.h"

#include <QCoreApplication>
#include <QHash>

namespace Lodrex {

struct BulkRenameWork::State {
    explicit State(BulkRenameJob j)
        : job(std::move(j))
        , planner(job.mode, std::move(job.Patterns), job.digits) {}

    // The file name a picture is to get now, or none when it keeps its name or has no name yet.
    std::optional<QString> target(const LodrexFileset& file) const {
        const auto it = planned.constFind(&file);
        if (it == planned.cend())
            return std::nullopt;
        return *it;
    }

    BulkRenameJob job;
    // The same planner names the pictures of the dialog's preview.
    BulkRenamePlanner planner;
    // The name planned for each picture the first time it is reached: a retry renames to the same
    // name, and no number advances for it.
    QHash<const LodrexFileset*, std::optional<QString>> planned;
    // What each rename did, for an undo of the run.
    UndoRecorder recorder;
    // The pictures' folders, each read once for the run.
    RunFolders folders;
};

BulkRenameWork::BulkRenameWork(BulkRenameJob job)
    : state(std::make_shared<State>(std::move(job))) {}

BulkRenameWork::~BulkRenameWork() = default;

FilesetRun BulkRenameWork::run(std::function<void(int)> progress,
                               std::shared_ptr<const std::atomic<bool>> cancelFlag) {
    FilesetRun run;
    run.items = state->job.FileList;
    run.progress = std::move(progress);
    run.cancelFlag = std::move(cancelFlag);
    run.progressInterval = std::chrono::milliseconds(0);

    run.step = [s = state](LodrexFileset& file, Questions& questions) {
        if (!s->planned.contains(&file)) {
            // The date is read only for a pattern that shows it.
            const QDateTime date = s->planner.needsDates() ? file.EXIFDateTime() : emptyDate();
            s->planned.insert(&file, s->planner.next(file.Name(), date).newName);
        }
        // A name without a number in brackets, or with one too large for 32 bits, is done as it is.
        if (const std::optional<QString> name = s->target(file)) {
            const TransferOutcome renamed = file.SetName(*name, questions, &s->folders);
            s->recorder.record(file, renamed);
            if (!renamed.kept.isEmpty())
                questions.inform(renamed.keptText(), TransferOutcome::keptCaption(), MessageIcon::Warning);
        }
    };
    run.retryCaption = [s = state](const FilesetWork& work) {
        // A name that could not even be made (a counter at the end of its range) has no target.
        if (const std::optional<QString> name = s->target(*work.fileset))
            return QCoreApplication::translate("Lodrex::BulkRename", "Error renaming %1 to %2")
                .arg(work.fileset->Name(), *name);
        return QCoreApplication::translate("Lodrex::BulkRename", "Error renaming %1")
            .arg(work.fileset->Name());
    };
    return run;
}

BulkRenameResult BulkRenameWork::finish(const FilesetRunResult& ran) {
    BulkRenameResult result;
    result.started = true;
    result.cancelled = ran.cancelled;
    QHash<quintptr, const FilesetWork*> byId;
    for (const FilesetWork& work : state->job.FileList)
        byId.insert(work.id, &work);
    for (const quintptr id : ran.done) {
        const FilesetWork* work = byId.value(id);
        result.listDone.push_back(
            {id, work->fileset, work->fileset->Name(), state->recorder.stepFor(*work->fileset)});
    }
    if (state->job.bHaveAutoNum) {
        try {
            state->planner.SaveAutoNum();
        } catch (const LodrexError& e) {
            result.error = e.userText();
        }
    }
    return result;
}

} // namespace Lodrex
