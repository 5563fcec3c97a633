/*
 * Renders panels into images and reads single pixels back to check bevels, border, fill and
 * caption. Where repainting itself matters, PaintRecorder counts the paint events that reach a
 * shown panel. Updates are delivered through the event queue, so the queue is run before a count
 * is read, and the window must be exposed before counting starts.
 */
#include "widgets/Panel.h"

#include <QApplication>
#include <QTest>

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Counts the paints a widget is asked for.
class PaintRecorder : public QObject {
public:
    // Sits on the target as an event filter, so it sees each event before the widget does.
    explicit PaintRecorder(QWidget* target) { target->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        // False passes the event on, so the widget still paints.
        return false;
    }
};

TEST(Panel, PaintsBevelsBorderAndColour)
{
    TnfPanel panel;
    panel.resize(40, 30);
    panel.SetBevelOuter(TPanelBevel::bvLowered);
    panel.SetHighlightBevelOuterColor(Qt::red);
    panel.SetShadowBevelOuterColor(Qt::blue);
    panel.SetBorderWidth(2);
    panel.SetBevelInner(TPanelBevel::bvRaised);
    panel.SetHighlightBevelInnerColor(Qt::yellow);
    panel.SetShadowBevelInnerColor(Qt::magenta);
    panel.SetColor(Qt::green);
    // 1 for the outer bevel + 2 for the border + 1 for the inner bevel = 4, and the contents start
    // inside all of them.
    EXPECT_EQ(panel.frameWidth(), 4);
    EXPECT_EQ(panel.contentsMargins(), QMargins(4, 4, 4, 4));

    // Lowered outer ring: shadow colour at top and left, highlight at bottom and right; then
    // two border rings in the panel colour, the raised inner ring and the panel colour inside.
    const struct {
        // At the corners (39, 0) and (0, 29), where both colours meet, the highlight wins. The
        // inner ring lies 3 pixels in: x = 3 and 36, y = 3 and 26 in a 40 by 30 panel.
        int x, y;
        Qt::GlobalColor color;
    } expected[] = {{0, 10, Qt::blue},   {10, 0, Qt::blue},     {39, 10, Qt::red},
                    {10, 29, Qt::red},   {39, 0, Qt::red},      {0, 29, Qt::red},
                    {1, 10, Qt::green},  {2, 10, Qt::green},    {3, 10, Qt::yellow},
                    {10, 3, Qt::yellow}, {36, 10, Qt::magenta}, {10, 26, Qt::magenta},
                    {20, 15, Qt::green}};
    // Image pixels are addressed by widget coordinates, which holds at a device pixel ratio of 1.
    const QImage shot = panel.grab().toImage();
    for (const auto& pixel : expected)
        EXPECT_EQ(shot.pixelColor(pixel.x, pixel.y), QColor(pixel.color))
            << pixel.x << "," << pixel.y;
}

TEST(Panel, CaptionIsDrawnInTheMiddle)
{
    TnfPanel panel;
    panel.resize(120, 40);
    panel.SetColor(Qt::white);
    panel.SetCaption(QStringLiteral("WWW"));
    const QImage shot = panel.grab().toImage();
    int dark = 0;
    // Samples the middle row across the middle third of the panel; on white, a lightness below 128
    // means text.
    for (int x = 40; x < 80; ++x)
        dark += shot.pixelColor(x, 20).lightness() < 128 ? 1 : 0;
    EXPECT_GT(dark, 0);
    panel.SetAlignment(TAlignment::taLeftJustify);
    const QImage left = panel.grab().toImage();
    int darkRight = 0;
    // Stops at 117, short of the bevel at the right edge, which could otherwise count as dark.
    for (int x = 80; x < 118; ++x)
        darkRight += left.pixelColor(x, 20).lightness() < 128 ? 1 : 0;
    EXPECT_EQ(darkRight, 0);
}

TEST(Panel, BevelColourRepaintsOnlyWhenThatBevelIsShown)
{
    TnfPanel panel;
    panel.resize(50, 50);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    PaintRecorder recorder(&panel);
    // A new panel shows an outer bevel but no inner one, so this colour changes nothing visible
    // and must not cause a paint.
    panel.SetHighlightBevelInnerColor(Qt::red);
    QApplication::processEvents();
    EXPECT_EQ(recorder.paints, 0);
    panel.SetShadowBevelOuterColor(Qt::red);
    QApplication::processEvents();
    EXPECT_EQ(recorder.paints, 1);
    // Setting the colour already held must not repaint either.
    panel.SetShadowBevelOuterColor(Qt::red);
    QApplication::processEvents();
    EXPECT_EQ(recorder.paints, 1);
    panel.SetEraseBackground(false);
    QApplication::processEvents();
    EXPECT_EQ(recorder.paints, 2);
    EXPECT_FALSE(panel.EraseBackground());
    panel.SetNoCopyBitsWhenPosChanging(true);
    EXPECT_TRUE(panel.NoCopyBitsWhenPosChanging());
}

TEST(Panel, WideningDrawsTheBevelAtTheNewEdgeWhateverFullRepaintSays)
{
    QWidget window;
    window.resize(400, 200);
    auto* panel = new TnfPanel(&window);
    EXPECT_TRUE(panel->FullRepaint());
    panel->SetFullRepaint(false);
    EXPECT_FALSE(panel->FullRepaint());
    panel->SetBevelOuter(TPanelBevel::bvLowered);
    panel->setGeometry(0, 0, 200, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Goes from 200 to 240 and then down to 160, so both growing and shrinking are covered.
    for (int width : {240, 160}) {
        SCOPED_TRACE(width);
        panel->resize(width, 100);
        QApplication::processEvents();
        const QImage shot = panel->grab().toImage();
        // The lowered bevel is one pixel wide: highlight in the last column, panel colour right
        // beside it and shadow in column 0.
        EXPECT_EQ(shot.pixel(width - 1, 50), panel->HighlightBevelOuterColor().rgb());
        EXPECT_EQ(shot.pixel(width - 2, 50), panel->Color().rgb());
        EXPECT_EQ(shot.pixel(0, 50), panel->ShadowBevelOuterColor().rgb());
    }
}

}  // namespace
