#pragma once

#include <QString>
#include <QtGlobal>
#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

class QObject;

namespace Lodrex {

class LodrexFileset;
class Questions;
class RunFolders;

// One entry of a run: the caller's own id for it (a list entry as an index or a pointer value), its
// file set, and the text that names it in questions.
struct FilesetWork {
    quintptr id = 0;
    std::shared_ptr<LodrexFileset> fileset;
    QString text;
};

// What a run did, handed back once on the caller's thread.
struct FilesetRunResult {
    std::vector<quintptr> done;    // succeeded, in the order of processing
    std::vector<quintptr> notDone; // failed and skipped, or never reached; in list order
    bool cancelled = false;        // ended by the cancel flag or by Cancel in a retry question
    // Copies that could not be written to disk at the run's end, for the user; their entries are
    // among notDone. Empty when all went.
    QString flushError;
    // An error that is not one of the program's own ended the run; rethrown on the caller's thread
    // after the finished handler has run, so that it reaches the escaped-error handler.
    std::exception_ptr error;
};

// A run of one step over a list of file sets.
struct FilesetRun {
    std::vector<FilesetWork> items;
    // The work on one file set (a move, a copy, a delete, a rename). The program's own errors
    // (LodrexError) lead to the retry question; any other error ends the run.
    std::function<void(LodrexFileset&, Questions&)> step;
    // What the steps carry from picture to picture (they capture it too): the run writes the copies
    // they left unflushed to disk before it reports its end. May be null.
    std::shared_ptr<RunFolders> folders;
    // Called on the worker with the number of entries processed so far; it must post the report
    // and return at once. May be empty.
    std::function<void(int cDone)> progress;
    // Read once after each entry; the run ends when it is set. May be null.
    std::shared_ptr<const std::atomic<bool>> cancelFlag;
    // The caption of the retry question about a failed entry, e.g. "Error processing " + its text.
    std::function<QString(const FilesetWork&)> retryCaption;
    // Reports while all goes well come at most once per interval (zero: after every entry); a
    // failure and the end are always reported.
    std::chrono::milliseconds progressInterval{1000};
    // The pause on the worker between the end of the work and the hand-back, so that the final count
    // stays readable before the progress dialog closes.
    std::chrono::milliseconds handBackDelay{1000};
};

// Runs the steps on the calling thread and returns what was done. Questions are asked through
// questions from this thread.
FilesetRunResult processFilesets(const FilesetRun& run, Questions& questions);

// Starts the run on a worker of the program's pool and returns at once. After the work and the
// hand-back delay, finished is called once on the calling thread (the window thread, where context
// lives) with the result; if context is gone by then, nothing is called. questions must stay usable until the
// hand-back; questions asked from the worker must be answered on another thread (the desktop seam does so).
void runFilesets(FilesetRun run, Questions& questions, QObject* context,
                 std::function<void(const FilesetRunResult&)> finished);

} // namespace Lodrex
