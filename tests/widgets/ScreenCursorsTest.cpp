#include "widgets/ScreenCursors.h"

#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

namespace {

TEST(ScreenCursors, GrabbingHandIsRegisteredWithItsHotSpotInThePalm)
{
    RegisterProgramCursors();
    const QCursor hand = ScreenCursor(crDragHand);
    ASSERT_EQ(hand.shape(), Qt::BitmapCursor);
    const QImage image = hand.pixmap().toImage();
    ASSERT_EQ(image.size() / hand.pixmap().devicePixelRatio(), QSize(32, 32));
    const QPoint hot = hand.hotSpot();
    EXPECT_EQ(qAlpha(image.pixel(hot * hand.pixmap().devicePixelRatio())), 255)
        << "hot spot off the hand";
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
}

TEST(ScreenCursors, UnknownNumberGivesTheArrowAndRegistrationReplaces)
{
    EXPECT_EQ(ScreenCursor(12345).shape(), Qt::ArrowCursor);
    RegisterCursor(12345, QCursor(Qt::WaitCursor));
    RegisterCursor(12345, QCursor(Qt::CrossCursor));
    EXPECT_EQ(ScreenCursor(12345).shape(), Qt::CrossCursor);
}

}  // namespace
