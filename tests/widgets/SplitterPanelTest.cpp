/*
 * Drives splitters, panels and a track bar, then checks geometry, state and rendered pixels. In a
 * splitter drag the press picks the neighbour to size and its limits, moves change only the
 * proposed size and the drag line, and the release applies the size and calls the moved handler.
 * Escape can end the drag before that. Layouts take up a new size when events are processed, so
 * tests that use one run the queue before measuring.
 */
#include "widgets/Panel.h"
#include "widgets/Splitter.h"
#include "widgets/TrackBar.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QTest>

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Hands the event straight to the target, past the window system and its hit testing, so positions
// may lie far outside the widget, such as x = -500. The call is synchronous: the target has
// handled the event on return, which is why the event can live on the stack.
void SendMouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
{
    const QPointF local(at);
    QMouseEvent event(type, local, target->mapToGlobal(local), Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

void Press(QWidget* w, QPoint at) { SendMouse(w, QEvent::MouseButtonPress, at, Qt::LeftButton); }
void Move(QWidget* w, QPoint at) { SendMouse(w, QEvent::MouseMove, at, Qt::LeftButton); }
// No button is held any more: Qt reports the buttons as they are after the event.
void Release(QWidget* w, QPoint at) { SendMouse(w, QEvent::MouseButtonRelease, at, Qt::NoButton); }

// The parent owns the panel, so callers do not delete it.
QWidget* Panel(QWidget* parent, const char* name)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(QString::fromLatin1(name));
    return panel;
}

// The main window's browser pane: BrowsePanel | VSplitter | ViewPanel in a 448-pixel MainPanel.
class VSplitterTest : public testing::Test {
protected:
    void SetUp() override
    {
        MainPanel.resize(448, 300);
        auto* row = new QHBoxLayout(&MainPanel);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        BrowsePanel = Panel(&MainPanel, "BrowsePanel");
        // A fixed width, so the layout alone would never change it; a drag has to replace the
        // fixed value for the layout to follow.
        BrowsePanel->setFixedWidth(173);
        VSplitter = new TaSplitter(&MainPanel);
        VSplitter->setFixedWidth(3);
        // The limits keep at least 100 pixels on either side of the splitter.
        VSplitter->SetTopLeftLimit(100);
        VSplitter->SetBottomRightLimit(100);
        // Counts each call of the handler, which a drag ended by Escape makes too.
        VSplitter->SetOnMoved([this](TaSplitter&) { ++moved; });
        ViewPanel = new QLineEdit(&MainPanel);
        row->addWidget(BrowsePanel);
        row->addWidget(VSplitter);
        // The stretch gives this widget the rest of the row: 448 - 173 - 3 = 272 at the start.
        row->addWidget(ViewPanel, 1);
        MainPanel.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&MainPanel));
    }

    QWidget MainPanel;
    QWidget* BrowsePanel = nullptr;
    TaSplitter* VSplitter = nullptr;
    QLineEdit* ViewPanel = nullptr;
    int moved = 0;
};

TEST_F(VSplitterTest, DragStopsAtBothLimits)
{
    // Pressed at x = 1 of the 3-pixel splitter; the moves below are measured from that point.
    Press(VSplitter, {1, 50});
    EXPECT_EQ(VSplitter->SizedControl(), BrowsePanel);
    EXPECT_EQ(VSplitter->MinSize(), 100);
    // 345: the parent's width less the limit on the far side and the splitter itself.
    EXPECT_EQ(VSplitter->MaxSize(), 448 - 100 - 3);
    EXPECT_TRUE(VSplitter->LineVisible());

    // 173 + (-500 - 1) = -328, raised to the minimum of 100.
    Move(VSplitter, {-500, 50});
    EXPECT_EQ(VSplitter->NewSize(), 100);
    // The line is placed in the parent's coordinates. The sized panel starts at 0, so the line's
    // left equals the new size.
    EXPECT_EQ(VSplitter->LineRect().left(), 100);
    // 173 + 499 = 672, cut to the maximum of 345.
    Move(VSplitter, {500, 50});
    EXPECT_EQ(VSplitter->NewSize(), 345);
    EXPECT_EQ(VSplitter->LineRect().left(), 345);
    // 173 + 20 = 193. Moves count from the press and not from the move before, so overshooting the
    // limits leaves no trace.
    Move(VSplitter, {21, 50});
    EXPECT_EQ(VSplitter->NewSize(), 193);
    // The handler stays silent while the drag goes on.
    EXPECT_EQ(moved, 0);

    Release(VSplitter, {21, 50});
    QApplication::processEvents();
    EXPECT_EQ(BrowsePanel->width(), 193);
    EXPECT_EQ(VSplitter->x(), 193);
    EXPECT_EQ(moved, 1);
    EXPECT_FALSE(VSplitter->LineVisible());
    EXPECT_EQ(VSplitter->SizedControl(), nullptr);

    // The second drag starts from the new width: 193 + 899 is cut to 345 again.
    Press(VSplitter, {1, 50});
    Move(VSplitter, {900, 50});
    Release(VSplitter, {900, 50});
    QApplication::processEvents();
    EXPECT_EQ(BrowsePanel->width(), 345);
    EXPECT_EQ(moved, 2);
}

