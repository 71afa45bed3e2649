#pragma once

#include "files/filesetrunner.h"
#include "files/renameundo.h"
#include "rename/bulkrenameplan.h"
#include "rename/namecomponent.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace Lodrex {

// What one bulk-rename run works on, fixed when OK is pressed.
struct BulkRenameJob {
    // The checked entries in list order; id is the caller's own handle of each list entry.
    std::vector<FilesetWork> FileList;
    BulkRenameMode mode = BulkRenameMode::Pattern;
    // Pattern mode: the pattern cut into components (ParseNewname) and whether one counts <auto>.
    std::vector<NameComponent> Patterns;
    bool bHaveAutoNum = false;
    // The minimum digits of the numbers in brackets, and of those that tell equal names apart.
    int digits = 1;
};

// An entry the run is done with: renamed, or in bracket mode left as it was because its name holds
// no number in brackets it could pad.
struct BulkRenameDone {
    quintptr id = 0;
    std::shared_ptr<LodrexFileset> fileset;
    QString newName; // the file name now, extension included
    // Where its files were and where the run left them; none when it kept its name.
    std::optional<UndoStep> undoStep;
};

struct BulkRenameResult {
    // False when the run never started (the file-operation lock was not free): nothing was touched.
    bool started = false;
    std::vector<BulkRenameDone> listDone; // in the order of processing
    bool cancelled = false;
    // What the user is to be told once the run has ended (the auto-number could not be stored).
    QString error;
};

// The worker side of a bulk rename, free of windows: the step for the file-set runner and what is
// left to do once the run has ended. Made on the window thread; the run's step and caption are used
// by one worker thread, then finish() runs on the window thread after the worker has returned.
class BulkRenameWork {
public:
    explicit BulkRenameWork(BulkRenameJob job);
    ~BulkRenameWork();

    // The run for runFilesets: progress after every picture, the retry question titled
    // "Error renaming <old name> to <new name>".
    FilesetRun run(std::function<void(int)> progress, std::shared_ptr<const std::atomic<bool>> cancelFlag);

    // Stores the auto-number's state when the pattern has one (a cancelled run too), and gives the
    // entries done with their new names. A store that cannot be saved goes into the result's error:
    // the renames stand all the same.
    BulkRenameResult finish(const FilesetRunResult& ran);

private:
    struct State;
    std::shared_ptr<State> state;
};

} // namespace Lodrex
