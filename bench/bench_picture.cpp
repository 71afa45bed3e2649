// Decoding a 12-megapixel JPEG into the cached picture, and its thumbnail, beside libjpeg-turbo's own
// decode of the same file from memory into a reused buffer (the floor).
#include "files/lodrexfileset.h"
#include "files/picturebufferpool.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <jpeglib.h>
#include <vector>

namespace {

QString g_jpeg;
QByteArray g_bytes;

// A photo-like 4000 x 3000 picture: smooth gradients with noise, which compresses like a photo.
void makePicture(const QString& path) {
    QImage image(4000, 3000, QImage::Format_RGB32);
    QRandomGenerator rng(42);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int n = int(rng.bounded(24));
            line[x] = qRgb((x / 16 + n) & 255, (y / 12 + n) & 255, ((x + y) / 28 + n) & 255);
        }
    }
    image.save(path, "JPEG", 90);
}

void BM_LibjpegTurboDecode(benchmark::State& state) {
    std::vector<unsigned char> buffer;
    for (auto _ : state) {
        jpeg_decompress_struct info{};
        jpeg_error_mgr err{};
        info.err = jpeg_std_error(&err);
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(g_bytes.constData()), g_bytes.size());
        jpeg_read_header(&info, TRUE);
        info.out_color_space = JCS_EXT_BGRA;
        jpeg_start_decompress(&info);
        const size_t stride = size_t(info.output_width) * 4;
        buffer.resize(stride * info.output_height);
        while (info.output_scanline < info.output_height) {
            unsigned char* row = buffer.data() + stride * info.output_scanline;
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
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
        jpeg_decompress_struct info{};
        jpeg_error_mgr err{};
        info.err = jpeg_std_error(&err);
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(g_bytes.constData()), g_bytes.size());
        jpeg_read_header(&info, TRUE);
        info.out_color_space = JCS_EXT_BGRA;
        info.scale_num = 1;
        info.scale_denom = 8;
        jpeg_start_decompress(&info);
        const size_t stride = size_t(info.output_width) * 4;
        buffer.resize(stride * info.output_height);
        while (info.output_scanline < info.output_height) {
            unsigned char* row = buffer.data() + stride * info.output_scanline;
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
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
    g_jpeg = dir.filePath(QStringLiteral("photo.jpg"));
    makePicture(g_jpeg);
    QFile f(g_jpeg);
    f.open(QIODevice::ReadOnly);
    g_bytes = f.readAll();
    std::printf("12 MP JPEG: %lld bytes\n", static_cast<long long>(g_bytes.size()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