TEST_F(VSplitterTest, DragThroughTheWindowSystemFollowsTheGrabbedMouse)
{
    QTest::mousePress(VSplitter, Qt::LeftButton, {}, {1, 50});
    // x = 41 is well past the 3-pixel splitter, over ViewPanel. The move still reaches the
    // splitter because the pressed widget keeps the mouse until release. 173 + 40 = 213.
    QTest::mouseMove(VSplitter, {41, 50});
    EXPECT_EQ(VSplitter->NewSize(), 213);
    QTest::mouseRelease(VSplitter, Qt::LeftButton, {}, {41, 50});
    QApplication::processEvents();
    EXPECT_EQ(BrowsePanel->width(), 213);
    EXPECT_EQ(moved, 1);
}

TEST_F(VSplitterTest, DragLineInvertsWhatLiesBelow)
{
    // Parent and panel are both painted black, so inverting what lies below the line must give
    // white.
    MainPanel.setAutoFillBackground(true);
    QPalette black = MainPanel.palette();
    black.setColor(QPalette::Window, Qt::black);
    MainPanel.setPalette(black);
    BrowsePanel->setAutoFillBackground(true);
    BrowsePanel->setPalette(black);
    Press(VSplitter, {1, 50});
    Move(VSplitter, {-50, 50});
    QApplication::processEvents();
    const QImage shot = MainPanel.grab().toImage();
    const int lineX = VSplitter->LineRect().left();
    // 173 + (-50 - 1) = 122.
    EXPECT_EQ(lineX, 122);
    // One pixel inside the line is inverted, while five pixels to its left the black is untouched.
    EXPECT_EQ(shot.pixelColor(lineX + 1, 20), QColor(Qt::white));
    EXPECT_EQ(shot.pixelColor(lineX - 5, 20), QColor(Qt::black));
    // Ends the drag before the fixture is torn down.
    Release(VSplitter, {-50, 50});
}

TEST_F(VSplitterTest, EscapeEndsTheDragWithoutResizingAndKeyHandlingStaysIntact)
{
    // Escape goes to the widget with the focus, here the line edit, so the splitter has to catch a
    // key that is not sent to it.
    ViewPanel->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), ViewPanel);
    Press(VSplitter, {1, 50});
    Move(VSplitter, {60, 50});
    ASSERT_TRUE(VSplitter->LineVisible());
    QTest::keyClick(ViewPanel, Qt::Key_Escape);
    EXPECT_FALSE(VSplitter->LineVisible());
    // The line's widget is gone from the parent at once, without waiting for the event queue.
    EXPECT_EQ(MainPanel.findChild<QWidget*>(QStringLiteral("SplitterLine")), nullptr);
    // The handler is called for an abandoned drag as well, so a call does not prove that the size
    // changed.
    EXPECT_EQ(moved, 1);
    // The rest of the same mouse gesture must do nothing: width and count stay as they are.
    Move(VSplitter, {90, 50});
    Release(VSplitter, {90, 50});
    QApplication::processEvents();
    EXPECT_EQ(BrowsePanel->width(), 173);
    EXPECT_EQ(moved, 1);

    // With no drag running, keys reach the line edit as usual and Escape no longer calls the
    // handler.
    QTest::keyClicks(ViewPanel, QStringLiteral("ok"));
    QTest::keyClick(ViewPanel, Qt::Key_Escape);
    EXPECT_EQ(ViewPanel->text(), QStringLiteral("ok"));
    EXPECT_EQ(moved, 1);
}

