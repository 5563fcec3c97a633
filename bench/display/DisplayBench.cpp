// Painting a large picture in a full-HD panel: at 100 % only the visible part may cost anything, so
// the time must not grow with the picture; fitted, the whole picture is drawn scaled down.

#include "bench/support/BenchMain.h"
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>

#include <memory>

#include "display/ImagePanel.h"

namespace {

constexpr int PanelWidth = 1920;
constexpr int PanelHeight = 1080;

// Makes a square picture. At 8 bits each byte keeps the low 8 bits of x ^ y as its palette index,
// so x = 300, y = 0 stores 44.
std::unique_ptr<TBitmap> gradientBitmap(int side, int bitsPerPixel)
{
    auto handle = std::make_shared<image::Bitmap>(side, side, bitsPerPixel);
    for (int y = 0; y < side; ++y) {
        if (handle->indexed()) {
            std::uint8_t* line = handle->scanLine(y);
            for (int x = 0; x < side; ++x)
                line[x] = static_cast<std::uint8_t>(x ^ y);
        } else {
            image::Rgb* line = handle->rgbLine(y);
            for (int x = 0; x < side; ++x)
                line[x] = image::rgb(unsigned(x), unsigned(y), unsigned(x ^ y));
        }
    }
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetHandle(handle);
    return bitmap;
}

// ActualSize is the case where SetFit and SetTile both receive false.
enum class Layout { ActualSize, Fitted, Tiled };
// Fresh: every paint follows a change of the picture (nothing kept from the paint before).
enum class Repaint { Again, Fresh };

// The benchmark's argument is the picture's side. Panel, picture and target are set up before the
// loop, so it times only the rendering, plus the Modified call under Fresh.
void paintPanel(benchmark::State& state, Layout layout, int bitsPerPixel,
                Repaint repaint = Repaint::Again)
{
    const int side = static_cast<int>(state.range(0));
    TSpecImagePanel panel;
    panel.resize(PanelWidth, PanelHeight);
    panel.SetCenter(true);
    panel.SetFit(layout == Layout::Fitted);
    panel.SetTile(layout == Layout::Tiled);
    panel.show();
    panel.Picture()->adoptGraphic(gradientBitmap(side, bitsPerPixel));
    // Asks for the middle, 4000 for a side of 8000, so that an actual-size paint need not start at
    // the picture's origin.
    panel.HorzScrollBar()->SetPosition(side / 2);
    panel.VertScrollBar()->SetPosition(side / 2);
    QImage target(panel.size(), QImage::Format_RGB32);
    for (auto _ : state) {
        if (repaint == Repaint::Fresh)
            panel.Picture()->asBitmap()->Modified();
        panel.render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
    // Counts panel pixels, 2,073,600 per paint, so rates stay comparable across picture sizes.
    state.SetItemsProcessed(state.iterations() * PanelWidth * PanelHeight);
}

void BM_PaintActualSize(benchmark::State& state) { paintPanel(state, Layout::ActualSize, 24); }
void BM_PaintActualSizeIndexed(benchmark::State& state)
{
    paintPanel(state, Layout::ActualSize, 8);
}
void BM_PaintFitted(benchmark::State& state) { paintPanel(state, Layout::Fitted, 24); }
void BM_PaintTiled(benchmark::State& state) { paintPanel(state, Layout::Tiled, 24); }
void BM_PaintFittedFresh(benchmark::State& state)
{
    paintPanel(state, Layout::Fitted, 24, Repaint::Fresh);
}

}  // namespace

// Both sides exceed the panel's width and height. 8000 has 16 times the pixels of 2000, so a time
// that grows with them reveals work outside the visible part.
BENCHMARK(BM_PaintActualSize)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintActualSizeIndexed)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintFitted)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintFittedFresh)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);
// Small sides mean many tiles: covering the panel takes about 480 x 270 of side 4, but 30 x 17 of
// side 64.
BENCHMARK(BM_PaintTiled)->Arg(4)->Arg(64)->Unit(benchmark::kMillisecond);
