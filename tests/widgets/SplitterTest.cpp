/*
 * Drives TaSplitter with synthetic mouse and key events and checks the outcome in pane geometry,
 * grabbed pixels and the number of OnMoved signals. The helpers aim events at the bar by an offset
 * from its middle, and a drag runs as press, move, release. While it runs, a line in the
 * splitter's parent marks the target position, and the panes change size at the release.
 * VSplitterTest supplies a shown window with a sized left pane, and the tests after it build their
 * own splitters for the vertical direction, the limits and the bound lines.
 */
#include "widgets/Splitter.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Delivers the event synchronously and straight to the target, so the position may lie far outside
// the widget and the effects can be checked as soon as the call returns.
void sendMouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    const QPointF local(at);
    QMouseEvent event(type, local, target->mapToGlobal(local), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// The bar between the two panes, and presses, moves and releases on it, relative to its middle.
QWidget* bar(TaSplitter* splitter) { return splitter->handle(1); }
// Offsets count from the bar's present middle. The bar stays put during a drag, so successive
// moves are measured from the same point and do not add up.
QPoint onBar(TaSplitter* splitter, QPoint offset = {})
{
    return bar(splitter)->rect().center() + offset;
}
void press(TaSplitter* s, QPoint offset = {})
{
    sendMouse(bar(s), QEvent::MouseButtonPress, onBar(s, offset), Qt::LeftButton, Qt::LeftButton);
}
void move(TaSplitter* s, QPoint offset)
{
    // A move is caused by no button, so the held left button appears in the button state alone.
    // For a release it is the reverse: the left button is the cause and is already gone from the
    // state.
    sendMouse(bar(s), QEvent::MouseMove, onBar(s, offset), Qt::NoButton, Qt::LeftButton);
}
void release(TaSplitter* s, QPoint offset)
{
    sendMouse(bar(s), QEvent::MouseButtonRelease, onBar(s, offset), Qt::LeftButton, Qt::NoButton);
}

// The inverted line a drag shows, drawn in the splitter's parent; none when no drag runs.
QWidget* dragLine(const QWidget& parent)
{
    // Finds the line by object name, hidden or not. A line that was merely hidden or queued for
    // deletion would still be found, so a null result right after a release means it is really
    // gone.
    return parent.findChild<QWidget*>(QStringLiteral("SplitterLine"));
}

QWidget* pane(QWidget* parent, const char* name)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(QString::fromLatin1(name));
    return panel;
}

// The main window's browser pane: BrowsePanel | VSplitter | ViewPanel in a 448-pixel MainPanel.
class VSplitterTest : public testing::Test {
protected:
    // A failed assertion in here keeps the test body from running, so the tests can rely on a
    // laid-out window with the left pane at 173 pixels.
    void SetUp() override
    {
        MainPanel.resize(448, 300);
        // With no margins the splitter fills MainPanel, so positions in the splitter and in the
        // panel are the same numbers.
        auto* row = new QHBoxLayout(&MainPanel);
        row->setContentsMargins(0, 0, 0, 0);
        VSplitter = new TaSplitter(Qt::Horizontal, &MainPanel);
        BrowsePanel = pane(VSplitter, "BrowsePanel");
        // A line edit serves as the right pane because the Escape test needs something that takes
        // focus and text. Its default vertical policy is fixed, hence the expanding one below.
        ViewPanel = new QLineEdit(VSplitter);
        ViewPanel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // The last argument is the index of the sized pane, here BrowsePanel, which keeps its size
        // when the window changes.
        VSplitter->setPanes(BrowsePanel, ViewPanel, 0);
        VSplitter->SetTopLeftLimit(100);
        VSplitter->SetBottomRightLimit(100);
        VSplitter->setSizedPaneSize(173);
        QObject::connect(VSplitter, &TaSplitter::OnMoved, VSplitter, [this](TaSplitter* sender) {
            EXPECT_EQ(sender, VSplitter);
            ++moved;
        });
        row->addWidget(VSplitter);
        MainPanel.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&MainPanel));
        ASSERT_EQ(BrowsePanel->width(), 173);
    }

    // Call this only while a drag is running: without a line dragLine returns null, which is
    // dereferenced here.
    int lineLeft() const { return dragLine(MainPanel)->geometry().left(); }

    // Owns the splitter and both panes through Qt parenthood, so the plain pointers below need no
    // deletion.
    QWidget MainPanel;
    QWidget* BrowsePanel = nullptr;
    TaSplitter* VSplitter = nullptr;
    QLineEdit* ViewPanel = nullptr;
    int moved = 0;
};

