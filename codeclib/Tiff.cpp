// TIFF over libtiff. Specified at: TIFF Revision 6.0 (Adobe, 1992).
// Reads the first page: bilevel, gray and palette pictures of up to 8 bits keep their own depth
// (16-bit gray becomes 8); everything else (RGB, 16-bit samples, CMYK, YCbCr, alpha) goes
// through libtiff's RGBA reader at 24 bits. Writes bilevel, palette or gray, and RGB pictures,
// as a new file or as one more page of an existing one.

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "codeclib/Alpha.h"
#include "codeclib/ByteReader.h"
#include "codeclib/DepthConversion.h"
#include "codeclib/FormatCodec.h"

namespace codeclib {

namespace {

// libtiff must never print: every message lands here, the first error decides the outcome.
struct Messages {
    std::string error;
    bool failed = false;
};

[[gnu::format(printf, 4, 0)]] int recordError(TIFF*, void* user, const char* module,
                                              const char* format, va_list args)
{
    auto* messages = static_cast<Messages*>(user);
    if (!messages->failed) {
        char text[256];
        std::vsnprintf(text, sizeof text, format, args);
        messages->error = std::string(module ? module : "libtiff") + ": " + text;
        messages->failed = true;
    }
    return 1;
}

int ignoreWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// Messages that come without a handle (none should) are dropped rather than printed.
void silenceGlobalHandlers()
{
    static std::once_flag once;
    std::call_once(once, [] {
        TIFFSetErrorHandler(nullptr);
        TIFFSetWarningHandler(nullptr);
    });
}

// No single allocation inside libtiff beyond what the largest accepted picture needs.
constexpr tmsize_t MaxSingleAllocation = 4 * image::MaxPixels;

struct OptionsDeleter {
    void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};

std::unique_ptr<TIFFOpenOptions, OptionsDeleter> openOptions(Messages& messages)
{
    silenceGlobalHandlers();
    std::unique_ptr<TIFFOpenOptions, OptionsDeleter> options(TIFFOpenOptionsAlloc());
    if (!options)
        fail(ErrorCode::NoMemory);
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), recordError, &messages);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), ignoreWarning, nullptr);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), MaxSingleAllocation);
    return options;
}

struct TiffDeleter {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};

// An open TIFF with the messages of its handle. The messages live on the heap so that the
// handler's pointer stays valid when the handle moves.
struct Handle {
    std::unique_ptr<Messages> messages = std::make_unique<Messages>();
    std::unique_ptr<TIFF, TiffDeleter> tiff;

    TIFF* get() const { return tiff.get(); }
    void check(bool ok, ErrorCode code) const
    {
        if (!ok || messages->failed)
            fail(code);
    }
};

// Reading from memory: the caller holds the whole file.
struct MemoryFile {
    ByteView bytes;
    toff_t position = 0;
    ByteView view() const { return bytes; }
};

// Writing into memory: a file that grows as libtiff writes and seeks, starting from the bytes of
// the file a page is appended to.
struct GrowingFile {
    std::vector<std::uint8_t> bytes;
    toff_t position = 0;
    ByteView view() const { return bytes; }
};

template <class File>
tmsize_t readFrom(thandle_t handle, void* buffer, tmsize_t size)
{
    auto* file = static_cast<File*>(handle);
    const ByteView bytes = file->view();
    if (size < 0 || file->position >= bytes.size())
        return 0;
    const auto count = std::min<toff_t>(static_cast<toff_t>(size), bytes.size() - file->position);
    std::memcpy(buffer, bytes.data() + file->position, count);
    file->position += count;
    return static_cast<tmsize_t>(count);
}

template <class File>
toff_t seekIn(thandle_t handle, toff_t offset, int whence)
{
    auto* file = static_cast<File*>(handle);
    const toff_t base = whence == SEEK_CUR   ? file->position
                        : whence == SEEK_END ? file->view().size()
                                             : 0;
    file->position = base + offset;
    return file->position;
}

