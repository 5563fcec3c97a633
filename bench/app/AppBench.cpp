// The time a user waits in the main window for a 24-megapixel photo: from selecting it in the
// file list, and from Alt+Down onto the next one, to the end of the first fitted paint in a
// 1920 x 1080 window; beside it the codec bridge's decode of the same file, so the difference is
// what the window adds (status, scaling, the paint itself).
//
// The paint is forced synchronously with ImgPanel->repaint() right after the selection or the key
// and the clock stops when it returns, so no event-loop latency is counted. The window runs on
// the offscreen platform, with a settings folder in a temporary directory and "/ds", so nothing
// is written anywhere else.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <stdexcept>

#include "app/Common.h"
#include "app/Main.h"
#include "browser/qFL.h"
#include "codec/Crde96.h"
#include "display/CrPanel.h"
#include "display/ImageFileInfo.h"
#include "platform/graphics/Graphics.h"

namespace {

constexpr int PhotoWidth = 6000;
constexpr int PhotoHeight = 4000;
constexpr int WindowWidth = 1920;
constexpr int WindowHeight = 1080;
constexpr int JpegQuality = 90;

unsigned channel(double value) { return static_cast<unsigned>(std::lround(std::clamp(value, 0.0, 255.0))); }

// Sky-to-ground gradients, a lit disc, rippled texture and grain, so the file compresses like a
// camera's; variant shifts the scene so the two files differ.
std::unique_ptr<TBitmap> photo(int variant)
{
    auto handle = std::make_shared<gdi::Bitmap>(PhotoWidth, PhotoHeight, 24);
    std::uint32_t grain = 0x9e3779b9u * static_cast<std::uint32_t>(variant + 1);
    const double centre = 0.35 + 0.3 * variant;
    for (int y = 0; y < PhotoHeight; ++y) {
        const double v = double(y) / PhotoHeight;
        gdi::Rgb* line = handle->rgbLine(y);
        for (int x = 0; x < PhotoWidth; ++x) {
            const double u = double(x) / PhotoWidth;
            grain ^= grain << 13;
            grain ^= grain >> 17;
            grain ^= grain << 5;
            const double noise = double(grain % 13) - 6.0;
            const double ripple = 14 * std::sin(u * 140 + 5 * std::cos(v * 21)) * std::sin(v * 55 + u * 9);
            const double d = std::hypot(u - centre, (v - 0.45) * 1.5);
            const double glow = d < 0.18 ? 110 * (1 - d / 0.18) : 0;
            const double horizon = v < 0.55 ? 1.0 : 0.55;
            line[x] = gdi::rgb(channel((70 + 120 * v) * horizon + glow + ripple + noise),
                               channel((110 + 70 * u) * horizon + glow * 0.8 + ripple * 0.6 + noise),
                               channel((200 - 110 * v) * horizon + glow * 0.3 + ripple * 0.3 + noise));
        }
    }
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetHandle(handle);
    return bitmap;
}

void writePhoto(const QString& path, int variant)
{
    QString error;
    if (!WriteImage(*photo(variant), path, ifJPEG, dcTrueColor, 24, JpegQuality, 0, false, coNone, false,
                    nullptr, error))
        throw std::runtime_error("cannot write " + path.toStdString() + ": " + error.toStdString());
}

// One folder per process: the settings below it, two photos in its "pictures" folder.
struct Scene {
    QTemporaryDir dir;
    QString pictures = dir.filePath(QStringLiteral("pictures"));
    QString first = pictures + QStringLiteral("/photo-1.jpg");
    QString second = pictures + QStringLiteral("/photo-2.jpg");
    std::unique_ptr<TMainForm> form;

    Scene()
    {
        if (!dir.isValid() || !QDir().mkpath(pictures))
            throw std::runtime_error("cannot create a temporary folder");
        writePhoto(first, 0);
        writePhoto(second, 1);
        DecideSettingsDir(dir.path() + QStringLiteral("/"));
        StartOptions options;
        options.Parameters = {pictures, QStringLiteral("/ds")};
        form = std::make_unique<TMainForm>(options);
        form->resize(WindowWidth, WindowHeight);
        form->show();
        QApplication::setActiveWindow(form.get());
        if (!QTest::qWaitForWindowActive(form.get()))
            throw std::runtime_error("the main window never became active");
        if (!form->FAutoSizeImage || form->FileList->ItemCount() != 2)
            throw std::runtime_error("the window does not list the two photos fitted");
    }
};

Scene& scene()
{
    static Scene made;
    return made;
}

// Selects row without loading it and clears the view, so the next selection starts from nothing.
void selectQuietly(TMainForm& form, int row)
{
    form.NoLoadOnSelect = true;
    form.FileList->SetItemIndex(row);
    form.NoLoadOnSelect = false;
}

void expectShown(const TMainForm& form, const QString& path)
{
    if (form.FFileInfo->FileName != path)
        throw std::runtime_error("the window shows \"" + form.FFileInfo->FileName.toStdString() +
                                 "\" instead of " + path.toStdString());
}

// The panel's size shows that the window really gave the picture most of a full-HD screen.
void countPanel(benchmark::State& state, const TMainForm& form)
{
    state.counters["panel_w"] = form.ImgPanel->width();
    state.counters["panel_h"] = form.ImgPanel->height();
}

template <typename Work>
double secondsOf(Work work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_SelectToPaint(benchmark::State& state)
{
    Scene& s = scene();
    TMainForm& form = *s.form;
    for (auto _ : state) {
        selectQuietly(form, 1);
        form.CloseOpenFile();
        form.ImgPanel->repaint();
        state.SetIterationTime(secondsOf([&] {
            form.FileList->SetItemIndex(0);
            form.ImgPanel->repaint();
        }));
        expectShown(form, s.first);
    }
    countPanel(state, form);
}

void BM_AltDownToPaint(benchmark::State& state)
{
    Scene& s = scene();
    TMainForm& form = *s.form;
    for (auto _ : state) {
        selectQuietly(form, 1);
        form.FileList->SetItemIndex(0);
        form.ImgPanel->repaint();
        QWidget* focused = QApplication::focusWidget() ? QApplication::focusWidget() : &form;
        state.SetIterationTime(secondsOf([&] {
            QTest::keyClick(focused, Qt::Key_Down, Qt::AltModifier);
            form.ImgPanel->repaint();
        }));
        expectShown(form, s.second);
    }
    countPanel(state, form);
}

void BM_BridgeDecode(benchmark::State& state)
{
    const QString file = scene().first;
    for (auto _ : state) {
        state.SetIterationTime(secondsOf([&] {
            TCrImage image;
            QString error;
            if (!ReadImageForScreen(file, 24, image, true, 1, nullptr, error))
                throw std::runtime_error(error.toStdString());
            benchmark::DoNotOptimize(image.Handle->bits());
        }));
    }
}

}  // namespace

BENCHMARK(BM_SelectToPaint)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AltDownToPaint)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BridgeDecode)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    scene().form.reset();
    return 0;
}
