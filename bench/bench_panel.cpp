// Painting cost of the picture panel: a 12-megapixel picture fitted into a large pane, at 100 % and
// enlarged, repainted synchronously on the offscreen platform. The fps counter is frames per second of
// wall time: the raster engine spreads smooth scaling over worker threads.
#include "core/questions.h"
#include "view/picturepanel.h"

#include <QApplication>
#include <QScrollBar>
#include <benchmark/benchmark.h>

#include <memory>

using namespace Lodrex;

namespace {

// Answers every question with Ok and every path request with an empty string, so painting runs
// without any user interaction.
class NoQuestions : public Questions {
public:
    Answer ask(const MessageQuestion&) override { return Answer::Ok; }
    QString choosePath(const FileQuestion&) override { return {}; }
};

// The picture is 4000 x 3000 = 12,000,000 pixels and the pane has the same 4:3 ratio, so fitting
// scales by 1280 / 4000 = 32 %.
const QSize PictureSize(4000, 3000);
const QSize PaneSize(1280, 960);

QImage photoLikePicture() {
    QImage picture(PictureSize, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < picture.height(); ++y) {
        // ARGB32 stores one 32-bit value per pixel, so each scan line can be written as an array
        // of QRgb.
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            line[x] = qRgb((x * 7 + y) & 0xff, (y * 3) & 0xff, (x ^ y) & 0xff);
    }
    return picture;
}

// `questions` is declared before `panel`, so it is constructed first and destroyed last, and the
// reference the panel holds stays valid for its whole life.
struct Pane {
    NoQuestions questions;
    Lodrex1::PicturePanel panel{questions};

    explicit Pane(FitType fit) {
        panel.setFit(fit);
        const int border = panel.frameWidth();
        // The frame width is added on both sides, so the area inside the frame is 1280 x 960.
        panel.resize(PaneSize + QSize(2 * border, 2 * border));
        panel.show();
        // Lets the show and resize events settle before the picture arrives.
        QApplication::processEvents();
        panel.setImage(photoLikePicture());
    }
    void scrollToMiddle() {
        // Half of each maximum puts the middle of the picture in view.
        panel.horizontalScrollBar()->setValue(panel.horizontalScrollBar()->maximum() / 2);
        panel.verticalScrollBar()->setValue(panel.verticalScrollBar()->maximum() / 2);
        QApplication::processEvents();
    }
};

// repaint() paints synchronously, so each iteration is one full frame. kIsRate divides the
// iteration count by the elapsed time, which gives frames per second.
void paintFrames(benchmark::State& state, Pane& pane) {
    for (auto _ : state)
        pane.panel.viewport()->repaint();
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["scale%"] = pane.panel.PictureScale();
}

void BM_PaintFitted(benchmark::State& state) {
    Pane pane(FitType::FitWindow);
    paintFrames(state, pane);
}

void BM_PaintFullSize(benchmark::State& state) {
    Pane pane(FitType::FullSize);
    pane.scrollToMiddle();
    paintFrames(state, pane);
}

void BM_PaintZoomedX4(benchmark::State& state) {
    Pane pane(FitType::FullSize);
    pane.panel.Zoom(4.0);
    pane.scrollToMiddle();
    paintFrames(state, pane);
}

// Scrolling by one step and repainting, as while dragging a fitted-to-width picture.
void BM_PanFitWidth(benchmark::State& state) {
    Pane pane(FitType::FitWidth);
    QScrollBar* bar = pane.panel.verticalScrollBar();
    int step = 7;
    for (auto _ : state) {
        // Reverses direction at either end. For example, at value 995 with maximum 1000, 995 + 7
        // passes the maximum, so the step becomes -7 and the value goes to 988.
        if (bar->value() + step > bar->maximum() || bar->value() + step < 0)
            step = -step;
        bar->setValue(bar->value() + step);
        pane.panel.viewport()->repaint();
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// A new 12-megapixel picture handed over and shown fitted.
void BM_HandOverAndPaint(benchmark::State& state) {
    Pane pane(FitType::FitWindow);
    const QImage source = photoLikePicture();
    for (auto _ : state) {
        // The copy is left out of the timing; only handing over the picture and painting it are
        // measured.
        state.PauseTiming();
        QImage next = source.copy();
        state.ResumeTiming();
        pane.panel.setImage(std::move(next));
        pane.panel.viewport()->repaint();
    }
}

void BM_RotateFitted(benchmark::State& state) {
    Pane pane(FitType::FitWindow);
    for (auto _ : state) {
        // A fresh quarter turn each iteration; every fourth one brings the picture back to its
        // starting orientation.
        pane.panel.Rotate(QuarterTurn::Clockwise);
        pane.panel.viewport()->repaint();
    }
}

} // namespace

// Wall time, because the raster engine's smooth scaling runs partly on worker threads.
BENCHMARK(BM_PaintFitted)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PaintFullSize)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PaintZoomedX4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PanFitWidth)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HandOverAndPaint)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RotateFitted)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    // Set before QApplication is created, so the offscreen platform is the one it loads.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Removes the benchmark library's own flags from argv before QApplication parses the rest.
    benchmark::Initialize(&argc, argv);
    QApplication app(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
