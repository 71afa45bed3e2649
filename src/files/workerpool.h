#pragma once

class QThreadPool;

namespace Lodrex {

// The program's pool of worker threads for work the user waits for: the look-ahead decode and the
// file operations. It is not Qt's global pool on purpose: Qt splits large image operations (scaling,
// drawing a big picture) over the global pool and waits for the parts, so a worker that holds a
// global thread for a whole decode would stall the window's painting until it finishes.
QThreadPool* workerPool();

// One thread for background work nobody waits for (thumbnails). Its work runs at the lowest CPU
// priority, so browsing keeps its speed while the chain runs.
QThreadPool* backgroundPool();

// Lowers the calling thread's CPU priority for good; for the background thread only.
void makeCurrentThreadBackground();

} // namespace Lodrex