TEST_F(VSplitterTest, DragStopsAtBothLimits)
{
    press(VSplitter);
    ASSERT_NE(dragLine(MainPanel), nullptr);
    EXPECT_EQ(lineLeft(), 173);
    EXPECT_EQ(dragLine(MainPanel)->width(), 3);

    // Unlimited, the line would go to 173 - 500 = -327; the left limit holds it at 100.
    move(VSplitter, {-500, 0});
    EXPECT_EQ(lineLeft(), 100);
    move(VSplitter, {500, 0});
    EXPECT_EQ(lineLeft(), 448 - 100 - 3);
    // The offset counts from the press and not from the limit the line was just stopped at: 173 +
    // 20 = 193.
    move(VSplitter, {20, 0});
    EXPECT_EQ(lineLeft(), 193);
    EXPECT_EQ(BrowsePanel->width(), 173) << "the panes wait for the release";
    EXPECT_EQ(moved, 0);

    // The release resizes the panes and signals once. The bar then covers 193 to 195, so ViewPanel
    // starts at 196.
    release(VSplitter, {20, 0});
    EXPECT_EQ(BrowsePanel->width(), 193);
    EXPECT_EQ(VSplitter->sizedPaneSize(), 193);
    EXPECT_EQ(ViewPanel->x(), 196);
    EXPECT_EQ(moved, 1);
    EXPECT_EQ(dragLine(MainPanel), nullptr);

    press(VSplitter);
    // The second drag starts from 193, and 193 + 900 is cut to 448 - 100 - 3 = 345.
    move(VSplitter, {900, 0});
    release(VSplitter, {900, 0});
    EXPECT_EQ(BrowsePanel->width(), 345);
    EXPECT_EQ(moved, 2);
}

TEST_F(VSplitterTest, DragThroughTheWindowSystemFollowsTheGrabbedMouse)
{
    QTest::mousePress(bar(VSplitter), Qt::LeftButton, {}, onBar(VSplitter));
    // The point lies 40 pixels right of the middle of a 3-pixel bar, hence over ViewPanel, yet the
    // drag has to follow it: 173 + 40 = 213.
    QTest::mouseMove(bar(VSplitter), onBar(VSplitter, {40, 0}));
    EXPECT_EQ(lineLeft(), 213);
    QTest::mouseRelease(bar(VSplitter), Qt::LeftButton, {}, onBar(VSplitter, {40, 0}));
    EXPECT_EQ(BrowsePanel->width(), 213);
    EXPECT_EQ(moved, 1);
}

TEST_F(VSplitterTest, DragLineInvertsWhatLiesBelow)
{
    MainPanel.setAutoFillBackground(true);
    QPalette black = MainPanel.palette();
    black.setColor(QPalette::Window, Qt::black);
    MainPanel.setPalette(black);
    // The line will stand over BrowsePanel, so that pane must paint a known colour too, or the
    // inverted result could not be predicted.
    BrowsePanel->setAutoFillBackground(true);
    BrowsePanel->setPalette(black);
    press(VSplitter);
    // 173 - 51 puts the line on columns 122 to 124. Column 123 is its middle and must turn from
    // black to white, while 117 lies beside it and stays black.
    move(VSplitter, {-51, 0});
    QApplication::processEvents();
    const QImage shot = MainPanel.grab().toImage();
    EXPECT_EQ(lineLeft(), 122);
    EXPECT_EQ(shot.pixelColor(123, 20), QColor(Qt::white));
    EXPECT_EQ(shot.pixelColor(117, 20), QColor(Qt::black));
    release(VSplitter, {-51, 0});
}

