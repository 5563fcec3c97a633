// Bringing a picture to another bit depth: expansion to 24 bits, an exact colour table when the
// picture's colours fit, libimagequant when they do not, and black and white for 1 bit.
#include "codeclib/DepthConversion.h"

#include <libimagequant.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "codeclib/FormatCodec.h"

namespace codeclib {

namespace {

// The size check comes before the allocation, so dimensions it refuses never reach the Bitmap
// constructor.
image::SharedBitmap newBitmap(int width, int height, int bits)
{
    checkSize(width, height);
    return std::make_shared<image::Bitmap>(width, height, bits);
}

// Reads a picture's lines as opaque colours; indexed pictures go through a 256-entry lookup in
// which an index beyond the table shows black, as image::Bitmap::pixel does.
class LineReader {
public:
    // Keeps a reference to the bitmap, which must therefore outlive the reader.
    explicit LineReader(const image::Bitmap& bitmap)
        : bitmap_(bitmap),
          line_(static_cast<std::size_t>(bitmap.width()))
    {
        lookup_.fill(image::rgb(0, 0, 0));
        const auto& table = bitmap.colorTable();
        // Entries past the 256th are ignored. The top byte is forced to 0xff here and in line(),
        // so two colours that differ only in that byte count as the same key in a ColourIndex.
        for (std::size_t i = 0; i < table.size() && i < lookup_.size(); ++i)
            lookup_[i] = table[i] | 0xff000000u;
    }
    // The returned pointer refers to one buffer that the next call overwrites, so a caller has to
    // finish with a line before asking for another.
    const image::Rgb* line(int y)
    {
        if (bitmap_.indexed()) {
            const std::uint8_t* indexes = bitmap_.scanLine(y);
            for (std::size_t x = 0; x < line_.size(); ++x)
                line_[x] = lookup_[indexes[x]];
        } else {
            const image::Rgb* colours = bitmap_.rgbLine(y);
            for (std::size_t x = 0; x < line_.size(); ++x)
                line_[x] = colours[x] | 0xff000000u;
        }
        return line_.data();
    }
    image::Rgb colourOf(std::uint8_t index) const { return lookup_[index]; }

private:
    const image::Bitmap& bitmap_;
    std::array<image::Rgb, 256> lookup_{};
    std::vector<image::Rgb> line_;
};

image::SharedBitmap toRgb(const image::Bitmap& source)
{
    image::SharedBitmap result = newBitmap(source.width(), source.height(), 24);
    LineReader reader(source);
    const std::size_t bytes = sizeof(image::Rgb) * static_cast<std::size_t>(source.width());
    for (int y = 0; y < source.height(); ++y)
        std::memcpy(result->rgbLine(y), reader.line(y), bytes);
    return result;
}

using ColourIndex = std::unordered_map<image::Rgb, std::uint8_t>;

// Gives a new colour the next free index, which is the map's size before insertion: the first gets
// 0, the second 1. A known colour succeeds even when the map is full. The limit may not exceed
// 256, or the index would no longer fit its byte.
bool addColour(ColourIndex& colours, image::Rgb c, std::size_t limit)
{
    if (colours.contains(c))
        return true;
    if (colours.size() == limit)
        return false;
    colours.emplace(c, static_cast<std::uint8_t>(colours.size()));
    return true;
}

// Which of the 256 indexes an indexed picture uses.
std::array<bool, 256> usedIndexes(const image::Bitmap& source)
{
    std::array<bool, 256> used{};
    for (int y = 0; y < source.height(); ++y) {
        const std::uint8_t* line = source.scanLine(y);
        for (int x = 0; x < source.width(); ++x)
            used[line[x]] = true;
    }
    return used;
}

// The picture's colours, each with its index in a new table, when there are at most `limit`.
bool collectColours(const image::Bitmap& source, std::size_t limit, ColourIndex& colours)
{
    // Only indexes that occur in the pixels count, and equal table entries merge. An 8-bit picture
    // with 200 table entries whose pixels show 12 different colours therefore fits a limit of 16.
    if (source.indexed()) {
        const LineReader reader(source);
        const std::array<bool, 256> used = usedIndexes(source);
        for (unsigned i = 0; i < used.size(); ++i)
            if (used[i] &&
                !addColour(colours, reader.colourOf(static_cast<std::uint8_t>(i)), limit))
                return false;
        return true;
    }
    LineReader reader(source);
    for (int y = 0; y < source.height(); ++y) {
        const image::Rgb* line = reader.line(y);
        // A pixel equal to its left neighbour is already in the map, so runs of one colour cost no
        // hash lookup.
        for (int x = 0; x < source.width(); ++x)
            if ((x == 0 || line[x] != line[x - 1]) && !addColour(colours, line[x], limit))
                return false;
    }
    return true;
}

// Expects the map that collectColours filled from this same source; a colour missing from it would
// make at() throw.
image::SharedBitmap exactIndexed(const image::Bitmap& source, int bits, const ColourIndex& colours)
{
    image::SharedBitmap result = newBitmap(source.width(), source.height(), bits);
    // The indexes run from 0 to size - 1 without gaps, so the loop fills every slot of the table.
    std::vector<image::Rgb> table(colours.size());
    for (const auto& [colour, index] : colours)
        table[index] = colour;
    result->setColorTable(std::move(table));
    LineReader reader(source);
    // Old index to new index, worked out once per used index instead of once per pixel. Old
    // indexes that show the same colour share one new index.
    std::array<std::uint8_t, 256> remap{};
    if (source.indexed()) {
        const std::array<bool, 256> used = usedIndexes(source);
        for (unsigned i = 0; i < used.size(); ++i)
            if (used[i])
                remap[i] = colours.at(reader.colourOf(static_cast<std::uint8_t>(i)));
    }
    for (int y = 0; y < source.height(); ++y) {
        std::uint8_t* out = result->scanLine(y);
        if (source.indexed()) {
            const std::uint8_t* in = source.scanLine(y);
            for (int x = 0; x < source.width(); ++x)
                out[x] = remap[in[x]];
            continue;
        }
        const image::Rgb* line = reader.line(y);
        for (int x = 0; x < source.width(); ++x)
            out[x] = x > 0 && line[x] == line[x - 1] ? out[x - 1] : colours.at(line[x]);
    }
    return result;
}

struct AttrDeleter {
    void operator()(liq_attr* p) const { liq_attr_destroy(p); }
};
struct ImageDeleter {
    void operator()(liq_image* p) const { liq_image_destroy(p); }
};
struct ResultDeleter {
    void operator()(liq_result* p) const { liq_result_destroy(p); }
};

// Called by libimagequant for one row at a time, with the bitmap as `user`, which avoids holding a
// second RGBA copy of the whole picture. It reads through rgbLine, so the bitmap must be a 24-bit
// one.
void rgbaRow(liq_color out[], int row, int width, void* user)
{
    const image::Rgb* line = static_cast<const image::Bitmap*>(user)->rgbLine(row);
    for (int x = 0; x < width; ++x)
        out[x] = {static_cast<unsigned char>(image::red(line[x])),
                  static_cast<unsigned char>(image::green(line[x])),
                  static_cast<unsigned char>(image::blue(line[x])), 255};
}

// Turns a libimagequant error into this library's failure; running out of memory keeps its own
// code.
void check(liq_error error)
{
    if (error == LIQ_OK)
        return;
    fail(error == LIQ_OUT_OF_MEMORY ? ErrorCode::NoMemory : ErrorCode::Quantise);
}

// libimagequant's speed 1-10 trades table quality for time; its default (4) takes seconds on a
// photo of tens of megapixels, so large pictures get a faster setting.
int speedFor(const image::Bitmap& rgb)
{
    // Widened before multiplying so that the product cannot overflow an int. For example, 4000 x
    // 3000 gives 12,000,000 and speed 10, while exactly 1,000,000 pixels still gets 4.
    const std::int64_t pixels = std::int64_t{rgb.width()} * rgb.height();
    return pixels > 4'000'000 ? 10 : pixels > 1'000'000 ? 8 : 4;
}

image::SharedBitmap quantise(const image::Bitmap& rgb, int bits, bool dither)
{
    std::unique_ptr<liq_attr, AttrDeleter> attr(liq_attr_create());
    if (!attr)
        fail(ErrorCode::NoMemory);
    check(liq_set_max_colors(attr.get(), 1 << bits));
    check(liq_set_speed(attr.get(), speedFor(rgb)));
    // liq reads the rows through the callback only; it never writes them.
    std::unique_ptr<liq_image, ImageDeleter> image(liq_image_create_custom(
        attr.get(), rgbaRow, const_cast<image::Bitmap*>(&rgb), rgb.width(), rgb.height(), 0));
    if (!image)
        fail(ErrorCode::NoMemory);
    // Ownership passes to the smart pointer only after the call has succeeded; the result is then
    // released before the image and the attributes it was made from.
    liq_result* raw = nullptr;
    check(liq_image_quantize(image.get(), attr.get(), &raw));
    std::unique_ptr<liq_result, ResultDeleter> result(raw);
    // Has to be set before the rows are written, because the remapping below is what applies the
    // dithering.
    check(liq_set_dithering_level(result.get(), dither ? 1.0f : 0.0f));

    image::SharedBitmap out = newBitmap(rgb.width(), rgb.height(), bits);
    // One pointer per line lets libimagequant write its one-byte indexes straight into the bitmap,
    // whatever the spacing between lines.
    std::vector<unsigned char*> rows(static_cast<std::size_t>(rgb.height()));
    for (int y = 0; y < rgb.height(); ++y)
        rows[static_cast<std::size_t>(y)] = out->scanLine(y);
    check(liq_write_remapped_image_rows(result.get(), image.get(), rows.data()));
    // Read after remapping, which may still adjust the palette. The result owns it, so the entries
    // are copied out.
    const liq_palette* palette = liq_get_palette(result.get());
    std::vector<image::Rgb> table;
    for (unsigned i = 0; i < palette->count; ++i)
        table.push_back(
            image::rgb(palette->entries[i].r, palette->entries[i].g, palette->entries[i].b));
    out->setColorTable(std::move(table));
    return out;
}

// Black and white: a threshold at mid-grey, or Floyd-Steinberg error diffusion when dithering.
image::SharedBitmap blackAndWhite(const image::Bitmap& source, bool dither)
{
    image::SharedBitmap out = newBitmap(source.width(), source.height(), 1);
    out->setColorTable({image::rgb(0, 0, 0), image::rgb(255, 255, 255)});
    const std::size_t width = static_cast<std::size_t>(source.width());
    // Errors are kept in sixteenths. Pixel x uses slot x + 1, and the spare slot at each end takes
    // what spills over the edges, so the loop needs no bounds tests.
    std::vector<int> error(width + 2, 0);
    std::vector<int> nextError(width + 2, 0);
    LineReader reader(source);
    for (int y = 0; y < source.height(); ++y) {
        std::uint8_t* line = out->scanLine(y);
        const image::Rgb* colours = reader.line(y);
        // After the swap this buffer still holds the errors of a line already finished.
        std::fill(nextError.begin(), nextError.end(), 0);
        for (std::size_t x = 0; x < width; ++x) {
            const int grey =
                static_cast<int>(luminance(colours[x])) + (dither ? error[x + 1] / 16 : 0);
            const bool white = grey >= 128;
            line[x] = white ? 1 : 0;
            if (!dither)
                continue;
            // The shares 7, 3, 5 and 1 add up to 16, so the whole error is passed on. With a grey
            // of 100 and no error yet, the pixel turns black and e is 100; the right neighbour
            // receives 700 / 16 = 43, so a grey of 100 there becomes 143 and turns white.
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

// An empty table counts as grey.
bool isGrayTable(const std::vector<image::Rgb>& table)
{
    return std::all_of(table.begin(), table.end(), [](image::Rgb c) {
        return image::red(c) == image::green(c) && image::green(c) == image::blue(c);
    });
}

image::SharedBitmap convertDepth(const image::Bitmap& bitmap, int bitsPerPixel, bool dither,
                                 bool keepSmaller)
{
    if (!validDepth(bitsPerPixel))
        fail(ErrorCode::BadDepth);
    const int own = bitmap.bitsPerPixel();
    // With `keepSmaller`, a 4-bit picture asked for 8 bits is left alone; without it, the picture
    // goes through the exact path below.
    if (own == bitsPerPixel || (keepSmaller && own < bitsPerPixel && bitsPerPixel != 24))
        return nullptr;
    if (bitsPerPixel == 24)
        return toRgb(bitmap);
    // Comes before the colour count, so a picture of just red and blue becomes black and white too
    // instead of keeping its two colours.
    if (bitsPerPixel == 1)
        return blackAndWhite(bitmap, dither);
    ColourIndex colours;
    // The limit is 16 or 256 here. On failure the map is only partly filled and is not used again.
    if (collectColours(bitmap, std::size_t{1} << bitsPerPixel, colours))
        return exactIndexed(bitmap, bitsPerPixel, colours);
    // quantise needs 24-bit rows, so an indexed picture is expanded first; the temporary lives
    // until quantise has returned.
    return bitmap.indexed() ? quantise(*toRgb(bitmap), bitsPerPixel, dither)
                            : quantise(bitmap, bitsPerPixel, dither);
}

}  // namespace codeclib
