#include "filesetrunner.h"

#include "core/error.h"
#include "core/questions.h"
#include "lodrexfileset.h"
#include "workerpool.h"

#include <QObject>
#include <QThreadPool>
#include <algorithm>
#include <mutex>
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

namespace {

// Where the result goes. The context may be destroyed while the worker runs; the worker posts to it
// only while it is known to live, and a post to an object that dies before delivery is dropped.
struct HandBack {
    std::mutex mutex;
    QObject* context = nullptr;
    QMetaObject::Connection watch;
};

} // namespace

void runFilesets(FilesetRun run, Questions& questions, QObject* context,
                 std::function<void(const FilesetRunResult&)> finished) {
    auto handBack = std::make_shared<HandBack>();
    handBack->context = context;
    handBack->watch = QObject::connect(context, &QObject::destroyed, [weak = std::weak_ptr(handBack)] {
        if (const auto h = weak.lock()) {
            std::lock_guard guard(h->mutex);
            h->context = nullptr;
        }
    });

    workerPool()->start([run = std::move(run), &questions, handBack, finished = std::move(finished)] {
        const FilesetRunResult result = processFilesets(run, questions);
        std::this_thread::sleep_for(run.handBackDelay);

        std::lock_guard guard(handBack->mutex);
        if (!handBack->context)
            return;
        QMetaObject::invokeMethod(
            handBack->context,
            [handBack, finished, result] {
                QObject::disconnect(handBack->watch);
                finished(result);
                if (result.error)
                    std::rethrow_exception(result.error);
            },
            Qt::QueuedConnection);
    });
}

} // namespace Lodrex