template <class File>
toff_t sizeOf(thandle_t handle)
{
    return static_cast<File*>(handle)->view().size();
}

tmsize_t memoryWrite(thandle_t, void*, tmsize_t) { return -1; }

int memoryClose(thandle_t) { return 0; }
// Mapping hands libtiff the bytes themselves (its read-only paths never write through them).
// Without a mapping libtiff 4.5 refuses tiles ("Invalid tile byte count").
int memoryMap(thandle_t handle, void** base, toff_t* size)
{
    auto* file = static_cast<MemoryFile*>(handle);
    *base = const_cast<std::uint8_t*>(file->bytes.data());
    *size = file->bytes.size();
    return 1;
}
void memoryUnmap(thandle_t, void*, toff_t) {}

Handle openMemory(MemoryFile& file)
{
    Handle handle;
    auto options = openOptions(*handle.messages);
    handle.tiff.reset(TIFFClientOpenExt("memory", "r", &file, readFrom<MemoryFile>, memoryWrite,
                                        seekIn<MemoryFile>, memoryClose, sizeOf<MemoryFile>,
                                        memoryMap, memoryUnmap, options.get()));
    if (!handle.tiff)
        fail(ErrorCode::BadData);
    return handle;
}

template <typename T>
T field(TIFF* tiff, ttag_t tag)
{
    T value{};
    TIFFGetFieldDefaulted(tiff, tag, &value);
    return value;
}

struct Layout {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint16_t bitsPerSample = 1;
    std::uint16_t samples = 1;
    std::uint16_t photometric = PHOTOMETRIC_MINISWHITE;
    std::uint16_t compression = COMPRESSION_NONE;
    std::uint16_t orientation = ORIENTATION_TOPLEFT;
    std::uint16_t alpha = EXTRASAMPLE_UNSPECIFIED;  // what the first extra sample is, if any

    bool gray() const
    {
        return samples == 1 &&
               (photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE);
    }
    bool palette() const { return samples == 1 && photometric == PHOTOMETRIC_PALETTE; }
    // The depth at which the picture is read: 0 when it goes through the RGBA reader.
    int indexedBits() const
    {
        // Transposed orientations go through the RGBA reader, which treats them as libtiff does.
        if (orientation > ORIENTATION_BOTLEFT)
            return 0;
        const bool small =
            bitsPerSample == 1 || bitsPerSample == 2 || bitsPerSample == 4 || bitsPerSample == 8;
        if ((palette() && small) || (gray() && (small || bitsPerSample == 16)))
            return bitsPerSample == 1 ? 1 : bitsPerSample <= 4 ? 4 : 8;
        return 0;
    }
    int bitsPerPixel() const
    {
        const int bits = indexedBits();
        return bits ? bits : 24;
    }
};

// The photometric interpretation as the first directory stores it. libtiff reads an 8-bit
// palette picture whose colour map it cannot read (a file cut inside the map, which many writers
// put last) as grey without a word, so the directory itself is asked what the file says.
std::optional<std::uint16_t> storedPhotometric(TIFF* tiff, ByteView bytes)
{
    const ByteReader in(bytes);
    const bool big = TIFFIsBigTIFF(tiff);
    const bool little = in.u8(0) == 'I';
    const auto number = [&](std::uint64_t at, std::size_t size) -> std::optional<std::uint64_t> {
        if (!in.has(at, size))
            return std::nullopt;
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < size; ++i)
            value |= std::uint64_t{in.u8(at + (little ? i : size - 1 - i))} << (8 * i);
        return value;
    };
    const std::uint64_t directory = TIFFCurrentDirOffset(tiff);
    const std::size_t countSize = big ? 8 : 2;
    const std::size_t entrySize = big ? 20 : 12;
    const std::size_t valueAt = big ? 12 : 8;
    const std::optional<std::uint64_t> count = number(directory, countSize);
    for (std::uint64_t i = 0; count && i < *count; ++i) {
        const std::uint64_t entry = directory + countSize + i * entrySize;
        const std::optional<std::uint64_t> tag = number(entry, 2);
        if (!tag)
            break;
        if (*tag == TIFFTAG_PHOTOMETRIC) {
            const std::optional<std::uint64_t> value = number(entry + valueAt, 2);
            return value ? std::optional<std::uint16_t>(static_cast<std::uint16_t>(*value))
                         : std::nullopt;
        }
    }
    return std::nullopt;
}

