#include "display/ImagePanel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QShortcut>

#include <stdexcept>
#include <vector>

#include "tests/display/PanelFixtures.h"

namespace {

constexpr TColor PanelColor = 0x00203040;  // RGB 0x40, 0x30, 0x20
const QRgb PanelRgb = qRgb(0x40, 0x30, 0x20);
const QRgb PictureRgb = qRgb(0, 200, 0);

// A shown panel whose client area (no border, no bars) is width x height.
class Panel : public ::testing::Test {
protected:
    void SetUp() override
    {
        panel.SetColor(PanelColor);
        panel.resize(400, 400);
        panel.show();
        // Measured on the shown panel and not written as a number, since it differs between
        // desktop styles.
        e = scrollBarExtent(panel);
    }
    void Load(std::unique_ptr<TBitmap> bitmap) { panel.Picture()->adoptGraphic(std::move(bitmap)); }
    void LoadSolid(int width, int height) { Load(solidBitmap(width, height, QColor(PictureRgb))); }

    TSpecImagePanel panel;
    int e = 0;
};

// One row of the layout table: the inputs in the order in which they are set on a panel, then the
// image rectangle and the bars expected from them. The scale is in percent.
struct LayoutCase {
    const char* name;
    QSize picture;
    QSize client;
    bool center, stretch, fit, tile;
    int scale;
    QRect expected;  // extent-dependent parts are given through the flags below
    bool horizontal, vertical;
};

}  // namespace

TEST_F(Panel, StartsWithTheDocumentedDefaults)
{
    // A second panel is used because SetUp has already changed the colour and size of the
    // fixture's own.
    TSpecImagePanel fresh;
    EXPECT_EQ(fresh.size(), QSize(185, 100));
    EXPECT_EQ(fresh.Color(), clBtnFace);
    EXPECT_EQ(fresh.BorderStyle(), bsNone);
    EXPECT_EQ(fresh.Scale(), 100);
    EXPECT_TRUE(fresh.AutoScroll());
    EXPECT_FALSE(fresh.AutoSize() || fresh.Stretch() || fresh.Center() || fresh.Tile() ||
                 fresh.Fit());
    EXPECT_FALSE(fresh.TabStop());
    EXPECT_TRUE(fresh.testAttribute(Qt::WA_OpaquePaintEvent));
    for (TSpecScrollBar* bar : {fresh.HorzScrollBar(), fresh.VertScrollBar()}) {
        EXPECT_EQ(bar->Increment(), 8);
        EXPECT_EQ(bar->Position(), 0);
        EXPECT_EQ(bar->Range(), 0);
        EXPECT_EQ(bar->Margin(), 0);
        EXPECT_TRUE(bar->Visible());
        EXPECT_FALSE(bar->Tracking());
    }
    EXPECT_EQ(fresh.HorzScrollBar()->kind(), display::ScrollBarKind::Horizontal);
    EXPECT_EQ(fresh.VertScrollBar()->kind(), display::ScrollBarKind::Vertical);
}

// The bar takes e from the height, but the 300 rows still fit in 400 - e, so no vertical bar
// follows. Centring uses the reduced height, and the furthest position is 1000 - 400 = 600.
TEST_F(Panel, WideShortPictureNeedsOnlyTheHorizontalBar)
{
    panel.SetCenter(true);
    LoadSolid(1000, 300);
    EXPECT_TRUE(panel.HorzScrollBar()->shown());
    EXPECT_FALSE(panel.VertScrollBar()->shown());
    EXPECT_EQ(panel.AvailableWidth(), 400);
    EXPECT_EQ(panel.AvailableHeight(), 400 - e);
    EXPECT_EQ(panel.ClientRect().size(), QSize(400, 400 - e));
    EXPECT_EQ(panel.ImageRect(), QRect(0, (400 - e - 300) / 2, 1000, 300));
    EXPECT_EQ(panel.HorzScrollBar()->Range(), 1000);
    EXPECT_EQ(panel.HorzScrollBar()->PageSize(), 400);
    EXPECT_EQ(panel.HorzScrollBar()->MaxPosition(), 600);
    EXPECT_EQ(panel.VertScrollBar()->Range(), 0);
    EXPECT_EQ(panel.VertScrollBar()->MaxPosition(), 0);
    // The Qt control must agree with the panel's own figures, or dragging its thumb would reach
    // other positions than SetPosition allows.
    QScrollBar* control = panel.HorzScrollBar()->control();
    EXPECT_EQ(control->maximum(), 600);
    EXPECT_EQ(control->pageStep(), 400);
}

TEST_F(Panel, LargePictureNeedsBothBars)
{
    // Each bar takes e from the other direction, so both furthest positions grow by e: 600 + e
    // across and 100 + e down.
    LoadSolid(1000, 500);
    EXPECT_TRUE(panel.HorzScrollBar()->shown());
    EXPECT_TRUE(panel.VertScrollBar()->shown());
    EXPECT_EQ(panel.ClientRect().size(), QSize(400 - e, 400 - e));
    EXPECT_EQ(panel.HorzScrollBar()->MaxPosition(), 1000 - (400 - e));
    EXPECT_EQ(panel.VertScrollBar()->MaxPosition(), 500 - (400 - e));
    EXPECT_EQ(panel.ImageRect(), QRect(0, 0, 1000, 500));
}

