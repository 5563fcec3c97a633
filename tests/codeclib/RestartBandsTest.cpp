// JPEG files with restart markers decoded in bands of rows on several threads: the same pixels
// as the decode on one thread, at full size and at the DCT scales, for every sampling and colour
// space; files that cannot split are decoded whole, and damage gives what the whole decode gives.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "codeclib/FormatCodec.h"
#include "codeclib/Guard.h"
#include "tests/codeclib/Support.h"

using namespace codeclib;
using namespace codeclibtest;

namespace {

constexpr int ManyBands = 8;

Result<JpegPicture> decodeWith(const Bytes& bytes, int maxBands,
                               std::optional<ViewSize> covering = std::nullopt,
                               DecodeRequest request = {})
{
    return guarded([&] { return decodeJpegPicture(bytes, request, covering, maxBands); });
}

// Byte for byte: the same size, depth, colour table and samples in every row.
::testing::AssertionResult identical(const image::Bitmap& a, const image::Bitmap& b)
{
    if (a.width() != b.width() || a.height() != b.height() ||
        a.bitsPerPixel() != b.bitsPerPixel() || a.colorTable() != b.colorTable())
        return ::testing::AssertionFailure()
               << a.width() << " x " << a.height() << " at " << a.bitsPerPixel() << " against "
               << b.width() << " x " << b.height() << " at " << b.bitsPerPixel();
    const std::size_t rowBytes = std::size_t(a.width()) * (a.indexed() ? 1 : 4);
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.scanLine(y), b.scanLine(y), rowBytes) != 0)
            return ::testing::AssertionFailure() << "row " << y << " differs";
    return ::testing::AssertionSuccess();
}

struct BandCase {
    std::string name;
    int width;
    int height;
    LibjpegLayout layout;
    int eighths = 8;  // the scale asked for through the covering size; 8 is the full decode
};

void PrintTo(const BandCase& c, std::ostream* out) { *out << c.name; }

LibjpegLayout layoutOf(int components, int lumaH, int lumaV, int interval, int rows)
{
    LibjpegLayout layout;
    layout.components = components;
    layout.lumaH = lumaH;
    layout.lumaV = lumaV;
    layout.restartInterval = interval;
    layout.restartRows = rows;
    return layout;
}

std::optional<ViewSize> coveringOf(const BandCase& c)
{
    if (c.eighths == 8)
        return std::nullopt;
    return ViewSize{(c.width * c.eighths + 7) / 8, (c.height * c.eighths + 7) / 8};
}

class RestartBands : public ::testing::TestWithParam<BandCase> {};

TEST_P(RestartBands, GiveThePixelsOfTheWholeDecode)
{
    const BandCase& c = GetParam();
    const Bytes bytes = libjpegPicture(c.width, c.height, c.layout);
    const auto whole = decodeWith(bytes, 1, coveringOf(c));
    const auto banded = decodeWith(bytes, ManyBands, coveringOf(c));
    ASSERT_TRUE(succeeds(whole));
    ASSERT_TRUE(succeeds(banded));
    EXPECT_EQ(whole->bands, 1);
    EXPECT_GT(banded->bands, 1);
    EXPECT_EQ(banded->scaled.eighths, c.eighths);
    EXPECT_TRUE(identical(*whole->scaled.picture, *banded->scaled.picture));
}

