// Damaged, truncated and hostile files give an error, never a crash or a huge allocation.
#include <gtest/gtest.h>

#include "tests/codeclib/Support.h"

using namespace codeclib;
using namespace codeclibtest;

namespace {

// A broken file as bytes in memory, with the error code expected of the codec that claims it.
struct Damaged {
    const char* label;
    Bytes bytes;
    std::optional<ErrorCode> error;  // what decoding gives; nothing: any error
};

// GoogleTest finds this by argument-dependent lookup and prints the label in failure messages
// instead of a dump of the struct.
void PrintTo(const Damaged& d, std::ostream* out) { *out << d.label; }

class DamagedFile : public ::testing::TestWithParam<Damaged> {};

TEST_P(DamagedFile, GivesAnError)
{
    const Damaged& d = GetParam();
    bool claimed = false;
    // Each codec is called directly, with no detection step in front, so each must turn away the
    // files of the other formats by itself. That answer is UnknownFormat; anything else means the
    // codec took the file for its own.
    for (const char* codec : {"BMP", "PNG", "JPEG", "GIF"}) {
        const auto decoded = codeclib::codecNamed(codec)->decode(d.bytes, {8, true});
        ASSERT_FALSE(decoded.ok()) << codec;
        if (decoded.error().code != ErrorCode::UnknownFormat) {
            claimed = true;
            // A codec that claims the file must give the expected code, or any code if the case
            // names none. When UnknownFormat is expected, a codec that claims the file fails here.
            EXPECT_TRUE(!d.error || decoded.error().code == d.error) << codec;
        }
    }
    // Without this check a case would pass unnoticed if all four codecs turned away a file that
    // one of them should have recognised and found damaged.
    EXPECT_TRUE(claimed || d.error == ErrorCode::UnknownFormat) << "no codec recognised the file";
}

// The cases fall into three groups. UnknownFormat is for input too short or too unlike a format to
// be claimed, such as a GIF signature with the version 90a. BadData is for a file that is
// recognised but cut or inconsistent. TooLarge is for a few dozen bytes that declare huge sides:
// their pixels are missing too, yet the size has to be the reason given.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, DamagedFile,
    ::testing::Values(
        Damaged{"Empty", {}, ErrorCode::UnknownFormat},
        Damaged{"NoKnownSignature", {'G', 'I', 'F', '9', '0', 'a', 0, 0}, ErrorCode::UnknownFormat},
        Damaged{"BmpMagicOnly", {'B', 'M', 0, 0}, ErrorCode::UnknownFormat},
        Damaged{"BmpHeaderCut",
                {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2},
                ErrorCode::BadData},
        Damaged{"BmpHugeSides",
                {'B',  'M', 0, 0,    0,    0, 0, 0, 0, 0,  54, 0, 0, 0, 40, 0, 0, 0, 0xa0,
                 0x86, 1,   0, 0xa0, 0x86, 1, 0, 1, 0, 24, 0,  0, 0, 0, 0,  0, 0, 0, 0,
                 0,    0,   0, 0,    0,    0, 0, 0, 0, 0,  0,  0, 0, 0, 0,  0, 0, 0},
                ErrorCode::TooLarge},
        Damaged{"BmpZeroWidth",
                {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0,
                 0,   0,   0, 0, 1, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0,  0, 0, 0,
                 0,   0,   0, 0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0},
                ErrorCode::BadData},
        Damaged{"BmpPixelsMissing",
                {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0,  54, 0, 0, 0, 40, 0, 0, 0, 4,
                 0,   0,   0, 4, 0, 0, 0, 1, 0, 24, 0,  0, 0, 0, 0,  0, 0, 0, 0,
                 0,   0,   0, 0, 0, 0, 0, 0, 0, 0,  0,  0, 0, 0, 0,  0, 1, 2, 3},
                ErrorCode::BadData},
        Damaged{"BmpRleLiteralPastTheEnd",
                {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 58, 0, 0, 0, 40, 0, 0, 0,   4, 0, 0,
                 0,   1,   0, 0, 0, 1, 0, 8, 0, 1, 0,  0, 0, 0, 0,  0, 0, 0,   0, 0, 0,
                 0,   0,   0, 0, 1, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 200, 1},
                ErrorCode::BadData},
        Damaged{
            "PngSignatureOnly", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'}, ErrorCode::BadData},
        Damaged{"JpegMarkersOnly", {0xff, 0xd8, 0xff, 0xd9}, ErrorCode::BadData},
        Damaged{"GifHeaderOnly",
                {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0},
                ErrorCode::BadData},
        Damaged{"GifHugeFrame",
                {'G',  'I',  'F',  '8',  '9', 'a', 0xff, 0xff, 0xff, 0xff, 0x80, 0,
                 0,    0,    0,    0,    255, 255, 255,  0x2c, 0,    0,    0,    0,
                 0xff, 0xff, 0xff, 0xff, 0,   2,   2,    0x4c, 0x01, 0,    0x3b},
                ErrorCode::TooLarge}),
    [](const ::testing::TestParamInfo<Damaged>& param) { return std::string(param.param.label); });

enum class Kind { Bmp, Png, Gif, Jpeg };

// Writes the bitmap in one format through the library's own encoder, so that the truncation test
// starts from a valid file.
Bytes writeKind(Kind kind, const image::Bitmap& bitmap)
{
    codeclib::EncodeOptions options;
    switch (kind) {
    case Kind::Bmp:
        return encoded("BMP", bitmap, 24);
    case Kind::Png:
        // Interlaced rows are spread over several passes, so a cut can leave gaps all over the
        // picture and not just at the bottom.
        options.pngInterlaced = true;
        return encoded("PNG", bitmap, 24, options);
    case Kind::Gif:
        return encoded("GIF", bitmap, 8);
    case Kind::Jpeg:
        options.jpegQuality = 90;
        return encoded("JPEG", bitmap, 24, options);
    }
    // Reached only by a value outside the enumeration, since each enumerator returns from the
    // switch.
    return {};
}

class TruncatedFile : public ::testing::TestWithParam<Kind> {};

TEST_P(TruncatedFile, EveryCutGivesAnError)
{
    const Bytes bytes = writeKind(GetParam(), *gradient(40, 40));
    // The cuts run from the first bytes to almost the end. The last one takes only three bytes: in
    // a PNG it falls in the checksum of the closing chunk, so even a file whose pixels are all
    // present must be refused. The explicit std::size_t gives the braced list one element type,
    // without which the loop would not compile.
    for (const std::size_t keep :
         {std::size_t{12}, std::size_t{40}, bytes.size() / 2, bytes.size() - 3}) {
        // The file information may still describe a file whose header survived; decoding must
        // fail.
        const auto decoded = readAny({bytes.begin(), bytes.begin() + std::ptrdiff_t(keep)}, 0);
        // EXPECT lets the loop go on, so one run reports all the cuts that decode by mistake.
        EXPECT_FALSE(decoded.ok()) << keep << " of " << bytes.size();
    }
}

// No name function is given, so the tests are numbered in this order: /0 is Bmp and /3 is Jpeg.
INSTANTIATE_TEST_SUITE_P(Formats, TruncatedFile,
                         ::testing::Values(Kind::Bmp, Kind::Png, Kind::Gif, Kind::Jpeg));

}  // namespace
