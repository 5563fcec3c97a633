// Decoding through the codec bridge against the codec libraries' own raw decode of the same
// file: a 24-megapixel JPEG and a 12-megapixel PNG of photo-like content, made at start; and the
// JPEG decoded smaller, at libjpeg-turbo's DCT scales, against its full decode from the same bytes.
//
// Counters: megapixels per second, the peak memory a decode adds (measured once, in a child
// process, from its peak resident set) and that peak over the decoded picture: the bridge's
// 32-bit-per-pixel bitmap (decoded_MB) for both rows, so the raw RGB rows show what 3 bytes per
// pixel need. Goals: the bridge at most 10 % slower than raw, its peak at most 1.3 x decoded_MB.
// The scaled rows (BM_JpegCovering/eighths) give the time over the full decode's (x_full), which
// a fitted first paint saves: entropy decoding, which no scale skips, bounds it from below.
// BM_JpegRestarts sets the same picture written with a restart marker at every row of MCUs
// against it without, at full size and at 1/4, decoded on one thread and in bands on up to one
// thread per core (at most 8): the time over the file without restarts decoded on one thread
// (x_plain) and the bands the decode took.

#include <benchmark/benchmark.h>

#include <QString>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>

#include "bench/support/PhotoFiles.h"
#include "codeclib/FormatCodec.h"
#include "codeclib/Guard.h"
#include "codeclib/Registry.h"
#include "document/Bitmap.h"
#include "document/CodecBridge.h"

namespace {

constexpr bench::PhotoSize JpegSize{6000, 4000};
constexpr bench::PhotoSize PngSize{4000, 3000};

struct Files {
    QTemporaryDir dir;
    std::string jpeg = dir.filePath(QStringLiteral("photo.jpg")).toStdString();
    std::string png = dir.filePath(QStringLiteral("photo.png")).toStdString();
    std::string restartJpeg = dir.filePath(QStringLiteral("photo-restarts.jpg")).toStdString();
    Files()
    {
        bench::writePhotoJpeg(jpeg, JpegSize);
        bench::writePhotoJpeg(restartJpeg, JpegSize, 0, 1);
        bench::writePhotoPng(png, PngSize);
    }
};

const Files& files()
{
    static const Files made;
    return made;
}

void decodeThroughBridge(const std::string& file)
{
    TBitmap image;
    QString error;
    if (!ReadImageForScreen(QString::fromStdString(file), 24, image, true, error))
        throw std::runtime_error(error.toStdString());
    benchmark::DoNotOptimize(image.Handle()->bits());
}

void decodeJpegRaw(const std::string& file)
{
    std::FILE* in = std::fopen(file.c_str(), "rb");
    if (!in)
        throw std::runtime_error("cannot open " + file);
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, in);
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    const std::size_t stride = std::size_t(cinfo.output_width) * 3;
    std::unique_ptr<std::uint8_t[]> pixels(new std::uint8_t[stride * cinfo.output_height]);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW line = pixels.get() + stride * cinfo.output_scanline;
        jpeg_read_scanlines(&cinfo, &line, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    std::fclose(in);
    benchmark::DoNotOptimize(pixels.get());
}

void decodePngRaw(const std::string& file)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str()))
        throw std::runtime_error("cannot read " + file);
    image.format = PNG_FORMAT_RGB;
    std::unique_ptr<std::uint8_t[]> pixels(new std::uint8_t[PNG_IMAGE_SIZE(image)]);
    if (!png_image_finish_read(&image, nullptr, pixels.get(), 0, nullptr))
        throw std::runtime_error("cannot decode " + file);
    benchmark::DoNotOptimize(pixels.get());
}

// The file information alone: the bridge asks for it once per read, from the bytes it decodes.
void describe(const std::string& file)
{
    benchmark::DoNotOptimize(FileDepth(QString::fromStdString(file)));
}

long residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

// The peak resident memory the work adds, measured in a child process so that neither the
// benchmark's earlier runs nor the allocator's cached memory hide it.
double peakMegabytesOf(const std::function<void()>& work)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0) {
        malloc_trim(0);
        // The peak starts from what the child holds now, not from the parent's peak before.
        std::ofstream("/proc/self/clear_refs") << "5";
        const long before = residentBytes();
        work();
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        const long added = usage.ru_maxrss * 1024 - before;
        const ssize_t written = write(pipeEnds[1], &added, sizeof added);
        _exit(written == sizeof added ? 0 : 1);
    }
    close(pipeEnds[1]);
    long added = -1;
    const ssize_t got = read(pipeEnds[0], &added, sizeof added);
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return got == sizeof added ? double(added) / 1e6 : -1;
}

