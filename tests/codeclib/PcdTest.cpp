/*
 * Checks the Photo CD codec on an image pac that GraphicsMagick encodes in memory, so no sample
 * file is needed. The pac is encoded once and shared; the tests write it whole or cut to a scratch
 * folder and read it back through the codec. Recognition is also checked on bare buffers that hold
 * nothing but the signature.
 */
#include <gtest/gtest.h>

#include <magick/api.h>

#include <cstring>

#include "tests/codeclib/Fixtures.h"

using namespace fixtures;

namespace {

// A Photo CD image pac written by GraphicsMagick's encoder: a picture of two halves, red over
// blue, scaled to the Base size.
Bytes photoCd()
{
    ExceptionInfo exception;
    GetExceptionInfo(&exception);
    // The option keeps GraphicsMagick from installing its own signal handlers in the test process.
    InitializeMagickEx(nullptr, MAGICK_OPT_NO_SIGNAL_HANDER, &exception);
    ImageInfo* info = CloneImageInfo(nullptr);
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 768; ++x)
            pixels.insert(pixels.end(), {static_cast<std::uint8_t>(y < 256 ? 220 : 20), 20,
                                         static_cast<std::uint8_t>(y < 256 ? 20 : 220)});
    Image* image = ConstituteImage(768, 512, "RGB", CharPixel, pixels.data(), &exception);
    std::strcpy(info->magick, "PCD");
    std::strcpy(image->magick, "PCD");
    std::size_t length = 0;
    void* blob = ImageToBlob(info, image, &length, &exception);
    // The blob belongs to the caller, so its bytes are copied before it is freed.
    Bytes bytes(static_cast<std::uint8_t*>(blob), static_cast<std::uint8_t*>(blob) + length);
    MagickFree(blob);
    DestroyImage(image);
    DestroyImageInfo(info);
    DestroyExceptionInfo(&exception);
    return bytes;
}

const Bytes& fixture()
{
    static const Bytes bytes = photoCd();
    return bytes;
}

bool near(image::Rgb actual, image::Rgb expected)
{
    // The smaller value is taken from the larger because an unsigned difference would wrap below
    // zero. 220 against 200 is close, 220 against 195 is not.
    const auto close = [](unsigned a, unsigned b) { return (a > b ? a - b : b - a) <= 24; };
    return close(image::red(actual), image::red(expected)) &&
           close(image::green(actual), image::green(expected)) &&
           close(image::blue(actual), image::blue(expected));
}

TEST(Pcd, ReadsTheBaseImageInItsColours)
{
    ScratchFolder folder;
    const std::string path = folder.file("photo.pcd");
    ASSERT_GT(fixture().size(), 2048u);
    writeBytes(path, fixture());
    EXPECT_TRUE(pcdCodec().recognises(fixture()));
    const codeclib::FileInfo info = infoWith(pcdCodec(), path);
    EXPECT_EQ(info.name, "PCD");
    EXPECT_EQ(info.bitsPerPixel, 24);
    const image::SharedBitmap bitmap = readWith(pcdCodec(), path);
    EXPECT_EQ(bitmap->width(), info.width);
    EXPECT_EQ(bitmap->height(), info.height);
    EXPECT_EQ(bitmap->width(), 768);
    EXPECT_EQ(bitmap->height(), 512);
    // Rows 100 and 400 lie well inside their halves, away from the edge at row 256 where the
    // colours may blend.
    EXPECT_TRUE(near(bitmap->pixel(384, 100), image::rgb(220, 20, 20)))
        << std::hex << bitmap->pixel(384, 100);
    EXPECT_TRUE(near(bitmap->pixel(384, 400), image::rgb(20, 20, 220)))
        << std::hex << bitmap->pixel(384, 400);
}

TEST(Pcd, RecognisesTheSignatureAtItsPlaceOnly)
{
    Bytes bytes(4096, 0);
    std::memcpy(bytes.data() + 2048, "PCD_IPI", 7);
    EXPECT_TRUE(pcdCodec().recognises(bytes));
    // 2050 bytes hold only the first two of the signature's seven bytes, which start at 2048.
    EXPECT_FALSE(pcdCodec().recognises(Bytes(bytes.begin(), bytes.begin() + 2050)));
    bytes[2048] = 'p';
    EXPECT_FALSE(pcdCodec().recognises(bytes));
}

TEST(Pcd, TruncatedOrEmptyImagePacsGiveErrors)
{
    ScratchFolder folder;
    const std::string path = folder.file("cut.pcd");
    // The encoder pads the pac to whole 2048-byte sectors: cut into the pixels, not the padding.
    for (std::size_t size :
         {std::size_t{2056}, std::size_t{4096}, fixture().size() / 2, fixture().size() - 4096}) {
        // The shortest cut, 2056 bytes, still holds the whole signature, which ends at 2055, so
        // the error has to come from the missing picture.
        writeBytes(path, Bytes(fixture().begin(), fixture().begin() + static_cast<long>(size)));
        EXPECT_TRUE(errorOf([&] { readWith(pcdCodec(), path); }).has_value()) << size;
    }
    Bytes signatureOnly(4096, 0);
    std::memcpy(signatureOnly.data() + 2048, "PCD_IPI", 7);
    writeBytes(path, signatureOnly);
    EXPECT_TRUE(errorOf([&] { readWith(pcdCodec(), path); }).has_value());
}

}  // namespace
