/*
 * Checks that a TPicture keeps its own copy of a graphic, whether handed one or assigned from
 * another picture, and signals one change each for an assignment, a resize and a clearing.
 */
#include "document/Picture.h"

#include <gtest/gtest.h>

#include "tests/support/PatternBitmaps.h"

TEST(Picture, StoresCopiesThatShareNothing)
{
    TPicture picture;
    EXPECT_EQ(picture.Graphic(), nullptr);
    EXPECT_EQ(picture.Width(), 0);
    auto source = patternBitmap(3, 3);
    source->SetTransparent(true);
    picture.SetGraphic(source.get());
    // The source changes after the hand-over, so shared pixels would show here as qRgb(1, 1, 1) in
    // place of the pattern's colour.
    source->Handle()->rgbLine(0)[0] = qRgb(1, 1, 1);
    ASSERT_TRUE(picture.holds(document::GraphicKind::Bitmap));
    EXPECT_FALSE(picture.holds(document::GraphicKind::Icon));
    EXPECT_TRUE(picture.Graphic()->Transparent());
    EXPECT_EQ(picture.asBitmap()->Handle()->pixel(0, 0), patternColor(0, 0));

    TPicture other;
    int changes = 0;
    QObject::connect(&other, &TPicture::OnChange, [&] { ++changes; });
    other.Assign(picture);
    EXPECT_EQ(changes, 1);
    EXPECT_NE(other.asBitmap()->Handle(), picture.asBitmap()->Handle());
    other.asBitmap()->SetSize(6, 2);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(other.Width(), 6);
    other.SetGraphic(nullptr);
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(other.Height(), 0);
}
