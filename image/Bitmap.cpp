/*
 * Keeps a picture in one zeroed block of rows: a byte per pixel for the indexed depths 1, 4 and 8,
 * four bytes per pixel for depth 24. Indexed bitmaps also carry a colour table, through which
 * pixel() turns an index into a colour. Methods that suit only one of the two kinds throw when
 * called on the other.
 */
#include "image/Bitmap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

namespace image {

namespace {

bool validDepth(int bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 24; }

// Rounds a row up to a multiple of four bytes: width 5 takes 8 bytes when indexed and 20 at 24
// bits.
std::size_t strideFor(int width, int bits)
{
    const std::size_t bytes = static_cast<std::size_t>(width) * (bits == 24 ? 4u : 1u);
    return (bytes + 3u) & ~std::size_t{3};
}

}  // namespace

Bitmap::Bitmap(int width, int height, int bitsPerPixel)
    : width_(width),
      height_(height),
      bits_(bitsPerPixel),
      stride_(0)
{
    if (!validDepth(bitsPerPixel))
        throw std::invalid_argument("unsupported bit depth");
    if (width < 1 || height < 1)
        throw std::invalid_argument("empty bitmap");
    // Multiplied in 64 bits, as 100000 x 100000 would overflow an int before the comparison.
    if (static_cast<std::int64_t>(width) * height > MaxPixels)
        throw std::invalid_argument("bitmap too large");
    stride_ = strideFor(width, bitsPerPixel);
    const std::size_t size = stride_ * static_cast<std::size_t>(height);
    // calloc, not new + memset: large blocks come straight from the system already zeroed, so a
    // decoder that fills every row touches the memory once instead of twice.
    data_.reset(static_cast<std::uint8_t*>(std::calloc(size, 1)));
    if (!data_)
        throw std::bad_alloc();
    // An indexed bitmap has a full table from the start, so its indexes mean grays until
    // setColorTable is called.
    if (indexed())
        table_ = grayTable(bitsPerPixel);
}

void Bitmap::setColorTable(std::vector<Rgb> table)
{
    if (!indexed())
        throw std::logic_error("a 24-bit bitmap has no colour table");
    // Cuts a table to what the depth can address, 16 entries at 4 bits. A shorter one is kept as
    // it is.
    if (table.size() > (std::size_t{1} << bits_))
        table.resize(std::size_t{1} << bits_);
    table_ = std::move(table);
}

Rgb Bitmap::pixel(int x, int y) const
{
    if (!indexed())
        return rgbLine(y)[x] | 0xff000000u;
    const std::uint8_t index = scanLine(y)[x];
    // The table may be shorter than the depth allows; an index past its end reads as black.
    return index < table_.size() ? (table_[index] | 0xff000000u) : rgb(0, 0, 0);
}

void Bitmap::fill(Rgb color)
{
    if (indexed())
        throw std::logic_error("fill needs a 24-bit bitmap");
    // Sets the top byte to 0xff whatever the caller passed, and leaves any bytes after the last
    // pixel of a row alone.
    for (int y = 0; y < height_; ++y)
        std::fill_n(rgbLine(y), width_, color | 0xff000000u);
}

void Bitmap::fillIndex(std::uint8_t index)
{
    if (!indexed())
        throw std::logic_error("fillIndex needs an indexed bitmap");
    // One byte is one pixel at each indexed depth, so a single memset covers all rows, padding
    // included.
    std::memset(data_.get(), index, stride_ * static_cast<std::size_t>(height_));
}

std::shared_ptr<Bitmap> Bitmap::clone() const
{
    // The constructor gives the copy the same stride, so the block can be copied whole; its gray
    // table is then replaced.
    auto copy = std::make_shared<Bitmap>(width_, height_, bits_);
    std::memcpy(copy->data_.get(), data_.get(), stride_ * static_cast<std::size_t>(height_));
    copy->table_ = table_;
    return copy;
}

// A null handle counts as depth 0, which no real bitmap has.
int bitmapDepth(const SharedBitmap& bitmap) { return bitmap ? bitmap->bitsPerPixel() : 0; }

std::vector<Rgb> grayTable(int bits)
{
    const int count = 1 << bits;
    std::vector<Rgb> table(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        // Spreads the levels evenly from 0 to 255: 0 and 255 at 1 bit, steps of 17 at 4 bits. bits
        // must be at least 1, or the divisor would be zero.
        const unsigned level = static_cast<unsigned>(i * 255 / (count - 1));
        table[static_cast<std::size_t>(i)] = rgb(level, level, level);
    }
    return table;
}

}  // namespace image