TEST_F(VSplitterTest, EscapeEndsTheDragWithoutResizingAndKeyHandlingStaysIntact)
{
    ViewPanel->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), ViewPanel);
    press(VSplitter);
    move(VSplitter, {60, 0});
    ASSERT_NE(dragLine(MainPanel), nullptr);
    // The key goes to the focused line edit and not to the splitter, so a running drag has to
    // notice Escape wherever the focus is.
    QTest::keyClick(ViewPanel, Qt::Key_Escape);
    EXPECT_EQ(dragLine(MainPanel), nullptr);
    // An abandoned drag still signals once, although the width has not changed.
    EXPECT_EQ(moved, 1);
    // The mouse button is still held after Escape. The rest of its movement and its release must
    // neither resize nor signal again.
    move(VSplitter, {90, 0});
    release(VSplitter, {90, 0});
    EXPECT_EQ(BrowsePanel->width(), 173);
    EXPECT_EQ(moved, 1);

    QTest::keyClicks(ViewPanel, QStringLiteral("ok"));
    // With no drag running, Escape has no effect on the splitter, and typed text reaches the line
    // edit as usual.
    QTest::keyClick(ViewPanel, Qt::Key_Escape);
    EXPECT_EQ(ViewPanel->text(), QStringLiteral("ok"));
    EXPECT_EQ(moved, 1);
}

TEST_F(VSplitterTest, OnlyTheLeftButtonDrags)
{
    sendMouse(bar(VSplitter), QEvent::MouseButtonPress, onBar(VSplitter), Qt::RightButton,
              Qt::RightButton);
    EXPECT_EQ(dragLine(MainPanel), nullptr);
    sendMouse(bar(VSplitter), QEvent::MouseButtonRelease, onBar(VSplitter, {30, 0}),
              Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(BrowsePanel->width(), 173);
    EXPECT_EQ(moved, 0);
}

TEST_F(VSplitterTest, TheSizedPaneKeepsItsWidthAndTheOtherTakesTheRest)
{
    MainPanel.resize(600, 300);
    // Layout changes may be waiting as posted events, so they are processed before the geometry is
    // read.
    QApplication::processEvents();
    EXPECT_EQ(BrowsePanel->width(), 173);
    EXPECT_EQ(ViewPanel->width(), 600 - 173 - 3);
    BrowsePanel->hide();
    QApplication::processEvents();
    EXPECT_TRUE(bar(VSplitter)->isHidden()) << "the bar goes with its pane";
    // All 600 pixels, not 597: the hidden bar gives up its 3 pixels as well.
    EXPECT_EQ(ViewPanel->width(), 600);
}

// The browser pane's split: FilePanel over HSplitter over DirPanel, 274 pixels high.
TEST(HSplitter, BottomSizedDragGrowsUpwardBetweenItsLimitsAndDrawsItsBoundLines)
{
    QWidget BrowsePanel;
    BrowsePanel.resize(173, 274);
    auto* column = new QVBoxLayout(&BrowsePanel);
    column->setContentsMargins(0, 0, 0, 0);
    auto* HSplitter = new TaSplitter(Qt::Vertical, &BrowsePanel);
    auto* FilePanel = pane(HSplitter, "FilePanel");
    auto* DirPanel = pane(HSplitter, "DirPanel");
    // Index 1 makes the lower pane the sized one, so dragging the bar upward enlarges it.
    HSplitter->setPanes(FilePanel, DirPanel, 1);
    HSplitter->setHandleWidth(4);
    HSplitter->SetBoundLines(boundLine(TSplitterBoundLinesValues::blTop) |
                             boundLine(TSplitterBoundLinesValues::blBottom));
    HSplitter->SetBoundLinesStyle(TBoundLinesStyle::lsRaised);
    HSplitter->SetTopLeftLimit(90);
    HSplitter->SetBottomRightLimit(90);
    HSplitter->setSizedPaneSize(167);
    EXPECT_EQ(DirPanel->height(), 167) << "read back before the first layout";
    column->addWidget(HSplitter);
    BrowsePanel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&BrowsePanel));
    ASSERT_EQ(DirPanel->height(), 167);
    ASSERT_EQ(DirPanel->geometry().bottom(), 273);

    const QImage shot = BrowsePanel.grab().toImage();
    // The 4-pixel bar sits directly above DirPanel. Raised lines are light on its first row and
    // dark on its last, top + 3.
    const int top = DirPanel->y() - 4;
    EXPECT_EQ(shot.pixelColor(50, top).rgb(), HSplitter->palette().color(QPalette::Light).rgb());
    EXPECT_EQ(shot.pixelColor(50, top + 3).rgb(), HSplitter->palette().color(QPalette::Dark).rgb());

    press(HSplitter);
    // FilePanel has to keep 90 pixels, so DirPanel can grow to 274 - 90 - 4 = 180 and the line
    // stops at 90.
    move(HSplitter, {0, -400});
    EXPECT_EQ(dragLine(BrowsePanel)->geometry().top(), 274 - 180 - 4);
    release(HSplitter, {0, -400});
    EXPECT_EQ(DirPanel->height(), 180);
    EXPECT_EQ(DirPanel->geometry().bottom(), 273);
    EXPECT_EQ(DirPanel->y(), 94);

    press(HSplitter);
    // Downward, DirPanel's own limit of 90 stops the bar.
    move(HSplitter, {0, 400});
    release(HSplitter, {0, 400});
    EXPECT_EQ(DirPanel->height(), 90);

    BrowsePanel.resize(173, 400);
    QApplication::processEvents();
    EXPECT_EQ(DirPanel->height(), 90) << "the sized pane keeps its height";
}

