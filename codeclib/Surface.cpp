// The readers, writers and file information of the library's surface, over the format table.
#include <algorithm>
#include <cstring>
#include <string>

#include "codeclib/Depth.h"
#include "codeclib/Guard.h"
#include "codeclib/Registry.h"

namespace codeclib {

namespace {

// Zero, which readers take as the file's own depth, is not accepted here; readWith tests for it
// separately, and the writers refuse it wherever they call this.
bool validDepth(int bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 24; }

// Where a reader puts its results. Both pointers belong to the caller and must be non-null, or
// readWith gives ErrBadArgument before it opens the file.
struct ReadOut {
    SharedBitmap* bitmap;
    SharedPalette* palette;
};

// Reads `fileName` with `codec`, which must be the codec that the file information picks: a
// reader given another format's file refuses it, also when a weak signature (TGA) would have
// let it through. The outputs are written only on success.
Status readWith(const FormatCodec& codec, const char* fileName, std::int16_t bitsPerPixel,
                std::int16_t dither, ReadOut out, std::int16_t* images = nullptr)
{
    return guarded([&] {
        if (!out.bitmap || !out.palette)
            fail(ErrBadArgument);
        if (bitsPerPixel != 0 && !validDepth(bitsPerPixel))
            fail(ErrBadDepth);
        const InputFile file(fileName);
        // Formats are compared by the address of their FormatCodec, so the codec passed in must be
        // the very object that recogniseFormat returns, not a copy of it.
        if (recogniseFormat(file.bytes()) != &codec)
            fail(ErrUnknownFormat);
        // The codec is told the wanted depth and dithering, but its picture is still put through
        // convertDepth below unless the caller asked for depth 0.
        const ReadRequest request{bitsPerPixel, dither != 0};
        SharedBitmap picture = codec.read(file, request);
        if (!picture)
            fail(ErrBadData);
        if (bitsPerPixel != 0)
            picture = convertDepth(picture, bitsPerPixel, dither != 0, true);
        // The count is capped before the cast: 40000 images are reported as 32767, where a bare
        // cast would give -25536. The codec is asked before the palette and bitmap are assigned,
        // so a failure in info leaves those two untouched. The palette is taken from the picture
        // first, because the move after it empties the pointer.
        if (images)
            *images = static_cast<std::int16_t>(std::min(codec.info(file).images, 32767));
        *out.palette = paletteOf(*picture);
        *out.bitmap = std::move(picture);
    });
}

// Brings the bitmap to the depth the file gets (dithering where colours must be dropped) and
// hands it to the codec, which writes through a temporary file. The bitmap carries its own
// colour table, so the writers' palette argument adds nothing and is not read.
Status writeWith(const FormatCodec& codec, const char* fileName, SharedBitmap bitmap,
                 int bitmapBits, const WriteOptions& options)
{
    return guarded([&] {
        if (!bitmap)
            fail(ErrNoBitmap);
        // A missing or empty name is reported as a file that cannot be created, before any
        // conversion work is spent on the bitmap.
        if (!fileName || !*fileName)
            fail(ErrCreate);
        // The write pointer is null for a format that can only be read, so it has to be tested
        // before the call.
        if (!codec.write)
            fail(ErrUnsupported);
        // bitmapBits is the depth of the pixels handed to the codec, while options.bitsPerPixel is
        // what the codec is asked to store. They differ for a grayscale JPEG: 24 here and 1 in the
        // options.
        const SharedBitmap converted = convertDepth(bitmap, bitmapBits, true, false);
        codec.write(fileName, *converted, options);
    });
}

// The other options keep their defaults; writers with settings of their own fill them in
// afterwards.
WriteOptions withDepth(int bitsPerPixel)
{
    WriteOptions options;
    options.bitsPerPixel = bitsPerPixel;
    return options;
}

// Writers that take the depth as it stands: 1, 4, 8 or 24.
Status writePlain(const FormatCodec& codec, const char* fileName, std::int16_t bitsPerPixel,
                  SharedBitmap bitmap)
{
    // Tested outside writeWith, so a bad depth is reported ahead of a missing bitmap or file name.
    if (!validDepth(bitsPerPixel))
        return ErrBadDepth;
    return writeWith(codec, fileName, std::move(bitmap), bitsPerPixel, withDepth(bitsPerPixel));
}

void copyText(char* buffer, const std::string& text)
{
    if (!buffer)
        return;
    // At most 80 characters are copied and a terminating zero follows, so the caller's buffer must
    // hold 81 bytes. Longer text is cut without notice.
    const std::size_t length = std::min<std::size_t>(text.size(), 80);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

void put(std::int16_t* out, int value)
{
    // Values outside 16 bits stick at the limit instead of wrapping: a width of 40000 is stored as
    // 32767. A null pointer means the caller does not want the value.
    if (out)
        *out = static_cast<std::int16_t>(std::clamp(value, -32768, 32767));
}

}  // namespace

// The readers differ in their codec and parameter order; the work is done in readWith. Unnamed
// parameters are accepted to fit the signature and have no effect.
Status readbmpfile(const char* fileName, std::int16_t bitsPerPixel, std::int16_t dither,
                   SharedBitmap* bitmap, SharedPalette* palette, void*, std::int32_t, std::int32_t)
{
    return readWith(bmpCodec(), fileName, bitsPerPixel, dither, {bitmap, palette});
}

Status readpngfile(const char* fileName, std::int16_t bitsPerPixel, std::int16_t dither,
                   SharedBitmap* bitmap, SharedPalette* palette, void*, std::int32_t, std::int32_t)
{
    return readWith(pngCodec(), fileName, bitsPerPixel, dither, {bitmap, palette});
}

Status readpcxfile(const char* fileName, std::int16_t bitsPerPixel, std::int16_t dither,
                   SharedBitmap* bitmap, SharedPalette* palette, void*, std::int32_t, std::int32_t)
{
    return readWith(pcxCodec(), fileName, bitsPerPixel, dither, {bitmap, palette});
}

Status readtgafile(const char* fileName, std::int16_t bitsPerPixel, std::int16_t dither,
                   SharedBitmap* bitmap, SharedPalette* palette, void*, std::int32_t, std::int32_t)
{
    return readWith(tgaCodec(), fileName, bitsPerPixel, dither, {bitmap, palette});
}

Status readepsfile(const char* fileName, std::int16_t bitsPerPixel, std::int16_t dither,
                   SharedBitmap* bitmap, SharedPalette* palette, void*, std::int32_t, std::int32_t)
{
    return readWith(epsCodec(), fileName, bitsPerPixel, dither, {bitmap, palette});
}

// Here dither is the fourth argument, after an unused one of the same type, so swapping the two
// would compile without complaint.
Status readjpgfile(const char* fileName, std::int16_t bitsPerPixel, std::int16_t,
                   std::int16_t dither, SharedBitmap* bitmap, SharedPalette* palette, void*,
                   std::int32_t, std::int32_t)
{
    return readWith(jpegCodec(), fileName, bitsPerPixel, dither, {bitmap, palette});
}

// Here dither comes third and the unused 16-bit argument follows it, the reverse of readjpgfile.
Status readpcdfile(const char* fileName, std::int16_t bitsPerPixel, std::int16_t dither,
                   std::int16_t, SharedBitmap* bitmap, SharedPalette* palette, void*, std::int32_t,
                   std::int32_t)
{
    return readWith(pcdCodec(), fileName, bitsPerPixel, dither, {bitmap, palette});
}

Status readtiffile(const char* fileName, std::int16_t bitsPerPixel, std::int16_t dither,
                   std::int32_t, std::int32_t, SharedBitmap* bitmap, SharedPalette* palette, void*,
                   std::int32_t, std::int32_t)
{
    return readWith(tiffCodec(), fileName, bitsPerPixel, dither, {bitmap, palette});
}

// The extra output receives the number of images in the file, capped at 32767; it may be null.
Status readgiffile(const char* fileName, std::int16_t bitsPerPixel, std::int16_t dither,
                   SharedBitmap* bitmap, SharedPalette* palette, std::int16_t* extra, void*,
                   std::int32_t, std::int32_t)
{
    return readWith(gifCodec(), fileName, bitsPerPixel, dither, {bitmap, palette}, extra);
}

Status writebmpfile(const char* fileName, std::int16_t bitsPerPixel, SharedBitmap bitmap,
                    SharedPalette, void*, std::int32_t, std::int32_t)
{
    return writePlain(bmpCodec(), fileName, bitsPerPixel, std::move(bitmap));
}

// GIF holds at most 256 colours: 24 bits are quantised to 8.
Status writegiffile(const char* fileName, std::int16_t bitsPerPixel, SharedBitmap bitmap,
                    SharedPalette, void*, std::int32_t, std::int32_t)
{
    // The replacement happens before writePlain checks the depth, so 24 passes as 8 while a value
    // such as 16 still gives ErrBadDepth.
    return writePlain(gifCodec(), fileName, bitsPerPixel == 24 ? 8 : bitsPerPixel,
                      std::move(bitmap));
}

Status writepcxfile(const char* fileName, std::int16_t bitsPerPixel, SharedBitmap bitmap,
                    SharedPalette, void*, std::int32_t, std::int32_t)
{
    return writePlain(pcxCodec(), fileName, bitsPerPixel, std::move(bitmap));
}

// The JPEG codec gets a 24-bit bitmap; bits per pixel 1 asks it for grayscale.
Status writejpgfile(const char* fileName, std::int16_t quality, std::int16_t smoothing,
                    std::int16_t bitsPerPixel, SharedBitmap bitmap, SharedPalette, void*,
                    std::int32_t, std::int32_t)
{
    // These limits are checked before the bitmap is looked at, so a bad quality is reported even
    // when no picture is given.
    if (quality < 0 || quality > 100 || smoothing < 0 || smoothing > 100)
        return ErrBadArgument;
    // The depth is not validated: 1 selects grayscale and any other value, 0 and 8 included, means
    // colour.
    WriteOptions options = withDepth(bitsPerPixel == 1 ? 1 : 24);
    options.jpegQuality = quality;
    options.jpegSmoothing = smoothing;
    return writeWith(jpegCodec(), fileName, std::move(bitmap), 24, options);
}

Status writepngfile(const char* fileName, std::int16_t bitsPerPixel, std::int16_t interlace,
                    SharedBitmap bitmap, SharedPalette, void*, std::int32_t, std::int32_t)
{
    // The depth is checked here as in writePlain, which cannot be used because the interlace
    // option has to be set as well.
    if (!validDepth(bitsPerPixel))
        return ErrBadDepth;
    WriteOptions options = withDepth(bitsPerPixel);
    options.pngInterlaced = interlace != 0;
    return writeWith(pngCodec(), fileName, std::move(bitmap), bitsPerPixel, options);
}

Status writetiffile(const char* fileName, std::int16_t compression, std::int16_t bitsPerPixel,
                    std::int16_t append, SharedBitmap bitmap, SharedPalette, void*, std::int32_t,
                    std::int32_t)
{
    if (!validDepth(bitsPerPixel))
        return ErrBadDepth;
    WriteOptions options = withDepth(bitsPerPixel);
    // The tag arrives as its 16-bit pattern: 32773 (PackBits) is negative as a signed value.
    options.tiffCompression = static_cast<std::uint16_t>(compression);
    // Any non-zero value asks for the picture to be appended. The compression tag is not checked
    // in this function but passed to the codec as it is.
    options.tiffAppend = append != 0;
    return writeWith(tiffCodec(), fileName, std::move(bitmap), bitsPerPixel, options);
}

Status fileinfo(const char* fileName, char* formatName, std::int16_t* width, std::int16_t* height,
                std::int16_t* bitsPerPixel, std::int16_t* images, std::int16_t* reserved,
                char* detail, std::int32_t)
{
    // All outputs are filled after the file has been recognised and described, so an error from
    // either step leaves the caller's variables as they were. Any output pointer may be null. Both
    // text buffers need 81 bytes, as copyText requires.
    return guarded([&] {
        const InputFile file(fileName);
        const FormatCodec* codec = recogniseFormat(file.bytes());
        if (!codec)
            fail(ErrUnknownFormat);
        const FileInfo info = codec->info(file);
        copyText(formatName, codec->name);
        copyText(detail, info.detail.empty() ? std::string("none") : info.detail);
        put(width, info.width);
        put(height, info.height);
        put(bitsPerPixel, info.bitsPerPixel);
        put(images, info.images);
        // Set to zero on success, so the caller does not read an uninitialised value.
        put(reserved, 0);
    });
}

}  // namespace codeclib
