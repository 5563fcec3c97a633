#pragma once
// Device-independent pixel buffers that stand in for the bitmap and palette handles of the
// codec library's surface and of the picture layer. Plain C++: the codec library and its fuzz
// harnesses link this without Qt.
//
// Layout: a 24-bit bitmap keeps one 32-bit word per pixel (0xffRRGGBB), so the painting layer can
// wrap the buffer without converting it; a 1-, 4- or 8-bit bitmap keeps one byte per pixel holding
// an index into its colour table of at most 2, 16 or 256 entries.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace image {

using Rgb = std::uint32_t;  // 0xAARRGGBB, alpha ignored by pixel buffers

constexpr Rgb rgb(unsigned r, unsigned g, unsigned b)
{
    return 0xff000000u | ((r & 0xffu) << 16) | ((g & 0xffu) << 8) | (b & 0xffu);
}
constexpr unsigned red(Rgb c) { return (c >> 16) & 0xffu; }
constexpr unsigned green(Rgb c) { return (c >> 8) & 0xffu; }
constexpr unsigned blue(Rgb c) { return c & 0xffu; }

// The largest picture any reader or writer accepts: 400 megapixels (an A0 scan at 600 dpi is
// about 19,900 x 28,100 = 560 megapixels at full size; real photos stay far below).
constexpr std::int64_t MaxPixels = 400'000'000;

// A logical palette: the colour table a bitmap handle travels with.
class Palette {
public:
    explicit Palette(std::vector<Rgb> entries) : entries_(std::move(entries)) {}
    const std::vector<Rgb>& entries() const { return entries_; }

private:
    std::vector<Rgb> entries_;
};
using SharedPalette = std::shared_ptr<Palette>;

class Bitmap {
public:
    // Throws std::invalid_argument for a depth other than 1, 4, 8 or 24, a side below 1, or more
    // than MaxPixels pixels; std::bad_alloc when the memory cannot be had.
    Bitmap(int width, int height, int bitsPerPixel);

    int width() const { return width_; }
    int height() const { return height_; }
    int bitsPerPixel() const { return bits_; }
    bool indexed() const { return bits_ <= 8; }
    std::size_t bytesPerLine() const { return stride_; }

    std::uint8_t* scanLine(int y) { return data_.get() + static_cast<std::size_t>(y) * stride_; }
    const std::uint8_t* scanLine(int y) const
    {
        return data_.get() + static_cast<std::size_t>(y) * stride_;
    }
    // Only for 24-bit bitmaps.
    Rgb* rgbLine(int y) { return reinterpret_cast<Rgb*>(scanLine(y)); }
    const Rgb* rgbLine(int y) const { return reinterpret_cast<const Rgb*>(scanLine(y)); }
    std::uint8_t* bits() { return data_.get(); }
    const std::uint8_t* bits() const { return data_.get(); }

    // The colour table of an indexed bitmap (empty for 24 bits); at most 1 << bitsPerPixel entries.
    std::vector<Rgb>& colorTable() { return table_; }
    const std::vector<Rgb>& colorTable() const { return table_; }
    void setColorTable(std::vector<Rgb> table);

    // The colour shown at (x, y); an index beyond the table shows black.
    Rgb pixel(int x, int y) const;
    void fill(Rgb color);                // 24 bits only
    void fillIndex(std::uint8_t index);  // indexed only

    std::shared_ptr<Bitmap> clone() const;

private:
    int width_;
    int height_;
    int bits_;
    std::size_t stride_;
    struct FreeBits {
        void operator()(std::uint8_t* bits) const { std::free(bits); }
    };
    std::unique_ptr<std::uint8_t[], FreeBits> data_;
    std::vector<Rgb> table_;
};
using SharedBitmap = std::shared_ptr<Bitmap>;

// Colour planes x bits per pixel of a handle; 0 for no handle.
int bitmapDepth(const SharedBitmap& bitmap);

// A grey ramp of 1 << bits entries, the table of grayscale pictures.
std::vector<Rgb> grayTable(int bits);

}  // namespace image
