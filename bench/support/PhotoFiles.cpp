/*
 * Computes an RGB picture from formulas and writes it as JPEG or PNG. Both writers take their
 * pixels from photoRow, which depends on nothing but size, row and variant, so the same arguments
 * give the same picture on each run. The JPEG path encodes one row at a time, while the PNG path
 * first gathers the whole picture in memory.
 */
#include "bench/support/PhotoFiles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace bench {

namespace {

// One row as RGB bytes.
std::vector<std::uint8_t> photoRow(const PhotoSize& size, int y, int variant)
{
    std::vector<std::uint8_t> row(static_cast<std::size_t>(size.width) * 3);
    // Seeding from the row and variant lets a row be computed without the rows before it.
    std::uint32_t noise = 2166136261u ^ static_cast<std::uint32_t>(y) ^
                          (static_cast<std::uint32_t>(variant) * 0x9e3779b9u);
    const double fy = double(y) / size.height;
    // The disc's centre repeats after five variants (0.3, 0.41 ... 0.74, then 0.3 again); phase
    // keeps moving the texture, so variants 0 and 5 still differ.
    const double centreX = 0.3 + 0.11 * (variant % 5);
    const double phase = 0.7 * variant;
    for (int x = 0; x < size.width; ++x) {
        const double fx = double(x) / size.width;
        noise = noise * 1664525u + 1013904223u;
        // Bits 24 to 27 give 0 to 15, so the grain runs from -7.5 to 7.5 around zero.
        const double grain = double((noise >> 24) & 15) - 7.5;
        const double light = 1.0 - 0.6 * ((fx - 0.5) * (fx - 0.5) + (fy - 0.4) * (fy - 0.4));
        const double texture =
            18 * std::sin(fx * 90 + phase + 7 * std::sin(fy * 13)) * std::cos(fy * 70);
        const bool inside = (fx - centreX) * (fx - centreX) + (fy - 0.6) * (fy - 0.6) < 0.02;
        const double r = (inside ? 200 : 90 + 100 * fy) * light + texture + grain;
        const double g = (inside ? 60 : 120 + 60 * fx) * light + texture * 0.7 + grain;
        const double b = (inside ? 40 : 170 - 90 * fy) * light + texture * 0.4 + grain;
        std::uint8_t* px = &row[static_cast<std::size_t>(x) * 3];
        // Clamping comes first because converting an out-of-range double to an 8-bit integer is
        // undefined.
        px[0] = static_cast<std::uint8_t>(std::clamp(r, 0.0, 255.0));
        px[1] = static_cast<std::uint8_t>(std::clamp(g, 0.0, 255.0));
        px[2] = static_cast<std::uint8_t>(std::clamp(b, 0.0, 255.0));
    }
    return row;
}

}  // namespace

void writePhotoJpeg(const std::string& file, const PhotoSize& size, int variant, int restartRows)
{
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out)
        throw std::runtime_error("cannot create " + file);
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    // The error handler must be in place before jpeg_create_compress, which may already report
    // through it.
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, out);
    cinfo.image_width = static_cast<JDIMENSION>(size.width);
    cinfo.image_height = static_cast<JDIMENSION>(size.height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set above; quality and restart interval
    // come after, or the defaults would overwrite them.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    cinfo.restart_in_rows = restartRows;
    jpeg_start_compress(&cinfo, TRUE);
    for (int y = 0; y < size.height; ++y) {
        std::vector<std::uint8_t> row = photoRow(size, y, variant);
        JSAMPROW line = row.data();
        jpeg_write_scanlines(&cinfo, &line, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // fclose flushes the last buffered bytes, so a full disk may show up only here.
    if (std::fclose(out) != 0)
        throw std::runtime_error("cannot write " + file);
}

void writePhotoPng(const std::string& file, const PhotoSize& size, int variant)
{
    std::vector<std::uint8_t> pixels;
    pixels.reserve(static_cast<std::size_t>(size.width) * size.height * 3);
    for (int y = 0; y < size.height; ++y) {
        const std::vector<std::uint8_t> row = photoRow(size, y, variant);
        pixels.insert(pixels.end(), row.begin(), row.end());
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(size.width);
    image.height = static_cast<png_uint_32>(size.height);
    image.format = PNG_FORMAT_RGB;
    // A row stride of 0 tells libpng that the rows are packed without padding, as the loop above
    // leaves them.
    if (!png_image_write_to_file(&image, file.c_str(), 0, pixels.data(), 0, nullptr))
        throw std::runtime_error("cannot write " + file);
}

}  // namespace bench