// 1203 x 917: neither side a multiple of an MCU, so the last row and column of MCUs are partial;
// about a megapixel, which makes four bands. 2050 x 1030 makes eight.
INSTANTIATE_TEST_SUITE_P(
    Layouts, RestartBands,
    ::testing::Values(
        BandCase{"yuv420_every_row", 1203, 917, layoutOf(3, 2, 2, 0, 1)},
        BandCase{"yuv420_every_mcu", 1203, 917, layoutOf(3, 2, 2, 1, 0)},
        BandCase{"yuv420_every_3_rows", 1203, 917, layoutOf(3, 2, 2, 0, 3)},
        // 76 MCUs a row: an interval of 7 starts a row every 7 rows, one of 10 every 5 rows.
        BandCase{"yuv420_interval_7", 1203, 917, layoutOf(3, 2, 2, 7, 0)},
        BandCase{"yuv420_interval_10", 1203, 917, layoutOf(3, 2, 2, 10, 0)},
        BandCase{"yuv420_eight_bands", 2050, 1030, layoutOf(3, 2, 2, 0, 1)},
        BandCase{"yuv422_every_row", 1203, 917, layoutOf(3, 2, 1, 0, 1)},
        BandCase{"yuv440_every_row", 1203, 917, layoutOf(3, 1, 2, 0, 1)},
        BandCase{"yuv444_every_mcu", 1203, 917, layoutOf(3, 1, 1, 1, 0)},
        BandCase{"yuv444_interval_not_dividing_the_row", 1203, 917, layoutOf(3, 1, 1, 7, 0)},
        BandCase{"grey_every_row", 1203, 917, layoutOf(1, 1, 1, 0, 1)},
        BandCase{"grey_every_mcu", 1203, 917, layoutOf(1, 1, 1, 1, 0)},
        BandCase{"cmyk_every_row", 1203, 917, layoutOf(4, 1, 1, 0, 1)},
        BandCase{"cmyk_subsampled", 1203, 917, layoutOf(4, 2, 2, 0, 2)},
        BandCase{"yuv420_half", 1203, 917, layoutOf(3, 2, 2, 0, 1), 4},
        BandCase{"yuv420_quarter", 1203, 917, layoutOf(3, 2, 2, 0, 1), 2},
        BandCase{"yuv420_eighth", 1203, 917, layoutOf(3, 2, 2, 0, 1), 1},
        BandCase{"yuv420_every_3_rows_half", 1203, 917, layoutOf(3, 2, 2, 0, 3), 4},
        BandCase{"yuv422_quarter", 1203, 917, layoutOf(3, 2, 1, 0, 1), 2},
        BandCase{"yuv440_half", 1203, 917, layoutOf(3, 1, 2, 1, 0), 4},
        BandCase{"grey_quarter", 1203, 917, layoutOf(1, 1, 1, 0, 1), 2},
        BandCase{"cmyk_half", 1203, 917, layoutOf(4, 1, 1, 0, 1), 4},
        BandCase{"cmyk_subsampled_eighth", 1203, 917, layoutOf(4, 2, 2, 0, 1), 1}),
    [](const ::testing::TestParamInfo<BandCase>& param) { return param.param.name; });

TEST(RestartBands, FilesThatCannotSplitAreDecodedWhole)
{
    LibjpegLayout progressive = layoutOf(3, 2, 2, 0, 1);
    progressive.progressive = true;
    struct Whole {
        const char* name;
        Bytes bytes;
        DecodeRequest request;
    };
    const Whole cases[] = {
        {"no restart markers", libjpegPicture(1203, 917, layoutOf(3, 2, 2, 0, 0)), {}},
        {"progressive", libjpegPicture(1203, 917, progressive), {}},
        {"small", libjpegPicture(500, 400, layoutOf(3, 2, 2, 0, 1)), {}},
        // 76 MCUs a row: an interval of 77 meets a row start only every 77 rows, beyond the
        // picture's 58.
        {"restarts off the row starts", libjpegPicture(1203, 917, layoutOf(3, 2, 2, 77, 0)), {}},
        // The quantiser chooses its colours from the whole picture.
        {"colour table", libjpegPicture(1203, 917, layoutOf(3, 2, 2, 0, 1)), {8, false}},
    };
    for (const Whole& c : cases) {
        const auto result = decodeWith(c.bytes, ManyBands, std::nullopt, c.request);
        ASSERT_TRUE(succeeds(result)) << c.name;
        EXPECT_EQ(result->bands, 1) << c.name;
    }
}