TEST(HSplitter, BottomAlignedDragGrowsUpwardBetweenItsLimits)
{
    QWidget BrowsePanel;
    BrowsePanel.resize(173, 274);
    auto* column = new QVBoxLayout(&BrowsePanel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* FilePanel = Panel(&BrowsePanel, "FilePanel");
    auto* HSplitter = new TaSplitter(&BrowsePanel);
    // alBottom makes the splitter size the neighbour below it, so dragging up makes that neighbour
    // larger.
    HSplitter->SetAlign(TAlign::alBottom);
    HSplitter->setFixedHeight(4);
    HSplitter->SetBoundLinesStyle(TBoundLinesStyle::lsRaised);
    HSplitter->SetTopLeftLimit(90);
    HSplitter->SetBottomRightLimit(90);
    auto* DirPanel = Panel(&BrowsePanel, "DirPanel");
    DirPanel->setFixedHeight(167);
    column->addWidget(FilePanel, 1);
    column->addWidget(HSplitter);
    column->addWidget(DirPanel);
    BrowsePanel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&BrowsePanel));
    // bottom() is the last row inside the widget, hence 273 for a height of 274.
    ASSERT_EQ(DirPanel->geometry().bottom(), 273);

    Press(HSplitter, {50, 1});
    EXPECT_EQ(HSplitter->SizedControl(), DirPanel);
    EXPECT_EQ(HSplitter->MinSize(), 90);
    EXPECT_EQ(HSplitter->MaxSize(), 274 - 90 - 4);
    // Up by 401: 167 + 401 = 568, cut to the maximum of 274 - 90 - 4 = 180.
    Move(HSplitter, {50, -400});
    EXPECT_EQ(HSplitter->NewSize(), 180);
    // The line's top is 90, leaving FilePanel exactly its limit.
    EXPECT_EQ(HSplitter->LineRect().top(), 274 - 180 - 4);
    Release(HSplitter, {50, -400});
    QApplication::processEvents();
    EXPECT_EQ(DirPanel->height(), 180);
    EXPECT_EQ(DirPanel->geometry().bottom(), 273);
    // 274 - 180 = 94: the panel grew upward and its bottom edge stayed in place.
    EXPECT_EQ(DirPanel->y(), 94);

    Press(HSplitter, {50, 1});
    // Down by 399: 180 - 399 is negative and is raised to the minimum of 90.
    Move(HSplitter, {50, 400});
    Release(HSplitter, {50, 400});
    QApplication::processEvents();
    EXPECT_EQ(DirPanel->height(), 90);
}

TEST(Splitter, NeighboursPlacedByHandAreMovedAndResized)
{
    QWidget parent;
    parent.resize(400, 200);
    auto* left = Panel(&parent, "left");
    left->setGeometry(0, 0, 100, 200);
    // There is no layout here, so each neighbour is told its side by hand and the splitter must
    // set the geometry itself.
    SetControlAlign(left, TAlign::alLeft);
    auto* splitter = new TaSplitter(&parent);
    splitter->SetAlign(TAlign::alRight);
    splitter->setGeometry(297, 0, 3, 200);
    auto* right = Panel(&parent, "right");
    right->setGeometry(300, 0, 100, 200);
    SetControlAlign(right, TAlign::alRight);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));

    Press(splitter, {1, 10});
    EXPECT_EQ(splitter->SizedControl(), right);
    // 277: the parent's width less 20, which equals the default minimum size, and less the three
    // aligned widths, plus the sized panel's own 100, which the drag may use again.
    EXPECT_EQ(splitter->MaxSize(), 400 - 20 - (100 + 3 + 100) + 100);
    Move(splitter, {-49, 10});
    Release(splitter, {-49, 10});
    // Dragged 50 to the left, the panel grows from 100 to 150 and its left edge goes from 300 to
    // 250, so its right edge stays at 400. The geometry is set within the release, with no event
    // processing needed.
    EXPECT_EQ(right->geometry(), QRect(250, 0, 150, 200));
}

TEST(Splitter, PressWithoutNeighbourStartsNoDrag)
{
    QWidget parent;
    parent.resize(300, 100);
    auto* splitter = new TaSplitter(&parent);
    splitter->setGeometry(150, 0, 3, 100);
    auto* far = Panel(&parent, "far");
    // Ends at x = 100, while the splitter starts at 150. A widget that does not touch the splitter
    // is not taken as its neighbour.
    far->setGeometry(0, 0, 100, 100);
    int moved = 0;
    splitter->SetOnMoved([&](TaSplitter&) { ++moved; });
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    Press(splitter, {1, 10});
    EXPECT_EQ(splitter->SizedControl(), nullptr);
    Move(splitter, {30, 10});
    Release(splitter, {30, 10});
    EXPECT_EQ(moved, 0);
    EXPECT_EQ(far->width(), 100);

    // This alignment names no side to size, and again nothing is found.
    splitter->SetAlign(TAlign::alClient);
    EXPECT_EQ(splitter->FindSizedControl(), nullptr);
}

