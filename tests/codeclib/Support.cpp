/*
 * Supplies test pictures, comparisons, file builders and short routes into the codecs. The
 * pictures are computed from the coordinates alone, so a test gets the same input on every run.
 * Both JPEG builders go through writeLibjpeg, which drives libjpeg directly and not through a
 * Codec. On the way out, encoded() calls encodeAs(), which looks up the codec by name; on the way
 * in, readFile() calls readAny(), which calls decode().
 */
#include "tests/codeclib/Support.h"

#include <algorithm>
#include <cmath>
#include <cstdio>  // before jpeglib.h, which needs FILE
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>

#include <jpeglib.h>
#include <zlib.h>

namespace codeclib {

// It has to be in the namespace of ErrorCode for GoogleTest to find it. A code without a text
// still prints its number, as streaming a null pointer must be avoided.
void PrintTo(ErrorCode code, std::ostream* out)
{
    const char* text = errorText(static_cast<int>(code));
    *out << static_cast<int>(code) << " (" << (text ? text : "no text") << ")";
}

}  // namespace codeclib

namespace codeclibtest {

// Red rises from left to right, green from top to bottom, and blue is a diagonal wave between 28
// and 228, which stays inside a byte. max(1, ...) avoids a division by zero for a side of one
// pixel.
image::SharedBitmap gradient(int width, int height)
{
    auto bitmap = std::make_shared<image::Bitmap>(width, height, 24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap->rgbLine(y)[x] =
                image::rgb(x * 255 / std::max(1, width - 1), y * 255 / std::max(1, height - 1),
                           static_cast<unsigned>(128 + 100 * std::sin((x + y) / 6.0)));
    return bitmap;
}

image::SharedBitmap greyRamp(int width, int height)
{
    auto bitmap = std::make_shared<image::Bitmap>(width, height, 8);
    bitmap->setColorTable(image::grayTable(8));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap->scanLine(y)[x] = static_cast<std::uint8_t>(x * 255 / std::max(1, width - 1));
    return bitmap;
}

// Each pixel takes a whole byte of the scan line, also at 1 and 4 bits. colours must be at least
// 1, because the indexes are taken modulo it. Since 37 is odd, i * 37 % 256 doesn't repeat within
// 256 entries, so no two of them share a colour and a wrong index shows up as a wrong pixel.
image::SharedBitmap indexedPattern(int width, int height, int bits, int colours)
{
    auto bitmap = std::make_shared<image::Bitmap>(width, height, bits);
    std::vector<image::Rgb> table;
    for (int i = 0; i < colours; ++i)
        table.push_back(image::rgb(i * 37 % 256, 255 - i * 11 % 256, i * 97 % 256));
    bitmap->setColorTable(table);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap->scanLine(y)[x] = static_cast<std::uint8_t>((x * 3 + y * 7) % colours);
    return bitmap;
}

// Compares the colours that pixel() gives, not depths or tables, so an 8-bit picture can equal its
// 24-bit copy.
bool samePixels(const image::Bitmap& a, const image::Bitmap& b)
{
    if (a.width() != b.width() || a.height() != b.height())
        return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return false;
    return true;
}

// Expects b to be at least as large as a, since the loops follow a's size. The mean runs over
// three channels per pixel: a difference of 1 everywhere gives an error of 1 and about 48.1 dB.
// Equal pictures would divide by zero, so they get 99.
double psnr(const image::Bitmap& a, const image::Bitmap& b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const image::Rgb p = a.pixel(x, y);
            const image::Rgb q = b.pixel(x, y);
            for (const auto channel : {image::red, image::green, image::blue}) {
                const double d = double(channel(p)) - double(channel(q));
                sum += d * d;
            }
        }
    }
    const double mse = sum / (3.0 * a.width() * a.height());
    return mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
}

int maxDifference(const image::Bitmap& a, const image::Bitmap& b)
{
    int worst = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const image::Rgb p = a.pixel(x, y);
            const image::Rgb q = b.pixel(x, y);
            for (const auto channel : {image::red, image::green, image::blue})
                worst = std::max(worst, std::abs(int(channel(p)) - int(channel(q))));
        }
    }
    return worst;
}

