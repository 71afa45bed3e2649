// Decoding a 12-megapixel JPEG into the cached picture, and its thumbnail, beside libjpeg-turbo's own
// decode of the same file from memory into a reused buffer (the floor).
#include "benchsupport.h"
#include "files/lodrexfileset.h"
#include "files/picturebufferpool.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <vector>

using namespace Lodrex;

namespace {

QString g_jpeg;
QByteArray g_bytes;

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

// The same with the buffer of the picture the display let go of.
void BM_CachedDecodeRecycledBuffer(benchmark::State& state) {
    PictureBufferPool pool;
    for (auto _ : state) {
        LodrexFileset set(g_jpeg);
        set.LoadPicture(&pool);
        QImage picture = set.Picture();
        benchmark::DoNotOptimize(picture.constBits());
        pool.give(std::move(picture));
    }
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

} // namespace

BENCHMARK(BM_LibjpegTurboDecode)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_CachedDecodeFreshBuffer)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_CachedDecodeRecycledBuffer)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LibjpegTurboEighthDecode)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ThumbnailFromFile)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ThumbnailFromCache)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    Bench::thumbnailCacheOff(dir.path());
    g_jpeg = dir.filePath(QStringLiteral("photo.jpg"));
    Bench::makePhoto(g_jpeg);
    g_bytes = Bench::readFile(g_jpeg);
    std::printf("12 MP JPEG: %lld bytes\n", static_cast<long long>(g_bytes.size()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
