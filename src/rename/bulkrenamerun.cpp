/*
 * Runs a bulk rename behind a modal progress dialog. startBulkRename takes the operation lock,
 * builds the dialog and calls runBulkRename. That wraps the job in a shared BulkRenameWork and
 * hands its run to runFilesets. The completion callback of runFilesets takes the result from
 * finish() and closes the dialog, which ends progress.exec().
 */
#include "bulkrenamerun.h"

#include "core/error.h"
#include "core/progressdialog.h"
#include "core/questions.h"
#include "core/waitcursor.h"
#include "files/objectlock.h"

#include <QCoreApplication>

namespace Lodrex {

BulkRenameResult runBulkRename(BulkRenameJob job, ProgressDialog& progress, Questions& questions) {
    BulkRenameResult result;
    {
        WaitCursor wait;
        // Shared with the completion callback, so the work is still alive when finish() is called
        // on it.
        auto work = std::make_shared<BulkRenameWork>(std::move(job));
        // The dialog outlives the worker's reports: it closes only at the hand-back below.
        FilesetRun run = work->run([dialog = &progress](int cDone) { dialog->UpdateProgress(cDone); },
                                   progress.cancelFlag());
        runFilesets(std::move(run), questions, &progress,
                    [&result, &progress, work](const FilesetRunResult& ran) {
                        result = work->finish(ran);
                        progress.Close();
                    });
        progress.exec();
    }
    // Shown after the block has ended, once the wait cursor is gone and the dialog has closed.
    if (!result.error.isEmpty())
        questions.showError(result.error, QCoreApplication::translate("Lodrex::BulkRename", "Error"));
    return result;
}

BulkRenameResult startBulkRename(BulkRenameJob job, ObjectLock* operationLock, Questions& questions,
                                 QWidget* owner) {
    if (operationLock) {
        try {
            WaitCursor wait;
            operationLock->Lock();
        } catch (const LodrexError& e) {
            questions.showError(e.userText(),
                                QCoreApplication::translate("Lodrex::BulkRename", "Could not rename files"));
            // An empty result: started stays false, and nothing has been touched.
            return {};
        }
    }
    ProgressDialog progress(QCoreApplication::translate("Lodrex::BulkRename", "Renaming"),
                            int(job.FileList.size()), owner);
    return runBulkRename(std::move(job), progress, questions);
}

} // namespace Lodrex
