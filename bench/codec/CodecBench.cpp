// Decoding through the codec bridge against the codec libraries' own raw decode of the same
// file: a 24-megapixel JPEG and a 12-megapixel PNG of photo-like content, made at start.
//
// Counters: megapixels per second, the peak memory a decode adds (measured once, in a child
// process, from its peak resident set) and that peak over the decoded picture: the bridge's
// 32-bit-per-pixel bitmap (decoded_MB) for both rows, so the raw RGB rows show what 3 bytes per
// pixel need. Goals: the bridge at most 10 % slower than raw, its peak at most 1.3 x decoded_MB.

#include <benchmark/benchmark.h>

#include <QString>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>

#include "document/Bitmap.h"
#include "document/CodecBridge.h"

namespace {

struct Picture {
    int width;
    int height;
};

constexpr Picture JpegSize{6000, 4000};
constexpr Picture PngSize{4000, 3000};

// Photo-like RGB: soft light falloff, a few smooth shapes, texture and a little sensor noise.
std::vector<std::uint8_t> photoRow(const Picture& size, int y)
{
    std::vector<std::uint8_t> row(static_cast<std::size_t>(size.width) * 3);
    std::uint32_t noise = 2166136261u ^ static_cast<std::uint32_t>(y);
    const double fy = double(y) / size.height;
    for (int x = 0; x < size.width; ++x) {
        const double fx = double(x) / size.width;
        noise = noise * 1664525u + 1013904223u;
        const double grain = double((noise >> 24) & 15) - 7.5;
        const double light = 1.0 - 0.6 * ((fx - 0.5) * (fx - 0.5) + (fy - 0.4) * (fy - 0.4));
        const double texture = 18 * std::sin(fx * 90 + 7 * std::sin(fy * 13)) * std::cos(fy * 70);
        const bool inside = (fx - 0.3) * (fx - 0.3) + (fy - 0.6) * (fy - 0.6) < 0.02;
        const double r = (inside ? 200 : 90 + 100 * fy) * light + texture + grain;
        const double g = (inside ? 60 : 120 + 60 * fx) * light + texture * 0.7 + grain;
        const double b = (inside ? 40 : 170 - 90 * fy) * light + texture * 0.4 + grain;
        std::uint8_t* px = &row[static_cast<std::size_t>(x) * 3];
        px[0] = static_cast<std::uint8_t>(std::clamp(r, 0.0, 255.0));
        px[1] = static_cast<std::uint8_t>(std::clamp(g, 0.0, 255.0));
        px[2] = static_cast<std::uint8_t>(std::clamp(b, 0.0, 255.0));
    }
    return row;
}

void writeJpeg(const std::string& file, const Picture& size)
{
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out)
        throw std::runtime_error("cannot create " + file);
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, out);
    cinfo.image_width = static_cast<JDIMENSION>(size.width);
    cinfo.image_height = static_cast<JDIMENSION>(size.height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    for (int y = 0; y < size.height; ++y) {
        std::vector<std::uint8_t> row = photoRow(size, y);
        JSAMPROW line = row.data();
        jpeg_write_scanlines(&cinfo, &line, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::fclose(out);
}

void writePng(const std::string& file, const Picture& size)
{
    std::vector<std::uint8_t> pixels;
    pixels.reserve(static_cast<std::size_t>(size.width) * size.height * 3);
    for (int y = 0; y < size.height; ++y) {
        const std::vector<std::uint8_t> row = photoRow(size, y);
        pixels.insert(pixels.end(), row.begin(), row.end());
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(size.width);
    image.height = static_cast<png_uint_32>(size.height);
    image.format = PNG_FORMAT_RGB;
    if (!png_image_write_to_file(&image, file.c_str(), 0, pixels.data(), 0, nullptr))
        throw std::runtime_error("cannot write " + file);
}

struct Files {
    QTemporaryDir dir;
    std::string jpeg = dir.filePath(QStringLiteral("photo.jpg")).toStdString();
    std::string png = dir.filePath(QStringLiteral("photo.png")).toStdString();
    Files()
    {
        writeJpeg(jpeg, JpegSize);
        writePng(png, PngSize);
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

void run(benchmark::State& state, const std::string& file, const Picture& size,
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
BENCHMARK(BM_PngRaw)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PngBridge)->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_MAIN();