Layout layoutOf(TIFF* tiff, ByteView bytes)
{
    Layout layout;
    if (!TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &layout.width) ||
        !TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &layout.height))
        fail(ErrorCode::BadData);
    checkSize(layout.width, layout.height);
    layout.bitsPerSample = field<std::uint16_t>(tiff, TIFFTAG_BITSPERSAMPLE);
    layout.samples = field<std::uint16_t>(tiff, TIFFTAG_SAMPLESPERPIXEL);
    layout.compression = field<std::uint16_t>(tiff, TIFFTAG_COMPRESSION);
    layout.orientation = field<std::uint16_t>(tiff, TIFFTAG_ORIENTATION);
    if (!TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &layout.photometric))
        layout.photometric = layout.samples >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISWHITE;
    // A palette that is not all there is damage, as a cut anywhere else is.
    if (layout.photometric != PHOTOMETRIC_PALETTE &&
        storedPhotometric(tiff, bytes) == PHOTOMETRIC_PALETTE)
        fail(ErrorCode::BadData);
    std::uint16_t extraCount = 0;
    std::uint16_t* extra = nullptr;
    if (TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extra) && extraCount > 0)
        layout.alpha = extra[0];
    return layout;
}

std::string compressionText(std::uint16_t compression)
{
    switch (compression) {
    case COMPRESSION_NONE:
        return "none";
    case COMPRESSION_CCITTRLE:
        return "CCITT";
    case COMPRESSION_CCITTFAX3:
        return "Fax CCITT3";
    case COMPRESSION_CCITTFAX4:
        return "Fax CCITT4";
    case COMPRESSION_LZW:
        return "LZW";
    case COMPRESSION_PACKBITS:
        return "PackBits";
    case COMPRESSION_OJPEG:
    case COMPRESSION_JPEG:
        return "JPEG";
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE:
        return "Deflate";
    default:
        break;
    }
    const TIFFCodec* codec = TIFFFindCODEC(compression);
    return codec ? codec->name : "unknown";
}

bool recogniseTiff(ByteView bytes)
{
    if (bytes.size() < 8)
        return false;
    const bool little = bytes[0] == 'I' && bytes[1] == 'I' && bytes[3] == 0;
    const bool big = bytes[0] == 'M' && bytes[1] == 'M' && bytes[2] == 0;
    const std::uint8_t version = little ? bytes[2] : bytes[3];
    return (little || big) && (version == 42 || version == 43);
}

FileInfo describeTiff(ByteView bytes)
{
    MemoryFile memory{bytes};
    Handle handle = openMemory(memory);
    const Layout layout = layoutOf(handle.get(), bytes);
    FileInfo info;
    info.bitsPerPixel = layout.bitsPerPixel();
    info.detail = compressionText(layout.compression);
    info.width = static_cast<int>(layout.width);
    info.height = static_cast<int>(layout.height);
    info.images = std::max<int>(1, TIFFNumberOfDirectories(handle.get()));
    return info;
}

