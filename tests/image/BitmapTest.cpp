/*
 * Checks the limits on a bitmap's depth and size, the lookup of indexed pixels in the colour
 * table, and the independence of a clone.
 */
#include "image/Bitmap.h"

#include <gtest/gtest.h>

#include <stdexcept>

TEST(Bitmap, RejectsDepthsAndSizesItCannotHold)
{
    EXPECT_THROW(image::Bitmap(10, 10, 16), std::invalid_argument);
    EXPECT_THROW(image::Bitmap(0, 10, 24), std::invalid_argument);
    // Depth 8 is accepted in itself; it is the 900,000,000 pixels that are too many.
    EXPECT_THROW(image::Bitmap(30000, 30000, 8), std::invalid_argument);
}

TEST(Bitmap, IndexedPixelsResolveThroughTheColourTable)
{
    image::Bitmap bmp(3, 2, 4);
    bmp.setColorTable({image::rgb(1, 2, 3), image::rgb(200, 100, 50)});
    bmp.scanLine(1)[2] = 1;
    bmp.scanLine(0)[0] = 9;  // beyond the table
    EXPECT_EQ(bmp.pixel(2, 1), image::rgb(200, 100, 50));
    // Index 0, the value of an untouched pixel, takes the first table entry.
    EXPECT_EQ(bmp.pixel(1, 1), image::rgb(1, 2, 3));
    EXPECT_EQ(bmp.pixel(0, 0), image::rgb(0, 0, 0));
}

TEST(Bitmap, CloneIsDeep)
{
    image::Bitmap bmp(5, 5, 24);
    bmp.fill(image::rgb(10, 20, 30));
    auto copy = bmp.clone();
    bmp.rgbLine(0)[0] = image::rgb(0, 0, 0);
    EXPECT_EQ(copy->pixel(0, 0), image::rgb(10, 20, 30));
    EXPECT_EQ(image::bitmapDepth(copy), 24);
    EXPECT_EQ(image::bitmapDepth(nullptr), 0);
}
