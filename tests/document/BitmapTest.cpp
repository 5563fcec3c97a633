/*
 * Checks how a TBitmap exposes, changes and draws the image::Bitmap it holds through a shared
 * handle. The view tests compare buffer addresses as well as pixels, so an added copy fails them.
 * The drawing tests paint into a small RGB32 QImage and read it back only after the QPainter's
 * scope has closed. Expected colours are literals or come from patternColor for the same
 * coordinate.
 */
#include "document/Bitmap.h"

#include <gtest/gtest.h>

#include "document/Picture.h"
#include "tests/support/PatternBitmaps.h"

TEST(Bitmap, TrueColourViewSharesThePixels)
{
    auto bitmap = patternBitmap(7, 5);
    const QImage view = bitmap->image();
    EXPECT_EQ(view.format(), QImage::Format_RGB32);
    EXPECT_EQ(view.constBits(), bitmap->Handle()->bits());
    EXPECT_EQ(view.pixel(6, 4), patternColor(6, 4));
}

TEST(Bitmap, IndexedViewResolvesTheTableWithoutCopying)
{
    auto handle = std::make_shared<image::Bitmap>(3, 2, 8);
    handle->setColorTable({image::rgb(10, 20, 30), image::rgb(200, 100, 50)});
    handle->scanLine(0)[1] = 1;
    handle->scanLine(1)[2] = 77;  // beyond the table
    TBitmap bitmap;
    bitmap.SetHandle(handle);
    const QImage view = bitmap.image();
    EXPECT_EQ(view.format(), QImage::Format_Indexed8);
    EXPECT_EQ(view.constBits(), handle->bits());
    EXPECT_EQ(view.pixel(0, 0), qRgb(10, 20, 30));
    EXPECT_EQ(view.pixel(1, 0), qRgb(200, 100, 50));
    // Index 77 has no entry in the two-colour table and must read as black.
    EXPECT_EQ(view.pixel(2, 1), qRgb(0, 0, 0));
}

TEST(Bitmap, ViewFollowsAChangedTableAndKeepsItsBufferAlive)
{
    auto handle = std::make_shared<image::Bitmap>(2, 2, 4);
    TBitmap bitmap;
    bitmap.SetHandle(handle);
    const QImage before = bitmap.image();
    // The entry is changed through the shared handle and not by a TBitmap setter, so Modified()
    // has to tell the bitmap.
    handle->colorTable()[0] = image::rgb(9, 9, 9);
    bitmap.Modified();
    EXPECT_EQ(bitmap.image().pixel(0, 0), qRgb(9, 9, 9));
    // Both other owners let go here. The old view also keeps its old table, so it gives black and
    // not 9, 9, 9.
    handle.reset();
    bitmap.SetHandle(nullptr);
    EXPECT_TRUE(bitmap.Empty());
    EXPECT_TRUE(bitmap.image().isNull());
    EXPECT_EQ(before.pixel(1, 1), qRgb(0, 0, 0));  // still readable: the view holds the buffer
}

TEST(Bitmap, HandleAndPaletteSettersNotifyAndMarkThePalette)
{
    TPicture picture;
    int changes = 0;
    QObject::connect(&picture, &TPicture::OnChange, [&] { ++changes; });
    TBitmap& bitmap = picture.Bitmap();
    // Asking the empty picture for its bitmap already counts as one change.
    EXPECT_EQ(changes, 1);
    bitmap.SetHandle(std::make_shared<image::Bitmap>(4, 3, 24));
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(picture.Width(), 4);
    EXPECT_EQ(picture.Height(), 3);
    EXPECT_FALSE(bitmap.PaletteModified());
    auto palette = std::make_shared<image::Palette>(image::grayTable(4));
    bitmap.SetPalette(palette);
    EXPECT_EQ(changes, 3);
    EXPECT_TRUE(bitmap.PaletteModified());
    // Setting the same palette again is no change, so the count stays at 3.
    bitmap.SetPalette(palette);
    EXPECT_EQ(changes, 3);
    bitmap.SetTransparent(true);
    EXPECT_EQ(changes, 4);
    bitmap.SetTransparent(false, document::Notify::Quiet);
    EXPECT_EQ(changes, 4);
}