TEST(RestartBands, TheSurfaceDecodesInBands)
{
    const Bytes bytes = libjpegPicture(1203, 917, layoutOf(3, 2, 2, 0, 1));
    const auto whole = decodeWith(bytes, 1);
    ASSERT_TRUE(succeeds(whole));
    const auto decoded = decode(bytes, {});
    ASSERT_TRUE(succeeds(decoded));
    EXPECT_TRUE(identical(*whole->scaled.picture, *decoded.value()));
    const auto quarter = decodeWith(bytes, 1, ViewSize{301, 230});
    const auto covering = decodeCovering(bytes, {}, 301, 230);
    ASSERT_TRUE(succeeds(quarter));
    ASSERT_TRUE(succeeds(covering));
    EXPECT_EQ(covering->eighths, 2);
    EXPECT_TRUE(identical(*quarter->scaled.picture, *covering->picture));
}

// Where the n-th restart marker lies (the 0xff of its two bytes).
std::size_t restartMarker(const Bytes& bytes, int n)
{
    for (std::size_t at = 0; at + 1 < bytes.size(); ++at)
        if (bytes[at] == 0xff && bytes[at + 1] >= 0xd0 && bytes[at + 1] <= 0xd7 && n-- == 0)
            return at;
    ADD_FAILURE() << "no restart marker " << n;
    return 0;
}

// Damage in a later band: the banded decode gives what the whole decode gives, never a picture
// where the whole decode refuses the file.
TEST(RestartBands, DamageGivesWhatTheWholeDecodeGives)
{
    // 58 rows of MCUs, a restart at every row: four bands start at about rows 0, 15, 29 and 44.
    const Bytes sound = libjpegPicture(1203, 917, layoutOf(3, 2, 2, 0, 1));
    struct Damage {
        const char* name;
        std::function<void(Bytes&)> apply;
        std::optional<ErrorCode> expected;  // nothing: whatever the whole decode gives
    };
    const Damage cases[] = {
        {"an interval cut short",
         [](Bytes& b) {
             const std::size_t at = restartMarker(b, 40);
             b.erase(b.begin() + long(at) - 300, b.begin() + long(at));
         },
         ErrorCode::BadData},
        {"the data ends in a band", [](Bytes& b) { b.resize(restartMarker(b, 50)); },
         ErrorCode::BadData},
        {"a frame header declaring 65000 x 6000 pixels",
         [](Bytes& b) {
             for (std::size_t at = 0; at + 9 < b.size(); ++at)
                 if (b[at] == 0xff && b[at + 1] == 0xc0) {
                     b[at + 5] = 6000 >> 8;
                     b[at + 6] = 6000 & 0xff;
                     b[at + 7] = 65000 >> 8;
                     b[at + 8] = 65000 & 0xff;
                     return;
                 }
         },
         ErrorCode::BadData},
        {"a restart out of turn", [](Bytes& b) { b[restartMarker(b, 33) + 1] ^= 0x03; }, {}},
        {"a restart missing",
         [](Bytes& b) {
             const std::size_t at = restartMarker(b, 20);
             b.erase(b.begin() + long(at), b.begin() + long(at) + 2);
         },
         {}},
        {"bytes overwritten inside an interval",
         [](Bytes& b) {
             const std::size_t at = restartMarker(b, 45) + 40;
             std::fill(b.begin() + long(at), b.begin() + long(at) + 200, 0x5a);
         },
         {}},
        {"a marker inside the scan",
         [](Bytes& b) {
             const std::size_t at = restartMarker(b, 30) + 100;
             b[at] = 0xff;
             b[at + 1] = 0xc4;
         },
         {}},
    };
    for (const Damage& c : cases) {
        Bytes damaged = sound;
        c.apply(damaged);
        const auto whole = decodeWith(damaged, 1);
        const auto banded = decodeWith(damaged, ManyBands);
        if (c.expected) {
            EXPECT_EQ(errorOf(whole), c.expected) << c.name;
        }
        ASSERT_EQ(errorOf(banded), errorOf(whole)) << c.name;
        if (whole) {
            EXPECT_TRUE(identical(*whole->scaled.picture, *banded->scaled.picture)) << c.name;
        }
        EXPECT_EQ(errorOf(decode(damaged, {})), errorOf(whole)) << c.name;
    }
}

}  // namespace
