#include "workerpool.h"

#include "core/desktop.h"

#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace Lodrex {

namespace {

// The cores and who has them.
struct Cores {
    std::mutex mutex;
    std::condition_variable freed;
    int foreground = 0;
    int background = 0;
};

Cores& cores() {
    static Cores c;
    return c;
}

void release(int Cores::*holders) {
    Cores& c = cores();
    {
        std::lock_guard lock(c.mutex);
        --(c.*holders);
    }
    c.freed.notify_all();
}

int coreCount() {
    static const int count = std::max(1, QThread::idealThreadCount());
    return count;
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
        p->setMaxThreadCount(std::min(coreCount(), 4));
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
    Cores& c = cores();
    std::lock_guard lock(c.mutex);
    ++c.foreground;
}

ForegroundWork::~ForegroundWork() {
    release(&Cores::foreground);
}

BackgroundWork::BackgroundWork() {
    Cores& c = cores();
    std::unique_lock lock(c.mutex);
    c.freed.wait(lock, [&c] { return c.background < coreCount() - c.foreground; });
    ++c.background;
}

BackgroundWork::~BackgroundWork() {
    release(&Cores::background);
}

} // namespace Lodrex
