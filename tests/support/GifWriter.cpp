/*
 * Encodes a layout into GIF bytes with giflib, collecting the output in memory through a write
 * callback. The order is fixed by the format: version, screen descriptor with the global table,
 * then for each frame an optional control block, the image descriptor and its lines, and at last
 * the close. giflib's status codes become exceptions on the way, and writeGif closes the encoder
 * before passing one on.
 */
#include "tests/support/GifWriter.h"

#include <QFile>

#include <gif_lib.h>

#include <array>
#include <memory>
#include <stdexcept>

namespace {

int appendBytes(GifFileType* gif, const GifByteType* bytes, int length)
{
    // UserData is the QByteArray pointer given to EGifOpen; returning the full length tells giflib
    // that the write succeeded.
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(bytes), length);
    return length;
}

struct MapFree {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};
using ColorMap = std::unique_ptr<ColorMapObject, MapFree>;

ColorMap colorMap(const std::vector<image::Rgb>& table)
{
    // A null map tells giflib to write no colour table.
    if (table.empty())
        return nullptr;
    std::vector<GifColorType> colors;
    for (image::Rgb color : table)
        colors.push_back({GifByteType(image::red(color)), GifByteType(image::green(color)),
                          GifByteType(image::blue(color))});
    // giflib returns null when the count is not a power of two it supports, such as 3.
    ColorMap map(GifMakeMapObject(int(colors.size()), colors.data()));
    if (!map)
        throw std::invalid_argument("a GIF colour table has 2, 4, ... 256 entries");
    return map;
}

void check(int status, const char* what)
{
    if (status != GIF_OK)
        throw std::runtime_error(what);
}

std::vector<int> rowsInFileOrder(int height, bool interlaced)
{
    std::vector<int> rows;
    if (!interlaced) {
        for (int y = 0; y < height; ++y)
            rows.push_back(y);
        return rows;
    }
    // The four passes of GIF interlacing: for a height of 10 the rows go out as 0, 8, then 4, then
    // 2, 6, then 1, 3, 5, 7, 9.
    const std::array<int, 4> start{0, 4, 2, 1};
    const std::array<int, 4> step{8, 8, 4, 2};
    for (std::size_t pass = 0; pass < 4; ++pass)
        for (int y = start[pass]; y < height; y += step[pass])
            rows.push_back(y);
    return rows;
}

void putControlBlock(GifFileType* gif, const GifFrameLayout& frame)
{
    GraphicsControlBlock control{};
    control.DisposalMode = frame.disposal;
    control.DelayTime = frame.delay;
    // The layout's default of -1 is giflib's NO_TRANSPARENT_COLOR, which leaves the transparency
    // flag clear.
    control.TransparentColor = frame.transparent;
    GifByteType block[4];
    const auto length = int(EGifGCBToExtension(&control, block));
    check(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, length, block), "control block");
}

void putFrame(GifFileType* gif, const GifFrameLayout& frame, bool gif89)
{
    // A control block applies to the image that follows it, so it goes out before the descriptor.
    if (gif89)
        putControlBlock(gif, frame);
    const QRect& b = frame.bounds;
    const ColorMap local = colorMap(frame.localTable);
    check(EGifPutImageDesc(gif, b.x(), b.y(), b.width(), b.height(), frame.interlaced, local.get()),
          "image");
    std::vector<GifPixelType> row(std::size_t(b.width()));
    for (int y : rowsInFileOrder(b.height(), frame.interlaced)) {
        const auto* line = frame.pixels.data() + std::size_t(y) * std::size_t(b.width());
        // EGifPutLine takes a non-const pointer, so it gets a copy and the layout's pixels stay
        // untouched.
        row.assign(line, line + b.width());
        check(EGifPutLine(gif, row.data(), b.width()), "line");
    }
}

}  // namespace

GifFrameLayout solidFrame(const QRect& bounds, std::uint8_t index)
{
    GifFrameLayout frame;
    frame.bounds = bounds;
    frame.pixels.assign(std::size_t(bounds.width() * bounds.height()), index);
    return frame;
}

QByteArray writeGif(const GifLayout& layout)
{
    QByteArray bytes;
    int error = 0;
    GifFileType* gif = EGifOpen(&bytes, appendBytes, &error);
    if (!gif)
        throw std::runtime_error("cannot start a GIF");
    try {
        // The version is part of the signature written with the screen descriptor, so it has to be
        // set before that.
        EGifSetGifVersion(gif, layout.gif89);
        const ColorMap global = colorMap(layout.globalTable);
        check(
            EGifPutScreenDesc(gif, layout.width, layout.height, 8, layout.background, global.get()),
            "screen");
        for (const GifFrameLayout& frame : layout.frames)
            putFrame(gif, frame, layout.gif89);
    } catch (...) {
        // Closing frees the encoder; its status is ignored so that the first exception is the one
        // the caller sees.
        EGifCloseFile(gif, &error);
        throw;
    }
    check(EGifCloseFile(gif, &error), "close");
    return bytes;
}

void writeGifFile(const QString& path, const GifLayout& layout)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(writeGif(layout)) < 0)
        throw std::runtime_error("cannot write a GIF file");
}