std::vector<image::Rgb> paletteTable(TIFF* tiff, int bitsPerSample)
{
    std::uint16_t* red = nullptr;
    std::uint16_t* green = nullptr;
    std::uint16_t* blue = nullptr;
    if (!TIFFGetField(tiff, TIFFTAG_COLORMAP, &red, &green, &blue))
        fail(ErrorCode::BadData);
    const std::size_t count = std::size_t{1} << bitsPerSample;
    // Old writers stored 8-bit values in the 16-bit colour map; the standard wants 16 bits.
    const bool eightBit = std::all_of(red, red + count, [](auto v) { return v < 256; }) &&
                          std::all_of(green, green + count, [](auto v) { return v < 256; }) &&
                          std::all_of(blue, blue + count, [](auto v) { return v < 256; });
    const int shift = eightBit ? 0 : 8;
    std::vector<image::Rgb> table(count);
    for (std::size_t i = 0; i < count; ++i)
        table[i] = image::rgb(red[i] >> shift, green[i] >> shift, blue[i] >> shift);
    return table;
}

// Sample values index the table as they stand; "white is zero" turns the ramp around.
std::vector<image::Rgb> grayLevels(const Layout& layout)
{
    const int bits = std::min<int>(layout.bitsPerSample, 8);
    const int levels = 1 << bits;
    std::vector<image::Rgb> table(levels);
    for (int i = 0; i < levels; ++i) {
        const int value = layout.photometric == PHOTOMETRIC_MINISWHITE ? levels - 1 - i : i;
        const unsigned gray = static_cast<unsigned>(value * 255 / (levels - 1));
        table[i] = image::rgb(gray, gray, gray);
    }
    return table;
}

void unpackSamples(const std::uint8_t* in, int bitsPerSample, std::uint8_t* out, int width)
{
    if (bitsPerSample == 16) {
        const auto* wide = reinterpret_cast<const std::uint16_t*>(in);
        for (int x = 0; x < width; ++x)
            out[x] = static_cast<std::uint8_t>(wide[x] >> 8);
        return;
    }
    const int mask = (1 << bitsPerSample) - 1;
    for (int x = 0; x < width; ++x) {
        const int bit = x * bitsPerSample;
        out[x] = static_cast<std::uint8_t>((in[bit / 8] >> (8 - bitsPerSample - bit % 8)) & mask);
    }
}

image::SharedBitmap readIndexed(const Handle& handle, const Layout& layout)
{
    TIFF* tiff = handle.get();
    const int width = static_cast<int>(layout.width);
    auto bitmap = std::make_shared<image::Bitmap>(width, static_cast<int>(layout.height),
                                                  layout.indexedBits());
    bitmap->setColorTable(layout.palette() ? paletteTable(tiff, layout.bitsPerSample)
                                           : grayLevels(layout));
    std::vector<std::uint8_t> line(static_cast<std::size_t>(TIFFScanlineSize(tiff)));
    const std::size_t needed = (static_cast<std::size_t>(width) * layout.bitsPerSample + 7) / 8;
    if (line.size() < needed)
        fail(ErrorCode::BadData);
    const bool fromBottom =
        layout.orientation == ORIENTATION_BOTRIGHT || layout.orientation == ORIENTATION_BOTLEFT;
    const bool fromRight =
        layout.orientation == ORIENTATION_TOPRIGHT || layout.orientation == ORIENTATION_BOTRIGHT;
    const auto height = static_cast<int>(layout.height);
    for (int y = 0; y < height; ++y) {
        handle.check(TIFFReadScanline(tiff, line.data(), static_cast<std::uint32_t>(y), 0) == 1,
                     ErrorCode::BadData);
        std::uint8_t* out = bitmap->scanLine(fromBottom ? height - 1 - y : y);
        unpackSamples(line.data(), layout.bitsPerSample, out, width);
        if (fromRight)
            std::reverse(out, out + width);
    }
    return bitmap;
}

struct RgbaImage {
    TIFFRGBAImage image{};
    ~RgbaImage() { TIFFRGBAImageEnd(&image); }
};

// What the alpha of libtiff's RGBA raster means. It multiplies colour samples by an
// unassociated alpha itself (not grey ones), and passes associated alpha, which the file stores
// multiplied, as it is. An extra sample of unspecified meaning is no alpha, whatever libtiff
// makes of it.
enum class RasterAlpha { None, Straight, Premultiplied };

