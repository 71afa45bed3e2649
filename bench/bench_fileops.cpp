// Moving, copying, bulk renaming and undoing the bulk rename of 1,000 and of 10,000 small pictures with
// comment files through the program's own file-set runner, against mv, cp followed by sync and a loop
// of rename(2) over the same files; and opening a folder of 100,000 pictures in the main window
// against ls -l. A timed harness: each figure is the median of three runs (one where a run takes over
// half a minute), each in new folders, printed as a Markdown table.
//   bench_fileops [COUNT [LARGE [OPEN]]]   defaults 1000 10000 100000; 0 leaves a size out
#include "app/form1.h"
#include "app/picturelist.h"
#include "benchsupport.h"
#include "core/questions.h"
#include "files/filehelpers.h"
#include "files/filesetrunner.h"
#include "files/lodrexdirectory.h"
#include "files/lodrexfileset.h"
#include "files/renameundo.h"
#include "files/runfolders.h"
#include "rename/bulkrenameworker.h"
#include "rename/namegenerator.h"
#include "rename/patternparser.h"
#include "view/picturepanel.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLocale>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <exiv2/exiv2.hpp>
#include <functional>
#include <malloc.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

using namespace Lodrex;

namespace {

constexpr int Runs = 3;
const QString SeedDate = QStringLiteral("2005:12:24 18:30:05");
// The two patterns: one that reads each picture's date taken, one that only numbers.
const QString DatePattern = QStringLiteral("<date> <nnn>");
const QString NumberPattern = QStringLiteral("Photo <nnn>");

// Every question is answered Yes; none is expected in these runs.
class Answers : public Questions {
public:
    int asked = 0;
    Answer ask(const MessageQuestion& q) override {
        ++asked;
        std::fprintf(stderr, "question: %s: %s\n", qPrintable(q.caption), qPrintable(q.text));
        return Answer::Yes;
    }
    QString choosePath(const FileQuestion&) override { return QString(); }
};

// A run that takes longer than this is not repeated: the figure is of one run.
constexpr double RepeatBelowMs = 30000;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

[[noreturn]] void fail(const QString& what) {
    std::fprintf(stderr, "bench_fileops: %s\n", qPrintable(what));
    std::exit(1);
}

// The pictures and comments, made once in memory: a small JPEG with a date taken in its EXIF block,
// the date changed picture by picture.
struct Inputs {
    std::vector<QByteArray> pictures;
    std::vector<QByteArray> comments;
    std::vector<QDateTime> dates;
    int count = 0;

    static QString pictureName(int i) { return QStringLiteral("IMG_%1.jpg").arg(i, 4, 10, QLatin1Char('0')); }
    static QString commentName(int i) { return QStringLiteral("IMG_%1.txt").arg(i, 4, 10, QLatin1Char('0')); }

    explicit Inputs(int n, const QString& scratch)
        : count(n) {
        QImage image(160, 120, QImage::Format_RGB32);
        QRandomGenerator rng(7);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const int noise = int(rng.bounded(40));
                image.setPixel(x, y, qRgb((x + noise) & 255, (y * 2 + noise) & 255, (x + y + noise) & 255));
            }
        const QString seedPath = scratch + QStringLiteral("/seed.jpg");
        if (!image.save(seedPath, "JPEG", 85))
            fail(QStringLiteral("cannot write a JPEG (is the image format plugin there?)"));
        auto exif = Exiv2::ImageFactory::open(QFile::encodeName(seedPath).toStdString());
        exif->readMetadata();
        Exiv2::ExifData data;
        data["Exif.Photo.DateTimeOriginal"] = SeedDate.toStdString();
        exif->setExifData(data);
        exif->writeMetadata();
        const QByteArray seed = Bench::readFile(seedPath);
        QFile::remove(seedPath);
        const qsizetype at = seed.indexOf(SeedDate.toLatin1());
        if (at < 0)
            fail(QStringLiteral("the date taken is not in the seed picture"));

        const QDateTime start = QDateTime::fromString(SeedDate, QStringLiteral("yyyy:MM:dd HH:mm:ss"));
        for (int i = 0; i < n; ++i) {
            const QDateTime date = start.addSecs(qint64(i) * 97);
            QByteArray picture = seed;
            picture.replace(at, SeedDate.size(),
                            date.toString(QStringLiteral("yyyy:MM:dd HH:mm:ss")).toLatin1());
            pictures.push_back(picture);
            comments.push_back(QStringLiteral("Picture %1, taken %2\n").arg(i).arg(date.toString()).toUtf8());
            dates.push_back(date);
        }
    }

