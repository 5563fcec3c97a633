// Decoding a picture at the smallest size that covers a view: JPEG through libjpeg-turbo's DCT
// scaling, every other format whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "tests/codeclib/Support.h"

using namespace codeclib;
using namespace codeclibtest;

namespace {

// Quality 95 keeps the loss from compression small, so that the comparisons below measure the
// scaling rather than the encoder.
Bytes jpegOf(const image::Bitmap& bitmap)
{
    EncodeOptions options;
    options.jpegQuality = 95;
    return encoded("JPEG", bitmap, 24, options);
}

// Each pixel of the result the mean of a factor x factor box of the picture (boxes cut by the
// right and bottom edges average what they hold), as a scaled decode should show it.
image::SharedBitmap boxAverage(const image::Bitmap& picture, int factor)
{
    // Adding factor - 1 before dividing rounds up, so a partly filled box at the edge still gets a
    // pixel: 803 wide at factor 8 gives 810 / 8 = 101.
    const int width = (picture.width() + factor - 1) / factor;
    const int height = (picture.height() + factor - 1) / factor;
    auto reduced = std::make_shared<image::Bitmap>(width, height, 24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            unsigned sum[3] = {0, 0, 0};
            unsigned count = 0;
            // The upper limits cut a box at the picture's edge. With 803 columns and factor 8 the
            // last box starts at 800 and holds only three columns, which is why count is tallied
            // instead of taken as factor * factor.
            for (int v = y * factor; v < std::min(picture.height(), (y + 1) * factor); ++v)
                for (int u = x * factor; u < std::min(picture.width(), (x + 1) * factor); ++u) {
                    const image::Rgb p = picture.pixel(u, v);
                    sum[0] += image::red(p);
                    sum[1] += image::green(p);
                    sum[2] += image::blue(p);
                    ++count;
                }
            // Adding half the count rounds to the nearest value instead of down: a sum of 10 over
            // 4 pixels gives 12 / 4 = 3. The count cannot be zero, since every box starts inside
            // the picture.
            reduced->rgbLine(y)[x] =
                image::rgb((sum[0] + count / 2) / count, (sum[1] + count / 2) / count,
                           (sum[2] + count / 2) / count);
        }
    return reduced;
}

// One requested view, width x height, and the decode it should lead to. The scale is eighths / 8
// and each side is rounded up: 803 x 601 at 2 eighths is 200.75 x 150.25, so 201 x 151.
struct Cover {
    int width;
    int height;
    int eighths;  // expected
    int outWidth;
    int outHeight;
};

void PrintTo(const Cover& c, std::ostream* out) { *out << c.width << " x " << c.height; }

class CoveringScale : public ::testing::TestWithParam<Cover> {};

// 803 x 601: no side a multiple of 8, so every scaled side is rounded up.
TEST_P(CoveringScale, IsTheSmallestThatCoversTheSize)
{
    // Static, so the picture is encoded once and shared by all the cases of the suite.
    static const Bytes jpeg = jpegOf(*gradient(803, 601));
    const Cover& c = GetParam();
    const auto scaled = decodeCovering(jpeg, {}, c.width, c.height);
    ASSERT_TRUE(succeeds(scaled));
    EXPECT_EQ(scaled->eighths, c.eighths);
    EXPECT_EQ(scaled->picture->width(), c.outWidth);
    EXPECT_EQ(scaled->picture->height(), c.outHeight);
    EXPECT_EQ(scaled->picture->bitsPerPixel(), 24);
}

// The cases sit on both sides of each step between the scales 1, 2, 4 and 8. A view of 101 x 76 is
// just covered by one eighth, while one more pixel in either direction needs two. A single side is
// enough to force a step, as 403 x 1 does because four eighths is only 402 wide. A view larger
// than the picture gets the picture at full size, never an enlargement.
INSTANTIATE_TEST_SUITE_P(Sizes, CoveringScale,
                         ::testing::Values(Cover{1, 1, 1, 101, 76}, Cover{101, 76, 1, 101, 76},
                                           Cover{102, 76, 2, 201, 151}, Cover{101, 77, 2, 201, 151},
                                           Cover{300, 200, 4, 402, 301}, Cover{402, 1, 4, 402, 301},
                                           Cover{403, 1, 8, 803, 601}, Cover{1, 600, 8, 803, 601},
                                           Cover{803, 601, 8, 803, 601},
                                           Cover{5000, 5000, 8, 803, 601}));

TEST(CoveringDecode, ScaledPixelsAreTheAveragesOfThePicture)
{
    // Both sides divide evenly by 2, 4 and 8, so the size asked for is exactly a scaled size and
    // no box of boxAverage is cut.
    const image::SharedBitmap source = gradient(640, 480);
    const Bytes jpeg = jpegOf(*source);
    for (const int factor : {2, 4, 8}) {
        const auto scaled = decodeCovering(jpeg, {}, 640 / factor, 480 / factor);
        ASSERT_TRUE(succeeds(scaled));
        EXPECT_EQ(scaled->eighths, 8 / factor);
        // Scaling in the DCT domain is not an exact box mean, and JPEG itself loses a little, so
        // the test asks for closeness and not for equal pixels.
        EXPECT_GE(psnr(*boxAverage(*source, factor), *scaled->picture), 38) << "1/" << factor;
    }
}

TEST(CoveringDecode, GreyCmykAndColourTablesScaleToo)
{
    // A quarter of 256 x 64 is exactly 64 x 16, hence two eighths; one eighth would give only 32 x
    // 8. The result must stay at 8 bits although no depth was asked for.
    const auto grey = decodeCovering(encoded("JPEG", *greyRamp(256, 64), 1), {}, 64, 16);
    ASSERT_TRUE(succeeds(grey));
    EXPECT_EQ(grey->eighths, 2);
    EXPECT_EQ(grey->picture->bitsPerPixel(), 8);
    EXPECT_EQ(grey->picture->width(), 64);
    // The last column of the reduced picture stands for source columns 252 to 255, the end of the
    // ramp. The tolerance leaves room for compression and scaling.
    EXPECT_NEAR(int(image::red(grey->picture->pixel(63, 8))), 252, 6);

    // Inverted CMYK: no cyan, full magenta, no yellow, no black.
    Bytes magenta;
    // Four bytes per pixel in the order C, M, Y, K, where 255 means no ink and 0 full ink.
    for (int x = 0; x < 200; ++x)
        magenta.insert(magenta.end(), {255, 0, 255, 255});
    const auto cmyk = decodeCovering(libjpegFile(200, 100, magenta, 4, 95), {}, 50, 25);
    ASSERT_TRUE(succeeds(cmyk));
    EXPECT_EQ(cmyk->eighths, 2);
    ASSERT_EQ(cmyk->picture->width(), 50);
    // Two opposite corners and the middle of the 50 x 25 result, so a row or column that went
    // wrong at an edge shows as well.
    for (const auto& [x, y] : {std::pair{0, 0}, {49, 24}, {25, 12}}) {
        const image::Rgb p = cmyk->picture->pixel(x, y);
        EXPECT_GE(image::red(p), 250u) << x;
        EXPECT_LE(image::green(p), 5u) << x;
        EXPECT_GE(image::blue(p), 250u) << x;
    }

    // Reduction to a colour table has to work together with scaling: the picture comes back at 40
    // x 40 and 8 bits, with no more than 256 colours.
    const auto quantised = decodeCovering(jpegOf(*gradient(160, 160)), {8, true}, 40, 40);
    ASSERT_TRUE(succeeds(quantised));
    EXPECT_EQ(quantised->eighths, 2);
    EXPECT_EQ(quantised->picture->bitsPerPixel(), 8);
    EXPECT_EQ(quantised->picture->width(), 40);
    EXPECT_LE(quantised->picture->colorTable().size(), 256u);
}

TEST(CoveringDecode, OtherFormatsComeWhole)
{
    const image::SharedBitmap source = gradient(120, 90);
    // A JPEG of 120 x 90 would cover this view at one eighth, 15 x 12. The PNG must ignore the
    // view and report eight eighths.
    const auto png = decodeCovering(encoded("PNG", *source, 24), {}, 15, 10);
    ASSERT_TRUE(succeeds(png));
    EXPECT_EQ(png->eighths, 8);
    EXPECT_TRUE(samePixels(*source, *png->picture));
}

TEST(CoveringDecode, BadInputGivesErrors)
{
    const Bytes jpeg = jpegOf(*gradient(400, 300));
    // Half of the file leaves the header whole but the image data short. That must be an error,
    // not a picture with its lower part missing.
    const Bytes truncated(jpeg.begin(), jpeg.begin() + static_cast<long>(jpeg.size() / 2));
    EXPECT_EQ(errorOf(decodeCovering(truncated, {}, 50, 40)), ErrorCode::BadData);
    // The JPEG is intact in this call and the next, so the errors can only come from the
    // arguments: an empty view, then a depth of 16 bits.
    EXPECT_EQ(errorOf(decodeCovering(jpeg, {}, 0, 40)), ErrorCode::BadArgument);
    EXPECT_EQ(errorOf(decodeCovering(jpeg, {16, false}, 50, 40)), ErrorCode::BadDepth);
    EXPECT_EQ(errorOf(decodeCovering(Bytes(64, 0x55), {}, 50, 40)), ErrorCode::UnknownFormat);
}

}  // namespace
