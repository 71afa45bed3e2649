#include "workerpool.h"

#include <QThread>
#include <QThreadPool>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <unistd.h>
#endif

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
#ifdef Q_OS_LINUX
    // Linux schedules each thread with its own nice value; Qt's thread priorities do not reach it.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
#else
    QThread::currentThread()->setPriority(QThread::LowestPriority);
#endif
}

} // namespace Lodrex