namespace {

// libjpeg writes the file; fillRow(y, samples) gives row y's samples.
Bytes writeLibjpeg(int width, int height, const LibjpegLayout& layout,
                   const std::function<void(int, JSAMPLE*)>& fillRow)
{
    jpeg_compress_struct c{};
    jpeg_error_mgr errors{};
    // The error handler must be in place before jpeg_create_compress, which already reports
    // problems through it.
    c.err = jpeg_std_error(&errors);
    jpeg_create_compress(&c);
    unsigned char* data = nullptr;
    unsigned long size = 0;
    // With a null pointer and size 0, libjpeg allocates the buffer itself and enlarges it as
    // needed. It remains the caller's to free, and data and size are final only after
    // jpeg_finish_compress.
    jpeg_mem_dest(&c, &data, &size);
    c.image_width = static_cast<JDIMENSION>(width);
    c.image_height = static_cast<JDIMENSION>(height);
    c.input_components = layout.components;
    c.in_color_space = layout.components == 1   ? JCS_GRAYSCALE
                       : layout.components == 3 ? JCS_RGB
                                                : JCS_CMYK;
    // This reads in_color_space to choose the file's colour space and resets the other parameters,
    // so the input format has to be set before it and the quality, sampling and restarts after it.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, layout.quality, TRUE);
    c.optimize_coding = TRUE;
    c.comp_info[0].h_samp_factor = layout.lumaH;
    c.comp_info[0].v_samp_factor = layout.lumaV;
    // Sampling is relative to the largest factor: 2 x 2 for the first component and 1 x 1 for the
    // rest is 4:2:0.
    for (int i = 1; i < c.num_components; ++i)
        c.comp_info[i].h_samp_factor = c.comp_info[i].v_samp_factor = 1;
    // The interval counts MCUs. If restart_in_rows is above 0, libjpeg works out the interval from
    // it at the start and this value is replaced: 3 rows of 76 MCUs make 228.
    c.restart_interval = static_cast<unsigned>(layout.restartInterval);
    c.restart_in_rows = layout.restartRows;
    if (layout.progressive)
        jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    std::vector<JSAMPLE> samples(static_cast<std::size_t>(width) * layout.components);
    JSAMPROW rows[] = {samples.data()};
    // jpeg_write_scanlines advances next_scanline, which is what ends the loop.
    while (c.next_scanline < c.image_height) {
        fillRow(static_cast<int>(c.next_scanline), samples.data());
        jpeg_write_scanlines(&c, rows, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    const Bytes bytes(data, data + size);
    std::free(data);
    return bytes;
}

}  // namespace

Bytes libjpegFile(int width, int height, const Bytes& row, int components, int quality,
                  bool progressive)
{
    LibjpegLayout layout;
    layout.components = components;
    layout.quality = quality;
    layout.progressive = progressive;
    // libjpeg's own defaults: 4:2:0 for colour, 1 x 1 for grey and CMYK.
    if (components != 3)
        layout.lumaH = layout.lumaV = 1;
    // The same row is repeated down the picture. It must hold no more than width x components
    // samples, the room that writeLibjpeg provides.
    return writeLibjpeg(width, height, layout,
                        [&](int, JSAMPLE* samples) { std::copy(row.begin(), row.end(), samples); });
}

Bytes libjpegPicture(int width, int height, const LibjpegLayout& layout)
{
    return writeLibjpeg(width, height, layout, [&](int y, JSAMPLE* samples) {
        for (int x = 0; x < width; ++x)
            for (int channel = 0; channel < layout.components; ++channel) {
                // Noise that depends only on the position. Each channel takes its own 5 bits of
                // the hash, so 0 to 31. At x 0, y 1, channel 0 the ramp is 10, the stripe 96 and
                // the noise 31, which makes 137; larger sums wrap at 256 and give sharp edges.
                const unsigned hash = (unsigned(x) * 73856093u) ^ (unsigned(y) * 19349663u);
                const int ramp = x * (channel + 1) * 3 + y * (5 - channel) * 2;
                const int stripe = (x / 7 + y / 3 + channel) % 3 == 0 ? 96 : 0;
                const auto noise = static_cast<int>((hash >> (channel * 5)) & 31);
                *samples++ = static_cast<JSAMPLE>((ramp + stripe + noise) & 255);
            }
    });
}

void putU32be(Bytes& b, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        b.push_back(static_cast<unsigned char>(v >> shift));
}

// Appends length, type, data and checksum. The length counts the data alone, while the CRC covers
// type and data, which is why the two are joined first. type must have at least four characters.
void pngChunk(Bytes& png, const char* type, const Bytes& data)
{
    putU32be(png, static_cast<std::uint32_t>(data.size()));
    Bytes typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    png.insert(png.end(), typed.begin(), typed.end());
    putU32be(png, static_cast<std::uint32_t>(crc32(0, typed.data(), uInt(typed.size()))));
}

// A file that can't be opened gives empty bytes and no error, so readFile leaves it to the decoder
// to report.
Bytes readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

codeclib::Result<codeclib::EncodedBytes> encodeAs(const char* codec, const image::Bitmap& bitmap,
                                                  const codeclib::EncodeOptions& options)
{
    const codeclib::Codec* named = codeclib::codecNamed(codec);
    if (!named)
        return codeclib::Error{codeclib::ErrorCode::Unsupported};
    return named->encode(bitmap, options);
}

// bits overrides the depth in options. A refusal is recorded as a test failure and gives empty
// bytes, so the calling test carries on; expected errors need encodeAs.
Bytes encoded(const char* codec, const image::Bitmap& bitmap, int bits,
              codeclib::EncodeOptions options)
{
    options.bitsPerPixel = bits;
    const auto result = encodeAs(codec, bitmap, options);
    EXPECT_TRUE(succeeds(result)) << codec << " at " << bits << " bits";
    return result ? result.value() : Bytes();
}

std::string formatName(const Bytes& bytes)
{
    const auto info = codeclib::describe(bytes);
    return info ? info->name : "";
}

codeclib::Result<image::SharedBitmap> readAny(const Bytes& bytes, int bits, bool dither)
{
    return codeclib::decode(bytes, {bits, dither});
}

codeclib::Result<image::SharedBitmap> readFile(const std::string& path, int bits)
{
    return readAny(readBytes(path), bits);
}

}  // namespace codeclibtest
