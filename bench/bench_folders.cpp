// Listing and sorting a big picture folder, and walking a big folder tree.
#include "files/lodrexdirectory.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

using namespace Lodrex;

namespace {

// Every benchmark scales its items processed by this count, and BM_FileList rejects any run whose
// listing holds another number, so of the 22,000 files created the listing has to return exactly
// the 20,000 pictures.
constexpr int PictureCount = 20000;
constexpr int CommentCount = 2000;         // other files the listing has to pass over
// Each entry is the number of children a folder gets at that depth; makeLevel stops at
// std::size(TreeFanOut), so adding an entry adds a level.
constexpr int TreeFanOut[] = {10, 10, 49}; // 1 + 10 + 100 + 4,900 = 5,011 folders

// O_EXCL makes creation fail on an existing name, so a clash between generated names throws
// instead of silently reusing a file.
void touch(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        throw std::runtime_error("cannot create " + path.toStdString());
    ::close(fd);
}

// The function-local statics build the folder once per process, on the first call, and every
// listing benchmark shares it. If touch throws, the initialisation of `filled` does not complete
// and is attempted again on the next call.
const QString& pictureFolder() {
    static QTemporaryDir dir(QDir::tempPath() + "/lodrex-bench-XXXXXX");
    static const bool filled = [] {
        const char* extensions[] = {".jpg", ".JPG", ".jpeg", ".png", ".tif", ".gif"};
        for (int i = 0; i < PictureCount; ++i)
            touch(dir.filePath(QString("IMG_%1%2").arg(i, 5, 10, QChar('0')).arg(extensions[i % 6])));
        for (int i = 0; i < CommentCount; ++i)
            touch(dir.filePath(QString("IMG_%1.txt").arg(i * 10, 5, 10, QChar('0'))));
        return true;
    }();
    (void)filled;
    static const QString path = dir.path();
    return path;
}

// Holds the tree's root, the folder the backward walk starts from, and the number of folders
// including the root.
struct Tree {
    QString root;
    QString last;
    int folders = 0;
};

// Depth-first: counts the folder it is given, then creates and descends into each child in turn.
// With {10, 10, 49} this gives 1 + 10 + 100 + 4,900 = 5,011. mkdir fails on an existing folder,
// and that aborts the build.
void makeLevel(Tree& tree, const QString& folder, std::size_t level) {
    ++tree.folders;
    tree.last = folder;
    if (level == std::size(TreeFanOut))
        return;
    for (int i = 0; i < TreeFanOut[level]; ++i) {
        const QString child = folder + QString("/Album %1").arg(i);
        if (!QDir().mkdir(child))
            throw std::runtime_error("cannot create " + child.toStdString());
        makeLevel(tree, child, level + 1);
    }
}

// Built once and shared by both walk benchmarks. `last` from makeLevel is replaced by the folder
// that a forward walk from the root reaches last.
const Tree& folderTree() {
    static QTemporaryDir dir(QDir::tempPath() + "/lodrex-bench-XXXXXX");
    static const Tree tree = [] {
        Tree t;
        t.root = dir.path();
        makeLevel(t, t.root, 0);
        // The walk's sibling order is not creation order: the real last folder is the walk's last.
        auto last = std::make_shared<LodrexDirectory>(t.root);
        // Appending '/' to the root keeps the root itself out, and also any sibling temporary
        // folder whose name merely begins with the root's name.
        for (auto next = last->NextDirectory(); next && next->FullName().startsWith(t.root + '/');
             next = next->NextDirectory())
            last = next;
        t.last = last->FullName();
        return t;
    }();
    return tree;
}

// A null folder ends a walk, and so does the root, because its name lacks the trailing '/'.
bool inside(const std::shared_ptr<LodrexDirectory>& folder, const QString& root) {
    return folder && folder->FullName().startsWith(root + '/');
}

void BM_FileList(benchmark::State& state) {
    // The folder object is built outside the timed loop, so each iteration times only the listing.
    const LodrexDirectory folder(pictureFolder());
    for (auto _ : state) {
        QList<QFileInfo> files = folder.FileList();
        benchmark::DoNotOptimize(files.data());
        if (files.size() != PictureCount)
            state.SkipWithError("wrong picture count");
    }
    state.SetItemsProcessed(state.iterations() * PictureCount);
}
BENCHMARK(BM_FileList)->Unit(benchmark::kMillisecond);

void BM_FileListAndSort(benchmark::State& state) {
    const LodrexDirectory folder(pictureFolder());
    for (auto _ : state) {
        QList<QFileInfo> files = folder.FileList();
        // Listing and sorting are timed together here; BM_SortByKeys times the sort alone.
        Lodrex::FileNameCompare::Sort(files);
        benchmark::DoNotOptimize(files.data());
    }
    state.SetItemsProcessed(state.iterations() * PictureCount);
}
BENCHMARK(BM_FileListAndSort)->Unit(benchmark::kMillisecond);

// Sorting alone: with collation keys, and with one collation per comparison for contrast.
void BM_SortByKeys(benchmark::State& state) {
    // The listing is done once; each iteration sorts a fresh copy, and the copy is timed too.
    const QList<QFileInfo> listed = LodrexDirectory(pictureFolder()).FileList();
    for (auto _ : state) {
        QList<QFileInfo> files = listed;
        Lodrex::FileNameCompare::Sort(files);
        benchmark::DoNotOptimize(files.data());
    }
    state.SetItemsProcessed(state.iterations() * PictureCount);
}
BENCHMARK(BM_SortByKeys)->Unit(benchmark::kMillisecond);

void BM_SortByComparer(benchmark::State& state) {
    const QList<QFileInfo> listed = LodrexDirectory(pictureFolder()).FileList();
    for (auto _ : state) {
        QList<QFileInfo> files = listed;
        // The comparer returns a signed result, and "< 0" turns it into the strict ordering
        // std::stable_sort needs.
        std::stable_sort(files.begin(), files.end(), [](const QFileInfo& a, const QFileInfo& b) {
            return Lodrex::FileNameCompare()(a, b) < 0;
        });
        benchmark::DoNotOptimize(files.data());
    }
    state.SetItemsProcessed(state.iterations() * PictureCount);
}
BENCHMARK(BM_SortByComparer)->Unit(benchmark::kMillisecond);

void BM_NextChain(benchmark::State& state) {
    const Tree& tree = folderTree();
    for (auto _ : state) {
        int steps = 0;
        // The root is not counted, so a complete walk takes tree.folders - 1 steps, 5,010 with the
        // default fan-out.
        for (auto folder = std::make_shared<LodrexDirectory>(tree.root)->NextDirectory();
             inside(folder, tree.root); folder = folder->NextDirectory())
            ++steps;
        if (steps != tree.folders - 1)
            state.SkipWithError("the walk missed folders");
    }
    state.SetItemsProcessed(state.iterations() * tree.folders);
    state.counters["folders"] = tree.folders;
}
BENCHMARK(BM_NextChain)->Unit(benchmark::kMillisecond);

void BM_PrevChain(benchmark::State& state) {
    const Tree& tree = folderTree();
    for (auto _ : state) {
        int steps = 0;
        // The walk starts at the step before `last`, so `last` is not counted either; 5,011 - 2 =
        // 5,009 steps.
        for (auto folder = std::make_shared<LodrexDirectory>(tree.last)->PrevDirectory();
             inside(folder, tree.root); folder = folder->PrevDirectory())
            ++steps;
        if (steps != tree.folders - 2) // the root itself ends the count
            state.SkipWithError("the walk missed folders");
    }
    state.SetItemsProcessed(state.iterations() * tree.folders);
}
BENCHMARK(BM_PrevChain)->Unit(benchmark::kMillisecond);

} // namespace

// Supplies main(), which runs every benchmark registered above.
BENCHMARK_MAIN();
