// Browsing a folder of 12-megapixel JPEGs in the real main window (offscreen): stepping forward with
// the look-ahead against a cold decode, peak memory while stepping, opening a folder of 20,000
// pictures, and the thumbnail chain against vipsthumbnail, ImageMagick and libjpeg-turbo's own
// 1/8-scale decode. A timed harness: it prints a table.
#include "app/form1.h"
#include "app/picturelist.h"
#include "app/pictureloader.h"
#include "benchsupport.h"
#include "core/questions.h"
#include "files/lodrexdirectory.h"
#include "files/lodrexfileset.h"
#include "view/picturepanel.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <numeric>

using namespace Lodrex;

namespace {

// Every message question is answered Ok and every path question gets whatever `folder` holds, so
// the window never blocks on a dialog during the timed steps.
class Answers : public Questions {
public:
    QString folder;
    Answer ask(const MessageQuestion&) override { return Answer::Ok; }
    QString choosePath(const FileQuestion&) override { return folder; }
};

// The window's controls by their names.
template <class Control> Control* control(const Lodrex::Form1& w, const char* name) {
    // Looks the control up by its object name with Qt's findChild, which gives null when no child
    // of that type carries the name.
    return w.findChild<Control*>(QLatin1String(name));
}
Lodrex1::PicturePanel* panelOf(const Lodrex::Form1& w) {
    return control<Lodrex1::PicturePanel>(w, "pnlPic");
}

// Takes the vector by value so the sort leaves the caller's samples alone; for an even count it
// picks the upper middle, e.g. index 4 of 8 samples, and an empty vector gives 0.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Pads the label to 58 columns and the time to 9 with one decimal, so the rows line up as a table.
void row(const char* what, double ms, const char* note = "") {
    std::printf("%-58s %9.1f ms  %s\n", what, ms, note);
}

// Time from the key to the new picture painted.
double step(Lodrex::Form1& w, Qt::Key key) {
    // `a` is the key handling and `b` the forced paint; `all` spans both, so it is the figure
    // returned and the parts are only for the probe.
    double a = 0, b = 0;
    const double all = Bench::timeMs([&] {
        a = Bench::timeMs([&] {
            // keyClick sends the Alt+arrow to the list's current view and returns after the window
            // has handled it, so the picture change happens inside the timer.
            QTest::keyClick(control<PictureList>(w, "lbxPictures")->currentView(), key, Qt::AltModifier);
        });
        // repaint() paints at once instead of queueing an update, so the paint cost lands in this
        // step's time.
        b = Bench::timeMs([&] { panelOf(w)->viewport()->repaint(); });
    });
    // The split goes to stderr so stdout stays a clean table.
    if (qEnvironmentVariableIsSet("LODREX_PROBE"))
        std::fprintf(stderr, "key %.1f paint %.1f\n", a, b);
    return all;
}

std::unique_ptr<Lodrex::Form1> openWindow(Answers& answers, const QString& folder, bool thumbnails) {
    auto w = std::make_unique<Lodrex::Form1>(answers, folder);
    // A fixed window size keeps the paint cost comparable between runs and sections.
    w->resize(1280, 900);
    w->show();
    // A window that never gets exposed is only reported; the run goes on.
    if (!QTest::qWaitForWindowExposed(w.get()))
        std::fputs("the window did not show\n", stderr);
    // For the non-thumbnail sections the detail-view handler runs before loading.
    if (!thumbnails)
        w->OnDetailViewClick();
    w->OnLoad();
    return w;
}

// The user looks at the picture meanwhile: its full picture (after a preview) and the look-ahead's
// decode are in.
void settle(Lodrex::Form1& w) {
    // Pumps events in slices of at most 5 ms until the panel has swapped its preview for the full
    // picture.
    while (panelOf(w)->HasPreview())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    // Then blocks until the loader's background work is finished, so the next forward step lands
    // on a picture already decoded.
    w.loader().wait();
}

void resetPeakMemory() {
    // On Linux, writing "5" to clear_refs resets the process's peak resident size to its current
    // size; where the file cannot be opened nothing is reset.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

} // namespace

int main(int argc, char** argv) {
    // Unbuffered stdout makes each row appear as soon as it is measured.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    // The platform plugin is chosen when QApplication is constructed, so this must come before it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    // A throwaway config folder keeps the run's settings away from the user's own, again set
    // before QApplication exists.
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    Bench::thumbnailCacheOff(config.path()); // bench_thumbcache measures the shared cache
    QApplication app(argc, argv);
    // The picture count comes from the first argument, default 120; atoi gives 0 for text that is
    // not a number.
    const int count = argc > 1 ? std::atoi(argv[1]) : 120;

    QTemporaryDir dir;
    // Returns the path of the first picture; the folder of the set is taken from it.
    const QString first = Bench::makePhotoFolder(dir.path(), count);
    const QDir photos = QFileInfo(first).dir();
    const QByteArray jpeg = Bench::readFile(first);
    std::printf("Each %.1f MB\n\n", jpeg.size() / 1048576.0);

    // The floors: libjpeg-turbo decoding the same file from memory.
    std::vector<unsigned char> buffer;
    std::vector<double> full, eighth;
    // Eight timings of each decode; their median is the fifth smallest.
    for (int i = 0; i < 8; ++i) {
        full.push_back(Bench::timeMs([&] { Bench::libjpegDecode(jpeg, buffer, 1); }));
        eighth.push_back(Bench::timeMs([&] { Bench::libjpegDecode(jpeg, buffer, 8); }));
    }
    row("libjpeg-turbo full decode (floor)", median(full));
    row("libjpeg-turbo 1/8-scale decode (thumbnail floor)", median(eighth));

    Answers answers;
    {
        // Stepping, once the thumbnails are all in.
        const double before = Bench::residentMB();
        resetPeakMemory();
        auto w = openWindow(answers, photos.path(), false);
        w->thumbnails().waitForThumbnails();
        std::vector<double> ahead, cold;
        // At most 50 steps and never past the last picture: 120 pictures give 50 steps, 10 give 9.
        const int steps = std::min(50, count - 1);
        for (int i = 0; i < steps; ++i) {
            // Settling first means each timed step lands on a picture the look-ahead has decoded.
            settle(*w);
            ahead.push_back(step(*w, Qt::Key_Down));
        }
        const double peak = Bench::peakResidentMB();
        // A cold step shows a reduced decode first; the full picture follows from a worker.
        Lodrex1::PicturePanel* panel = panelOf(*w);
        std::vector<double> coldFull;
        int previews = 0;
        // Reset again so `peakCold` covers only the backward steps.
        resetPeakMemory();
        for (int i = 0; i < 10; ++i) {
            settle(*w);
            QElapsedTimer sinceKey;
            sinceKey.start();
            // Stepping back lands on a picture that was not decoded ahead, so the panel first
            // shows a reduced decode.
            cold.push_back(step(*w, Qt::Key_Up));
            // Counts the steps whose first paint was a preview rather than the full picture.
            previews += panel->HasPreview() ? 1 : 0;
            while (panel->HasPreview())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            // The timer started before the key, so this spans key, first paint and the wait for
            // the full picture.
            coldFull.push_back(double(sinceKey.nsecsElapsed()) / 1e6);
        }
        const double peakCold = Bench::peakResidentMB();
        char note[128];
        row("step forward, picture decoded ahead (median)", median(ahead));
        // E.g. a 20 ms look-ahead step against an 80 ms cold one prints 25 %.
        std::snprintf(note, sizeof note, "look-ahead is %.0f %% of this", 100 * median(ahead) / median(cold));
        row("step back, cold: key to first paint (median)", median(cold), note);
        std::snprintf(note, sizeof note, "%.2f x libjpeg-turbo's full decode; %d of 10 from a preview",
                      median(cold) / median(full), previews);
        row("  cold display against the floor", median(cold), note);
        std::snprintf(note, sizeof note, "%.2f x libjpeg-turbo's full decode",
                      median(coldFull) / median(full));
        row("step back, cold: key to the full picture in (median)", median(coldFull), note);
        std::snprintf(note, sizeof note,
                      "peak %.0f MB more than before the window = %.1f pictures of 45.8 MB",
                      peakCold - before, (peakCold - before) / 45.8);
        row("memory while stepping back cold", 0, note);
        std::snprintf(note, sizeof note,
                      "peak %.0f MB more than before the window = %.1f pictures of 45.8 MB", peak - before,
                      (peak - before) / 45.8);
        row("memory while stepping through pictures", 0, note);
        w->close();
    }
    {
        // Stepping while the thumbnail chain runs.
        auto w = openWindow(answers, photos.path(), true);
        std::vector<double> busy;
        // Up to 10 steps, stopping early once the thumbnail chain is done; if it finishes before
        // the first step, `busy` stays empty and its median is 0.
        for (int i = 0; i < 10 && w->thumbnails().running(); ++i) {
            settle(*w);
            busy.push_back(step(*w, Qt::Key_Down));
        }
        w->thumbnails().waitForThumbnails();
        std::vector<double> idle;
        for (int i = 0; i < 10; ++i) {
            settle(*w);
            idle.push_back(step(*w, Qt::Key_Down));
        }
        char note[128];
        // The ratio compares stepping under load with stepping after every thumbnail is in, next
        // to the configured worker limit.
        std::snprintf(note, sizeof note, "%d steps, %d workers; %.2f x all loaded (goal <= 1.2)",
                      int(busy.size()), w->thumbnails().workerLimit(), median(busy) / median(idle));
        row("step forward while thumbnails load (median)", median(busy), note);
        row("step forward in the thumbnails view, all loaded (median)", median(idle));
        w->close();
    }
    {
        // The thumbnail chain of a freshly opened folder, all items.
        std::vector<double> loaderMs;
        // Two runs; with two samples the median is the larger one.
        for (int run = 0; run < 2; ++run) {
            std::unique_ptr<Lodrex::Form1> w;
            // The time covers building and showing the window, loading the folder and every
            // thumbnail finishing.
            loaderMs.push_back(Bench::timeMs([&] {
                w = openWindow(answers, photos.path(), true);
                w->thumbnails().waitForThumbnails();
            }));
            w->close();
        }
        char note[128];
        std::snprintf(note, sizeof note, "%.2f x the 1/8-scale floor",
                      median(loaderMs) / count / median(eighth));
        row("whole thumbnail chain in the window, per picture", median(loaderMs) / count, note);
    }
    {
        // The worker's body alone, over every file: what one thumbnail costs.
        std::vector<double> each;
        // Each fileset is built outside the timer, so only Thumbnail() itself is measured.
        for (const QString& name : photos.entryList({QStringLiteral("*.jpg")})) {
            LodrexFileset set(photos.filePath(name));
            each.push_back(Bench::timeMs([&] { set.Thumbnail(); }));
        }
        char note[128];
        std::snprintf(note, sizeof note, "%.2f x the 1/8-scale floor", median(each) / median(eighth));
        row("one thumbnail from its file (median)", median(each), note);
    }
    {
        QStringList files;
        for (const QString& name : photos.entryList({QStringLiteral("*.jpg")}))
            files << photos.filePath(name);
        // A negative time means vipsthumbnail could not be run, and the row is left out.
        if (const double ms = Bench::vipsThumbnailMs(files); ms >= 0)
            row("vipsthumbnail -s 96, one thread, per picture", ms / count);
    }
    // The ImageMagick row appears only when `convert` is on the PATH.
    if (const QString convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
        !convert.isEmpty()) {
        QTemporaryDir out;
        // At most 20 files, named with the same four-digit IMG_ pattern; each call starts a new
        // process, so process start-up is part of the figure.
        const int n = std::min(count, 20);
        const double ms = Bench::timeMs([&] {
            for (int i = 0; i < n; ++i)
                QProcess::execute(
                    convert, {photos.filePath(QStringLiteral("IMG_%1.jpg").arg(i, 4, 10, QLatin1Char('0'))),
                              QStringLiteral("-thumbnail"), QStringLiteral("96x96"),
                              out.filePath(QStringLiteral("t.jpg"))});
        });
        row("ImageMagick convert -thumbnail 96x96, per picture", ms / n);
    }
    {
        // The rhythm: type a name and a comment, press Enter, see the next picture (the picture and
        // its new comment file renamed, the comment written, flushed and renamed over), against a
        // plain step onto a picture decoded ahead. LODREX_PROBE=1 prints the parts of each Enter.
        QDir rhythm(dir.filePath(QStringLiteral("rhythm")));
        rhythm.mkpath(QStringLiteral("."));
        // Each round uses one picture for the Enter and one for a plain step, plus one to land on:
        // 120 pictures give 10 rounds and 21 copies, 5 give 2 rounds and 5 copies.
        const int rounds = std::min(10, (count - 1) / 2);
        for (int i = 0; i < 2 * rounds + 1; ++i)
            QFile::copy(first, rhythm.filePath(QStringLiteral("IMG_%1.jpg").arg(i, 4, 10, QLatin1Char('0'))));
        auto w = openWindow(answers, rhythm.path(), false);
        QComboBox* name = control<QComboBox>(*w, "tbxNewname");
        std::vector<double> enter, paint, plain;
        for (int i = 0; i < rounds; ++i) {
            settle(*w);
            name->setFocus();
            // Selecting all first makes the typed name replace whatever the box holds from the
            // last round.
            name->lineEdit()->selectAll();
            QTest::keyClicks(name->lineEdit(), QStringLiteral("Renamed %1").arg(i));
            QTest::keyClicks(control<QPlainTextEdit>(*w, "tbxInfo"),
                             QStringLiteral("A comment on picture %1").arg(i));
            double painted = 0;
            enter.push_back(Bench::timeMs([&] {
                // The Enter and the forced paint of the next picture are timed together, with the
                // paint also kept on its own.
                QTest::keyClick(name, Qt::Key_Return);
                painted = Bench::timeMs([&] { panelOf(*w)->viewport()->repaint(); });
            }));
            paint.push_back(painted);
        }
        for (int i = 0; i < rounds; ++i) {
            settle(*w);
            plain.push_back(step(*w, Qt::Key_Down));
        }
        char note[128];
        row("plain step onto a picture decoded ahead (median)", median(plain));
        std::snprintf(note, sizeof note, "%.2f x the plain step; paint %.1f ms of it",
                      median(enter) / median(plain), median(paint));
        row("name + comment, Enter: to the next picture painted", median(enter), note);
        // Only the first round's results are checked: both the renamed picture and its comment
        // file must exist.
        const bool renamed = QFileInfo::exists(rhythm.filePath(QStringLiteral("Renamed 0.jpg"))) &&
                             QFileInfo::exists(rhythm.filePath(QStringLiteral("Renamed 0.txt")));
        row("  renamed picture and comment file found", 0, renamed ? "yes" : "NO");
        w->close();
    }
    {
        // Opening a folder of 20,000 small pictures.
        QDir many(dir.filePath(QStringLiteral("many")));
        many.mkpath(QStringLiteral("."));
        // One tiny picture is saved and copied under five-digit names P00000 to P19999.
        QImage small(64, 48, QImage::Format_RGB32);
        small.fill(Qt::darkCyan);
        const QString seed = many.filePath(QStringLiteral("seed.jpg"));
        small.save(seed);
        for (int i = 0; i < 20000; ++i)
            QFile::copy(seed, many.filePath(QStringLiteral("P%1.jpg").arg(i, 5, 10, QLatin1Char('0'))));
        // The seed goes so that the folder holds exactly the 20,000 copies.
        QFile::remove(seed);
        // The floor: the directory listing and its sort without any window.
        const double listing = Bench::timeMs([&] {
            QList<QFileInfo> files = LodrexDirectory(many.path()).FileList();
            Lodrex::FileNameCompare::Sort(files);
        });
        // The window starts with no folder, so the timed part below is the folder opening alone.
        auto w = openWindow(answers, QString(), false);
        const double open = Bench::timeMs([&] {
            // Covers loading the folder and a forced paint of its first picture.
            w->LoadDirectory(std::make_shared<LodrexDirectory>(many.path()));
            panelOf(*w)->viewport()->repaint();
        });
        row("list and sort 20,000 pictures", listing);
        char note[128];
        std::snprintf(note, sizeof note, "%.1f x listing and sorting alone", open / listing);
        row("open a folder of 20,000 pictures, first one shown", open, note);
        w->close();
    }
    return 0;
}