// Stretch with fit takes the largest size that keeps the proportions: 100 x 50 in 400 x 400 grows
// fourfold to 400 x 200 and is centred at row 100. Fit alone only shrinks: 5000 x 2 in a width of
// 400 would be 0.16 high and is held at 1. With scale 50, 600 x 200 counts as 300 x 100 and is
// then enlarged to 400 x 133, at row (400 - 133) / 2 = 133.
TEST_F(Panel, DisplayModesLayTheRectangleOut)
{
    // Client 400 x 400 unless the case says otherwise; no scroll bars in any of these.
    const LayoutCase cases[] = {
        {"stretch and fit enlarge, centred",
         {100, 50},
         {400, 400},
         true,
         true,
         true,
         false,
         100,
         {0, 100, 400, 200},
         false,
         false},
        {"stretch and fit enlarge at the top",
         {100, 50},
         {400, 400},
         false,
         true,
         true,
         false,
         100,
         {0, 0, 400, 200},
         false,
         false},
        {"stretch and fit shrink a tall picture",
         {300, 1200},
         {400, 400},
         true,
         true,
         true,
         false,
         100,
         {150, 0, 100, 400},
         false,
         false},
        {"fit never enlarges",
         {100, 50},
         {400, 400},
         true,
         false,
         true,
         false,
         100,
         {150, 175, 100, 50},
         false,
         false},
        {"fit keeps one pixel",
         {5000, 2},
         {400, 300},
         false,
         false,
         true,
         false,
         100,
         {0, 0, 400, 1},
         false,
         false},
        {"fit shrinks both ways",
         {2000, 1000},
         {400, 300},
         false,
         false,
         true,
         false,
         100,
         {0, 0, 400, 200},
         false,
         false},
        {"stretch alone fills the area",
         {100, 50},
         {400, 300},
         true,
         true,
         false,
         false,
         100,
         {0, 0, 400, 300},
         false,
         false},
        {"tile fills the area",
         {30, 20},
         {400, 300},
         true,
         false,
         false,
         true,
         100,
         {0, 0, 400, 300},
         false,
         false},
        {"tile ignores a large picture",
         {3000, 2000},
         {400, 300},
         false,
         false,
         false,
         true,
         100,
         {0, 0, 400, 300},
         false,
         false},
        {"scale halves",
         {600, 200},
         {400, 400},
         true,
         false,
         false,
         false,
         50,
         {50, 150, 300, 100},
         false,
         false},
        {"scale rounds",
         {333, 100},
         {400, 400},
         false,
         false,
         false,
         false,
         10,
         {0, 0, 33, 10},
         false,
         false},
        {"scale fits with stretch",
         {600, 200},
         {400, 400},
         true,
         true,
         true,
         false,
         50,
         {0, 133, 400, 133},
         false,
         false},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new panel for each row keeps modes from carrying over. They are set before the picture
        // arrives, so the layout is worked out with all of them in force.
        TSpecImagePanel p;
        p.resize(c.client);
        p.show();
        p.SetCenter(c.center);
        p.SetStretch(c.stretch);
        p.SetFit(c.fit);
        p.SetTile(c.tile);
        p.SetScale(c.scale);
        p.Picture()->adoptGraphic(solidBitmap(c.picture.width(), c.picture.height(), Qt::green));
        EXPECT_EQ(p.ImageRect(), c.expected);
        EXPECT_EQ(p.HorzScrollBar()->shown(), c.horizontal);
        EXPECT_EQ(p.VertScrollBar()->shown(), c.vertical);
        EXPECT_EQ(p.HorzScrollBar()->MaxPosition(), 0);
        EXPECT_EQ(p.VertScrollBar()->MaxPosition(), 0);
    }
}

TEST_F(Panel, BarsFollowAutoScrollVisibleAndTheEmptyPicture)
{
    // Without a picture there is nothing to scroll, so both bars are hidden even though AutoScroll
    // is on.
    EXPECT_FALSE(panel.HorzScrollBar()->shown() || panel.VertScrollBar()->shown());
    EXPECT_EQ(panel.ImageRect(), QRect(0, 0, 0, 0));
    LoadSolid(1000, 500);
    panel.SetAutoScroll(false);
    EXPECT_FALSE(panel.HorzScrollBar()->shown() || panel.VertScrollBar()->shown());
    // Turning AutoScroll off removes the bars but doesn't shrink the picture, which simply runs
    // past the client area.
    EXPECT_EQ(panel.ImageRect(), QRect(0, 0, 1000, 500));
    panel.SetAutoScroll(true);
    panel.HorzScrollBar()->SetVisible(false);
    EXPECT_FALSE(panel.HorzScrollBar()->shown());
    EXPECT_TRUE(panel.VertScrollBar()->shown());
    EXPECT_EQ(panel.AvailableWidth(), 400 - e);
    // A bar made invisible takes no room, so the full height is available although the picture is
    // too wide.
    EXPECT_EQ(panel.AvailableHeight(), 400);
    panel.HorzScrollBar()->SetPosition(50);
    // The invisible bar can't be scrolled either: its position stays 0 while the picture reaches
    // 600 pixels and more beyond the edge.
    EXPECT_EQ(panel.HorzScrollBar()->Position(), 0);
    panel.Picture()->SetGraphic(nullptr);
    EXPECT_FALSE(panel.HorzScrollBar()->shown() || panel.VertScrollBar()->shown());
}