RasterAlpha rasterAlphaOf(const Layout& layout)
{
    if (layout.alpha == EXTRASAMPLE_ASSOCALPHA)
        return RasterAlpha::Premultiplied;
    const bool grey = layout.photometric == PHOTOMETRIC_MINISBLACK ||
                      layout.photometric == PHOTOMETRIC_MINISWHITE;
    if (layout.alpha == EXTRASAMPLE_UNASSALPHA)
        return grey ? RasterAlpha::Straight : RasterAlpha::Premultiplied;
    return RasterAlpha::None;
}

image::Rgb overWhiteFrom(std::uint32_t abgr, RasterAlpha alpha)
{
    const unsigned a = TIFFGetA(abgr);
    const unsigned r = TIFFGetR(abgr), g = TIFFGetG(abgr), b = TIFFGetB(abgr);
    if (alpha == RasterAlpha::None || a == 255)
        return image::rgb(r, g, b);
    if (alpha == RasterAlpha::Straight)
        return image::rgb(overWhite(r, a), overWhite(g, a), overWhite(b, a));
    return image::rgb(premultipliedOverWhite(r, a), premultipliedOverWhite(g, a),
                      premultipliedOverWhite(b, a));
}

// libtiff's RGBA reader, in bands so that only one band of raster is held beside the bitmap; an
// alpha channel is composited over white.
image::SharedBitmap readRgba(const Handle& handle, const Layout& layout)
{
    TIFF* tiff = handle.get();
    char message[1024] = {};
    if (!TIFFRGBAImageOK(tiff, message))
        fail(ErrorCode::Unsupported);
    RgbaImage rgba;
    handle.check(TIFFRGBAImageBegin(&rgba.image, tiff, 1, message) == 1, ErrorCode::BadData);
    rgba.image.req_orientation = ORIENTATION_TOPLEFT;
    const RasterAlpha alpha = rasterAlphaOf(layout);
    const int width = static_cast<int>(layout.width);
    const int height = static_cast<int>(layout.height);
    auto bitmap = std::make_shared<image::Bitmap>(width, height, 24);
    constexpr int BandRows = 256;
    std::vector<std::uint32_t> raster(static_cast<std::size_t>(width) * BandRows);
    for (int top = 0; top < height; top += BandRows) {
        const int rows = std::min(BandRows, height - top);
        rgba.image.row_offset = top;
        rgba.image.col_offset = 0;
        handle.check(TIFFRGBAImageGet(&rgba.image, raster.data(), layout.width,
                                      static_cast<std::uint32_t>(rows)) == 1,
                     ErrorCode::BadData);
        for (int y = 0; y < rows; ++y) {
            const std::uint32_t* in = raster.data() + static_cast<std::size_t>(y) * width;
            image::Rgb* out = bitmap->rgbLine(top + y);
            for (int x = 0; x < width; ++x)
                out[x] = overWhiteFrom(in[x], alpha);
        }
    }
    return bitmap;
}

// How many bytes of pixels a byte of data can give at most, 0 where no useful bound is known.
// PackBits: 2 bytes repeat one 128 times. LZW: every code takes at least 9 bits and stands for at
// most 4096 bytes. Deflate: a 258-byte match coded in two bits.
std::uint64_t expansionBound(int compression)
{
    switch (compression) {
    case COMPRESSION_NONE:
        return 1;
    case COMPRESSION_PACKBITS:
        return 64;
    case COMPRESSION_LZW:
        return 4096;
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE:
        return 1032;
    default:
        return 0;
    }
}