TEST(Splitter, StartsWithAThinBarAndNaturalLimits)
{
    TaSplitter splitter(Qt::Horizontal);
    EXPECT_EQ(splitter.handleWidth(), 3);
    EXPECT_EQ(splitter.TopLeftLimit(), 20);
    EXPECT_EQ(splitter.BottomRightLimit(), 20);
    EXPECT_EQ(splitter.BoundLines(), 0u);
    EXPECT_EQ(splitter.BoundLinesStyle(), TBoundLinesStyle::lsLowered);
    // Limits below 1 are raised to 1, for zero and negative values alike.
    splitter.SetTopLeftLimit(0);
    splitter.SetBottomRightLimit(-4);
    EXPECT_EQ(splitter.TopLeftLimit(), 1);
    EXPECT_EQ(splitter.BottomRightLimit(), 1);
}

TEST(Splitter, BoundLinesUseLightAndDarkByStyle)
{
    QWidget parent;
    parent.resize(20, 26);
    parent.setAutoFillBackground(true);
    auto* splitter = new TaSplitter(Qt::Vertical, &parent);
    splitter->setPanes(pane(splitter, "top"), pane(splitter, "bottom"), 1);
    splitter->setHandleWidth(6);
    splitter->setGeometry(0, 0, 20, 26);
    // Two panes of 10 and a bar of 6 fill the 26 pixels exactly, so the bar covers rows 10 to 15
    // and row 12 is inside it, clear of both lines.
    splitter->setSizes({10, 10});
    const QColor light = splitter->palette().color(QPalette::Light);
    const QColor dark = splitter->palette().color(QPalette::Dark);
    const QColor background = parent.palette().color(QPalette::Window);
    splitter->SetBoundLines(boundLine(TSplitterBoundLinesValues::blTop) |
                            boundLine(TSplitterBoundLinesValues::blBottom));
    splitter->SetBoundLinesStyle(TBoundLinesStyle::lsRaised);
    QImage shot = parent.grab().toImage();
    EXPECT_EQ(shot.pixelColor(4, 10).rgb(), light.rgb());
    EXPECT_EQ(shot.pixelColor(4, 15).rgb(), dark.rgb());
    EXPECT_EQ(shot.pixelColor(4, 12).rgb(), background.rgb());

    splitter->SetBoundLinesStyle(TBoundLinesStyle::lsLowered);
    // The new set replaces the old one: row 10 returns to the background colour. Lowered lines are
    // dark on the left, column 0, and light on the right, column 19.
    splitter->SetBoundLines(boundLine(TSplitterBoundLinesValues::blLeft) |
                            boundLine(TSplitterBoundLinesValues::blRight));
    shot = parent.grab().toImage();
    EXPECT_EQ(shot.pixelColor(0, 12).rgb(), dark.rgb());
    EXPECT_EQ(shot.pixelColor(19, 12).rgb(), light.rgb());
    EXPECT_EQ(shot.pixelColor(4, 10).rgb(), background.rgb());
}

}  // namespace