    void writeTo(const QString& folder) const {
        if (!QDir().mkpath(folder))
            fail(QStringLiteral("cannot make ") + folder);
        for (int i = 0; i < count; ++i) {
            for (const auto& [name, bytes] : {std::pair{pictureName(i), pictures[std::size_t(i)]},
                                              std::pair{commentName(i), comments[std::size_t(i)]}}) {
                QFile f(folder + QLatin1Char('/') + name);
                if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
                    fail(QStringLiteral("cannot write ") + f.fileName());
            }
        }
    }
};

// The pictures and comments on the file system under test, carried from run to run: each run gets
// them in a new folder under their first names, put there by renames. Deleting files whose blocks
// are on disk costs milliseconds each on some disks; carrying them keeps the harness to about a
// minute and keeps that cost out of the runs that follow.
class Pool {
public:
    Pool(const Inputs& inputs, const QString& root)
        : inputs(inputs)
        , root(root) {
        rewrite();
    }

    // An empty folder that was not there before.
    QString newFolder(const QString& under) {
        const QString path = under + QStringLiteral("/run-%1").arg(++serial);
        if (!QDir().mkpath(path))
            fail(QStringLiteral("cannot make ") + path);
        return path;
    }

    // A new folder holding the files; the one they were in goes.
    QString freshSource() {
        const QString to = newFolder(root);
        for (int i = 0; i < inputs.count; ++i)
            for (const QString& name : {Inputs::pictureName(i), Inputs::commentName(i)})
                if (::rename(QFile::encodeName(folder + QLatin1Char('/') + name).constData(),
                             QFile::encodeName(to + QLatin1Char('/') + name).constData()) != 0)
                    fail(QStringLiteral("cannot move ") + name + QStringLiteral(" into a new folder"));
        QDir().rmdir(folder);
        folder = to;
        return folder;
    }

    // A move within the file system took the files to this folder.
    void movedTo(const QString& to) {
        QDir().rmdir(folder);
        folder = to;
    }

    // A move to another file system took the files away: they are written anew and flushed.
    void rewrite() {
        if (!folder.isEmpty())
            QDir().rmdir(folder);
        folder = newFolder(root);
        inputs.writeTo(folder);
        ::sync();
    }

private:
    const Inputs& inputs;
    QString root;
    QString folder;
    int serial = 0;
};

struct TransferFolders {
    QString source, destination;
};

int fileCount(const QString& folder) {
    return int(QDir(folder).entryList(QDir::Files | QDir::Hidden).size());
}

std::vector<FilesetWork> filesets(const Inputs& inputs, const QString& folder) {
    std::vector<FilesetWork> items;
    for (int i = 0; i < inputs.count; ++i) {
        const QString path = folder + QLatin1Char('/') + Inputs::pictureName(i);
        items.push_back({quintptr(i), std::make_shared<LodrexFileset>(path), Inputs::pictureName(i)});
    }
    return items;
}

// The program's move or copy of every picture with its comment into the destination, as Move Checked
// and Copy Checked run it.
double lodrexTransfer(const Inputs& inputs, const TransferFolders& f, bool move) {
    Answers answers;
    FilesetRun run;
    run.items = filesets(inputs, f.source);
    run.retryCaption = [](const FilesetWork& w) { return QStringLiteral("Error processing ") + w.text; };
    const QString destination = f.destination;
    auto recorder = std::make_shared<UndoRecorder>();
    run.folders = std::make_shared<RunFolders>();
    run.step = [destination, move, recorder, folders = run.folders](LodrexFileset& set,
                                                                    Questions& questions) {
        const QString target = destination + QLatin1Char('/') + set.Name();
        if (move)
            recorder->record(set, set.Move(target, questions, folders.get()));
        else
            set.Copy(target, questions, folders.get());
    };
    FilesetRunResult result;
    const double ms = Bench::timeMs([&] { result = processFilesets(run, answers); });
    if (int(result.done.size()) != inputs.count || answers.asked ||
        fileCount(f.destination) != 2 * inputs.count)
        fail(QStringLiteral("the program's %1 did not do every file").arg(move ? "move" : "copy"));
    return ms;
}

