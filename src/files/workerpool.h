#pragma once

class QThreadPool;

namespace Lodrex {

// The program's pool of worker threads for work the user waits for: the look-ahead decode and the
// file operations. It is not Qt's global pool on purpose: Qt splits large image operations (scaling,
// drawing a big picture) over the global pool and waits for the parts, so a worker that holds a
// global thread for a whole decode would stall the window's painting until it finishes.
QThreadPool* workerPool();

// Threads for background work nobody waits for (thumbnails), one per core and at most four. Their
// work runs at the lowest CPU priority, so browsing keeps its speed while the chain runs.
QThreadPool* backgroundPool();

// Lowers the calling thread's CPU priority for good; for the background threads only.
void makeCurrentThreadBackground();

// Held while a picture the user waits for is decoded (the picture to show, the one decoded ahead).
// Each one held takes a core from background work: a low priority alone is not enough on two cores,
// where two thumbnail decodes would take both and the decode the user waits for would share them.
class ForegroundWork {
public:
    ForegroundWork();
    ~ForegroundWork();
    ForegroundWork(const ForegroundWork&) = delete;
    ForegroundWork& operator=(const ForegroundWork&) = delete;
};

// Held by a background worker for one piece of work: waits until a core is free of foreground work
// and of other background work.
class BackgroundWork {
public:
    BackgroundWork();
    ~BackgroundWork();
    BackgroundWork(const BackgroundWork&) = delete;
    BackgroundWork& operator=(const BackgroundWork&) = delete;
};

} // namespace Lodrex
