// What a file that is refused costs: small files made to be hostile (a header that declares a
// huge picture over little or no data, data that breaks off, a 900 MB file that only starts like
// an image), loaded as the viewer loads them (by extension, then the file information) and, for
// the files the codec bridge reads, described as `info` describes them.
//
// Each case runs once in a child process: time is its wall time, peak_MB the peak resident memory
// the load added to what the process held before it. Goal: a refused file costs under 50 MB and
// 0.1 s beyond reading its header. The cases that load (legal sparse pictures) show what a legal
// picture of that size costs, for comparison.

#include "bench/support/BenchMain.h"
#include <benchmark/benchmark.h>

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <fcntl.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <tiffio.h>
#include <zlib.h>

#include "document/CodecBridge.h"
#include "document/Document.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void putU16(Bytes& b, unsigned v)
{
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void putU32(Bytes& b, std::uint32_t v)
{
    putU16(b, v & 0xffff);
    putU16(b, v >> 16);
}
void putU32be(Bytes& b, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        b.push_back(static_cast<std::uint8_t>(v >> shift));
}

void pngChunk(Bytes& png, const char* type, const Bytes& data)
{
    putU32be(png, static_cast<std::uint32_t>(data.size()));
    Bytes typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    png.insert(png.end(), typed.begin(), typed.end());
    putU32be(png, static_cast<std::uint32_t>(crc32(0, typed.data(), uInt(typed.size()))));
}

Bytes pngStart(std::uint32_t width, std::uint32_t height, int colourType)
{
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes header;
    putU32be(header, width);
    putU32be(header, height);
    header.insert(header.end(), {8, static_cast<std::uint8_t>(colourType), 0, 0, 0});
    pngChunk(png, "IHDR", header);
    return png;
}

// 1 x 100,000,000 RGB with two empty IDAT chunks: 69 bytes.
Bytes pngTallWithoutData()
{
    Bytes png = pngStart(1, 100'000'000, 2);
    pngChunk(png, "IDAT", {});
    pngChunk(png, "IDAT", {});
    pngChunk(png, "IEND", {});
    return png;
}

// 20000 x 20000 RGBA whose zlib data holds ten rows, then the end.
Bytes pngWideShortData()
{
    Bytes png = pngStart(20000, 20000, 6);
    Bytes rows(10 * (1 + 20000 * 4), 0);
    uLongf size = compressBound(uLong(rows.size()));
    Bytes deflated(size);
    compress2(deflated.data(), &size, rows.data(), uLong(rows.size()), 9);
    deflated.resize(size);
    pngChunk(png, "IDAT", deflated);
    pngChunk(png, "IEND", {});
    return png;
}

// A GIF frame of 19999 x 19999 whose LZW data ends after one pixel: 34 bytes.
Bytes gifHugeFrame()
{
    Bytes gif = {'G', 'I', 'F', '8', '9', 'a'};
    putU16(gif, 19999);
    putU16(gif, 19999);
    gif.insert(gif.end(), {0x80, 0, 0, 0, 0, 0, 255, 255, 255, 0x2c, 0, 0, 0, 0});
    putU16(gif, 19999);
    putU16(gif, 19999);
    gif.insert(gif.end(), {0, 2, 1, 0x04, 0, 0x3b});
    return gif;
}

// A 19999 x 19999 screen with a 2 x 2 frame: a legal sparse picture.
Bytes gifSmallFrameOnHugeScreen()
{
    Bytes gif = {'G', 'I', 'F', '8', '9', 'a'};
    putU16(gif, 19999);
    putU16(gif, 19999);
    gif.insert(gif.end(), {0x80, 0, 0, 0, 0, 0, 255, 255, 255,  0x2c, 0, 0,   0,
                           0,    2, 0, 2, 0, 0, 2,   2,   0x04, 0x00, 0, 0x3b});
    return gif;
}

// A JPEG of the given marker (0xc0 baseline, 0xc2 progressive) at 8 x 8, its size then set to
// width x height and `filler` zero bytes put after the first scan header. The reader wants a bit
// of data per block: 100 KB is far too little for 30000 x 13000 (1.14 MB), 1.2 MB just passes
// and shows what a file costs whose data breaks off after passing that bound.
Bytes jpegDeclaring(bool progressive, int width, int height, std::size_t filler)
{
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = 8;
    cinfo.image_height = 8;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    if (progressive)
        jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(8 * 3, 128);
    for (int y = 0; y < 8; ++y) {
        JSAMPROW line = row.data();
        jpeg_write_scanlines(&cinfo, &line, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    Bytes jpeg(out, out + size);
    std::free(out);
    const std::uint8_t frame = progressive ? 0xc2 : 0xc0;
    for (std::size_t at = 2; at + 9 < jpeg.size(); ++at) {
        if (jpeg[at] == 0xff && jpeg[at + 1] == frame) {
            jpeg[at + 5] = static_cast<std::uint8_t>(height >> 8);
            jpeg[at + 6] = static_cast<std::uint8_t>(height);
            jpeg[at + 7] = static_cast<std::uint8_t>(width >> 8);
            jpeg[at + 8] = static_cast<std::uint8_t>(width);
        }
        if (jpeg[at] == 0xff && jpeg[at + 1] == 0xda) {
            const std::size_t data = at + 2 + ((jpeg[at + 2] << 8) | jpeg[at + 3]);
            jpeg.insert(jpeg.begin() + long(data), filler, 0);
            break;
        }
    }
    return jpeg;
}

// A TIFF of 20000 x 20000 LZW pixels in one strip that holds only its first `rows` rows, of zeros
// or of noise (which LZW cannot shrink: 6 rows of RGB noise just pass the reader's bound of
// 4096 : 1 and show what a file costs whose data breaks off after passing it).
Bytes tiffRows(int samples, int rows = 1, bool noise = false)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("rows.tif")).toStdString();
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    if (!tiff)
        throw std::runtime_error("cannot write " + path);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, 20000u);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, 20000u);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC,
                 samples == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 20000u);
    std::vector<std::uint8_t> row(std::size_t(20000) * samples, 0);
    std::uint32_t state = 1;
    for (int y = 0; y < rows; ++y) {
        if (noise)
            for (std::uint8_t& sample : row)
                sample = static_cast<std::uint8_t>((state = state * 1103515245u + 12345u) >> 24);
        TIFFWriteScanline(tiff, row.data(), std::uint32_t(y), 0);
    }
    TIFFClose(tiff);
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// A 24-bit run-length TGA of 2000 x 1600, as large as 100 KB of packets may declare, whose
// packets are literal ones and so break off after a third of the rows.
Bytes tgaRunsBreakingOff()
{
    Bytes tga = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    putU16(tga, 2000);
    putU16(tga, 1600);
    tga.insert(tga.end(), {24, 0});
    const std::size_t least = std::size_t(2000) * 1600 / 128 * 4;
    while (tga.size() < 18 + least) {
        tga.push_back(0x7f);  // 128 literal pixels
        tga.insert(tga.end(), 128 * 3, 0x40);
    }
    return tga;
}

