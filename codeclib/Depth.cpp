// Bringing a picture to another bit depth: expansion to 24 bits, an exact colour table when the
// picture's colours fit, libimagequant when they do not, and black and white for 1 bit.
#include "codeclib/Depth.h"

#include <libimagequant.h>

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

#include "codeclib/Format.h"

namespace codeclib {

namespace {

// The size check comes before the allocation, so a refused size costs no memory.
gdi::HBITMAP newBitmap(int width, int height, int bits)
{
    checkSize(width, height);
    return std::make_shared<gdi::Bitmap>(width, height, bits);
}

gdi::HBITMAP toRgb(const gdi::Bitmap& source)
{
    gdi::HBITMAP result = newBitmap(source.width(), source.height(), 24);
    for (int y = 0; y < source.height(); ++y) {
        gdi::Rgb* line = result->rgbLine(y);
        for (int x = 0; x < source.width(); ++x)
            line[x] = source.pixel(x, y);
    }
    return result;
}

// The picture's colours when there are at most `limit` of them.
bool collectColours(const gdi::Bitmap& source, std::size_t limit,
                    std::unordered_map<gdi::Rgb, std::uint8_t>& colours)
{
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            const gdi::Rgb c = source.pixel(x, y);
            if (colours.contains(c))
                continue;
            // Tested only when a new colour turns up, so exactly limit colours still fit: with a
            // limit of 16, the 17th distinct colour ends the search. The map is then left partly
            // filled.
            if (colours.size() == limit)
                return false;
            // The index is the count before insertion, so colours are numbered from 0 in order of
            // appearance. A limit above 256 would overflow the byte.
            colours.emplace(c, static_cast<std::uint8_t>(colours.size()));
        }
    }
    return true;
}

// The map must hold every colour of the source, as collectColours leaves it after returning true;
// a missing one makes at throw. Its indices run from 0 without gaps, so each table slot is filled.
gdi::HBITMAP exactIndexed(const gdi::Bitmap& source, int bits,
                          const std::unordered_map<gdi::Rgb, std::uint8_t>& colours)
{
    gdi::HBITMAP result = newBitmap(source.width(), source.height(), bits);
    std::vector<gdi::Rgb> table(colours.size());
    for (const auto& [colour, index] : colours)
        table[index] = colour;
    result->setColorTable(std::move(table));
    for (int y = 0; y < source.height(); ++y) {
        std::uint8_t* line = result->scanLine(y);
        for (int x = 0; x < source.width(); ++x)
            line[x] = colours.at(source.pixel(x, y));
    }
    return result;
}

// These deleters let unique_ptr release the library's handles on each way out of quantise, errors
// included.
struct AttrDeleter {
    void operator()(liq_attr* p) const { liq_attr_destroy(p); }
};
struct ImageDeleter {
    void operator()(liq_image* p) const { liq_image_destroy(p); }
};
struct ResultDeleter {
    void operator()(liq_result* p) const { liq_result_destroy(p); }
};

// Called back by libimagequant for each row it needs; user is the bitmap passed to
// liq_image_create_custom. It reads colour rows, so that bitmap must be 24-bit. Alpha is set to
// 255, fully opaque.
void rgbaRow(liq_color out[], int row, int width, void* user)
{
    const gdi::Rgb* line = static_cast<const gdi::Bitmap*>(user)->rgbLine(row);
    for (int x = 0; x < width; ++x)
        out[x] = {static_cast<unsigned char>(gdi::red(line[x])),
                  static_cast<unsigned char>(gdi::green(line[x])),
                  static_cast<unsigned char>(gdi::blue(line[x])), 255};
}

void check(liq_error error)
{
    if (error == LIQ_OK)
        return;
    fail(error == LIQ_OUT_OF_MEMORY ? ErrNoMemory : ErrQuantise);
}

// libimagequant's speed 1-10 trades table quality for time; its default (4) takes seconds on a
// photo of tens of megapixels, so large pictures get a faster setting.
int speedFor(const gdi::Bitmap& rgb)
{
    // Widened before multiplying, so large sides can't overflow int. 6000 x 4000 gives 24,000,000
    // and speed 10; exactly 1,000,000 pixels still get 4.
    const std::int64_t pixels = std::int64_t{rgb.width()} * rgb.height();
    return pixels > 4'000'000 ? 10 : pixels > 1'000'000 ? 8 : 4;
}

