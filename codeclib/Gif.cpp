// Graphics Interchange Format, through giflib.
// Specified at: https://www.w3.org/Graphics/GIF/spec-gif89a.txt
//
// A GIF reads as a still: its first frame drawn on the logical screen. Pixels the frame leaves
// transparent or does not cover show white, as on a page; the picture keeps the frame's colour
// table (with white in the transparent entry, or added when the frame leaves the screen partly
// uncovered). Later frames are counted, not decoded.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "codeclib/Format.h"
#include "codeclib/Output.h"

namespace codeclib {

namespace {

constexpr image::Rgb White = image::rgb(255, 255, 255);

bool recogniseGif(std::span<const std::uint8_t> bytes)
{
    return bytes.size() >= 6 && (std::memcmp(bytes.data(), "GIF87a", 6) == 0 ||
                                 std::memcmp(bytes.data(), "GIF89a", 6) == 0);
}

struct Source {
    std::span<const std::uint8_t> bytes;
    std::size_t at = 0;
};

int readFromMemory(GifFileType* gif, GifByteType* out, int count)
{
    auto* source = static_cast<Source*>(gif->UserData);
    const std::size_t n =
        std::min(static_cast<std::size_t>(std::max(count, 0)), source->bytes.size() - source->at);
    std::memcpy(out, source->bytes.data() + source->at, n);
    source->at += n;
    return static_cast<int>(n);
}

struct GifCloser {
    void operator()(GifFileType* gif) const { DGifCloseFile(gif, nullptr); }
};
using GifReader = std::unique_ptr<GifFileType, GifCloser>;

void check(int result)
{
    if (result != GIF_OK)
        fail(ErrBadData);
}

// What the first frame needs to be drawn, and how many frames follow it.
struct Scan {
    int screenWidth = 0;
    int screenHeight = 0;
    int frames = 0;
    bool interlaced = false;
    int transparent = -1;
    GifImageDesc frame{};
    std::vector<image::Rgb> table;
    std::vector<std::uint8_t> pixels;  // the first frame's indexes, frame width x height
};

std::vector<image::Rgb> tableOf(const ColorMapObject* map)
{
    std::vector<image::Rgb> table;
    if (!map)
        return image::grayTable(8);  // no colour table at all: a grey ramp stands in
    for (int i = 0; i < map->ColorCount && i < 256; ++i)
        table.push_back(image::rgb(map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue));
    return table;
}

// Reads one extension; a graphic control extension before the first frame may name the index
// that frame leaves transparent. Every other extension is skipped.
void readExtension(GifFileType* gif, Scan& scan)
{
    GifByteType* block = nullptr;
    int code = 0;
    check(DGifGetExtension(gif, &code, &block));
    const bool control = code == GRAPHICS_EXT_FUNC_CODE && scan.frames == 0;
    if (control && block && block[0] >= 4 && (block[1] & 1))
        scan.transparent = block[4];
    while (block)
        check(DGifGetExtensionNext(gif, &block));
}

// The rows of an interlaced frame arrive in four passes.
std::vector<int> rowOrder(int height, bool interlaced)
{
    std::vector<int> order;
    if (!interlaced) {
        for (int y = 0; y < height; ++y)
            order.push_back(y);
        return order;
    }
    constexpr int start[] = {0, 4, 2, 1};
    constexpr int step[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = start[pass]; y < height; y += step[pass])
            order.push_back(y);
    return order;
}

void describeFrame(GifFileType* gif, Scan& scan)
{
    const GifImageDesc& d = gif->Image;
    if (d.Width < 1 || d.Height < 1)
        fail(ErrBadData);
    checkSize(d.Width, d.Height);
    scan.frame = d;
    scan.interlaced = d.Interlace;
    scan.table = tableOf(d.ColorMap ? d.ColorMap : gif->SColorMap);
}

void decodeFrame(GifFileType* gif, Scan& scan)
{
    const GifImageDesc& d = gif->Image;
    scan.pixels.resize(static_cast<std::size_t>(d.Width) * static_cast<std::size_t>(d.Height));
    for (const int y : rowOrder(d.Height, d.Interlace))
        check(
            DGifGetLine(gif, scan.pixels.data() + static_cast<std::size_t>(y) * d.Width, d.Width));
}

void skipFrame(GifFileType* gif)
{
    int size = 0;
    GifByteType* block = nullptr;
    check(DGifGetCode(gif, &size, &block));
    while (block)
        check(DGifGetCodeNext(gif, &block));
}

// giflib keeps a record of every frame description it has read; a file of millions of tiny
// frames would grow that without bound. We need none of them once a frame is past.
void forgetFrames(GifFileType* gif)
{
    GifFreeSavedImages(gif);
    gif->ImageCount = 0;  // GifFreeSavedImages leaves the count, which the next frame indexes by
}

Scan scanGif(const InputFile& file, bool decode)
{
    Source source{file.bytes(), 0};
    int error = 0;
    GifReader gif(DGifOpen(&source, readFromMemory, &error));
    if (!gif)
        fail(error == D_GIF_ERR_NOT_ENOUGH_MEM ? ErrNoMemory : ErrBadData);
    Scan scan;
    scan.screenWidth = gif->SWidth;
    scan.screenHeight = gif->SHeight;
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    do {
        if (DGifGetRecordType(gif.get(), &record) != GIF_OK) {
            // Many writers leave out the trailer: the file's end after a whole frame ends it too.
            if (scan.frames > 0 && source.at == source.bytes.size())
                break;
            fail(ErrBadData);
        }
        if (record == EXTENSION_RECORD_TYPE) {
            readExtension(gif.get(), scan);
        } else if (record == IMAGE_DESC_RECORD_TYPE) {
            check(DGifGetImageDesc(gif.get()));
            if (scan.frames == 0)
                describeFrame(gif.get(), scan);
            if (scan.frames == 0 && decode)
                decodeFrame(gif.get(), scan);
            else
                skipFrame(gif.get());
            forgetFrames(gif.get());
            ++scan.frames;
        }
    } while (record != TERMINATE_RECORD_TYPE);
    if (scan.frames == 0)
        fail(ErrBadData);
    // A screen of 0 x 0 (some writers leave it so) is the first frame's extent.
    if (scan.screenWidth < 1 || scan.screenHeight < 1) {
        scan.screenWidth = scan.frame.Left + scan.frame.Width;
        scan.screenHeight = scan.frame.Top + scan.frame.Height;
    }
    return scan;
}

bool coversScreen(const Scan& scan)
{
    return scan.frame.Left <= 0 && scan.frame.Top <= 0 &&
           scan.frame.Left + scan.frame.Width >= scan.screenWidth &&
           scan.frame.Top + scan.frame.Height >= scan.screenHeight;
}

// The table the still gets and the index that fills what the frame does not paint.
int prepareTable(Scan& scan)
{
    if (scan.transparent >= 0 && scan.transparent < static_cast<int>(scan.table.size())) {
        scan.table[static_cast<std::size_t>(scan.transparent)] = White;
        return scan.transparent;
    }
    scan.transparent = -1;
    if (coversScreen(scan))
        return 0;
    const auto white = std::find(scan.table.begin(), scan.table.end(), White);
    if (white != scan.table.end())
        return static_cast<int>(white - scan.table.begin());
    if (scan.table.size() < 256)
        scan.table.push_back(White);
    return static_cast<int>(scan.table.size()) - 1;
}

int bitsFor(std::size_t colours) { return colours <= 2 ? 1 : colours <= 16 ? 4 : 8; }

FileInfo infoGif(const InputFile& file)
{
    Scan scan = scanGif(file, false);
    prepareTable(scan);
    FileInfo info;
    info.name = "GIF";
    info.width = scan.screenWidth;
    info.height = scan.screenHeight;
    info.bitsPerPixel = bitsFor(scan.table.size());
    info.detail = scan.interlaced ? "Interlaced" : "none";
    info.images = scan.frames;
    return info;
}

image::SharedBitmap readGif(const InputFile& file, const ReadRequest&)
{
    Scan scan = scanGif(file, true);
    checkSize(scan.screenWidth, scan.screenHeight);
    const int fill = prepareTable(scan);
    auto bitmap = std::make_shared<image::Bitmap>(scan.screenWidth, scan.screenHeight,
                                                  bitsFor(scan.table.size()));
    bitmap->setColorTable(scan.table);
    bitmap->fillIndex(static_cast<std::uint8_t>(fill));
    const GifImageDesc& f = scan.frame;
    for (int y = std::max(0, -f.Top); y < f.Height && f.Top + y < scan.screenHeight; ++y) {
        const std::uint8_t* row = scan.pixels.data() + static_cast<std::size_t>(y) * f.Width;
        std::uint8_t* line = bitmap->scanLine(f.Top + y);
        for (int x = std::max(0, -f.Left); x < f.Width && f.Left + x < scan.screenWidth; ++x) {
            if (row[x] != scan.transparent)
                line[f.Left + x] = row[x];
        }
    }
    return bitmap;
}

int writeToMemory(GifFileType* gif, const GifByteType* data, int count)
{
    auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
    try {
        out->insert(out->end(), data, data + count);
    } catch (...) {
        return 0;
    }
    return count;
}

struct MapDeleter {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

// One frame, no extensions: GIF87a. The table is padded to the depth's size with black.
void writeGif(const char* path, const image::Bitmap& bitmap, const WriteOptions&)
{
    if (!bitmap.indexed() || bitmap.width() > 65535 || bitmap.height() > 65535)
        fail(bitmap.indexed() ? ErrTooLarge : ErrBadDepth);
    const int bits = bitmap.bitsPerPixel();
    const std::unique_ptr<ColorMapObject, MapDeleter> map(GifMakeMapObject(1 << bits, nullptr));
    if (!map)
        fail(ErrNoMemory);
    for (std::size_t i = 0; i < bitmap.colorTable().size(); ++i) {
        const image::Rgb c = bitmap.colorTable()[i];
        map->Colors[i] = {static_cast<GifByteType>(image::red(c)),
                          static_cast<GifByteType>(image::green(c)),
                          static_cast<GifByteType>(image::blue(c))};
    }
    std::vector<std::uint8_t> encoded;
    int error = 0;
    GifFileType* gif = EGifOpen(&encoded, writeToMemory, &error);
    if (!gif)
        fail(ErrNoMemory);
    bool ok =
        EGifPutScreenDesc(gif, bitmap.width(), bitmap.height(), bits, 0, map.get()) == GIF_OK &&
        EGifPutImageDesc(gif, 0, 0, bitmap.width(), bitmap.height(), false, nullptr) == GIF_OK;
    std::vector<GifPixelType> line(static_cast<std::size_t>(bitmap.width()));
    const unsigned mask = (1u << bits) - 1;
    for (int y = 0; ok && y < bitmap.height(); ++y) {
        const std::uint8_t* source = bitmap.scanLine(y);
        for (std::size_t x = 0; x < line.size(); ++x)
            line[x] = static_cast<GifPixelType>(source[x] & mask);
        ok = EGifPutLine(gif, line.data(), bitmap.width()) == GIF_OK;
    }
    ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
    if (!ok)
        fail(ErrWrite);
    writeFileWhole(path, encoded);
}

}  // namespace

const FormatCodec& gifCodec()
{
    static const FormatCodec codec{"GIF", recogniseGif, infoGif, readGif, writeGif};
    return codec;
}

}  // namespace codeclib