// 20000 x 20000 RLE8 BMP whose data stops after one run, without an end of picture.
Bytes bmpRunsBreakingOff()
{
    Bytes bmp = {'B', 'M'};
    putU32(bmp, 0);
    putU32(bmp, 0);
    putU32(bmp, 14 + 40 + 8);
    putU32(bmp, 40);
    putU32(bmp, 20000);
    putU32(bmp, 20000);
    putU16(bmp, 1);
    putU16(bmp, 8);
    putU32(bmp, 1);  // RLE8
    for (int i = 0; i < 3; ++i)
        putU32(bmp, 0);
    putU32(bmp, 2);  // colours used
    putU32(bmp, 0);
    putU32(bmp, 0);
    putU32(bmp, 0x00ffffff);
    bmp.insert(bmp.end(), {255, 1});
    return bmp;
}

// A version 5 PCX of 8 bits, as large as 100 KB of runs may declare, whose 256-colour palette
// is missing.
Bytes pcxBreakingOff()
{
    // Runs of 63 whose value byte is the next run's count, behind a header of 128 bytes.
    Bytes pcx(128 + 100'000, 0xff);
    std::fill(pcx.begin(), pcx.begin() + 128, 0);
    pcx[0] = 0x0a;
    pcx[1] = 5;
    pcx[2] = 1;
    pcx[3] = 8;
    const int width = 1750, height = 1750;
    pcx[8] = static_cast<std::uint8_t>((width - 1) & 0xff);
    pcx[9] = static_cast<std::uint8_t>((width - 1) >> 8);
    pcx[10] = static_cast<std::uint8_t>((height - 1) & 0xff);
    pcx[11] = static_cast<std::uint8_t>((height - 1) >> 8);
    pcx[65] = 1;
    pcx[66] = static_cast<std::uint8_t>(width & 0xff);
    pcx[67] = static_cast<std::uint8_t>(width >> 8);
    return pcx;
}

// An icon whose one entry is a PNG that declares 20000 x 20000.
Bytes iconHugePng()
{
    Bytes png = pngStart(20000, 20000, 6);
    pngChunk(png, "IEND", {});
    Bytes ico = {0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 1, 0, 32, 0};
    putU32(ico, static_cast<std::uint32_t>(png.size()));
    putU32(ico, 22);
    ico.insert(ico.end(), png.begin(), png.end());
    return ico;
}

// An EPS whose PostScript never ends: Ghostscript runs until it is killed.
Bytes epsEndless()
{
    const std::string text = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 100 100\n{} loop\n";
    return Bytes(text.begin(), text.end());
}

struct Case {
    const char* name;
    const char* fileName;  // the extension picks the reader
    std::function<Bytes()> bytes;
    qint64 sparseSize = 0;  // > 0: the file is extended to this size with a hole
};

const std::vector<Case>& cases()
{
    static const std::vector<Case> all = {
        {"png_1x100M_without_data", "tall.png", pngTallWithoutData},
        {"png_20000x20000_ten_rows", "wide.png", pngWideShortData},
        {"gif_19999x19999_frame_viewer", "frame.gif", gifHugeFrame},
        {"gif_19999x19999_frame_codec", "frame.image", gifHugeFrame},
        {"gif_small_frame_huge_screen_codec_legal", "screen.image", gifSmallFrameOnHugeScreen},
        {"jpeg_baseline_30000x13000_100KB", "base.jpg",
         [] { return jpegDeclaring(false, 30000, 13000, 100'000); }},
        {"jpeg_progressive_30000x13000_100KB", "prog.jpg",
         [] { return jpegDeclaring(true, 30000, 13000, 100'000); }},
        {"jpeg_baseline_30000x13000_1200KB_at_bound", "base-bound.jpg",
         [] { return jpegDeclaring(false, 30000, 13000, 1'200'000); }},
        {"jpeg_progressive_30000x13000_1200KB_at_bound", "prog-bound.jpg",
         [] { return jpegDeclaring(true, 30000, 13000, 1'200'000); }},
        {"tiff_gray_lzw_20000x20000_one_row", "gray.tif", [] { return tiffRows(1); }},
        {"tiff_rgb_lzw_20000x20000_one_row", "rgb.tif", [] { return tiffRows(3); }},
        {"tiff_rgb_lzw_20000x20000_6_noise_rows_at_bound", "noise.tif",
         [] { return tiffRows(3, 6, true); }},
        {"tga_rle_2000x1600_100KB_breaking_off", "runs.tga", tgaRunsBreakingOff},
        {"bmp_rle8_20000x20000_one_run", "runs.bmp", bmpRunsBreakingOff},
        {"pcx_1750x1750_100KB_without_palette", "runs.pcx", pcxBreakingOff},
        {"ico_png_20000x20000", "huge.ico", iconHugePng},
        {"eps_endless_loop", "loop.eps", epsEndless},
        {"png_like_900MB_png", "big.png", [] { return pngStart(1000, 1000, 2); }, 900'000'000},
        {"png_like_900MB_ico", "big.ico", [] { return pngStart(1000, 1000, 2); }, 900'000'000},
        {"png_like_900MB_cur", "big.cur", [] { return pngStart(1000, 1000, 2); }, 900'000'000},
        {"png_like_900MB_wmf", "big.wmf", [] { return pngStart(1000, 1000, 2); }, 900'000'000},
    };
    return all;
}

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

QString writeCase(const Case& c)
{
    const QString path = folder().filePath(QString::fromLatin1(c.fileName));
    const Bytes bytes = c.bytes();
    std::FILE* out = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!out || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
    std::fclose(out);
    if (c.sparseSize > 0 && ::truncate(QFile::encodeName(path).constData(), c.sparseSize) != 0)
        throw std::runtime_error("cannot extend " + path.toStdString());
    return path;
}

// A field of /proc/self/status in bytes ("VmRSS", "VmHWM").
long statusBytes(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0)
            return std::stol(line.substr(field.size() + 1)) * 1024;
    return 0;
}

// A forked child starts with its parent's peak (which writing the case raised): reset it.
void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

struct Cost {
    double megabytes = -1;
    double seconds = -1;
    int succeeded = -1;
};

// The work in a child process: the peak resident memory it adds, its wall time, its outcome.
Cost costOf(const std::function<bool()>& work)
{
    int ends[2];
    if (pipe(ends) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        malloc_trim(0);
        resetPeak();
        const long before = statusBytes("VmRSS");
        const auto start = std::chrono::steady_clock::now();
        const bool succeeded = work();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        const Cost cost{double(statusBytes("VmHWM") - before) / 1e6, took.count(),
                        succeeded ? 1 : 0};
        const ssize_t written = write(ends[1], &cost, sizeof cost);
        _exit(written == sizeof cost ? 0 : 1);
    }
    close(ends[1]);
    Cost cost;
    if (read(ends[0], &cost, sizeof cost) != sizeof cost)
        cost = {};
    close(ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return cost;
}

bool load(const QString& path)
{
    document::Document document;
    QString error;
    return LoadImageFile(document, path, document::LoadOptions(), error) ==
           document::LoadOutcome::Loaded;
}

bool describe(const QString& path)
{
    TCrImageFormat format = ifUnknown;
    QString name;
    QString detail;
    int bits = 0;
    return GetImageFileInfo(path, format, name, detail, bits);
}

void run(benchmark::State& state, const Case& c, bool (*work)(const QString&))
{
    const QString path = writeCase(c);
    Cost cost;
    for (auto _ : state) {
        cost = costOf([&] { return work(path); });
        state.SetIterationTime(cost.seconds);
    }
    state.counters["peak_MB"] = cost.megabytes;
    state.counters["loaded"] = cost.succeeded;
    QFile::remove(path);
}

const bool registered = [] {
    for (const Case& c : cases()) {
        benchmark::RegisterBenchmark((std::string("load/") + c.name).c_str(),
                                     [&c](benchmark::State& state) { run(state, c, load); })
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    for (const char* name : {"png_like_900MB_png", "png_1x100M_without_data"}) {
        for (const Case& c : cases())
            if (std::strcmp(c.name, name) == 0)
                benchmark::RegisterBenchmark(
                    (std::string("info/") + c.name).c_str(),
                    [&c](benchmark::State& state) { run(state, c, describe); })
                    ->Iterations(1)
                    ->UseManualTime()
                    ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace
