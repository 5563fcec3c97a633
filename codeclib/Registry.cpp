/*
 * Picks one of a fixed table of codecs by the content of the bytes and runs that format's own
 * functions behind checks and depth conversion. The free describe and decode find an entry with
 * recognise and hand over to its member, which confirms the claim before the format's function
 * runs; decode then brings the picture to the requested depth. Failures raised on the way become
 * error results in guarded. The only shared state is the constant table, and an entry's address
 * serves as its identity.
 */
#include "codeclib/Registry.h"

#include <algorithm>
#include <array>

#include "codeclib/DepthConversion.h"
#include "codeclib/Guard.h"

namespace codeclib {

namespace {

// The table in the order of the format codes. fuzz/Harnesses.cmake reads it to make one fuzz
// harness per codec: keep its entries in the form Codec(nameCodec()).
const std::array<Codec, 9>& table()
{
    // Built once, at the first call, and kept for the life of the program, so the pointers that
    // codecNamed and recognise give out stay valid.
    static const std::array<Codec, 9> codecs = {
        Codec(bmpCodec()), Codec(gifCodec()), Codec(jpegCodec()),
        Codec(pngCodec()), Codec(pcxCodec()), Codec(tiffCodec()),
        Codec(tgaCodec()), Codec(epsCodec()), Codec(pcdCodec()),
    };
    return codecs;
}

// A TGA file has no magic number at its start; its header can only be judged plausible, so every
// other format gets its say first.
bool weakSignature(const Codec& codec) { return codec.name() == "TGA"; }

void checkClaims(const Codec& codec, ByteView bytes)
{
    // This compares addresses, not names: describe and decode must be called on an entry of the
    // table itself, since a copy of a Codec has another address and would be refused with
    // UnknownFormat.
    if (recognise(bytes) != &codec)
        fail(ErrorCode::UnknownFormat);
}

void checkRequest(const DecodeRequest& request)
{
    if (request.bitsPerPixel != 0 && plainDepth(request.bitsPerPixel) == 0)
        fail(ErrorCode::BadDepth);
}

// A codec's picture brought to the requested depth (0 keeps its own).
image::SharedBitmap atRequestedDepth(image::SharedBitmap picture, const DecodeRequest& request)
{
    if (!picture)
        fail(ErrorCode::BadData);
    if (request.bitsPerPixel == 0)
        return picture;
    // The conversion is done here because a format may ignore the request, as the TGA decoder
    // does. A null result leaves the picture as the codec gave it.
    image::SharedBitmap converted =
        convertDepth(*picture, request.bitsPerPixel, request.dither, true);
    return converted ? converted : picture;
}

bool isJpeg(const Codec& codec) { return codec.name() == jpegCodec().name; }

}  // namespace

std::string_view Codec::name() const { return format_->name; }

bool Codec::recognises(ByteView bytes) const noexcept
{
    // An exception leaving a noexcept function would end the program, so a recogniser that throws
    // counts as one that does not claim the bytes.
    try {
        return format_->recognise(bytes);
    } catch (...) {
        return false;
    }
}

Result<FileInfo> Codec::describe(ByteView bytes) const noexcept
{
    return guarded([&] {
        checkClaims(*this, bytes);
        FileInfo info = format_->describe(bytes);
        info.name = format_->name;
        if (info.detail.empty())
            info.detail = "none";
        return info;
    });
}

Result<image::SharedBitmap> Codec::decode(ByteView bytes,
                                          const DecodeRequest& request) const noexcept
{
    return guarded([&] {
        checkRequest(request);
        checkClaims(*this, bytes);
        return atRequestedDepth(format_->decode(bytes, request), request);
    });
}

bool Codec::encodes() const { return format_->encode != nullptr; }

// Brings the picture to the depth the file gets, dithering where colours must be dropped, and
// encodes it into memory.
Result<EncodedBytes> Codec::encode(const image::Bitmap& bitmap,
                                   const EncodeOptions& options) const noexcept
{
    return guarded([&] {
        // This comes before encodedDepth is called because a format that cannot write may leave
        // both pointers null, as TGA does.
        if (!format_->encode)
            fail(ErrorCode::Unsupported);
        const int depth = format_->encodedDepth(options.bitsPerPixel);
        if (depth == 0)
            fail(ErrorCode::BadDepth);
        const image::SharedBitmap converted = convertDepth(bitmap, depth, true, false);
        // Without a conversion the caller's bitmap is encoded directly, with no copy.
        return format_->encode(converted ? *converted : bitmap, options);
    });
}

std::span<const Codec> codecs() noexcept { return table(); }

const Codec* codecNamed(std::string_view name) noexcept
{
    const auto& all = table();
    const auto found = std::find_if(all.begin(), all.end(),
                                    [&](const Codec& codec) { return codec.name() == name; });
    return found == all.end() ? nullptr : &*found;
}

const Codec* recognise(ByteView bytes) noexcept
{
    const auto& all = table();
    // The first pass skips weak formats without running their recognisers; the second asks only
    // them. Within a pass the first claim in table order wins.
    for (const bool weak : {false, true}) {
        const auto found = std::find_if(all.begin(), all.end(), [&](const Codec& codec) {
            return weakSignature(codec) == weak && codec.recognises(bytes);
        });
        if (found != all.end())
            return &*found;
    }
    return nullptr;
}

Result<FileInfo> describe(ByteView bytes) noexcept
{
    const Codec* codec = recognise(bytes);
    if (!codec)
        return Error{ErrorCode::UnknownFormat};
    return codec->describe(bytes);
}

Result<image::SharedBitmap> decode(ByteView bytes, const DecodeRequest& request) noexcept
{
    const Codec* codec = recognise(bytes);
    if (!codec)
        return Error{ErrorCode::UnknownFormat};
    return codec->decode(bytes, request);
}

Result<ScaledPicture> decodeCovering(ByteView bytes, const DecodeRequest& request, int width,
                                     int height) noexcept
{
    if (width < 1 || height < 1)
        return Error{ErrorCode::BadArgument};
    const Codec* codec = recognise(bytes);
    if (!codec)
        return Error{ErrorCode::UnknownFormat};
    // Only JPEG has a reduced decode; the others give the full size, which is 8 eighths.
    if (!isJpeg(*codec)) {
        Result<image::SharedBitmap> whole = codec->decode(bytes, request);
        if (!whole)
            return whole.error();
        return ScaledPicture{std::move(whole).value(), 8};
    }
    return guarded([&] {
        // This path bypasses Codec::decode, so the depth check and the conversion are repeated
        // here. The claim needs no second check, as recognise has just chosen the codec.
        checkRequest(request);
        ScaledPicture scaled = decodeJpegCovering(bytes, request, width, height);
        scaled.picture = atRequestedDepth(std::move(scaled.picture), request);
        return scaled;
    });
}

}  // namespace codeclib