// A file far too short for the pixels it declares is refused before the picture is allocated
// (libtiff would take memory for a whole strip of them first).
void checkDataPresent(TIFF* tiff, const Layout& layout, std::size_t fileSize)
{
    const std::uint64_t ratio = expansionBound(layout.compression);
    if (ratio == 0)
        return;
    const bool separate = field<std::uint16_t>(tiff, TIFFTAG_PLANARCONFIG) == PLANARCONFIG_SEPARATE;
    const std::uint64_t decoded = TIFFIsTiled(tiff) ? TIFFTileSize64(tiff) * TIFFNumberOfTiles(tiff)
                                                    : TIFFScanlineSize64(tiff) * layout.height *
                                                          (separate ? layout.samples : 1);
    if (decoded > fileSize * ratio)
        fail(ErrorCode::BadData);
}

image::SharedBitmap decodeTiff(ByteView bytes, const DecodeRequest&)
{
    MemoryFile memory{bytes};
    Handle handle = openMemory(memory);
    const Layout layout = layoutOf(handle.get(), bytes);
    checkDataPresent(handle.get(), layout, bytes.size());
    if (layout.indexedBits() && !TIFFIsTiled(handle.get()))
        return readIndexed(handle, layout);
    return readRgba(handle, layout);
}

// ---- writing

bool isCcitt(int compression)
{
    return compression == COMPRESSION_CCITTRLE || compression == COMPRESSION_CCITTFAX3 ||
           compression == COMPRESSION_CCITTFAX4;
}

void checkCompression(int compression, int bitsPerPixel)
{
    const bool known = compression == COMPRESSION_NONE || isCcitt(compression) ||
                       compression == COMPRESSION_LZW || compression == COMPRESSION_PACKBITS;
    if (!known)
        fail(ErrorCode::BadArgument);
    // The fax codings are defined for black and white pictures only.
    if (isCcitt(compression) && bitsPerPixel != 1)
        fail(ErrorCode::BadCombination);
}

// A 1-bit picture is written bilevel (baseline TIFF knows no 1-bit palette): the photometric
// tag says which of its two colours is the darker, so the indexes stay as they are.
std::uint16_t bilevelPhotometric(const image::Bitmap& bitmap)
{
    const auto& table = bitmap.colorTable();
    const image::Rgb first = table.empty() ? image::rgb(0, 0, 0) : table[0];
    const image::Rgb second = table.size() < 2 ? image::rgb(255, 255, 255) : table[1];
    return luminance(first) <= luminance(second) ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_MINISWHITE;
}

bool isGrayRamp(const image::Bitmap& bitmap)
{
    return bitmap.colorTable() == image::grayTable(bitmap.bitsPerPixel());
}

void setColourMap(TIFF* tiff, const image::Bitmap& bitmap)
{
    const std::size_t count = std::size_t{1} << bitmap.bitsPerPixel();
    std::vector<std::uint16_t> red(count), green(count), blue(count);
    const auto& table = bitmap.colorTable();
    for (std::size_t i = 0; i < std::min(count, table.size()); ++i) {
        red[i] = static_cast<std::uint16_t>(image::red(table[i]) * 257);
        green[i] = static_cast<std::uint16_t>(image::green(table[i]) * 257);
        blue[i] = static_cast<std::uint16_t>(image::blue(table[i]) * 257);
    }
    TIFFSetField(tiff, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
}

void setTags(TIFF* tiff, const image::Bitmap& bitmap, int compression)
{
    const int bits = bitmap.bitsPerPixel();
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(bitmap.width()));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(bitmap.height()));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, static_cast<std::uint16_t>(bits == 24 ? 8 : bits));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, static_cast<std::uint16_t>(bits == 24 ? 3 : 1));
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, static_cast<std::uint16_t>(compression));
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(tiff, TIFFTAG_XRESOLUTION, 72.0);
    TIFFSetField(tiff, TIFFTAG_YRESOLUTION, 72.0);
    TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    if (bits == 24)
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    else if (bits == 1)
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, bilevelPhotometric(bitmap));
    else if (isGrayRamp(bitmap))
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    else {
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE);
        setColourMap(tiff, bitmap);
    }
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, 0));
}