// mv, or cp followed by sync, with every file as an argument, one process.
double toolTransfer(const Inputs& inputs, const TransferFolders& f, bool move) {
    QStringList args;
    for (int i = 0; i < inputs.count; ++i)
        args << f.source + QLatin1Char('/') + Inputs::pictureName(i)
             << f.source + QLatin1Char('/') + Inputs::commentName(i);
    args << f.destination;
    QProcess p, sync;
    const double ms = Bench::timeMs([&] {
        p.start(move ? QStringLiteral("mv") : QStringLiteral("cp"), args);
        p.waitForFinished(-1);
        if (!move)
            sync.execute(QStringLiteral("sync"), {});
    });
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 ||
        fileCount(f.destination) != 2 * inputs.count)
        fail(QStringLiteral("%1 failed: %2")
                 .arg(move ? "mv" : "cp", QString::fromLocal8Bit(p.readAllStandardError())));
    return ms;
}

struct Figures {
    double ours = 0, theirs = 0;
    int runs = 0;
};

// The program's run and the reference's in turn, Runs times each (once when a run of the program is
// too long to repeat): the two medians.
Figures inTurn(const std::function<double(bool ours)>& once) {
    std::vector<double> ours, theirs;
    for (int r = 0; r < Runs; ++r) {
        ours.push_back(once(true));
        theirs.push_back(once(false));
        if (ours.back() > RepeatBelowMs)
            break;
    }
    return {median(ours), median(theirs), int(ours.size())};
}

// The names the pattern gives, in list order: "<date> <nnn>" with the date in its default format, or
// "Photo <nnn>".
std::vector<QString> expectedBaseNames(const Inputs& inputs, const QString& pattern) {
    std::vector<QString> names;
    for (int i = 0; i < inputs.count; ++i)
        names.push_back((pattern == DatePattern
                             ? inputs.dates[std::size_t(i)].toString(NameComponent::defaultDateFormat())
                             : QStringLiteral("Photo")) +
                        QLatin1Char(' ') + QStringLiteral("%1").arg(i + 1, 3, 10, QLatin1Char('0')));
    return names;
}

void expectNames(const Inputs& inputs, const QString& folder, const QString& pattern, bool renamed) {
    const std::vector<QString> names = expectedBaseNames(inputs, pattern);
    for (int i = 0; i < inputs.count; ++i) {
        const QString base =
            folder + QLatin1Char('/') + (renamed ? names[std::size_t(i)] : BaseName(Inputs::pictureName(i)));
        if (!QFile::exists(base + QStringLiteral(".jpg")) || !QFile::exists(base + QStringLiteral(".txt")))
            fail(QStringLiteral("the files are not where they should be, e.g. not ") + base);
    }
}

// The bulk rename as the window runs it (the parsed pattern, the worker's step, the runner), then its
// undo as Edit > Undo Rename runs it: the two times.
std::pair<double, double> lodrexRenameAndUndo(const Inputs& inputs, const QString& folder,
                                              const QString& pattern) {
    Answers answers;
    ParsedPattern parsed = ParseNewname(pattern);
    if (!parsed.result)
        fail(QStringLiteral("the pattern was refused"));
    BulkRenameJob job;
    job.FileList = filesets(inputs, folder);
    job.mode = BulkRenameMode::Pattern;
    job.Patterns = std::move(parsed.Patterns);
    job.bHaveAutoNum = parsed.bHaveAutoNum;
    job.digits = 1;
    BulkRenameResult result;
    const double rename = Bench::timeMs([&] {
        BulkRenameWork work(std::move(job));
        const FilesetRun run = work.run({}, nullptr);
        result = work.finish(processFilesets(run, answers));
    });
    if (int(result.listDone.size()) != inputs.count || answers.asked)
        fail(QStringLiteral("the program's rename did not do every picture"));
    expectNames(inputs, folder, pattern, true);

    std::vector<UndoStep> steps;
    for (const BulkRenameDone& done : result.listDone)
        steps.push_back(*done.undoStep);
    RenameUndo undo;
    undo.record(UndoKind::BulkRename, std::move(steps));
    RenameUndo::Outcome outcome;
    const double back = Bench::timeMs([&] { outcome = undo.undo(answers); });
    if (!outcome.undone || answers.asked)
        fail(QStringLiteral("the undo failed: ") + outcome.message);
    expectNames(inputs, folder, pattern, false);
    return {rename, back};
}