TEST_F(Panel, VerticalBarAloneCanBringTheHorizontalOne)
{
    // 390 wide fits 400, but not 400 minus the vertical bar.
    LoadSolid(400 - e / 2, 1000);
    EXPECT_TRUE(panel.VertScrollBar()->shown());
    EXPECT_TRUE(panel.HorzScrollBar()->shown());
    // With e = 20 the picture is 390 wide and the room beside the vertical bar 380, which leaves
    // 10 to scroll. The need for one bar therefore has to be checked again once the other is
    // there.
    EXPECT_EQ(panel.HorzScrollBar()->MaxPosition(), (400 - e / 2) - (400 - e));
}

TEST_F(Panel, MarginScrollsPastTheEdgeOnlyWhenABarIsNeeded)
{
    panel.HorzScrollBar()->SetMargin(20);
    panel.VertScrollBar()->SetMargin(20);
    LoadSolid(1000, 300);
    // The margin is added to the picture's width, 1000 + 20, and so to the furthest position, 1020
    // - 400 = 620.
    EXPECT_EQ(panel.HorzScrollBar()->Range(), 1020);
    EXPECT_EQ(panel.HorzScrollBar()->MaxPosition(), 620);
    // The picture fits in height, so this range holds the margin alone, and a margin by itself
    // neither shows a bar nor allows scrolling.
    EXPECT_EQ(panel.VertScrollBar()->Range(), 20);
    EXPECT_EQ(panel.VertScrollBar()->MaxPosition(), 0);
    EXPECT_FALSE(panel.VertScrollBar()->shown());
}

TEST_F(Panel, PositionClampsAndScrollRequestsMove)
{
    LoadSolid(1000, 500);
    TSpecScrollBar* bar = panel.HorzScrollBar();
    const int max = bar->MaxPosition();
    // Positions outside the range are moved to the nearest end instead of being refused, and the
    // Qt control follows.
    bar->SetPosition(max + 500);
    EXPECT_EQ(bar->Position(), max);
    EXPECT_EQ(bar->control()->value(), max);
    bar->SetPosition(-3);
    EXPECT_EQ(bar->Position(), 0);

    bar->ScrollMessage(display::SB_LINEDOWN, 0);
    EXPECT_EQ(bar->Position(), 8);
    // From 8, the steps of 30 lead to 38, back to 8 and to 38 again, so a changed increment
    // applies at once in both directions.
    bar->SetIncrement(30);
    bar->ScrollMessage(display::SB_LINEDOWN, 0);
    bar->ScrollMessage(display::SB_LINEUP, 0);
    bar->ScrollMessage(display::SB_LINEDOWN, 0);
    EXPECT_EQ(bar->Position(), 38);
    bar->ScrollMessage(display::SB_PAGEDOWN, 0);
    EXPECT_EQ(bar->Position(), 38 + bar->PageSize());
    bar->ScrollMessage(display::SB_PAGEUP, 0);
    EXPECT_EQ(bar->Position(), 38);
    // While Tracking is off, a thumb being dragged is ignored; the position changes only with the
    // request sent on its release.
    bar->ScrollMessage(display::SB_THUMBTRACK, 100);
    EXPECT_EQ(bar->Position(), 38);
    bar->ScrollMessage(display::SB_THUMBPOSITION, 100);
    EXPECT_EQ(bar->Position(), 100);
    bar->SetTracking(true);
    bar->ScrollMessage(display::SB_THUMBTRACK, 120);
    EXPECT_EQ(bar->Position(), 120);
    // The end of a scroll carries no position: the 0 passed here must not move the picture.
    bar->ScrollMessage(display::SB_ENDSCROLL, 0);
    EXPECT_EQ(bar->Position(), 120);
    bar->ScrollMessage(display::SB_BOTTOM, 0);
    EXPECT_EQ(bar->Position(), max);
    bar->ScrollMessage(display::SB_TOP, 0);
    EXPECT_EQ(bar->Position(), 0);
}

TEST_F(Panel, QtBarActionsBecomeScrollRequests)
{
    LoadSolid(1000, 500);
    TSpecScrollBar* bar = panel.VertScrollBar();
    bar->SetIncrement(11);
    // Actions triggered on the Qt bar take the same way as a user's clicks. The step is the
    // panel's increment of 11, and both sides must end on the same value.
    bar->control()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(bar->Position(), 11);
    EXPECT_EQ(bar->control()->value(), 11);
    bar->control()->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(bar->Position(), bar->MaxPosition());
    // A page is 400 - e, more than the 100 + e that can be scrolled, so one page up from the end
    // stops at 0.
    bar->control()->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(bar->Position(), 0);
    bar->control()->setSliderPosition(40);  // a wheel or a released thumb
    bar->control()->triggerAction(QAbstractSlider::SliderMove);
    EXPECT_EQ(bar->Position(), 40);
}

TEST_F(Panel, DraggedThumbMovesThePictureOnlyWhenTracking)
{
    LoadSolid(1000, 500);
    TSpecScrollBar* bar = panel.HorzScrollBar();
    QScrollBar* control = bar->control();
    // Marks the thumb as held by the mouse, which is what sets a drag apart from a plain change of
    // the slider position.
    control->setSliderDown(true);
    control->setSliderPosition(50);
    EXPECT_EQ(bar->Position(), 0);
    control->setSliderDown(false);  // released: the thumb position
    EXPECT_EQ(bar->Position(), 50);

    bar->SetTracking(true);
    control->setSliderDown(true);
    control->setSliderPosition(80);
    EXPECT_EQ(bar->Position(), 80);
    control->setSliderDown(false);
    // Releasing the thumb must leave the position alone, as tracking has already brought it there.
    EXPECT_EQ(bar->Position(), 80);
}

