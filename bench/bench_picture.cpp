// Decoding a 12-megapixel JPEG into the cached picture, and its thumbnail, beside libjpeg-turbo's own
// decode of the same file from memory into a reused buffer (the floor). The same for a 12-megapixel
// HEIC beside heif-convert of that file, and for a RAW's 12-megapixel preview beside exiv2 -ep, which
// takes it out of the file, and libjpeg-turbo's decode of what it took out.
#include "benchsupport.h"
#include "files/lodrexfileset.h"
#include "files/picturebufferpool.h"
#include "picturewriters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <vector>

using namespace Lodrex;

namespace {

QString g_jpeg;
QByteArray g_bytes;
QString g_heic;
QString g_raw;
QString g_scratch;

void BM_LibjpegTurboDecode(benchmark::State& state) {
    std::vector<unsigned char> buffer;
    for (auto _ : state) {
        Bench::libjpegDecode(g_bytes, buffer, 1);
        benchmark::DoNotOptimize(buffer.data());
    }
}

// What the display gets from the look-ahead: decode, turn, premultiplied ARGB, handed over.
void BM_CachedDecodeFreshBuffer(benchmark::State& state) {
    for (auto _ : state) {
        LodrexFileset set(g_jpeg);
        set.LoadPicture();
        QImage picture = set.Picture();
        benchmark::DoNotOptimize(picture.constBits());
    }
}

// Decoded into the cached picture as the display takes it, from a buffer the display let go of.
void decodeCached(benchmark::State& state, const QString& path) {
    PictureBufferPool pool;
    for (auto _ : state) {
        LodrexFileset set(path);
        set.LoadPicture(&pool);
        QImage picture = set.Picture();
        benchmark::DoNotOptimize(picture.constBits());
        pool.give(std::move(picture));
    }
}

// The same with the buffer of the picture the display let go of.
void BM_CachedDecodeRecycledBuffer(benchmark::State& state) {
    decodeCached(state, g_jpeg);
}

void BM_LibjpegTurboEighthDecode(benchmark::State& state) {
    std::vector<unsigned char> buffer;
    for (auto _ : state) {
        Bench::libjpegDecode(g_bytes, buffer, 8);
        benchmark::DoNotOptimize(buffer.data());
    }
}

void BM_ThumbnailFromFile(benchmark::State& state) {
    for (auto _ : state) {
        LodrexFileset set(g_jpeg);
        benchmark::DoNotOptimize(set.Thumbnail().constBits());
    }
}

void BM_ThumbnailFromCache(benchmark::State& state) {
    LodrexFileset set(g_jpeg);
    set.LoadPicture();
    for (auto _ : state)
        benchmark::DoNotOptimize(set.Thumbnail().constBits());
}

void BM_HeicDecode(benchmark::State& state) {
    decodeCached(state, g_heic);
}

void BM_RawPreviewDecode(benchmark::State& state) {
    decodeCached(state, g_raw);
}

// A tool of the anchors, run as the user would run it, then `after` (false: it found nothing to work
// on); skipped where the tool is not installed.
void runTool(benchmark::State& state, const QString& tool, const QStringList& arguments,
             const std::function<bool()>& after = {}) {
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty()) {
        state.SkipWithError(qPrintable(tool + " is not installed (LODREX_EXTRA=1 ./tools/install-deps)"));
        return;
    }
    for (auto _ : state) {
        QProcess p;
        p.start(program, arguments);
        if (!p.waitForFinished(60000) || p.exitCode() != 0) {
            state.SkipWithError(qPrintable(tool + " failed: " + p.readAllStandardError()));
            return;
        }
        if (after && !after()) {
            state.SkipWithError(qPrintable(tool + " left nothing to work on"));
            return;
        }
    }
}

// heif-convert to Y4M writes the decoded planes as they come: the decode without colour conversion.
void BM_HeifConvertY4m(benchmark::State& state) {
    runTool(state, "heif-convert", {g_heic, g_scratch + "/out.y4m"});
}

// heif-convert to JPEG converts to RGB as the program does, then compresses the result.
void BM_HeifConvertJpeg(benchmark::State& state) {
    runTool(state, "heif-convert", {g_heic, g_scratch + "/out.jpg"});
}

// exiv2 -ep writes the RAW's previews out as files of their own, the largest last.
void BM_Exiv2ExtractPreview(benchmark::State& state) {
    runTool(state, "exiv2", {"-f", "-ep", "-l", g_scratch, g_raw});
}

// What exiv2 -ep leaves still has to be decoded: the preview taken out, then libjpeg-turbo on it.
void BM_Exiv2ExtractThenDecode(benchmark::State& state) {
    std::vector<unsigned char> buffer;
    runTool(state, "exiv2", {"-f", "-ep", "-l", g_scratch, g_raw}, [&] {
        const QStringList out = QDir(g_scratch).entryList({"photo-preview*"}, QDir::Files, QDir::Name);
        if (out.isEmpty())
            return false;
        // A JPEG as it is; a TIFF wrapping one JPEG strip is decoded from that strip.
        QByteArray bytes = Bench::readFile(g_scratch + "/" + out.last());
        bytes = bytes.mid(bytes.indexOf(QByteArray("\xFF\xD8\xFF", 3)));
        Bench::libjpegDecode(bytes, buffer, 1);
        benchmark::DoNotOptimize(buffer.data());
        return true;
    });
}

} // namespace

BENCHMARK(BM_LibjpegTurboDecode)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_CachedDecodeFreshBuffer)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_CachedDecodeRecycledBuffer)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LibjpegTurboEighthDecode)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ThumbnailFromFile)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ThumbnailFromCache)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_HeicDecode)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_HeifConvertY4m)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_HeifConvertJpeg)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_RawPreviewDecode)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_Exiv2ExtractPreview)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_Exiv2ExtractThenDecode)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    Bench::thumbnailCacheOff(dir.path());
    g_jpeg = dir.filePath(QStringLiteral("photo.jpg"));
    Bench::makePhoto(g_jpeg);
    g_bytes = Bench::readFile(g_jpeg);
    std::printf("12 MP JPEG: %lld bytes\n", static_cast<long long>(g_bytes.size()));
    // The same photo as a HEIC (x265, quality 90) and as the full-size JPEG preview of a DNG whose
    // sensor records 4016 x 3016, as a camera stores it.
    const QImage photo(g_jpeg);
    g_heic = dir.filePath(QStringLiteral("photo.heic"));
    writeHeif(g_heic, photo, {.quality = 90});
    g_raw = dir.filePath(QStringLiteral("photo.dng"));
    {
        QFile raw(g_raw);
        raw.open(QIODevice::WriteOnly);
        raw.write(dngFile(photo, QSize(4016, 3016)));
    }
    g_scratch = dir.filePath(QStringLiteral("out"));
    QDir().mkpath(g_scratch);
    std::printf("12 MP HEIC: %lld bytes; DNG with a 12 MP preview: %lld bytes\n",
                static_cast<long long>(QFileInfo(g_heic).size()),
                static_cast<long long>(QFileInfo(g_raw).size()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
