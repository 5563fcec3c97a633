/*
 * Checks which bitmaps can be built, how indexed pixels get their colours, and that a clone has
 * its own pixels.
 */
#include "platform/gdi/Gdi.h"

#include <gtest/gtest.h>

#include <stdexcept>

TEST(Bitmap, RejectsDepthsAndSizesItCannotHold)
{
    EXPECT_THROW(gdi::Bitmap(10, 10, 16), std::invalid_argument);
    EXPECT_THROW(gdi::Bitmap(0, 10, 24), std::invalid_argument);
    // One byte per pixel would make this 900,000,000 bytes; the refusal is an invalid argument,
    // not a failed allocation.
    EXPECT_THROW(gdi::Bitmap(30000, 30000, 8), std::invalid_argument);
}

TEST(Bitmap, IndexedPixelsResolveThroughTheColourTable)
{
    gdi::Bitmap bmp(3, 2, 4);
    bmp.setColorTable({gdi::rgb(1, 2, 3), gdi::rgb(200, 100, 50)});
    bmp.scanLine(1)[2] = 1;
    bmp.scanLine(0)[0] = 9;  // beyond the table
    EXPECT_EQ(bmp.pixel(2, 1), gdi::rgb(200, 100, 50));
    // This pixel was never written, so its index is 0.
    EXPECT_EQ(bmp.pixel(1, 1), gdi::rgb(1, 2, 3));
    EXPECT_EQ(bmp.pixel(0, 0), gdi::rgb(0, 0, 0));
}

TEST(Bitmap, CloneIsDeep)
{
    gdi::Bitmap bmp(5, 5, 24);
    bmp.fill(gdi::rgb(10, 20, 30));
    auto copy = bmp.clone();
    bmp.rgbLine(0)[0] = gdi::rgb(0, 0, 0);
    EXPECT_EQ(copy->pixel(0, 0), gdi::rgb(10, 20, 30));
    EXPECT_EQ(gdi::bitmapDepth(copy), 24);
    EXPECT_EQ(gdi::bitmapDepth(nullptr), 0);
}