TEST_F(Panel, ResizeKeepsPositionsWithinTheNewRange)
{
    LoadSolid(1000, 500);
    panel.HorzScrollBar()->SetPosition(500);
    panel.VertScrollBar()->SetPosition(50);
    panel.resize(800, 400);
    // 500 no longer fits: the height of 400 keeps the vertical bar, so the width left is 800 - e
    // and the furthest position 1000 - (800 - e) = 200 + e. The vertical 50 is still within 100 +
    // e and stays.
    EXPECT_EQ(panel.HorzScrollBar()->Position(), 200 + e);
    EXPECT_EQ(panel.VertScrollBar()->Position(), 50);
    panel.resize(1200, 600);
    EXPECT_FALSE(panel.HorzScrollBar()->shown() || panel.VertScrollBar()->shown());
    // Once the whole picture fits, both positions fall to 0; otherwise it would be painted shifted
    // with no bar to bring it back.
    EXPECT_EQ(panel.HorzScrollBar()->Position(), 0);
    EXPECT_EQ(panel.VertScrollBar()->Position(), 0);
}

TEST_F(Panel, DisplayModeChangesScrollBackToTheCorner)
{
    LoadSolid(1000, 500);
    // Moves both bars off 0 again, as each check needs a position that a reset would visibly
    // change.
    auto scrollAway = [&] {
        panel.HorzScrollBar()->SetPosition(100);
        panel.VertScrollBar()->SetPosition(60);
    };
    scrollAway();
    panel.SetCenter(true);
    EXPECT_EQ(panel.HorzScrollBar()->Position(), 0);
    EXPECT_EQ(panel.VertScrollBar()->Position(), 0);
    scrollAway();
    panel.SetAutoSize(false);  // the same value still resets
    EXPECT_EQ(panel.HorzScrollBar()->Position(), 0);
    // The control is checked here too, since a reset of the panel's position alone would leave the
    // thumb in the wrong place.
    EXPECT_EQ(panel.VertScrollBar()->control()->value(), 0);
    scrollAway();
    panel.SetScale(100);  // an unchanged scale does not
    EXPECT_EQ(panel.HorzScrollBar()->Position(), 100);
}

TEST_F(Panel, AutoSizeTakesTheScaledSizeAndTheBorder)
{
    panel.SetAutoSize(true);
    LoadSolid(120, 80);
    EXPECT_EQ(panel.size(), QSize(120, 80));
    panel.SetScale(50);
    EXPECT_EQ(panel.size(), QSize(60, 40));
    panel.SetBorderStyle(bsSingle);
    // Setting the same value again makes the panel take its size anew, now with 2 pixels of sunken
    // border on each side: 60 + 4 by 40 + 4.
    panel.SetAutoSize(true);
    EXPECT_EQ(panel.size(), QSize(64, 44));
    EXPECT_EQ(panel.ClientRect(), QRect(2, 2, 60, 40));
}

TEST_F(Panel, ThinBorderIsSharedWithTheScrollBars)
{
    panel.SetBorderStyle(bsSingle);
    panel.SetCtl3D(false);
    EXPECT_EQ(panel.ClientRect(), QRect(1, 1, 398, 398));
    LoadSolid(1000, 1000);
    // The bars lie over the border's right and bottom lines, which gives the client one more pixel
    // each way. With e = 20 the client is 379 wide and the bar covers columns 380 to 399, yet
    // AvailableWidth, which sets the scroll range, stays at 378.
    EXPECT_EQ(panel.ClientRect(), QRect(1, 1, 398 - e + 1, 398 - e + 1));
    EXPECT_EQ(panel.AvailableWidth(), 398 - e);
    EXPECT_EQ(panel.VertScrollBar()->control()->geometry(), QRect(400 - e, 1, e, 398 - e + 1));
    const QImage frame = panel.grab().toImage();
    EXPECT_EQ(frame.pixel(0, 100), ColorToRGB(clWindowFrame, panel.palette()).rgb());
}

TEST_F(Panel, SunkenBorderAndTheBarCornerArePaintedOutsideTheClient)
{
    panel.SetBorderStyle(bsSingle);
    EXPECT_EQ(panel.ClientRect(), QRect(2, 2, 396, 396));
    LoadSolid(1000, 1000);
    // Unlike the thin border, the sunken one isn't covered by the bars, so the client loses the
    // full extent each way.
    EXPECT_EQ(panel.ClientRect(), QRect(2, 2, 396 - e, 396 - e));
    EXPECT_EQ(panel.AvailableWidth(), 396 - e);
    const QImage whole = panel.grab().toImage();
    EXPECT_EQ(whole.pixel(0, 0), panel.palette().color(QPalette::Dark).rgb());
    // The middle of the square between the two bars. With e = 20 that square covers columns and
    // rows 378 to 397, and the sample is taken at 387.
    EXPECT_EQ(whole.pixel(397 - e / 2, 397 - e / 2), panel.palette().color(QPalette::Window).rgb());
    EXPECT_EQ(whole.pixel(10, 10), PictureRgb);
}

