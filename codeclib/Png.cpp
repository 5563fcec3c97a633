// Portable Network Graphics, through libpng.
// Specified at: https://www.w3.org/TR/png/ (PNG, Third Edition; ISO/IEC 15948).
//
// What a picture becomes: palette pictures stay indexed (1, 4 or 8 bits; a 2-bit palette widens
// to 4), gray pictures of up to 8 bits stay indexed with their grey levels as the table, 16-bit
// gray and gray with alpha become 8-bit gray, colour becomes 24 bits. Transparency is composited
// over white, the colour a viewer's page shows: a palette or gray tRNS entry becomes its blend
// with white in the table, an alpha channel is blended per pixel.
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <optional>
#include <vector>

#include "codeclib/Alpha.h"
#include "codeclib/ByteReader.h"
#include "codeclib/PngImageData.h"

namespace codeclib {

namespace {

constexpr std::uint8_t Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

bool recognisePng(ByteView bytes)
{
    return bytes.size() >= 8 &&
           std::equal(std::begin(Signature), std::end(Signature), bytes.begin());
}

int depthFor(int colourType, int bitDepth)
{
    if (colourType == PNG_COLOR_TYPE_PALETTE || colourType == PNG_COLOR_TYPE_GRAY)
        return bitDepth == 1 ? 1 : bitDepth <= 4 ? 4 : 8;
    return colourType == PNG_COLOR_TYPE_GRAY_ALPHA ? 8 : 24;
}

FileInfo describePng(ByteView bytes)
{
    const auto b = bytes;
    const auto ihdr = ByteReader(b).range(12, 17);
    if (!std::equal(ihdr.begin(), ihdr.begin() + 4, "IHDR"))
        fail(ErrorCode::BadData);
    FileInfo info;
    info.width = static_cast<int>(std::min<std::uint32_t>(ByteReader(b).u32be(16), 0x7fffffff));
    info.height = static_cast<int>(std::min<std::uint32_t>(ByteReader(b).u32be(20), 0x7fffffff));
    checkSize(info.width, info.height);
    info.bitsPerPixel = depthFor(ihdr[13], ihdr[12]);
    info.detail = ihdr[16] == PNG_INTERLACE_ADAM7 ? "Interlaced" : "none";
    return info;
}

// libpng reports errors by longjmp: these handlers jump back to the one setjmp of `guardedPng`.
void onError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void onWarning(png_structp, png_const_charp) {}

// Runs libpng calls; a libpng error becomes Failure{status}. `work` must own nothing that needs
// destroying: every buffer it touches belongs to the caller.
template <class Work>
void guardedPng(png_structp png, ErrorCode code, Work&& work)
{
    if (setjmp(png_jmpbuf(png)))
        fail(code);
    work();
}

// libpng refuses more than a million rows or columns by default, reading and writing; a legal
// picture within image::MaxPixels can have more rows (24 x 8 million), and checkSize bounds every
// picture before it is allocated. Reading keeps the limit on columns: libpng allocates its row
// buffers from the header's width before any data proves it (8 bytes a pixel, twice). Writing
// takes every size the format allows: the bitmap exists already.
constexpr png_uint_32 MaxReadColumns = 1'000'000;

void limitSize(png_structp png, png_uint_32 maxColumns)
{
    png_set_user_limits(png, maxColumns, PNG_UINT_31_MAX);
}

class ReadStruct {
public:
    ReadStruct() : png_(png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning))
    {
        if (!png_)
            fail(ErrorCode::NoMemory);
        info_ = png_create_info_struct(png_);
        if (!info_) {
            png_destroy_read_struct(&png_, nullptr, nullptr);
            fail(ErrorCode::NoMemory);
        }
        limitSize(png_, MaxReadColumns);
    }
    ~ReadStruct() { png_destroy_read_struct(&png_, &info_, nullptr); }
    ReadStruct(const ReadStruct&) = delete;
    ReadStruct& operator=(const ReadStruct&) = delete;
    png_structp png() const { return png_; }
    png_infop info() const { return info_; }

private:
    png_structp png_;
    png_infop info_ = nullptr;
};

struct Source {
    ByteView bytes;
    std::size_t at = 0;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t count)
{
    auto* source = static_cast<Source*>(png_get_io_ptr(png));
    if (count > source->bytes.size() - source->at)
        png_error(png, "unexpected end of file");
    std::copy_n(source->bytes.data() + source->at, count, out);
    source->at += count;
}

// Rgb is read straight into the bitmap's words; Rgba needs its alpha composited afterwards.
enum class Layout { Indexed, Gray, GrayAlpha, Rgb, Rgba };

struct Shape {
    Layout layout = Layout::Rgb;
    int width = 0;
    int height = 0;
    int bits = 24;
    int colourType = 0;
    int bitDepth = 0;
    bool interlaced = false;
};

// Reads the header and asks libpng for the transforms that give our layouts.
void setUpTransforms(png_structp png, png_infop info, Shape& shape)
{
    png_read_info(png, info);
    shape.width = static_cast<int>(png_get_image_width(png, info));
    shape.height = static_cast<int>(png_get_image_height(png, info));
    shape.colourType = png_get_color_type(png, info);
    shape.bitDepth = png_get_bit_depth(png, info);
    shape.interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
    shape.bits = depthFor(shape.colourType, shape.bitDepth);
    const bool tRns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (shape.colourType == PNG_COLOR_TYPE_PALETTE ||
        (shape.colourType == PNG_COLOR_TYPE_GRAY && shape.bitDepth <= 8)) {
        shape.layout = Layout::Indexed;
        png_set_packing(png);
    } else if (shape.colourType == PNG_COLOR_TYPE_GRAY ||
               shape.colourType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        shape.layout =
            shape.colourType == PNG_COLOR_TYPE_GRAY && !tRns ? Layout::Gray : Layout::GrayAlpha;
        if (tRns)
            png_set_tRNS_to_alpha(png);
    } else {
        const bool alpha = tRns || (shape.colourType & PNG_COLOR_MASK_ALPHA) != 0;
        shape.layout = alpha ? Layout::Rgba : Layout::Rgb;
        if (tRns)
            png_set_tRNS_to_alpha(png);
        png_set_bgr(png);
        png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    }
    png_set_scale_16(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
}

std::vector<image::Rgb> indexedTable(png_structp png, png_infop info, const Shape& shape)
{
    std::vector<image::Rgb> table;
    png_bytep alphas = nullptr;
    int alphaCount = 0;
    png_color_16p key = nullptr;
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_get_tRNS(png, info, &alphas, &alphaCount, &key);
    if (shape.colourType == PNG_COLOR_TYPE_PALETTE) {
        png_colorp entries = nullptr;
        int count = 0;
        if (!png_get_PLTE(png, info, &entries, &count))
            fail(ErrorCode::BadData);
        for (int i = 0; i < count; ++i) {
            const unsigned a = alphas && i < alphaCount ? alphas[i] : 255;
            table.push_back(image::rgb(overWhite(entries[i].red, a), overWhite(entries[i].green, a),
                                       overWhite(entries[i].blue, a)));
        }
        return table;
    }
    const unsigned levels = 1u << shape.bitDepth;
    for (unsigned v = 0; v < levels; ++v) {
        const unsigned grey = v * 255 / (levels - 1);
        const bool transparent = key && key->gray == v;
        table.push_back(transparent ? image::rgb(255, 255, 255) : image::rgb(grey, grey, grey));
    }
    return table;
}

// Deflate yields at most 1032 bytes for every byte it reads (a 258-byte match coded in two bits).
constexpr std::uint64_t MaxInflateRatio = 1032;

// The image data the chunks hold, walking their lengths up to IEND or the end of the file; a
// chunk whose type is no four letters is damage.
std::uint64_t imageDataBytes(ByteView bytes)
{
    std::uint64_t total = 0;
    for (std::size_t at = std::size(Signature); at <= bytes.size() && bytes.size() - at >= 12;) {
        const std::uint32_t length = ByteReader(bytes).u32be(at);
        const auto type = bytes.subspan(at + 4, 4);
        if (length > PNG_UINT_31_MAX || !isPngChunkType(type))
            fail(ErrorCode::BadData);
        if (std::equal(type.begin(), type.end(), "IDAT"))
            total += std::min<std::uint64_t>(length, bytes.size() - at - 8);
        else if (std::equal(type.begin(), type.end(), "IEND"))
            break;
        at += 12 + std::size_t{length};
    }
    return total;
}

// A picture whose rows, filter bytes included, need more data than its chunks could inflate to
// is refused before its memory is taken: a few bytes may declare a huge picture.
void checkDataCoversRows(ByteView bytes, const Shape& shape)
{
    const int channels = shape.colourType == PNG_COLOR_TYPE_RGB          ? 3
                         : shape.colourType == PNG_COLOR_TYPE_RGB_ALPHA  ? 4
                         : shape.colourType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                                         : 1;
    const std::uint64_t rowBytes =
        (std::uint64_t(shape.width) * channels * shape.bitDepth + 7) / 8 + 1;
    if (imageDataBytes(bytes) * MaxInflateRatio < rowBytes * std::uint64_t(shape.height))
        fail(ErrorCode::BadData);
}

// A palette index beyond the table is damage that libpng lets through.
void checkIndexes(const image::Bitmap& bitmap)
{
    const std::size_t count = bitmap.colorTable().size();
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x)
            if (bitmap.scanLine(y)[x] >= count)
                fail(ErrorCode::BadData);
}

// The pictures whose image data is read past libpng (see PngImageData.h); every other one is
// read by libpng whole.
std::optional<PngPixels> directPixels(const Shape& shape)
{
    if (shape.bitDepth != 8 || shape.interlaced)
        return std::nullopt;
    switch (shape.layout) {
    case Layout::Indexed:
        return PngPixels::Index;
    case Layout::Rgb:
        return PngPixels::Rgb;
    case Layout::Rgba:
        // Colour with a tRNS key stays with libpng, which turns the key into alpha.
        if (shape.colourType == PNG_COLOR_TYPE_RGB_ALPHA)
            return PngPixels::Rgba;
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

// libpng's rows: it inflates and unfilters the image data and applies the transforms that
// setUpTransforms asked for, straight into the bitmap's lines.
void readThroughLibpng(png_structp png, const Shape& shape, image::Bitmap& bitmap)
{
    // Gray with alpha needs two bytes a pixel before compositing; every other layout is read
    // straight into the bitmap's lines.
    std::vector<std::uint8_t> grayAlpha;
    std::vector<png_bytep> rows(static_cast<std::size_t>(shape.height));
    if (shape.layout == Layout::GrayAlpha) {
        grayAlpha.resize(static_cast<std::size_t>(shape.width) * 2 * rows.size());
        for (std::size_t y = 0; y < rows.size(); ++y)
            rows[y] = grayAlpha.data() + y * static_cast<std::size_t>(shape.width) * 2;
    } else {
        for (std::size_t y = 0; y < rows.size(); ++y)
            rows[y] = bitmap.scanLine(static_cast<int>(y));
    }
    guardedPng(png, ErrorCode::BadData, [&] {
        png_read_image(png, rows.data());
        png_read_end(png, nullptr);
    });

    if (shape.layout == Layout::GrayAlpha) {
        for (int y = 0; y < shape.height; ++y) {
            const std::uint8_t* ga = rows[static_cast<std::size_t>(y)];
            std::uint8_t* line = bitmap.scanLine(y);
            for (int x = 0; x < shape.width; ++x)
                line[x] = static_cast<std::uint8_t>(overWhite(ga[2 * x], ga[2 * x + 1]));
        }
    } else if (shape.layout == Layout::Rgba) {
        for (int y = 0; y < shape.height; ++y) {
            image::Rgb* line = bitmap.rgbLine(y);
            for (int x = 0; x < shape.width; ++x) {
                if ((line[x] >> 24) != 255)
                    line[x] = colourOverWhite(line[x]);
            }
        }
    }
}

image::SharedBitmap decodePng(ByteView bytes, const DecodeRequest&)
{
    ReadStruct read;
    png_structp png = read.png();
    png_infop info = read.info();
    Source source{bytes, 0};
    Shape shape;
    guardedPng(png, ErrorCode::BadData, [&] {
        png_set_read_fn(png, &source, readFromMemory);
        setUpTransforms(png, info, shape);
    });
    checkSize(shape.width, shape.height);
    checkDataCoversRows(bytes, shape);

    auto bitmap = std::make_shared<image::Bitmap>(shape.width, shape.height, shape.bits);
    // libpng's header reading stops right at the first IDAT chunk's data.
    if (const std::optional<PngPixels> pixels = directPixels(shape))
        readPngImageData(bytes, source.at, *pixels, *bitmap);
    else
        readThroughLibpng(png, shape, *bitmap);

    if (shape.layout == Layout::Indexed) {
        bitmap->setColorTable(indexedTable(png, info, shape));
        checkIndexes(*bitmap);
    } else if (shape.layout == Layout::Gray || shape.layout == Layout::GrayAlpha) {
        bitmap->setColorTable(image::grayTable(8));
    }
    return bitmap;
}

class WriteStruct {
public:
    WriteStruct()
        : png_(png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning))
    {
        if (!png_)
            fail(ErrorCode::NoMemory);
        info_ = png_create_info_struct(png_);
        if (!info_) {
            png_destroy_write_struct(&png_, nullptr);
            fail(ErrorCode::NoMemory);
        }
        limitSize(png_, PNG_UINT_31_MAX);
    }
    ~WriteStruct() { png_destroy_write_struct(&png_, &info_); }
    WriteStruct(const WriteStruct&) = delete;
    WriteStruct& operator=(const WriteStruct&) = delete;
    png_structp png() const { return png_; }
    png_infop info() const { return info_; }

private:
    png_structp png_;
    png_infop info_ = nullptr;
};

void writeToMemory(png_structp png, png_bytep data, png_size_t count)
{
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    try {
        out->insert(out->end(), data, data + count);
    } catch (...) {
        png_error(png, "out of memory");
    }
}

void flushMemory(png_structp) {}

// The PLTE chunk: the colour table, lengthened with black so that every index the picture uses
// has an entry (a PNG decoder must refuse an index beyond the palette).
std::vector<png_color> paletteFor(const image::Bitmap& bitmap)
{
    std::vector<png_color> palette;
    if (!bitmap.indexed())
        return palette;
    for (const image::Rgb c : bitmap.colorTable())
        palette.push_back({static_cast<png_byte>(image::red(c)),
                           static_cast<png_byte>(image::green(c)),
                           static_cast<png_byte>(image::blue(c))});
    std::size_t used = 1;
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x)
            used = std::max<std::size_t>(used, bitmap.scanLine(y)[x] + std::size_t{1});
    used = std::min<std::size_t>(used, std::size_t{1} << bitmap.bitsPerPixel());
    if (palette.size() < used)
        palette.resize(used, png_color{0, 0, 0});
    return palette;
}

EncodedBytes encodePng(const image::Bitmap& bitmap, const EncodeOptions& options)
{
    WriteStruct write;
    png_structp png = write.png();
    png_infop info = write.info();
    std::vector<std::uint8_t> encoded;
    const std::vector<png_color> palette = paletteFor(bitmap);
    std::vector<png_bytep> rows(static_cast<std::size_t>(bitmap.height()));
    for (std::size_t y = 0; y < rows.size(); ++y)
        rows[y] = const_cast<png_bytep>(bitmap.scanLine(static_cast<int>(y)));
    guardedPng(png, ErrorCode::Encode, [&] {
        png_set_write_fn(png, &encoded, writeToMemory, flushMemory);
        const int interlace = options.pngInterlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE;
        const auto width = static_cast<png_uint_32>(bitmap.width());
        const auto height = static_cast<png_uint_32>(bitmap.height());
        if (bitmap.indexed()) {
            png_set_IHDR(png, info, width, height, bitmap.bitsPerPixel(), PNG_COLOR_TYPE_PALETTE,
                         interlace, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
            png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
        } else {
            png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, interlace,
                         PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        }
        // One filter (Paeth; none for palette rows) instead of libpng's per-row trial of all five:
        // on photos as small a file, and less work.
        png_set_filter(png, PNG_FILTER_TYPE_BASE,
                       bitmap.indexed() ? PNG_FILTER_NONE : PNG_FILTER_PAETH);
        png_write_info(png, info);
        if (bitmap.indexed()) {
            png_set_packing(png);
        } else {
            png_set_bgr(png);
            png_set_filler(png, 0, PNG_FILLER_AFTER);
        }
        png_write_image(png, rows.data());
        png_write_end(png, info);
    });
    return encoded;
}

}  // namespace

const FormatCodec& pngCodec()
{
    static const FormatCodec codec{"PNG",     recognisePng, describePng,
                                   decodePng, encodePng,    plainDepth};
    return codec;
}

}  // namespace codeclib
