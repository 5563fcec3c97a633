// The time a user waits in the main window for a 24-megapixel photo: from selecting it in the
// file list, and from Alt+Down onto the next one, to the end of the first fitted paint in a
// 1920 x 1080 window; beside it the codec bridge's decode of the same file, so the difference is
// what the window adds (status, scaling, the paint itself).
//
// The paint is forced synchronously with ImgPanel->repaint() right after the selection or the key
// and the clock stops when it returns, so no event-loop latency is counted. The window runs on
// the offscreen platform, with a settings folder in a temporary directory and "/ds", so nothing
// is written anywhere else.

#include "bench/support/BenchMain.h"
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <stdexcept>

#include "app/MainForm.h"
#include "app/SettingsLocation.h"
#include "browser/QuickFileList.h"
#include "display/CodecImagePanel.h"
#include "document/Bitmap.h"
#include "document/CodecBridge.h"

namespace {

constexpr int PhotoWidth = 6000;
constexpr int PhotoHeight = 4000;
constexpr int WindowWidth = 1920;
constexpr int WindowHeight = 1080;
constexpr int JpegQuality = 90;

unsigned channel(double value)
{
    return static_cast<unsigned>(std::lround(std::clamp(value, 0.0, 255.0)));
}

// Sky-to-ground gradients, a lit disc, coarse and fine texture and sensor grain, so the file
// compresses like a camera's (about 7.5 MB at quality 90); variant shifts the scene so the two
// files differ.
std::unique_ptr<TBitmap> photo(int variant)
{
    auto handle = std::make_shared<image::Bitmap>(PhotoWidth, PhotoHeight, 24);
    std::uint32_t grain = 0x9e3779b9u * static_cast<std::uint32_t>(variant + 1);
    const double centre = 0.35 + 0.3 * variant;
    for (int y = 0; y < PhotoHeight; ++y) {
        const double v = double(y) / PhotoHeight;
        image::Rgb* line = handle->rgbLine(y);
        for (int x = 0; x < PhotoWidth; ++x) {
            const double u = double(x) / PhotoWidth;
            grain ^= grain << 13;
            grain ^= grain >> 17;
            grain ^= grain << 5;
            const double noise = double(grain % 25) - 12.0;
            const double ripple =
                14 * std::sin(u * 140 + 5 * std::cos(v * 21)) * std::sin(v * 55 + u * 9) +
                9 * std::sin(u * 1900 + 40 * std::sin(v * 37)) * std::sin(v * 1300 + u * 60);
            const double d = std::hypot(u - centre, (v - 0.45) * 1.5);
            const double glow = d < 0.18 ? 110 * (1 - d / 0.18) : 0;
            const double horizon = v < 0.55 ? 1.0 : 0.55;
            line[x] =
                image::rgb(channel((70 + 120 * v) * horizon + glow + ripple + noise),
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
    if (!WriteImage(*photo(variant), path, ifJPEG, dcTrueColor, 24, JpegQuality, 0, false, coNone,
                    false, error))
        throw std::runtime_error("cannot write " + path.toStdString() + ": " + error.toStdString());
}

// One folder per process: the settings below it, two photos in its "pictures" folder.
struct Scene {
    QTemporaryDir dir;
    QString pictures = dir.filePath(QStringLiteral("pictures"));
    QString first = pictures + QStringLiteral("/photo-1.jpg");
    QString second = pictures + QStringLiteral("/photo-2.jpg");
    std::unique_ptr<TMainForm> form;
    // The window's parts the measurements work, by their design names.
    TQuickFileList* list = nullptr;
    TCrImagePanel* panel = nullptr;
    QAction* closeOpenFile = nullptr;

    Scene()
    {
        if (!dir.isValid() || !QDir().mkpath(pictures))
            throw std::runtime_error("cannot create a temporary folder");
        writePhoto(first, 0);
        writePhoto(second, 1);
        app::decideSettingsDir(dir.path() + QStringLiteral("/"));
        app::StartOptions options;
        options.parameters = {pictures, QStringLiteral("/ds")};
        form = std::make_unique<TMainForm>(options);
        list = form->findChild<TQuickFileList*>(QStringLiteral("FileList"));
        panel = form->findChild<TCrImagePanel*>(QStringLiteral("ImgPanel"));
        closeOpenFile = form->findChild<QAction*>(QStringLiteral("CloseOpenFileItem"));
        form->resize(WindowWidth, WindowHeight);
        form->show();
        QApplication::setActiveWindow(form.get());
        if (!QTest::qWaitForWindowActive(form.get()))
            throw std::runtime_error("the main window never became active");
        if (form->size() != QSize(WindowWidth, WindowHeight))
            throw std::runtime_error("the main window did not take the full-HD size");
        if (!panel->Fit() || list->ItemCount() != 2)
            throw std::runtime_error("the window does not list the two photos fitted");
    }
};

Scene& scene()
{
    static Scene made;
    return made;
}

// False, with the run marked failed, when the window's caption names another file than path.
bool shows(benchmark::State& state, const TMainForm& form, const QString& path)
{
    const QString caption = form.windowTitle();
    if (caption == QStringLiteral("Tessella - ") + path)
        return true;
    state.SkipWithError(
        ("the window shows \"" + caption.toStdString() + "\" instead of " + path.toStdString())
            .c_str());
    return false;
}

template <typename Work>
double secondsOf(Work work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The bridge's decode of path at 24 bits, into a picture of its own, as the panel's load does it.
double decodeSeconds(const QString& path)
{
    return secondsOf([&] {
        TBitmap image;
        QString error;
        if (!ReadImageForScreen(path, 24, image, true, error))
            throw std::runtime_error("cannot decode " + path.toStdString() + ": " +
                                     error.toStdString());
        benchmark::DoNotOptimize(image.Handle()->bits());
    });
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

// Times act and the synchronous paint after it, once prepare has set the window up untimed. Each
// iteration also decodes the shown file alone, so both figures meet the same load on the machine:
// over_decode_ms is what the window adds to the decode, paint_ms the paint's share of the time.
// The panel's size shows that the picture really got most of a full-HD window.
template <typename Prepare, typename Act>
void measureWindow(benchmark::State& state, const QString& shownPath, Prepare prepare, Act act)
{
    Scene& view = scene();
    TMainForm& form = *view.form;
    const PaintCounter counter(view.panel);
    double window = 0;
    double paint = 0;
    double decode = 0;
    for (auto _ : state) {
        prepare(view);
        const double acting = secondsOf([&] { act(view); });
        const int paintsBefore = counter.paints;
        const double painting = secondsOf([&] { view.panel->repaint(); });
        state.SetIterationTime(acting + painting);
        if (counter.paints == paintsBefore) {
            state.SkipWithError("the image panel did not paint");
            return;
        }
        if (!shows(state, form, shownPath))
            return;
        window += acting + painting;
        paint += painting;
        decode += decodeSeconds(shownPath);
    }
    const double perIteration = 1e3 / double(state.iterations());
    state.counters["decode_ms"] = decode * perIteration;
    state.counters["over_decode_ms"] = (window - decode) * perIteration;
    state.counters["paint_ms"] = paint * perIteration;
    state.counters["file_MB"] = double(QFileInfo(shownPath).size()) / 1e6;
    state.counters["panel_w"] = view.panel->width();
    state.counters["panel_h"] = view.panel->height();
}

// From the other photo, untimed: selecting it loads it; then nothing is shown, so that the
// selection of the first photo loads that one.
void BM_SelectToPaint(benchmark::State& state)
{
    measureWindow(
        state, scene().first,
        [](Scene& view) {
            view.list->SetItemIndex(1);
            view.closeOpenFile->trigger();
            view.panel->repaint();
        },
        [](Scene& view) { view.list->SetItemIndex(0); });
}

// On the first photo, untimed; Alt+Down then shows the second.
void BM_AltDownToPaint(benchmark::State& state)
{
    measureWindow(
        state, scene().second,
        [](Scene& view) {
            view.list->SetItemIndex(0);
            view.panel->repaint();
        },
        [](Scene& view) {
            QWidget* focused =
                QApplication::focusWidget() ? QApplication::focusWidget() : view.form.get();
            QTest::keyClick(focused, Qt::Key_Down, Qt::AltModifier);
        });
}

void BM_BridgeDecode(benchmark::State& state)
{
    const QString path = scene().first;
    for (auto _ : state)
        state.SetIterationTime(decodeSeconds(path));
}

}  // namespace

BENCHMARK(BM_SelectToPaint)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AltDownToPaint)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BridgeDecode)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);

// The window goes while the application still exists.
const bool windowFreed = (
    AfterBenchmarks() = [] { scene().form.reset(); }, true);