TEST_F(Panel, RangeWrittenNegativeBecomesZeroAndAssignCopiesItsFields)
{
    TSpecImagePanel other;
    other.HorzScrollBar()->SetRange(-5);
    EXPECT_EQ(other.HorzScrollBar()->Range(), 0);
    LoadSolid(1000, 500);
    panel.HorzScrollBar()->SetIncrement(17);
    panel.HorzScrollBar()->SetMargin(9);
    panel.HorzScrollBar()->SetTracking(true);
    panel.HorzScrollBar()->SetPosition(70);
    other.resize(400, 400);
    other.show();
    // The picture must come first: with nothing to scroll, the copied position of 70 would be held
    // at 0. The equal size of 400 x 400 gives both panels enough range for it.
    other.Picture()->Assign(*panel.Picture());
    other.SetHorzScrollBar(*panel.HorzScrollBar());
    EXPECT_EQ(other.HorzScrollBar()->Increment(), 17);
    EXPECT_EQ(other.HorzScrollBar()->Position(), 70);
    // Only the increment and the position are taken over; margin and tracking keep the target's
    // own values.
    EXPECT_EQ(other.HorzScrollBar()->Margin(), 0);
    EXPECT_FALSE(other.HorzScrollBar()->Tracking());
}

TEST_F(Panel, ArrowKeysAreNotTakenByWindowShortcuts)
{
    QWidget window;
    auto* inside = new TSpecImagePanel(&window);
    int fired = 0;
    auto* shortcut = new QShortcut(QKeySequence(Qt::Key_Left), &window);
    QObject::connect(shortcut, &QShortcut::activated, [&] { ++fired; });
    // Qt sends this event before it looks for a shortcut. A widget that accepts it gets the key as
    // an ordinary key press, so the arrows can scroll the panel.
    QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_Left, Qt::NoModifier);
    QApplication::sendEvent(inside, &override);
    EXPECT_TRUE(override.isAccepted());
    QKeyEvent other(QEvent::ShortcutOverride, Qt::Key_A, Qt::NoModifier);
    // Sets a known starting state, so that an accepted event afterwards could only be the panel's
    // doing.
    other.ignore();
    QApplication::sendEvent(inside, &other);
    EXPECT_FALSE(other.isAccepted());
    EXPECT_EQ(fired, 0);
}

TEST_F(Panel, OnResizeFiresAfterEverySizeChange)
{
    int calls = 0;
    QObject::connect(&panel, &TCustomSpecImagePanel::OnResize, [&](TCustomSpecImagePanel* sender) {
        EXPECT_EQ(sender, &panel);
        ++calls;
    });
    panel.resize(300, 300);
    EXPECT_EQ(calls, 1);
    panel.move(10, 10);
    // A move without any change of size is reported as well, so a handler can't take each call as
    // a new size.
    EXPECT_EQ(calls, 2);
}

// ---- painting ----

namespace {

// Records what each paint hands to DrawGraphic.
class RecordingPanel : public TSpecImagePanel {
public:
    struct Call {
        QRect rect;
        bool partial;
    };
    std::vector<Call> calls;

protected:
    void DrawGraphic(const QRect& rect, TGraphic& graphic, bool partial) override
    {
        calls.push_back({rect, partial});
        TSpecImagePanel::DrawGraphic(rect, graphic, partial);
    }
};

}  // namespace

TEST(PanelPaint, OnlyAPictureLargerBothWaysIsDrawnByItsVisiblePart)
{
    RecordingPanel p;
    p.resize(400, 400);
    p.show();
    p.SetCenter(true);
    const int e = scrollBarExtent(p);
    p.Picture()->adoptGraphic(solidBitmap(1000, 300, Qt::green));
    p.HorzScrollBar()->SetPosition(30);
    p.grab();
    ASSERT_EQ(p.calls.size(), 1u);
    // A picture that is too large in one direction only is handed over whole, moved left by the
    // scroll position and centred in the height beside the bar.
    EXPECT_EQ(p.calls[0].rect, QRect(-30, (400 - e - 300) / 2, 1000, 300));
    EXPECT_FALSE(p.calls[0].partial);

    // Cleared before each new case so that the size check counts the calls of one grab.
    p.calls.clear();
    p.Picture()->adoptGraphic(solidBitmap(1000, 500, Qt::green));
    p.VertScrollBar()->SetPosition(7);
    p.grab();
    ASSERT_EQ(p.calls.size(), 1u);
    // The new picture put the horizontal position back to 0. Even for a partial draw the rectangle
    // is that of the whole picture, at its scrolled place; only the flag tells the two ways apart.
    EXPECT_EQ(p.calls[0].rect, QRect(0, -7, 1000, 500));
    EXPECT_TRUE(p.calls[0].partial);

    p.calls.clear();
    p.SetFit(true);
    p.grab();
    ASSERT_EQ(p.calls.size(), 1u);
    // Fitted, the same picture is 400 x 200 and no longer larger than the client, so it is drawn
    // whole again.
    EXPECT_FALSE(p.calls[0].partial);
}

TEST(PanelPaint, TilesCoverTheClientFromItsCorner)
{
    RecordingPanel p;
    p.resize(100, 50);
    p.show();
    p.SetTile(true);
    p.Picture()->adoptGraphic(solidBitmap(40, 30, Qt::green));
    p.grab();
    // Tiles of 40 x 30 need three columns and two rows to cover 100 x 50, drawn row by row. Those
    // at the edge keep their full size and reach past the client.
    ASSERT_EQ(p.calls.size(), 6u);
    EXPECT_EQ(p.calls[0].rect, QRect(0, 0, 40, 30));
    EXPECT_EQ(p.calls[2].rect, QRect(80, 0, 40, 30));
    EXPECT_EQ(p.calls[5].rect, QRect(80, 30, 40, 30));
}