// The same renames by two rename(2) calls per picture, the names known beforehand; then back.
std::pair<double, double> plainRenameAndBack(const Inputs& inputs, const QString& folder,
                                             const QString& pattern) {
    const std::vector<QString> names = expectedBaseNames(inputs, pattern);
    std::vector<std::pair<QByteArray, QByteArray>> pairs;
    for (int i = 0; i < inputs.count; ++i) {
        const QString to = folder + QLatin1Char('/') + names[std::size_t(i)];
        pairs.emplace_back(QFile::encodeName(folder + QLatin1Char('/') + Inputs::pictureName(i)),
                           QFile::encodeName(to + QStringLiteral(".jpg")));
        pairs.emplace_back(QFile::encodeName(folder + QLatin1Char('/') + Inputs::commentName(i)),
                           QFile::encodeName(to + QStringLiteral(".txt")));
    }
    const auto renameAll = [&](bool back) {
        return Bench::timeMs([&] {
            for (const auto& [from, to] : pairs) {
                const QByteArray& a = back ? to : from;
                const QByteArray& b = back ? from : to;
                if (::rename(a.constData(), b.constData()) != 0)
                    fail(QStringLiteral("rename(2) failed on ") + QFile::decodeName(a));
            }
        });
    };
    const double there = renameAll(false);
    return {there, renameAll(true)};
}

// Making the names alone: the date taken of each picture read from its file, and the joining.
double namesOnly(const Inputs& inputs, const QString& folder) {
    ParsedPattern parsed = ParseNewname(DatePattern);
    const std::vector<FilesetWork> items = filesets(inputs, folder);
    return Bench::timeMs([&] {
        NameGenerator generator(std::move(parsed.Patterns), 1);
        for (const FilesetWork& w : items)
            generator.GenerateName(*w.fileset);
    });
}

QString fileSystemName(const QString& path) {
    struct statfs s {};
    if (::statfs(QFile::encodeName(path).constData(), &s) != 0)
        return QStringLiteral("?");
    switch (quint32(s.f_type)) {
    case 0xEF53:
        return QStringLiteral("ext4");
    case 0x01021994:
        return QStringLiteral("tmpfs");
    case 0x58465342:
        return QStringLiteral("xfs");
    case 0x9123683E:
        return QStringLiteral("btrfs");
    case 0x794C7630:
        return QStringLiteral("overlayfs");
    default:
        return QStringLiteral("0x%1").arg(quint32(s.f_type), 0, 16);
    }
}

dev_t deviceOf(const QString& path) {
    struct stat s {};
    return ::stat(QFile::encodeName(path).constData(), &s) == 0 ? s.st_dev : dev_t(0);
}

// A folder on another file system than `here`: a tmpfs mounted for the run when we may, else
// /dev/shm when it is one. Empty, with the reason, when there is none.
struct OtherFileSystem {
    QTemporaryDir mountPoint;
    std::unique_ptr<QTemporaryDir> shmDir;
    QString path;
    QString reason;
    bool mounted = false;

    explicit OtherFileSystem(const QString& here) {
        if (::geteuid() == 0 && mountPoint.isValid() &&
            QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"),
                                                        QStringLiteral("-o"), QStringLiteral("size=512m"),
                                                        QStringLiteral("lodrex-bench"), mountPoint.path()}) ==
                0) {
            mounted = true;
            path = mountPoint.path();
            return;
        }
        const QString shm = QStringLiteral("/dev/shm");
        if (QFileInfo(shm).isDir() && deviceOf(shm) != deviceOf(here)) {
            shmDir = std::make_unique<QTemporaryDir>(shm + QStringLiteral("/lodrex-bench-XXXXXX"));
            if (shmDir->isValid()) {
                path = shmDir->path();
                return;
            }
        }
        reason = ::geteuid() == 0
                     ? QStringLiteral("mount -t tmpfs failed and /dev/shm is not another file system")
                     : QStringLiteral("not root (cannot mount a tmpfs) and /dev/shm is not another "
                                      "file system");
    }
    ~OtherFileSystem() {
        if (mounted)
            QProcess::execute(QStringLiteral("umount"), {mountPoint.path()});
    }
};

