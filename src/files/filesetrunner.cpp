#include "filesetrunner.h"

#include "core/error.h"
#include "core/questions.h"
#include "lodrexfileset.h"
#include "runfolders.h"
#include "workerpool.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QHash>
#include <QSet>
#include <QtConcurrent>
#include <algorithm>
#include <thread>

namespace Lodrex {

namespace {

// Writes the run's unflushed copies to disk; an entry whose copies could not be written is not done
// after all.
void flushCopies(const std::vector<std::pair<QString, quintptr>>& copies, std::vector<bool>& doneAt,
                 const std::vector<FilesetWork>& items, FilesetRunResult& result) {
    if (copies.empty())
        return;
    QStringList paths;
    for (const auto& copy : copies)
        paths << copy.first;
    const QHash<QString, QString> failed = RunFolders::flushCopies(paths);
    if (failed.isEmpty())
        return;
    QSet<quintptr> failedIds;
    QStringList why;
    for (const auto& [path, id] : copies) {
        if (failed.contains(path)) {
            failedIds.insert(id);
            why << failed.value(path);
        }
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (failedIds.contains(items[i].id))
            doneAt[i] = false;
    }
    std::erase_if(result.done, [&](quintptr id) { return failedIds.contains(id); });
    result.flushError =
        QCoreApplication::translate("Lodrex::FilesetRunner",
                                    "These copies could not be written to disk and may be incomplete; their "
                                    "pictures stay checked:") +
        QLatin1Char('\n') + why.join(QLatin1Char('\n'));
}

} // namespace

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
    // The copies left for the run's flush, and the entry of each.
    std::vector<std::pair<QString, quintptr>> copies;
    try {
        auto lastReport = Clock::now();
        for (int i = 0; i < count; ++i) {
            const FilesetWork& work = run.items[std::size_t(i)];
            bool retry = false;
            try {
                run.step(*work.fileset, questions);
                doneAt[std::size_t(i)] = true;
                result.done.push_back(work.id);
                if (run.folders) {
                    for (const QString& copy : run.folders->takeUnflushed())
                        copies.emplace_back(copy, work.id);
                }
            } catch (const LodrexError& e) {
                // A failed step took back its copies.
                if (run.folders)
                    run.folders->takeUnflushed();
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
        // Only copies on disk count as done.
        flushCopies(copies, doneAt, run.items, result);
        // The entries finished with, so that a run ended by the cancel flag shows the one it
        // finished as processed.
        report(reached);
    } catch (...) {
        // Not one of the program's own errors: the run ends here and the error goes to the caller's
        // thread, where the escaped-error handler sees it. The copies made still go to disk.
        result.error = std::current_exception();
        try {
            flushCopies(copies, doneAt, run.items, result);
        } catch (...) {
        }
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