TEST(Splitter, LimitSetLastDecidesMinSizeAcrossAlignmentChanges)
{
    TaSplitter splitter;
    EXPECT_EQ(splitter.Align(), TAlign::alLeft);
    EXPECT_EQ(splitter.width(), 3);
    EXPECT_EQ(splitter.MinSize(), 20);
    // The splitter starts aligned left, so the top-left limit guards the sized side and sets the
    // minimum.
    splitter.SetTopLeftLimit(50);
    EXPECT_EQ(splitter.MinSize(), 50);
    // Held, but without effect on the minimum, since it guards the far side of a left-aligned
    // splitter.
    splitter.SetBottomRightLimit(70);
    EXPECT_EQ(splitter.MinSize(), 50);
    // Changing the alignment does not work the minimum out again: it stays 50, though the limit on
    // the sized side is now 70.
    splitter.SetAlign(TAlign::alBottom);
    EXPECT_EQ(splitter.MinSize(), 50);
    // Now this is the far side, so 10 is not taken either.
    splitter.SetTopLeftLimit(10);
    EXPECT_EQ(splitter.MinSize(), 50);
    // Limits below 1 are raised to 1. Being on the sized side, this one sets the minimum at last.
    splitter.SetBottomRightLimit(0);
    EXPECT_EQ(splitter.BottomRightLimit(), 1);
    EXPECT_EQ(splitter.MinSize(), 1);
}

TEST(Splitter, BoundLinesUseLightAndDarkByStyle)
{
    QWidget parent;
    parent.resize(20, 20);
    // The space between the bound lines shows the parent's background, so the parent is filled and
    // the parent is grabbed.
    parent.setAutoFillBackground(true);
    auto* splitter = new TaSplitter(&parent);
    splitter->setGeometry(0, 0, 10, 6);
    const QColor light = splitter->palette().color(QPalette::Light);
    const QColor dark = splitter->palette().color(QPalette::Dark);
    const QColor background = parent.palette().color(QPalette::Window);
    splitter->SetBoundLines(BoundLine(TSplitterBoundLinesValues::blTop) |
                            BoundLine(TSplitterBoundLinesValues::blBottom));
    splitter->SetBoundLinesStyle(TBoundLinesStyle::lsRaised);
    QImage shot = parent.grab().toImage();
    // The splitter is 10 by 6, so its horizontal lines lie in rows 0 and 5. Raised puts light at
    // the top and dark at the bottom.
    EXPECT_EQ(shot.pixelColor(4, 0).rgb(), light.rgb());
    EXPECT_EQ(shot.pixelColor(4, 5).rgb(), dark.rgb());
    EXPECT_EQ(shot.pixelColor(4, 2).rgb(), background.rgb());

    splitter->SetBoundLinesStyle(TBoundLinesStyle::lsLowered);
    // Replaces the earlier set instead of adding to it: the top line is gone in the last check
    // below. Lowered swaps the colours, dark at the left and light at the right.
    splitter->SetBoundLines(BoundLine(TSplitterBoundLinesValues::blLeft) |
                            BoundLine(TSplitterBoundLinesValues::blRight));
    shot = parent.grab().toImage();
    EXPECT_EQ(shot.pixelColor(0, 3).rgb(), dark.rgb());
    EXPECT_EQ(shot.pixelColor(9, 3).rgb(), light.rgb());
    EXPECT_EQ(shot.pixelColor(4, 0).rgb(), background.rgb());
}

// Records the regions a widget is asked to repaint.
class PaintRecorder : public QObject {
public:
    explicit PaintRecorder(QWidget* target) { target->installEventFilter(this); }
    // The union of all regions since construction or the last reset by the test; it does not clear
    // itself.
    QRegion painted;
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            // The cast is valid because the event type has just been checked.
            painted += static_cast<QPaintEvent*>(event)->region();
            ++paints;
        }
        // The recorder only watches; the widget still gets the event.
        return false;
    }
};

TEST(nfPanel, PaintsBevelsBorderAndColour)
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
    // Both one-pixel bevels and the border of 2 add up to 4.
    EXPECT_EQ(panel.FrameWidth(), 4);
    EXPECT_EQ(panel.contentsMargins(), QMargins(4, 4, 4, 4));

    // Lowered outer ring: shadow colour at top and left, highlight at bottom and right; then
    // two border rings in the panel colour, the raised inner ring and the panel colour inside.
    const struct {
        // The outer corners shared by two edges take the highlight colour. Rows and columns
        // between 1 and 2 are border, and 3 is the inner ring.
        int x, y;
        Qt::GlobalColor color;
    } expected[] = {{0, 10, Qt::blue},   {10, 0, Qt::blue},     {39, 10, Qt::red},
                    {10, 29, Qt::red},   {39, 0, Qt::red},      {0, 29, Qt::red},
                    {1, 10, Qt::green},  {2, 10, Qt::green},    {3, 10, Qt::yellow},
                    {10, 3, Qt::yellow}, {36, 10, Qt::magenta}, {10, 26, Qt::magenta},
                    {20, 15, Qt::green}};
    const QImage shot = panel.grab().toImage();
    for (const auto& pixel : expected)
        EXPECT_EQ(shot.pixelColor(pixel.x, pixel.y), QColor(pixel.color))
            << pixel.x << "," << pixel.y;
}

