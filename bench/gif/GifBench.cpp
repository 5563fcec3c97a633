// GIF playback: the panel keeps the frame it composed last, so a step forward draws the shown
// frame's disposal and the new frame over it, whatever lies below. Measured on a 200-frame
// 500 x 500 animation, the paint of the first, a middle and the last frame, each reached from
// the frame before it as playback reaches it (the first from the last, where playback wraps and
// composes afresh), in two shapes: small patches over a full first frame (how encoders write
// most animations) and whole frames that each keep the one before (the worst case for composing
// from the start), plus a run through all frames and the decode.
// Goal: the paint of frame 199 at most 1.5 x the paint of frame 0, in both shapes.

#include "bench/support/BenchMain.h"
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QTest>

#include <memory>
#include <stdexcept>

#include "display/GifImagePanel.h"
#include "tests/support/GifWriter.h"

namespace {

constexpr int Side = 500;
constexpr int Frames = 200;
constexpr int Patch = 100;

enum class Shape { Patches, WholeFrames };

std::vector<image::Rgb> colorRamp()
{
    std::vector<image::Rgb> table;
    for (unsigned i = 0; i < 256; ++i)
        table.push_back(image::rgb(i, 255 - i, (i * 7) & 0xff));
    return table;
}

// Noise whose every ninth pixel is the transparent index 0, so frames below show through.
GifFrameLayout noiseFrame(const QRect& bounds, std::uint32_t seed)
{
    GifFrameLayout frame;
    frame.bounds = bounds;
    frame.disposal = 1;
    frame.delay = 4;
    frame.transparent = 0;
    for (int i = 0; i < bounds.width() * bounds.height(); ++i) {
        seed = seed * 1103515245u + 12345u;
        frame.pixels.push_back(i % 9 == 0 ? 0 : std::uint8_t(1 + (seed >> 16) % 255));
    }
    return frame;
}

QRect patchAt(int index)
{
    const int span = Side - Patch;
    return QRect((index * 37) % span, (index * 53) % span, Patch, Patch);
}

QByteArray makeAnimation(Shape shape)
{
    GifLayout layout{Side, Side, colorRamp(), 1, true, {}};
    for (int i = 0; i < Frames; ++i) {
        const bool whole = i == 0 || shape == Shape::WholeFrames;
        layout.frames.push_back(
            noiseFrame(whole ? QRect(0, 0, Side, Side) : patchAt(i), std::uint32_t(i + 1)));
    }
    return writeGif(layout);
}

const QByteArray& animation(Shape shape)
{
    static const QByteArray patches = makeAnimation(Shape::Patches);
    static const QByteArray whole = makeAnimation(Shape::WholeFrames);
    return shape == Shape::Patches ? patches : whole;
}

std::unique_ptr<TGIFImage> loaded(Shape shape)
{
    auto image = std::make_unique<TGIFImage>();
    image->LoadFromBytes(animation(shape));
    return image;
}

class ShownPanel {
public:
    explicit ShownPanel(Shape shape)
    {
        panel.resize(Side + 40, Side + 40);
        panel.show();
        // A tick paints through the window system, which paints only an exposed window.
        if (!QTest::qWaitForWindowExposed(&panel))
            throw std::runtime_error("the panel's window is never exposed");
        panel.Picture()->adoptGraphic(loaded(shape));
    }
    void Paint()
    {
        panel.render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }

    TgImagePanel panel;
    QImage target{Side + 40, Side + 40, QImage::Format_RGB32};
};

void paintFrame(benchmark::State& state, Shape shape)
{
    ShownPanel shown(shape);
    const int frame = int(state.range(0));
    const int before = frame > 0 ? frame - 1 : Frames - 1;
    for (auto _ : state) {
        state.PauseTiming();
        shown.panel.SetFrameIndex(before);
        shown.Paint();
        state.ResumeTiming();
        shown.panel.SetFrameIndex(frame);
        shown.Paint();
    }
}

// One tick per frame, each painting at once, as playback does.
void playThrough(benchmark::State& state, Shape shape)
{
    ShownPanel shown(shape);
    // The timer never fires here: no event loop runs between the ticks.
    shown.panel.SetAnimate(true);
    for (auto _ : state)
        for (int i = 0; i < Frames; ++i)
            shown.panel.TimerTick();
    state.SetItemsProcessed(state.iterations() * Frames);
}

void BM_PaintFramePatches(benchmark::State& state) { paintFrame(state, Shape::Patches); }
void BM_PaintFrameWhole(benchmark::State& state) { paintFrame(state, Shape::WholeFrames); }
void BM_PlayThroughPatches(benchmark::State& state) { playThrough(state, Shape::Patches); }
void BM_PlayThroughWhole(benchmark::State& state) { playThrough(state, Shape::WholeFrames); }

void BM_Decode(benchmark::State& state)
{
    const auto shape = Shape(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(loaded(shape));
    state.SetBytesProcessed(state.iterations() * animation(shape).size());
}

}  // namespace

BENCHMARK(BM_PaintFramePatches)
    ->Arg(0)
    ->Arg(Frames / 2)
    ->Arg(Frames - 1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintFrameWhole)
    ->Arg(0)
    ->Arg(Frames / 2)
    ->Arg(Frames - 1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayThroughPatches)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayThroughWhole)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decode)
    ->Arg(int(Shape::Patches))
    ->Arg(int(Shape::WholeFrames))
    ->Unit(benchmark::kMillisecond);