void packLine(const image::Bitmap& bitmap, int y, std::vector<std::uint8_t>& out)
{
    const int width = bitmap.width();
    const int bits = bitmap.bitsPerPixel();
    std::fill(out.begin(), out.end(), 0);
    if (bits == 24) {
        const image::Rgb* in = bitmap.rgbLine(y);
        for (int x = 0; x < width; ++x) {
            out[3 * x] = static_cast<std::uint8_t>(image::red(in[x]));
            out[3 * x + 1] = static_cast<std::uint8_t>(image::green(in[x]));
            out[3 * x + 2] = static_cast<std::uint8_t>(image::blue(in[x]));
        }
        return;
    }
    const std::uint8_t* in = bitmap.scanLine(y);
    const int mask = (1 << bits) - 1;
    for (int x = 0; x < width; ++x) {
        const int bit = x * bits;
        out[bit / 8] |= static_cast<std::uint8_t>((in[x] & mask) << (8 - bits - bit % 8));
    }
}

void writePage(TIFF* tiff, const Handle& handle, const image::Bitmap& bitmap, int compression)
{
    setTags(tiff, bitmap, compression);
    const int bits = bitmap.bitsPerPixel();
    std::vector<std::uint8_t> line(bits == 24
                                       ? 3u * bitmap.width()
                                       : (static_cast<std::size_t>(bitmap.width()) * bits + 7) / 8);
    for (int y = 0; y < bitmap.height(); ++y) {
        packLine(bitmap, y, line);
        handle.check(TIFFWriteScanline(tiff, line.data(), static_cast<std::uint32_t>(y), 0) == 1,
                     ErrorCode::Encode);
    }
    handle.check(TIFFWriteDirectory(tiff) == 1, ErrorCode::Encode);
}

tmsize_t growingWrite(thandle_t handle, void* buffer, tmsize_t size)
{
    auto* file = static_cast<GrowingFile*>(handle);
    if (size < 0)
        return -1;
    const toff_t end = file->position + static_cast<toff_t>(size);
    try {
        if (end > file->bytes.size())
            file->bytes.resize(end);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    std::memcpy(file->bytes.data() + file->position, buffer, static_cast<std::size_t>(size));
    file->position = end;
    return size;
}

int noMap(thandle_t, void**, toff_t*) { return 0; }

EncodedBytes encodeTiff(const image::Bitmap& bitmap, const EncodeOptions& options)
{
    checkCompression(options.tiffCompression, bitmap.bitsPerPixel());
    // libtiff's append mode takes a file without a TIFF header for an empty one and would write
    // over it; an empty file (or none) simply gets a first page.
    const bool append = !options.tiffAppendTo.empty();
    if (append && !recogniseTiff(options.tiffAppendTo))
        fail(ErrorCode::BadData);
    GrowingFile file{{options.tiffAppendTo.begin(), options.tiffAppendTo.end()}, 0};
    Handle handle;
    auto openOpts = openOptions(*handle.messages);
    handle.tiff.reset(TIFFClientOpenExt("memory", append ? "a" : "w", &file, readFrom<GrowingFile>,
                                        growingWrite, seekIn<GrowingFile>, memoryClose,
                                        sizeOf<GrowingFile>, noMap, memoryUnmap, openOpts.get()));
    if (!handle.tiff)
        fail(append ? ErrorCode::BadData : ErrorCode::Encode);
    writePage(handle.get(), handle, bitmap, options.tiffCompression);
    handle.tiff.reset();
    if (handle.messages->failed)
        fail(ErrorCode::Encode);
    return std::move(file.bytes);
}

}  // namespace

const FormatCodec& tiffCodec()
{
    static const FormatCodec codec{"TIFF",     recogniseTiff, describeTiff,
                                   decodeTiff, encodeTiff,    plainDepth};
    return codec;
}

}  // namespace codeclib