QString count(int n) {
    return QLocale(QLocale::English).toString(n);
}

void row(const QString& what, const Figures& f, const QString& theirsName) {
    const QString runs = f.runs == 1 ? QStringLiteral(" (1 run)") : QString();
    std::printf("| %s%s | %.0f ms | %s: %.0f ms | %.1f x |\n", qPrintable(what), qPrintable(runs), f.ours,
                qPrintable(theirsName), f.theirs, f.ours / f.theirs);
}

void note(const QString& what, const QString& value) {
    std::printf("| %s | %s | | |\n", qPrintable(what), qPrintable(value));
}

// The moves, copies, bulk renames and undos of one size, on the file system of `here` and to the
// other file system when there is one.
void fileOperations(int n, const QString& here, const OtherFileSystem& other, bool acrossFileSystems) {
    QTemporaryDir scratch(here + QStringLiteral("/size-XXXXXX"));
    const Inputs inputs(n, scratch.path());
    Pool pool(inputs, scratch.path());
    const QString pictures = count(n) + QStringLiteral(" pictures");

    const auto transfer = [&](const QString& destinationRoot, bool sameFileSystem, bool move, bool ours) {
        const TransferFolders f{pool.freshSource(), pool.newFolder(destinationRoot)};
        ::sync();
        const double ms = ours ? lodrexTransfer(inputs, f, move) : toolTransfer(inputs, f, move);
        if (move && sameFileSystem) {
            pool.movedTo(f.destination);
        } else {
            QDir(f.destination).removeRecursively();
            if (move)
                pool.rewrite();
        }
        // Deleting flushed copies goes on in the journal: it is over before the next run starts.
        ::sync();
        return ms;
    };
    const auto transfers = [&](const QString& destinationRoot, bool sameFileSystem, const QString& where) {
        for (const bool move : {true, false}) {
            const Figures f =
                inTurn([&](bool ours) { return transfer(destinationRoot, sameFileSystem, move, ours); });
            row(QStringLiteral("%1 %2, %3").arg(move ? "Move" : "Copy", pictures, where), f,
                move ? QStringLiteral("mv") : QStringLiteral("cp + sync"));
        }
    };
    transfers(scratch.path() + QStringLiteral("/out"), true,
              QStringLiteral("same file system (%1)").arg(fileSystemName(here)));
    if (acrossFileSystems && !other.path.isEmpty())
        transfers(other.path, false,
                  QStringLiteral("to another file system (%1 to %2)")
                      .arg(fileSystemName(here), fileSystemName(other.path)));

    for (const QString& pattern : {DatePattern, NumberPattern}) {
        std::vector<double> undoOurs, undoTheirs;
        const Figures rename = inTurn([&](bool ours) {
            const QString folder = pool.freshSource();
            ::sync();
            const auto [there, back] = ours ? lodrexRenameAndUndo(inputs, folder, pattern)
                                            : plainRenameAndBack(inputs, folder, pattern);
            (ours ? undoOurs : undoTheirs).push_back(back);
            return there;
        });
        row(QStringLiteral("Bulk rename of %1 by `%2`").arg(pictures, pattern), rename,
            QStringLiteral("rename(2) loop"));
        if (pattern == DatePattern) {
            std::vector<double> names;
            for (int r = 0; r < Runs; ++r)
                names.push_back(namesOnly(inputs, pool.freshSource()));
            note(QStringLiteral("&nbsp;&nbsp;of which making the names (date taken read from each file)"),
                 QStringLiteral("%1 ms").arg(median(names), 0, 'f', 0));
        }
        row(QStringLiteral("Undo of that bulk rename"), {median(undoOurs), median(undoTheirs), rename.runs},
            QStringLiteral("rename(2) loop"));
    }
}

