// Rotating and flipping at every depth.
#include <gtest/gtest.h>

#include "tests/codeclib/Support.h"

using namespace codeclib;
using namespace codeclibtest;

namespace {

// Seven by four has unequal sides, so a quarter turn that fails to swap them shows up. Seven
// pixels also end a row inside a byte at the low depths: 7 bits at depth 1, 28 bits at depth 4.
// The last argument for the indexed depths 1, 4 and 8 is 2, 16 and 256.
image::SharedBitmap pictureOf(int bits)
{
    return bits == 24 ? gradient(7, 4) : indexedPattern(7, 4, bits, bits == 1 ? 2 : 1 << bits);
}

using Transform = Result<image::SharedBitmap> (*)(const image::Bitmap&, int);

// Passes the bitmap's own depth, the matching case. A failed transform is recorded but does not
// stop the test: the input comes back instead, so callers can always dereference the result.
image::SharedBitmap applied(Transform transform, const image::SharedBitmap& bitmap)
{
    const auto turned = transform(*bitmap, bitmap->bitsPerPixel());
    EXPECT_TRUE(succeeds(turned));
    if (!turned)
        return bitmap;
    EXPECT_EQ(turned.value()->colorTable(), bitmap->colorTable());
    return turned.value();
}

class Transforms : public ::testing::TestWithParam<int> {};

TEST_P(Transforms, QuarterTurnIsClockwiseAndTwiceIsAHalfTurn)
{
    const image::SharedBitmap source = pictureOf(GetParam());
    const image::SharedBitmap quarter = applied(rotate90Clockwise, source);
    // These must hold before any pixel is read, since the coordinates below rely on a picture 4
    // wide and 7 high.
    ASSERT_EQ(quarter->width(), source->height());
    ASSERT_EQ(quarter->height(), source->width());
    EXPECT_EQ(quarter->bitsPerPixel(), source->bitsPerPixel());
    // Clockwise: the top-left pixel goes to the top-right corner, the bottom-left to the top-left.
    EXPECT_EQ(quarter->pixel(quarter->width() - 1, 0), source->pixel(0, 0));
    EXPECT_EQ(quarter->pixel(0, 0), source->pixel(0, source->height() - 1));
    EXPECT_TRUE(samePixels(*applied(rotate90Clockwise, quarter), *applied(rotate180, source)));
}

TEST_P(Transforms, HalfTurnAndFlipAreTheirOwnInverse)
{
    const image::SharedBitmap source = pictureOf(GetParam());
    const image::SharedBitmap half = applied(rotate180, source);
    // (6, 3) is the last pixel of the 7 by 4 picture.
    EXPECT_EQ(half->pixel(0, 0), source->pixel(6, 3));
    EXPECT_TRUE(samePixels(*applied(rotate180, half), *source));
    const image::SharedBitmap flipped = applied(flipVertical, source);
    // Only the row changes: row 0 receives row 3, and column 2 stays.
    EXPECT_EQ(flipped->pixel(2, 0), source->pixel(2, 3));
    EXPECT_TRUE(samePixels(*applied(flipVertical, flipped), *source));
}

TEST_P(Transforms, TheSourceIsLeftAlone)
{
    const image::SharedBitmap source = pictureOf(GetParam());
    // Cloned before the transform runs, to have an independent record to compare with.
    const auto copy = source->clone();
    EXPECT_NE(applied(rotate90Clockwise, source), source);
    EXPECT_TRUE(samePixels(*copy, *source));
}

INSTANTIATE_TEST_SUITE_P(Depths, Transforms, ::testing::Values(1, 4, 8, 24));

TEST(Transforms, AWrongDepthIsRefused)
{
    const image::SharedBitmap bitmap = pictureOf(8);
    // The bitmap has 8 bits, so 24 contradicts it for each transform.
    for (const Transform transform : {rotate90Clockwise, rotate180, flipVertical})
        EXPECT_EQ(errorOf(transform(*bitmap, 24)), ErrorCode::BadDepth);
}

}  // namespace