gdi::HBITMAP quantise(const gdi::Bitmap& rgb, int bits, bool dither)
{
    std::unique_ptr<liq_attr, AttrDeleter> attr(liq_attr_create());
    if (!attr)
        fail(ErrNoMemory);
    // 16 colours for 4 bits, 256 for 8.
    check(liq_set_max_colors(attr.get(), 1 << bits));
    check(liq_set_speed(attr.get(), speedFor(rgb)));
    // liq reads the rows through the callback only; it never writes them.
    std::unique_ptr<liq_image, ImageDeleter> image(liq_image_create_custom(
        attr.get(), rgbaRow, const_cast<gdi::Bitmap*>(&rgb), rgb.width(), rgb.height(), 0));
    if (!image)
        fail(ErrNoMemory);
    liq_result* raw = nullptr;
    check(liq_image_quantize(image.get(), attr.get(), &raw));
    std::unique_ptr<liq_result, ResultDeleter> result(raw);
    check(liq_set_dithering_level(result.get(), dither ? 1.0f : 0.0f));

    gdi::HBITMAP out = newBitmap(rgb.width(), rgb.height(), bits);
    // The remapping writes one index byte per pixel, also for 4 bits, straight into the scan lines
    // of out.
    std::vector<unsigned char*> rows(static_cast<std::size_t>(rgb.height()));
    for (int y = 0; y < rgb.height(); ++y)
        rows[static_cast<std::size_t>(y)] = out->scanLine(y);
    check(liq_write_remapped_image_rows(result.get(), image.get(), rows.data()));
    // Fetched after remapping, which may still refine the palette. It belongs to result, so its
    // entries are copied out; there may be fewer than the maximum asked for.
    const liq_palette* palette = liq_get_palette(result.get());
    std::vector<gdi::Rgb> table;
    for (unsigned i = 0; i < palette->count; ++i)
        table.push_back(gdi::rgb(palette->entries[i].r, palette->entries[i].g,
                                 palette->entries[i].b));
    out->setColorTable(std::move(table));
    return out;
}

// Black and white: a threshold at mid-grey, or Floyd-Steinberg error diffusion when dithering.
gdi::HBITMAP blackAndWhite(const gdi::Bitmap& source, bool dither)
{
    gdi::HBITMAP out = newBitmap(source.width(), source.height(), 1);
    out->setColorTable({gdi::rgb(0, 0, 0), gdi::rgb(255, 255, 255)});
    const std::size_t width = static_cast<std::size_t>(source.width());
    // Slot x + 1 belongs to pixel x. The spare slot at each end takes the error spread past the
    // left and right edges, so the loop needs no edge tests.
    std::vector<int> error(width + 2, 0);
    std::vector<int> nextError(width + 2, 0);
    for (int y = 0; y < source.height(); ++y) {
        std::uint8_t* line = out->scanLine(y);
        // After the swap this buffer still holds the errors of the row just finished.
        std::fill(nextError.begin(), nextError.end(), 0);
        for (std::size_t x = 0; x < width; ++x) {
            const int grey = static_cast<int>(luminance(source.pixel(static_cast<int>(x), y))) +
                             (dither ? error[x + 1] / 16 : 0);
            const bool white = grey >= 128;
            line[x] = white ? 1 : 0;
            if (!dither)
                continue;
            // Errors are stored in sixteenths and divided when read; the weights 7, 3, 5 and 1 add
            // up to 16. Grey 100 turns black with e = 100: the right neighbour gets 700 / 16 = 43,
            // so if it is also 100 it reaches 143 and turns white.
            const int e = grey - (white ? 255 : 0);
            error[x + 2] += e * 7;
            nextError[x] += e * 3;
            nextError[x + 1] += e * 5;
            nextError[x + 2] += e;
        }
        std::swap(error, nextError);
    }
    return out;
}

bool validDepth(int bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 24; }

}  // namespace

gdi::HPALETTE paletteOf(const gdi::Bitmap& bitmap)
{
    if (!bitmap.indexed())
        return nullptr;
    return std::make_shared<gdi::Palette>(bitmap.colorTable());
}

// An empty table counts as grey.
bool isGrayTable(const std::vector<gdi::Rgb>& table)
{
    return std::all_of(table.begin(), table.end(), [](gdi::Rgb c) {
        return gdi::red(c) == gdi::green(c) && gdi::green(c) == gdi::blue(c);
    });
}

// The order of the tests decides the result. When no conversion is needed the caller gets the same
// shared bitmap back, not a copy, so changing the result in place would change the source too.
gdi::HBITMAP convertDepth(const gdi::HBITMAP& bitmap, int bitsPerPixel, bool dither,
                          bool keepSmaller)
{
    if (!bitmap)
        fail(ErrNoBitmap);
    if (!validDepth(bitsPerPixel))
        fail(ErrBadDepth);
    const int own = bitmap->bitsPerPixel();
    if (own == bitsPerPixel)
        return bitmap;
    if (bitsPerPixel == 24)
        return toRgb(*bitmap);
    // Placed after the 24-bit case, so a request for 24 bits expands even with keepSmaller. A
    // 4-bit picture asked for 8 stays as it is.
    if (keepSmaller && own < bitsPerPixel)
        return bitmap;
    // Decided before colours are counted: even a picture of just two colours, say red and yellow,
    // becomes black and white.
    if (bitsPerPixel == 1)
        return blackAndWhite(*bitmap, dither);
    // Colours are counted from the pixels, not the table: an 8-bit picture using 12 colours
    // converts to 4 bits without loss.
    std::unordered_map<gdi::Rgb, std::uint8_t> colours;
    if (collectColours(*bitmap, std::size_t{1} << bitsPerPixel, colours))
        return exactIndexed(*bitmap, bitsPerPixel, colours);
    // rgbaRow needs colour rows, so an indexed picture is expanded first. The temporary bitmap
    // lives until quantise has returned.
    return bitmap->indexed() ? quantise(*toRgb(*bitmap), bitsPerPixel, dither)
                             : quantise(*bitmap, bitsPerPixel, dither);
}

}  // namespace codeclib
