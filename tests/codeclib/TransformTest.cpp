// Rotating and flipping at every depth.
#include <gtest/gtest.h>

#include "tests/codeclib/Support.h"

using namespace codeclib;
using namespace codeclibtest;

namespace {

image::SharedBitmap pictureOf(int bits)
{
    return bits == 24 ? gradient(7, 4) : indexedPattern(7, 4, bits, bits == 1 ? 2 : 1 << bits);
}

using Transform = Status (*)(std::int16_t, SharedBitmap*, SharedPalette*, std::int32_t);

image::SharedBitmap applied(Transform transform, image::SharedBitmap bitmap)
{
    SharedPalette palette;
    const Status status =
        transform(static_cast<std::int16_t>(bitmap->bitsPerPixel()), &bitmap, &palette, 0);
    EXPECT_EQ(status, Success);
    EXPECT_EQ(palette != nullptr, bitmap->indexed());
    return bitmap;
}

class Transforms : public ::testing::TestWithParam<int> {};

TEST_P(Transforms, QuarterTurnIsClockwiseAndTwiceIsAHalfTurn)
{
    const image::SharedBitmap source = pictureOf(GetParam());
    const image::SharedBitmap quarter = applied(RotateDdb90, source);
    ASSERT_EQ(quarter->width(), source->height());
    ASSERT_EQ(quarter->height(), source->width());
    EXPECT_EQ(quarter->bitsPerPixel(), source->bitsPerPixel());
    // Clockwise: the top-left pixel goes to the top-right corner, the bottom-left to the top-left.
    EXPECT_EQ(quarter->pixel(quarter->width() - 1, 0), source->pixel(0, 0));
    EXPECT_EQ(quarter->pixel(0, 0), source->pixel(0, source->height() - 1));
    EXPECT_TRUE(samePixels(*applied(RotateDdb90, quarter), *applied(RotateDdb180, source)));
}

TEST_P(Transforms, HalfTurnAndFlipAreTheirOwnInverse)
{
    const image::SharedBitmap source = pictureOf(GetParam());
    const image::SharedBitmap half = applied(RotateDdb180, source);
    EXPECT_EQ(half->pixel(0, 0), source->pixel(6, 3));
    EXPECT_TRUE(samePixels(*applied(RotateDdb180, half), *source));
    const image::SharedBitmap flipped = applied(FlipDdb, source);
    EXPECT_EQ(flipped->pixel(2, 0), source->pixel(2, 3));
    EXPECT_TRUE(samePixels(*applied(FlipDdb, flipped), *source));
}

TEST_P(Transforms, TheSourceHandleIsLeftAlone)
{
    const image::SharedBitmap source = pictureOf(GetParam());
    const auto copy = source->clone();
    image::SharedBitmap handle = source;
    SharedPalette palette;
    ASSERT_EQ(RotateDdb90(static_cast<std::int16_t>(source->bitsPerPixel()), &handle, &palette, 0),
              Success);
    EXPECT_NE(handle, source);
    EXPECT_TRUE(samePixels(*copy, *source));
}

INSTANTIATE_TEST_SUITE_P(Depths, Transforms, ::testing::Values(1, 4, 8, 24));

TEST(Transforms, AMissingBitmapOrAWrongDepthIsRefused)
{
    image::SharedBitmap none;
    SharedPalette palette;
    EXPECT_EQ(RotateDdb90(24, &none, &palette, 0), ErrNoBitmap);
    image::SharedBitmap bitmap = pictureOf(8);
    const image::SharedBitmap before = bitmap;
    EXPECT_EQ(FlipDdb(24, &bitmap, &palette, 0), ErrBadDepth);
    EXPECT_EQ(bitmap, before);
    EXPECT_EQ(RotateDdb180(8, nullptr, &palette, 0), ErrBadArgument);
}

}  // namespace