TEST_F(Panel, EmptyPictureFillsTheColour)
{
    const QImage pixels = clientPixels(panel);
    EXPECT_EQ(pixels.size(), QSize(400, 400));
    EXPECT_EQ(pixels.pixel(0, 0), PanelRgb);
    EXPECT_EQ(pixels.pixel(399, 399), PanelRgb);
    // A scale of 0 leaves the picture without any extent, so it is treated like an empty one, and
    // the colour fills its place.
    panel.SetScale(0);
    LoadSolid(50, 50);
    EXPECT_EQ(clientPixels(panel).pixel(25, 25), PanelRgb);
}

TEST_F(Panel, BandsAroundAFittedPictureAreTheColour)
{
    panel.SetStretch(true);
    panel.SetFit(true);
    LoadSolid(100, 50);
    QImage pixels = clientPixels(panel);
    // The picture grows to 400 x 200 and fills rows 0 to 199; centred, it takes rows 100 to 299.
    // The samples lie on both sides of each edge, so a band one row too large or too small is
    // noticed.
    EXPECT_EQ(pixels.pixel(200, 0), PictureRgb);
    EXPECT_EQ(pixels.pixel(200, 199), PictureRgb);
    EXPECT_EQ(pixels.pixel(200, 200), PanelRgb);
    EXPECT_EQ(pixels.pixel(0, 399), PanelRgb);
    panel.SetCenter(true);
    pixels = clientPixels(panel);
    EXPECT_EQ(pixels.pixel(200, 99), PanelRgb);
    EXPECT_EQ(pixels.pixel(200, 100), PictureRgb);
    EXPECT_EQ(pixels.pixel(200, 299), PictureRgb);
    EXPECT_EQ(pixels.pixel(200, 300), PanelRgb);
}

TEST_F(Panel, CentredPictureHasBandsOnEverySide)
{
    panel.SetCenter(true);
    LoadSolid(100, 60);
    const QImage pixels = clientPixels(panel);
    // The picture covers columns 150 to 249 and rows 170 to 229, and each side is tested at its
    // last band pixel and its first picture pixel.
    EXPECT_EQ(pixels.pixel(200, 169), PanelRgb);
    EXPECT_EQ(pixels.pixel(149, 200), PanelRgb);
    EXPECT_EQ(pixels.pixel(150, 170), PictureRgb);
    EXPECT_EQ(pixels.pixel(249, 229), PictureRgb);
    EXPECT_EQ(pixels.pixel(250, 200), PanelRgb);
    EXPECT_EQ(pixels.pixel(200, 230), PanelRgb);
}

TEST_F(Panel, ScrolledLargePictureShowsItsVisiblePart)
{
    // The pattern's colour depends on the place, so a shift by a single pixel shows, which a solid
    // bitmap would hide.
    Load(patternBitmap(1000, 500));
    panel.HorzScrollBar()->SetPosition(123);
    panel.VertScrollBar()->SetPosition(45);
    const QImage pixels = clientPixels(panel);
    EXPECT_EQ(pixels.pixel(0, 0), patternColor(123, 45));
    EXPECT_EQ(pixels.pixel(10, 20), patternColor(133, 65));
    // The last column and row before the bars, where a visible part cut too small would leave a
    // gap.
    const int last = 400 - e - 1;
    EXPECT_EQ(pixels.pixel(last, last), patternColor(123 + last, 45 + last));
}

TEST_F(Panel, ZoomedVisiblePartRepeatsPicturePixels)
{
    panel.SetScale(200);
    Load(patternBitmap(500, 400));
    panel.HorzScrollBar()->SetPosition(100);
    const QImage pixels = clientPixels(panel);
    // At 200 percent each picture pixel covers 2 x 2 client pixels: position 100 begins at column
    // 50, and client pixel (3, 5) is column 103 / 2 = 51 and row 5 / 2 = 2.
    EXPECT_EQ(pixels.pixel(0, 0), patternColor(50, 0));
    EXPECT_EQ(pixels.pixel(1, 1), patternColor(50, 0));
    EXPECT_EQ(pixels.pixel(3, 5), patternColor(51, 2));
}

TEST_F(Panel, WidePictureIsDrawnWholeAtItsScrollOffset)
{
    Load(patternBitmap(1000, 300));
    panel.HorzScrollBar()->SetPosition(250);
    const QImage pixels = clientPixels(panel);
    EXPECT_EQ(pixels.pixel(0, 0), patternColor(250, 0));
    EXPECT_EQ(pixels.pixel(399, 299), patternColor(649, 299));
    // Row 300 lies just below the picture but above the bar, so the panel itself must fill it.
    EXPECT_EQ(pixels.pixel(100, 300), PanelRgb);
}

TEST_F(Panel, MarginStripIsPaintedInTheColour)
{
    panel.HorzScrollBar()->SetMargin(20);
    Load(patternBitmap(1000, 500));
    panel.HorzScrollBar()->SetPosition(panel.HorzScrollBar()->MaxPosition());
    const QImage pixels = clientPixels(panel);
    const int cw = 400 - e;
    // At the furthest position, 620 + e, the picture's last column 999 falls on client column 379
    // - e, which is cw - 21; the 20 columns after it are the margin.
    EXPECT_EQ(pixels.pixel(cw - 21, 10), patternColor(999, 10));
    EXPECT_EQ(pixels.pixel(cw - 20, 10), PanelRgb);
    EXPECT_EQ(pixels.pixel(cw - 1, 10), PanelRgb);
}