TEST(Bitmap, TransparentColourDefaultsToTheBottomLeftPixel)
{
    auto bitmap = patternBitmap(5, 4);
    EXPECT_EQ(ColorToRGB(bitmap->TransparentColor()).rgb(), patternColor(0, 3));
    bitmap->SetTransparentColor(clLime);
    EXPECT_EQ(bitmap->TransparentColor(), clLime);
}

TEST(Bitmap, TransparentDrawLeavesTheKeyedColourUnpainted)
{
    TBitmap bitmap(4, 4, Qt::white);
    // Blue covers columns and rows 1 to 2, so the bottom-left pixel stays white and white becomes
    // the keyed colour.
    bitmap.paint([](QPainter& painter) { painter.fillRect(QRect(1, 1, 2, 2), Qt::blue); });
    bitmap.SetTransparent(true);
    QImage target(4, 4, QImage::Format_RGB32);
    target.fill(Qt::red);
    {
        QPainter painter(&target);
        bitmap.Draw(painter, QRect(0, 0, 4, 4));
    }
    EXPECT_EQ(target.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(target.pixel(1, 1), qRgb(0, 0, 255));
}

TEST(Bitmap, FillPicksTheNearestTableEntryOfAnIndexedBitmap)
{
    auto handle = std::make_shared<image::Bitmap>(2, 1, 1);
    TBitmap bitmap;
    bitmap.SetHandle(handle);
    bitmap.fill(QColor(250, 240, 230));
    // Each index takes a whole byte even at 1 bit, so [0] and [1] are neighbouring pixels.
    EXPECT_EQ(handle->scanLine(0)[0], 1);
    bitmap.fill(QColor(20, 0, 0));
    EXPECT_EQ(handle->scanLine(0)[1], 0);
}

TEST(Bitmap, ShrinkingAveragesInsteadOfSampling)
{
    TBitmap checkers(100, 100, Qt::black);
    checkers.paint([](QPainter& painter) {
        // Each 10 by 10 block holds 50 white and 50 black pixels and averages near 127; picking
        // single pixels would give 0 or 255.
        for (int y = 0; y < 100; ++y)
            for (int x = y % 2; x < 100; x += 2)
                painter.fillRect(QRect(x, y, 1, 1), Qt::white);
    });
    QImage target(10, 10, QImage::Format_RGB32);
    {
        QPainter painter(&target);
        checkers.Draw(painter, QRect(0, 0, 10, 10));
    }
    for (const QPoint at : {QPoint(0, 0), QPoint(5, 5), QPoint(9, 2)}) {
        EXPECT_GT(qGray(target.pixel(at)), 100);
        EXPECT_LT(qGray(target.pixel(at)), 155);
    }
}

TEST(Bitmap, DrawPartCopiesTheSourceByNearestNeighbour)
{
    auto bitmap = patternBitmap(100, 100);
    QImage target(20, 20, QImage::Format_RGB32);
    {
        QPainter painter(&target);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        bitmap->drawPart(painter, QRect(0, 0, 20, 20), QRect(30, 40, 10, 10));
        EXPECT_TRUE(painter.testRenderHint(QPainter::SmoothPixmapTransform));
    }
    EXPECT_EQ(target.pixel(0, 0), patternColor(30, 40));
    // The part is enlarged twofold, so target (5, 7) comes from 30 + 5 / 2 = 32 and 40 + 7 / 2 =
    // 43.
    EXPECT_EQ(target.pixel(5, 7), patternColor(32, 43));
    EXPECT_EQ(target.pixel(19, 19), patternColor(39, 49));
}
