// Kodak Photo CD image pacs, read by GraphicsMagick at the Base resolution (768 x 512, turned
// as the disc's orientation says). The file opens with a 2048-byte area that the disc layout
// reserves, followed by the image pac information block, whose first bytes are "PCD_IPI".

#include <cstring>

#include "codeclib/Format.h"
#include "codeclib/Magick.h"

namespace codeclib {

namespace {

constexpr std::size_t SignatureOffset = 2048;
constexpr char Signature[] = "PCD_IPI";
constexpr std::size_t SignatureLength = sizeof Signature - 1;

bool recognisePcd(std::span<const std::uint8_t> bytes)
{
    return bytes.size() >= SignatureOffset + SignatureLength &&
           std::memcmp(bytes.data() + SignatureOffset, Signature, SignatureLength) == 0;
}

FileInfo pcdInfo(const InputFile& file)
{
    if (!recognisePcd(file.bytes()))
        fail(ErrBadData);
    const magick::Dimensions size = magick::ping(file.bytes(), "PCD");
    FileInfo info;
    info.name = "PCD";
    info.bitsPerPixel = 24;
    info.detail = "Photo CD";
    info.width = size.width;
    info.height = size.height;
    return info;
}

image::SharedBitmap pcdRead(const InputFile& file, const ReadRequest&)
{
    if (!recognisePcd(file.bytes()))
        fail(ErrBadData);
    return magick::decode(file.bytes(), "PCD", 0, false);
}

}  // namespace

const FormatCodec& pcdCodec()
{
    static const FormatCodec codec{"PCD", recognisePcd, pcdInfo, pcdRead, nullptr};
    return codec;
}

}  // namespace codeclib