TEST_F(Panel, TilesStartAtTheCornerAndIgnoreScrolling)
{
    panel.SetTile(true);
    Load(patternBitmap(30, 20));
    const QImage pixels = clientPixels(panel);
    EXPECT_FALSE(panel.HorzScrollBar()->shown());
    EXPECT_EQ(pixels.pixel(0, 0), patternColor(0, 0));
    EXPECT_EQ(pixels.pixel(35, 25), patternColor(5, 5));
    // The far corner must continue the same grid from the top left: column 399 is column 9 of its
    // tile, and row 399 is row 19.
    EXPECT_EQ(pixels.pixel(399, 399), patternColor(399 % 30, 399 % 20));
}

TEST_F(Panel, TransparentBitmapIsDrawnOpaque)
{
    auto bitmap = solidBitmap(50, 50, QColor(PictureRgb));
    bitmap->SetTransparent(true);
    Load(std::move(bitmap));
    const QImage pixels = clientPixels(panel);
    EXPECT_EQ(pixels.pixel(25, 25), PictureRgb);
    // Being shown clears the flag on the picture's own graphic, so the setting is not merely
    // passed over for one paint.
    EXPECT_FALSE(panel.Picture()->Graphic()->Transparent());
}

TEST_F(Panel, PaintsOnlyInsideAPaintAndRestoresDrawing)
{
    LoadSolid(10, 10);
    EXPECT_FALSE(panel.Drawing());
    clientPixels(panel);
    EXPECT_FALSE(panel.Drawing());
}

TEST_F(Panel, ThePaletteIsThePicturesAndNoneIsEverRealised)
{
    Load(solidBitmap(10, 10, Qt::red));
    EXPECT_EQ(panel.GetPalette(), nullptr);
    auto palette = std::make_shared<image::Palette>(image::grayTable(8));
    panel.Picture()->asBitmap()->SetPalette(palette);
    // The very object given to the bitmap is expected back, not a copy with equal entries.
    EXPECT_EQ(panel.GetPalette(), palette);
    EXPECT_FALSE(panel.DoPaletteChange());
}

// ---- pictures that are rendered into a bitmap for each paint ----

namespace {

// Stands in for the icon and metafile classes: a graphic of a chosen kind that paints a cross
// of its own colour, or fails to paint.
class CrossGraphic : public TGraphic {
public:
    // With fails set, Draw throws instead of painting; the kind decides which of the panel's
    // drawing paths is taken.
    CrossGraphic(document::GraphicKind kind, QSize size, bool fails)
        : kind_(kind),
          size_(size),
          fails_(fails)
    {}
    document::GraphicKind kind() const override { return kind_; }
    int Width() const override { return size_.width(); }
    int Height() const override { return size_.height(); }
    bool Empty() const override { return false; }
    void Draw(QPainter& painter, const QRect& rect) const override
    {
        if (fails_)
            throw std::runtime_error("cannot draw");
        // Paints a single column at the middle of the rectangle and leaves the rest untouched, so
        // the background shows there. In a width of 32 that is column 16, in a width of 400 column
        // 200.
        painter.fillRect(QRect(rect.x() + rect.width() / 2, rect.y(), 1, rect.height()), Qt::blue);
    }
    std::unique_ptr<TGraphic> clone() const override
    {
        return std::make_unique<CrossGraphic>(*this);
    }

private:
    document::GraphicKind kind_;
    QSize size_;
    bool fails_;
};

}  // namespace

TEST_F(Panel, IconAndMetafilePicturesAreRenderedOnTheColour)
{
    panel.Picture()->adoptGraphic(
        std::make_unique<CrossGraphic>(document::GraphicKind::Icon, QSize(32, 16), false));
    // Called directly, so the rendered bitmap can be examined apart from any paint. No stretching
    // is on yet, which keeps it at the icon's own 32 x 16.
    std::unique_ptr<TBitmap> icon = panel.CreatePictureBitmap();
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->Width(), 32);
    EXPECT_EQ(icon->Height(), 16);
    EXPECT_EQ(icon->image().pixel(0, 0), PanelRgb);
    EXPECT_EQ(icon->image().pixel(16, 5), qRgb(0, 0, 255));
    EXPECT_FALSE(icon->Transparent());
    EXPECT_EQ(icon->TransparentColor(), PanelColor);

    panel.SetStretch(true);
    panel.SetFit(true);
    panel.Picture()->adoptGraphic(
        std::make_unique<CrossGraphic>(document::GraphicKind::Metafile, QSize(100, 50), false));
    std::unique_ptr<TBitmap> metafile = panel.CreatePictureBitmap();
    ASSERT_TRUE(metafile);
    // The metafile is rendered at its displayed size and not enlarged afterwards: its line stays
    // one pixel wide, at column 200.
    EXPECT_EQ(metafile->Width(), 400);
    EXPECT_EQ(metafile->Height(), 200);
    EXPECT_EQ(clientPixels(panel).pixel(200, 50), qRgb(0, 0, 255));

    LoadSolid(5, 5);
    // An ordinary bitmap needs no rendering, so the result is null and a caller has to check for
    // it.
    EXPECT_FALSE(panel.CreatePictureBitmap());
}

