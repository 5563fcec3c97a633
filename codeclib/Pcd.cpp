// Kodak Photo CD image pacs, read by GraphicsMagick at the Base resolution (768 x 512, turned
// as the disc's orientation says). The file opens with a 2048-byte area that the disc layout
// reserves, followed by the image pac information block, whose first bytes are "PCD_IPI".

#include <cstring>

#include "codeclib/FormatCodec.h"
#include "codeclib/GraphicsMagick.h"

namespace codeclib {

namespace {

constexpr std::size_t SignatureOffset = 2048;
constexpr char Signature[] = "PCD_IPI";
constexpr std::size_t SignatureLength = sizeof Signature - 1;

bool recognisePcd(ByteView bytes)
{
    return bytes.size() >= SignatureOffset + SignatureLength &&
           std::memcmp(bytes.data() + SignatureOffset, Signature, SignatureLength) == 0;
}

FileInfo describePcd(ByteView bytes)
{
    if (!recognisePcd(bytes))
        fail(ErrorCode::BadData);
    const magick::Dimensions size = magick::ping(bytes, "PCD");
    FileInfo info;
    info.bitsPerPixel = 24;
    info.detail = "Photo CD";
    info.width = size.width;
    info.height = size.height;
    return info;
}

image::SharedBitmap decodePcd(ByteView bytes, const DecodeRequest&)
{
    if (!recognisePcd(bytes))
        fail(ErrorCode::BadData);
    return magick::decode(bytes, "PCD");
}

}  // namespace

const FormatCodec& pcdCodec()
{
    static const FormatCodec codec{"PCD", recognisePcd, describePcd, decodePcd, nullptr, nullptr};
    return codec;
}

}  // namespace codeclib
