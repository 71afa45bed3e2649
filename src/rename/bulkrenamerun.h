#pragma once

#include "rename/bulkrenameworker.h"

class QWidget;

namespace Lodrex {

class ObjectLock;
class Questions;
class ProgressDialog;

// Runs a bulk rename on a worker while the progress dialog is shown modally, with the wait cursor;
// returns when the run has ended and the progress dialog has closed. Questions about failed pictures
// are asked from the worker. A message for the user in the result's error has been shown already.
BulkRenameResult runBulkRename(BulkRenameJob job, ProgressDialog& progress, Questions& questions);

// Starts a run as the bulk-rename dialog does: takes operationLock (it stays held; its owner
// releases it when the command ends), then runs with a progress dialog "Renaming <count> files"
// owned by owner. A lock that is not free within its time-out is reported and nothing starts; the
// result then says it did not start. Without a lock the run takes none.
BulkRenameResult startBulkRename(BulkRenameJob job, ObjectLock* operationLock, Questions& questions,
                                 QWidget* owner);

} // namespace Lodrex