TEST_F(Panel, AnErrorThatLeavesThePaintShowsThePanelColourInsteadOfEndingTheProgram)
{
    // Any graphic but an icon or metafile is drawn by itself; its error leaves DrawPicture.
    panel.Picture()->adoptGraphic(
        std::make_unique<CrossGraphic>(document::GraphicKind::GIFImage, QSize(100, 100), true));
    // The exception must end inside the paint, because Qt's event handling can't carry one
    // through. Drawing must also be false again although the paint was cut short.
    const QImage pixels = clientPixels(panel);
    EXPECT_EQ(pixels.pixel(50, 50), PanelRgb);
    EXPECT_EQ(pixels.pixel(300, 300), PanelRgb);
    EXPECT_FALSE(panel.Drawing());
}

TEST_F(Panel, PictureThatFailsToRenderShowsABlankSquare)
{
    panel.Picture()->adoptGraphic(
        std::make_unique<CrossGraphic>(document::GraphicKind::Metafile, QSize(100, 100), true));
    // A direct caller gets the error; the same failure during a paint is caught and leaves the
    // picture's place in the panel's colour.
    EXPECT_THROW(panel.CreatePictureBitmap(), std::runtime_error);
    const QImage pixels = clientPixels(panel);
    EXPECT_EQ(pixels.pixel(50, 50), PanelRgb);
    EXPECT_EQ(pixels.pixel(300, 300), PanelRgb);
}

// ---- the document shown ----

TEST(SharedDocument, TwoPanelsShowOneDocumentEachWithItsOwnLayoutAndScrolling)
{
    auto shared = std::make_shared<document::Document>();
    TSpecImagePanel wide;
    TSpecImagePanel narrow;
    wide.resize(400, 400);
    narrow.resize(100, 100);
    wide.show();
    narrow.show();
    wide.showDocument(shared);
    narrow.showDocument(shared);
    // Both panels hand out the same Picture, so a change made through either one is a change for
    // both.
    EXPECT_EQ(wide.Picture(), narrow.Picture());

    shared->picture().adoptGraphic(solidBitmap(200, 150, QColor(PictureRgb)));
    EXPECT_EQ(wide.ImageRect(), QRect(0, 0, 200, 150));
    EXPECT_FALSE(wide.HorzScrollBar()->shown());
    EXPECT_TRUE(narrow.HorzScrollBar()->shown());
    narrow.HorzScrollBar()->SetPosition(60);
    EXPECT_EQ(narrow.HorzScrollBar()->Position(), 60);
    narrow.SetFit(true);
    // The narrow panel halves 200 x 150 to 100 x 75, while the wide one still shows it at full
    // size.
    EXPECT_EQ(narrow.ImageRect(), QRect(0, 0, 100, 75));
    EXPECT_EQ(wide.ImageRect(), QRect(0, 0, 200, 150)) << "modes are the panel's own";
    EXPECT_EQ(clientPixels(wide).pixel(150, 100), PictureRgb);
    EXPECT_EQ(clientPixels(narrow).pixel(90, 70), PictureRgb);

    // A change of the picture reaches both; each lays it out afresh.
    narrow.SetFit(false);
    // Moved away from 0 so that the next picture's reset can be seen.
    narrow.VertScrollBar()->SetPosition(40);
    shared->picture().adoptGraphic(solidBitmap(300, 300, Qt::red));
    EXPECT_EQ(narrow.VertScrollBar()->Position(), 0);
    EXPECT_EQ(wide.ImageRect(), QRect(0, 0, 300, 300));
    EXPECT_EQ(clientPixels(wide).pixel(10, 10), qRgb(255, 0, 0));

    // A panel that goes leaves the document to the others.
    {
        // Destroyed at the end of this block while the others still show the document; the change
        // that follows must not reach it any more.
        TSpecImagePanel passing;
        passing.showDocument(shared);
    }
    shared->picture().SetGraphic(nullptr);
    EXPECT_EQ(wide.ScaledWidth(), 0);
    EXPECT_EQ(narrow.ScaledWidth(), 0);
}

TEST(SharedDocument, APanelShownAnotherDocumentNoLongerFollowsTheFormer)
{
    TSpecImagePanel panel;
    panel.resize(200, 200);
    panel.show();
    // A panel has a document of its own from the start. Holding it here keeps it alive after the
    // panel turns to another one, so it can still be changed below.
    const std::shared_ptr<document::Document> first = panel.shownDocument();
    ASSERT_TRUE(first);
    first->picture().adoptGraphic(solidBitmap(400, 400, Qt::red));
    panel.HorzScrollBar()->SetPosition(30);

    auto second = std::make_shared<document::Document>();
    second->picture().adoptGraphic(solidBitmap(50, 50, QColor(PictureRgb)));
    panel.showDocument(second);
    EXPECT_EQ(panel.HorzScrollBar()->Position(), 0);
    EXPECT_FALSE(panel.HorzScrollBar()->shown());
    // A change of the former document must not bring its 10 x 10 picture into the panel, whose
    // width stays 50.
    first->picture().adoptGraphic(solidBitmap(10, 10, Qt::red));
    EXPECT_EQ(panel.ScaledWidth(), 50);
    EXPECT_EQ(clientPixels(panel).pixel(25, 25), PictureRgb);
}
