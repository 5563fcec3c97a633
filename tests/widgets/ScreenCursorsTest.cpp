/*
 * Checks cursors looked up by number and a scope guard that shows the wait cursor. The program's
 * own cursors must be registered before they are looked up. The guard works through Qt's stack of
 * override cursors, which its test leaves empty again.
 */
#include "widgets/ScreenCursors.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>

#include <stdexcept>

#include <gtest/gtest.h>

namespace {

TEST(ScreenCursors, GrabbingHandIsRegisteredWithItsHotSpotInThePalm)
{
    widgets::registerProgramCursors();
    const QCursor hand = widgets::screenCursor(crDragHand);
    // Only a bitmap cursor carries a pixmap, so the checks below need this to hold.
    ASSERT_EQ(hand.shape(), Qt::BitmapCursor);
    const QImage image = hand.pixmap().toImage();
    ASSERT_EQ(image.size() / hand.pixmap().devicePixelRatio(), QSize(32, 32));
    const QPoint hot = hand.hotSpot();
    // The hot spot is in logical pixels and the image in device pixels, hence the scaling. Alpha
    // 255 means the point lies on the drawn hand.
    EXPECT_EQ(qAlpha(image.pixel(hot * hand.pixmap().devicePixelRatio())), 255)
        << "hot spot off the hand";
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
}

TEST(ScreenCursors, UnknownNumberGivesTheArrowAndRegistrationReplaces)
{
    EXPECT_EQ(widgets::screenCursor(12345).shape(), Qt::ArrowCursor);
    widgets::registerCursor(12345, QCursor(Qt::WaitCursor));
    widgets::registerCursor(12345, QCursor(Qt::CrossCursor));
    EXPECT_EQ(widgets::screenCursor(12345).shape(), Qt::CrossCursor);
}

TEST(Hourglass, ShowsWhileItLivesAndGivesBackTheCursorShownBeforeAlsoWhenAnExceptionPasses)
{
    // Gives the guard a cursor to return to, so restoring it can be told from clearing all
    // override cursors.
    QGuiApplication::setOverrideCursor(QCursor(Qt::CrossCursor));
    try {
        const widgets::Hourglass busy;
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        // Unwinding destroys busy before the handler is entered.
        throw std::runtime_error("the work failed");
    } catch (const std::runtime_error&) {
    }
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::CrossCursor);
    // Takes off the test's own cursor; null afterwards shows that the guard left nothing on the
    // stack.
    QGuiApplication::restoreOverrideCursor();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

}  // namespace
