#include "filesetrunner.h"

#include "core/error.h"
#include "core/questions.h"
#include "lodrexfileset.h"
#include "workerpool.h"

#include <QFutureWatcher>
#include <QtConcurrent>
#include <algorithm>
#include <thread>

namespace Lodrex {

FilesetRunResult processFilesets(const FilesetRun& run, Questions& questions) {
    using Clock = std::chrono::steady_clock;
    FilesetRunResult result;
    const int count = int(run.items.size());
    std::vector<bool> doneAt(run.items.size(), false);
    // A failed entry counts as processed while its question is up; a retry of it must not take the
    // count back, nor must a run that ends on a retry.
    int shown = 0;
    const auto report = [&](int cDone) {
        shown = std::max(shown, cDone);
        if (run.progress)
            run.progress(shown);
    };

    // The number of entries the loop has finished with, done or given up.
    int reached = 0;
    try {
        auto lastReport = Clock::now();
        for (int i = 0; i < count; ++i) {
            const FilesetWork& work = run.items[std::size_t(i)];
            bool retry = false;
            try {
                run.step(*work.fileset, questions);
                doneAt[std::size_t(i)] = true;
                result.done.push_back(work.id);
            } catch (const LodrexError& e) {
                report(i + 1);
                const QString caption = run.retryCaption ? run.retryCaption(work) : QString();
                const std::optional<QString> inner =
                    e.inner() ? std::optional<QString>(e.inner()->message()) : std::nullopt;
                const Answer answer = questions.askRetryFile(caption, e.message(), inner);
                if (answer == Answer::Yes) {
                    retry = true;
                } else if (answer != Answer::No) {
                    // Cancel, or a question closed without an answer: end at once.
                    reached = i + 1;
                    result.cancelled = true;
                    break;
                }
            }
            reached = retry ? i : i + 1;
            if (run.progressInterval.count() <= 0 || Clock::now() - lastReport > run.progressInterval) {
                lastReport = Clock::now();
                report(reached);
            }
            if (run.cancelFlag && run.cancelFlag->load()) {
                result.cancelled = true;
                break;
            }
            if (retry)
                --i;
        }
        // The entries finished with, so that a run ended by the cancel flag shows the one it
        // finished as processed.
        report(reached);
    } catch (...) {
        // Not one of the program's own errors: the run ends here and the error goes to the caller's
        // thread, where the escaped-error handler sees it.
        result.error = std::current_exception();
    }

    for (std::size_t i = 0; i < run.items.size(); ++i) {
        if (!doneAt[i])
            result.notDone.push_back(run.items[i].id);
    }
    return result;
}

void runFilesets(FilesetRun run, Questions& questions, QObject* context,
                 std::function<void(const FilesetRunResult&)> finished) {
    const QFuture<FilesetRunResult> future =
        QtConcurrent::run(workerPool(), [run = std::move(run), &questions] {
            FilesetRunResult result = processFilesets(run, questions);
            std::this_thread::sleep_for(run.handBackDelay);
            return result;
        });
    // The watcher belongs to the context: once the context has gone, nothing is handed back.
    auto* watcher = new QFutureWatcher<FilesetRunResult>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context,
                     [watcher, finished = std::move(finished)] {
                         watcher->deleteLater();
                         const FilesetRunResult result = watcher->result();
                         finished(result);
                         if (result.error)
                             std::rethrow_exception(result.error);
                     });
    watcher->setFuture(future);
}

} // namespace Lodrex