TEST(nfPanel, CaptionIsDrawnInTheMiddle)
{
    TnfPanel panel;
    panel.resize(120, 40);
    panel.SetColor(Qt::white);
    panel.SetCaption(QStringLiteral("WWW"));
    const QImage shot = panel.grab().toImage();
    int dark = 0;
    // Centred text must cross row 20 somewhere between x = 40 and 79.
    for (int x = 40; x < 80; ++x)
        dark += shot.pixelColor(x, 20).lightness() < 128 ? 1 : 0;
    EXPECT_GT(dark, 0);
    panel.SetAlignment(TAlignment::taLeftJustify);
    const QImage left = panel.grab().toImage();
    int darkRight = 0;
    // Left-aligned text must leave the right third empty; the last two columns are left out
    // because of the bevel.
    for (int x = 80; x < 118; ++x)
        darkRight += left.pixelColor(x, 20).lightness() < 128 ? 1 : 0;
    EXPECT_EQ(darkRight, 0);
}

TEST(nfPanel, BevelColourRepaintsOnlyWhenThatBevelIsShown)
{
    TnfPanel panel;
    panel.resize(50, 50);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    PaintRecorder recorder(&panel);
    // The inner bevel is not shown by default, so its colour is stored without a paint.
    panel.SetHighlightBevelInnerColor(Qt::red);
    QApplication::processEvents();
    EXPECT_EQ(recorder.paints, 0);
    panel.SetShadowBevelOuterColor(Qt::red);
    QApplication::processEvents();
    EXPECT_EQ(recorder.paints, 1);
    // An unchanged colour must leave the count at 1.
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

TEST(nfPanel, WideningWithoutFullRepaintRepaintsOnlyTheRightEdge)
{
    QWidget window;
    window.resize(400, 200);
    auto* panel = new TnfPanel(&window);
    panel->SetFullRepaint(false);
    panel->SetBevelOuter(TPanelBevel::bvLowered);
    panel->setGeometry(0, 0, 200, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Works off paints still due from showing the window, so that the recorder sees only those
    // caused by the resize.
    QApplication::processEvents();
    PaintRecorder recorder(panel);
    panel->resize(240, 100);
    QApplication::processEvents();
    const int b = panel->FrameWidth();
    // The strip may start one pixel before the old frame. With a frame width of 1 that is x = 198,
    // and 42 columns reach the new last column, 239.
    EXPECT_TRUE(QRegion(200 - b - 1, 0, 40 + b + 1, 100).contains(recorder.painted.boundingRect()))
        << recorder.painted.boundingRect().x();
    EXPECT_TRUE(recorder.painted.contains(QPoint(239, 50)));
    // The old right bevel stood at x = 199; left unpainted, it would remain as a stray line inside
    // the panel.
    EXPECT_TRUE(recorder.painted.contains(QPoint(199, 50)));
    const QImage shot = panel->grab().toImage();
    EXPECT_EQ(shot.pixelColor(239, 50), panel->HighlightBevelOuterColor());

    panel->SetFullRepaint(true);
    // Cleared so that the next check does not find regions from the first resize.
    recorder.painted = QRegion();
    panel->resize(260, 100);
    QApplication::processEvents();
    // x = 10 is far from the moving edge, so only a repaint of the whole panel reaches it.
    EXPECT_TRUE(recorder.painted.contains(QPoint(10, 50)));
}

// A plain QSlider starts vertical, from 0 to 99, with a page step of 10 and no ticks, so these
// values have to be set by the class itself.
TEST(nsTrackBar, HasTheClassicTrackBarDefaults)
{
    TnsTrackBar bar;
    EXPECT_EQ(bar.orientation(), Qt::Horizontal);
    EXPECT_EQ(bar.minimum(), 0);
    EXPECT_EQ(bar.maximum(), 10);
    EXPECT_EQ(bar.pageStep(), 2);
    EXPECT_EQ(bar.tickPosition(), QSlider::TicksBelow);
    EXPECT_EQ(bar.tickInterval(), 1);
}

}  // namespace