// Opening a folder of n small pictures in the main window (thumbnail view, as a user first sees it)
// until the first picture is painted, against ls -l of the same folder; and the peak memory the
// opening adds, per picture in the list.
void openFolder(int n, const QString& here) {
    QTemporaryDir scratch(here + QStringLiteral("/open-XXXXXX"));
    const QString folder = scratch.path() + QStringLiteral("/many");
    QDir().mkpath(folder);
    QImage small(64, 48, QImage::Format_RGB32);
    small.fill(Qt::darkCyan);
    QByteArray jpeg;
    {
        const QString seed = scratch.path() + QStringLiteral("/seed.jpg");
        small.save(seed, "JPEG");
        jpeg = Bench::readFile(seed);
    }
    for (int i = 0; i < n; ++i) {
        QFile f(folder + QStringLiteral("/P%1.jpg").arg(i, 6, 10, QLatin1Char('0')));
        if (!f.open(QIODevice::WriteOnly) || f.write(jpeg) != jpeg.size())
            fail(QStringLiteral("cannot write ") + f.fileName());
    }
    ::sync();

    Answers answers;
    std::vector<double> perPicture;
    const auto ls = [&] {
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        const double ms = Bench::timeMs([&] {
            p.start(QStringLiteral("ls"), {QStringLiteral("-l"), folder});
            p.waitForFinished(-1);
        });
        if (p.exitCode() != 0)
            fail(QStringLiteral("ls -l failed"));
        return ms;
    };
    ls(); // both find the folder in the cache
    const Figures f = inTurn([&](bool ours) {
        if (!ours)
            return ls();
        auto w = std::make_unique<Lodrex::Form1>(answers, QString());
        w->resize(1280, 900);
        w->show();
        if (!QTest::qWaitForWindowExposed(w.get()))
            fail(QStringLiteral("the window did not show"));
        w->OnLoad();
        // The memory the last window let go of goes back to the system, so that the opening's own
        // shows in the resident size.
        ::malloc_trim(0);
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (clear.open(QIODevice::WriteOnly))
            clear.write("5");
        clear.close();
        const double before = Bench::residentMB();
        const double ms = Bench::timeMs([&] {
            w->LoadDirectory(std::make_shared<LodrexDirectory>(folder));
            w->findChild<Lodrex1::PicturePanel*>(QStringLiteral("pnlPic"))->viewport()->repaint();
        });
        perPicture.push_back((Bench::peakResidentMB() - before) * 1048576.0 / n);
        const auto* list = w->findChild<Lodrex::PictureList*>(QStringLiteral("lbxPictures"));
        const auto* panel = w->findChild<Lodrex1::PicturePanel*>(QStringLiteral("pnlPic"));
        if (list->count() != n || !panel->HaveImage())
            fail(QStringLiteral("the folder did not open with its first picture shown"));
        w->close();
        return ms;
    });
    row(QStringLiteral("Open a folder of %1 pictures, first picture shown").arg(count(n)), f,
        QStringLiteral("ls -l"));
    note(QStringLiteral("&nbsp;&nbsp;peak memory of the opening, per picture in the list"),
         QStringLiteral("%1 bytes").arg(median(perPicture), 0, 'f', 0));
}

} // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    // Piped into head, the run still ends normally and unmounts its tmpfs.
    std::signal(SIGPIPE, SIG_IGN);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", config.path().toLocal8Bit());
    Bench::thumbnailCacheOff(config.path());
    QApplication app(argc, argv);
    const auto size = [&](int i, int fallback) {
        return argc > i ? std::max(0, std::atoi(argv[i])) : fallback;
    };
    const int base = size(1, 1000), large = size(2, 10000), open = size(3, 100000);

    QTemporaryDir scratch(QDir::tempPath() + QStringLiteral("/lodrex-bench-XXXXXX"));
    const QString here = scratch.path();
    OtherFileSystem other(here);

    std::printf("Small JPEGs with a date taken, each with a comment file; median of %d runs\n", Runs);
    std::printf("Same file system: %s (%s)\n", qPrintable(here), qPrintable(fileSystemName(here)));
    if (other.path.isEmpty())
        std::printf("Other file system: none, those rows are skipped: %s\n", qPrintable(other.reason));
    else
        std::printf("Other file system: %s (%s)\n", qPrintable(other.path),
                    qPrintable(fileSystemName(other.path)));
    std::printf("\n| Operation (each picture with its comment file) | Lodrex | Reference | Ratio |\n");
    std::printf("|---|---:|---:|---:|\n");
    if (base > 0)
        fileOperations(base, here, other, true);
    if (large > 0)
        fileOperations(large, here, other, false);
    if (open > 0)
        openFolder(open, here);
    return 0;
}