void run(benchmark::State& state, const std::string& file, const bench::PhotoSize& size,
         void (*decode)(const std::string&))
{
    for (auto _ : state)
        decode(file);
    const double megapixels = double(size.width) * size.height / 1e6;
    const double decoded = megapixels * 4;
    const double peak = peakMegabytesOf([&] { decode(file); });
    state.counters["MP_per_s"] =
        benchmark::Counter(megapixels, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["decoded_MB"] = decoded;
    state.counters["peak_MB"] = peak;
    state.counters["peak_x"] = peak / decoded;
}

codeclib::EncodedBytes bytesOf(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    return codeclib::EncodedBytes(std::istreambuf_iterator<char>(in), {});
}

// The JPEG's bytes, read once: the scaled decodes and the full one they are set against share
// them, so the file's reading is in neither.
const codeclib::EncodedBytes& jpegBytes()
{
    static const codeclib::EncodedBytes bytes = bytesOf(files().jpeg);
    return bytes;
}

const codeclib::EncodedBytes& restartJpegBytes()
{
    static const codeclib::EncodedBytes bytes = bytesOf(files().restartJpeg);
    return bytes;
}

// The JPEG at eighths/8 of its size, as a fitted view of that size asks for it.
image::SharedBitmap decodeCovering(int eighths)
{
    const auto scaled = codeclib::decodeCovering(jpegBytes(), {}, JpegSize.width * eighths / 8,
                                                 JpegSize.height * eighths / 8);
    if (!scaled || scaled->eighths != eighths)
        throw std::runtime_error("the JPEG was not decoded at the asked scale");
    return scaled->picture;
}

// The median of five full decodes from the bytes, in seconds.
double fullDecodeSeconds()
{
    static const double seconds = [] {
        std::vector<double> times;
        for (int i = 0; i < 5; ++i) {
            const auto start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(decodeCovering(8));
            times.push_back(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        std::sort(times.begin(), times.end());
        return times[2];
    }();
    return seconds;
}

void BM_JpegCovering(benchmark::State& state)
{
    const int eighths = int(state.range(0));
    const double full = fullDecodeSeconds();
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(decodeCovering(eighths));
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double decoded = double(JpegSize.width) * eighths / 8 * JpegSize.height * eighths / 8 * 4;
    const double peak = peakMegabytesOf([&] { decodeCovering(eighths); });
    state.counters["x_full"] = seconds / double(state.iterations()) / full;
    state.counters["decoded_MB"] = decoded / 1e6;
    state.counters["peak_MB"] = peak;
}

// The picture at eighths/8 in at most maxBands bands; the bands it took.
int decodeInBands(const codeclib::EncodedBytes& bytes, int eighths, int maxBands)
{
    const auto decoded = codeclib::guarded([&] {
        return codeclib::decodeJpegPicture(
            bytes, {},
            codeclib::ViewSize{JpegSize.width * eighths / 8, JpegSize.height * eighths / 8},
            maxBands);
    });
    if (!decoded || decoded->scaled.eighths != eighths)
        throw std::runtime_error("the JPEG was not decoded at the asked scale");
    benchmark::DoNotOptimize(decoded->scaled.picture->bits());
    return decoded->bands;
}

// The median of five decodes, in seconds.
double medianSeconds(const std::function<void()>& work)
{
    std::vector<double> times;
    for (int i = 0; i < 5; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[2];
}

// Arguments: restarts (0: the file without them, 1: with one every row of MCUs), eighths, bands
// (the most the decode may take; it takes fewer on a machine with fewer cores).
void BM_JpegRestarts(benchmark::State& state)
{
    const bool restarts = state.range(0) != 0;
    const int eighths = int(state.range(1));
    const int maxBands = std::min(int(state.range(2)), codeclib::jpegBandLimit());
    const codeclib::EncodedBytes& bytes = restarts ? restartJpegBytes() : jpegBytes();
    const double plain = medianSeconds([&] { decodeInBands(jpegBytes(), eighths, 1); });
    int bands = 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        bands = decodeInBands(bytes, eighths, maxBands);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["x_plain"] = seconds / double(state.iterations()) / plain;
    state.counters["bands"] = bands;
    state.counters["peak_MB"] = peakMegabytesOf([&] { decodeInBands(bytes, eighths, maxBands); });
}

void BM_JpegBridge(benchmark::State& state)
{
    run(state, files().jpeg, JpegSize, decodeThroughBridge);
}
void BM_JpegRaw(benchmark::State& state) { run(state, files().jpeg, JpegSize, decodeJpegRaw); }
void BM_PngBridge(benchmark::State& state)
{
    run(state, files().png, PngSize, decodeThroughBridge);
}
void BM_PngRaw(benchmark::State& state) { run(state, files().png, PngSize, decodePngRaw); }
void BM_JpegFileInfo(benchmark::State& state) { run(state, files().jpeg, JpegSize, describe); }
void BM_PngFileInfo(benchmark::State& state) { run(state, files().png, PngSize, describe); }

}  // namespace

BENCHMARK(BM_JpegFileInfo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngFileInfo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegRaw)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_JpegBridge)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_JpegCovering)
    ->Unit(benchmark::kMillisecond)
    ->ArgName("eighths")
    ->Arg(8)
    // What a 6000 x 4000 picture is read at to cover a 1920 x 1080 screen.
    ->Arg(4)
    ->Arg(2)
    ->Arg(1)
    ->MinTime(2.0);
BENCHMARK(BM_JpegRestarts)
    ->Unit(benchmark::kMillisecond)
    ->ArgNames({"restarts", "eighths", "bands"})
    ->ArgsProduct({{0, 1}, {8, 2}, {1, 2, 4, 8}})
    ->MinTime(2.0);
BENCHMARK(BM_PngRaw)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PngBridge)->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_MAIN();
