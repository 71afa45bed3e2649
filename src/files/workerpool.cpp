#include "workerpool.h"

#include "core/desktop.h"

#include <QThreadPool>

namespace Lodrex {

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
        p->setMaxThreadCount(1);
        // Kept alive between folders: its lowered priority cannot be raised again without privileges.
        p->setExpiryTimeout(-1);
        return p;
    }();
    return pool;
}

void makeCurrentThreadBackground() {
    Desktop::lowerCurrentThreadPriority();
}

} // namespace Lodrex
