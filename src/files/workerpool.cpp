#include "workerpool.h"

#include "core/desktop.h"

#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace Lodrex {

namespace {

struct Foreground {
    std::mutex mutex;
    std::condition_variable idle;
    int held = 0;
};

Foreground& foreground() {
    static Foreground f;
    return f;
}

} // namespace

QThreadPool* workerPool() {
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        // The look-ahead and a file operation may run at once, with room for an older look-ahead
        // still waiting for its lock.
        p->setMaxThreadCount(3);
        return p;
    }();
    return pool;
}

QThreadPool* backgroundPool() {
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        // More threads than cores would only take turns; past four the disk, not the cores, limits.
        p->setMaxThreadCount(std::clamp(QThread::idealThreadCount(), 1, 4));
        // Kept alive between folders: their lowered priority cannot be raised again without
        // privileges.
        p->setExpiryTimeout(-1);
        return p;
    }();
    return pool;
}

void makeCurrentThreadBackground() {
    Desktop::lowerCurrentThreadPriority();
}

ForegroundWork::ForegroundWork() {
    Foreground& f = foreground();
    std::lock_guard lock(f.mutex);
    ++f.held;
}

ForegroundWork::~ForegroundWork() {
    Foreground& f = foreground();
    {
        std::lock_guard lock(f.mutex);
        --f.held;
    }
    f.idle.notify_all();
}

void waitForForegroundWork() {
    Foreground& f = foreground();
    std::unique_lock lock(f.mutex);
    f.idle.wait(lock, [&f] { return f.held == 0; });
}

} // namespace Lodrex
