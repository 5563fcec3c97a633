// The flat tool button under real mouse clicks: plain and toggle buttons, groups, the owner's Down,
// a button that shows an action, and what a flat, a framed, a hovered and a pressed button paint.

#include <gtest/gtest.h>

#include <QAction>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <vector>

#include "widgets/ToolbarButton97.h"

namespace {

// Holds a panel with a fixed palette, the buttons placed on it, and a record of their clicks in
// the order they fired. Tests that send mouse events call show() first; painting and state can be
// checked without it.
class ToolbarButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        panel = std::make_unique<QWidget>();
        panel->resize(200, 40);
        // The pixel tests compare with exactly these colours: white and grey 100 for the two sides
        // of a frame, grey 200 for the bare panel. A change here has to be repeated there.
        QPalette colours = panel->palette();
        colours.setColor(QPalette::Window, QColor(200, 200, 200));
        colours.setColor(QPalette::Button, QColor(200, 200, 200));
        colours.setColor(QPalette::Light, Qt::white);
        colours.setColor(QPalette::Dark, QColor(100, 100, 100));
        panel->setPalette(colours);
        panel->setAutoFillBackground(true);
    }

    // The panel owns the button. Buttons are 25 pixels wide, so x positions at least 25 apart keep
    // them from overlapping. Group 0 gives a plain button; a nonzero group with allowAllUp gives
    // one that can be toggled by itself.
    TToolbarButton97* addButton(int x, int groupIndex = 0, bool allowAllUp = false)
    {
        auto* button = new TToolbarButton97(panel.get());
        button->move(x, 5);
        button->SetGroupIndex(groupIndex);
        button->SetAllowAllUp(allowAllUp);
        // Down is read inside the handler, which lets a test tell whether the state changed before
        // or after the click was announced.
        QObject::connect(button, &QAbstractButton::clicked, button, [this, button] {
            clicks.push_back({button, button->Down()});
        });
        return button;
    }

    // A failed assertion leaves only this helper, and the calling test carries on.
    void show()
    {
        panel->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    }

    // Grabs the button's area from the panel and not from the button, so whatever a flat button
    // leaves unpainted shows the panel's colour. The common RGB32 format lets whole images be
    // compared.
    QImage look(TToolbarButton97* button) const
    {
        return panel->grab(button->geometry()).toImage().convertToFormat(QImage::Format_RGB32);
    }

    struct Click {
        TToolbarButton97* sender;
        bool downWhenFired;
    };
    std::unique_ptr<QWidget> panel;
    std::vector<Click> clicks;
};

TEST_F(ToolbarButtonTest, StartsAsAPlainFramedButtonOfTwentyFivePixelsThatTakesNoFocus)
{
    TToolbarButton97* button = addButton(0);
    EXPECT_EQ(button->size(), QSize(25, 25));
    EXPECT_EQ(button->sizeHint(), QSize(25, 25));
    EXPECT_FALSE(button->Flat());
    EXPECT_FALSE(button->Down());
    EXPECT_EQ(button->GroupIndex(), 0);
    EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
    // One call sets both the hint and the Qt tool tip.
    button->SetHint(QStringLiteral("Run slide show"));
    EXPECT_EQ(button->Hint(), QStringLiteral("Run slide show"));
    EXPECT_EQ(button->toolTip(), QStringLiteral("Run slide show"));
}

TEST_F(ToolbarButtonTest, PlainButtonFiresOnEveryClickAndNeverStaysDown)
{
    TToolbarButton97* button = addButton(0);
    show();
    // Counts the signal independently of the handler that addButton connects.
    QSignalSpy clicked(button, &QAbstractButton::clicked);
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_EQ(clicks[0].sender, button);
    EXPECT_FALSE(clicks[0].downWhenFired);
    EXPECT_EQ(clicked.count(), 2);
    // A button in group 0 has no down state, so the owner's request is ignored.
    button->SetDown(true);
    EXPECT_FALSE(button->Down());
}

TEST_F(ToolbarButtonTest, ToggleButtonFlipsDownBeforeItsClickFires)
{
    TToolbarButton97* button = addButton(0, 1, true);
    show();
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(button->Down());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(button->Down());
    ASSERT_EQ(clicks.size(), 2u);
    // The handler already sees the new state: down at the first click, up again at the second.
    EXPECT_TRUE(clicks[0].downWhenFired);
    EXPECT_FALSE(clicks[1].downWhenFired);
}

TEST_F(ToolbarButtonTest, OwnerSetsDownWithoutAClick)
{
    TToolbarButton97* button = addButton(0, 1, true);
    // Setting the state from code emits no clicked signal, so an owner can update a button without
    // running its command.
    button->SetDown(true);
    EXPECT_TRUE(button->Down());
    EXPECT_TRUE(clicks.empty());
    // A button that stops being a toggle also stops being down.
    button->SetGroupIndex(0);
    EXPECT_FALSE(button->Down());
}

TEST_F(ToolbarButtonTest, GroupKeepsOneButtonDownAndWithoutAllowAllUpNeverNone)
{
    TToolbarButton97* first = addButton(0, 2);
    TToolbarButton97* second = addButton(25, 2);
    TToolbarButton97* other = addButton(50, 3, true);
    // The button in group 3 is set down beforehand to show that clicks in group 2 do not release
    // it.
    other->SetDown(true);
    show();
    QTest::mouseClick(first, Qt::LeftButton);
    EXPECT_TRUE(first->Down());
    QTest::mouseClick(second, Qt::LeftButton);
    EXPECT_TRUE(second->Down());
    EXPECT_FALSE(first->Down());
    // Clicking the button that is already down leaves it down, since the group does not allow all
    // up, but the click still fires. That makes three clicks in all.
    QTest::mouseClick(second, Qt::LeftButton);
    EXPECT_TRUE(second->Down());
    EXPECT_TRUE(other->Down()) << "another group is left alone";
    EXPECT_EQ(clicks.size(), 3u);
}

TEST_F(ToolbarButtonTest, AButtonShowingAnActionIsThatCommand)
{
    QAction stretch(QStringLiteral("&Stretch"));
    stretch.setCheckable(true);
    stretch.setToolTip(QStringLiteral("Stretch"));
    TToolbarButton97* button = addButton(0);
    TToolbarButton97* twin = addButton(30);
    // Two buttons share one action, so a change made through one must show on the other.
    for (TToolbarButton97* each : {button, twin})
        each->setDefaultAction(&stretch);
    button->SetGlyph(widgets::toolbarGlyph(QStringLiteral("stretch")));
    show();
    QSignalSpy triggered(&stretch, &QAction::triggered);

    // The click triggers the checkable action once. The action flips its checked state, and both
    // buttons take their Down from it.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(triggered.count(), 1);
    EXPECT_TRUE(stretch.isChecked());
    EXPECT_TRUE(button->Down());
    EXPECT_TRUE(twin->Down()) << "every view of the command follows its action";
    stretch.setChecked(false);
    EXPECT_FALSE(button->Down());
    // These buttons are in group 0, where SetDown has no effect on a plain button. With an action
    // behind it, the call checks the action instead.
    button->SetDown(true);
    EXPECT_TRUE(stretch.isChecked());
    EXPECT_EQ(button->Hint(), QStringLiteral("Stretch"));

    // Changing the action makes its buttons refresh. The glyph set with SetGlyph has to survive
    // that, as the action itself has no icon.
    stretch.setText(QStringLiteral("Changed"));
    EXPECT_FALSE(button->Glyph().isNull()) << "the glyph is the button's own";
    stretch.setEnabled(false);
    EXPECT_FALSE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    // The count is still 1, so neither the disabled click nor the earlier setChecked and SetDown
    // calls triggered the command.
    EXPECT_EQ(triggered.count(), 1);
}

TEST_F(ToolbarButtonTest, DisabledButtonIgnoresClicks)
{
    // A toggle button is used so that an unwanted click would show in Down as well as in the click
    // record.
    TToolbarButton97* button = addButton(0, 1, true);
    button->setEnabled(false);
    show();
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(clicks.empty());
    EXPECT_FALSE(button->Down());
}

TEST_F(ToolbarButtonTest, PressOutsideReleaseDoesNotClick)
{
    TToolbarButton97* button = addButton(0);
    show();
    QTest::mousePress(button, Qt::LeftButton);
    // The button covers 0 to 24 across, so a release at x 150 on the panel is well away from it.
    QTest::mouseRelease(panel.get(), Qt::LeftButton, {}, QPoint(150, 20));
    EXPECT_TRUE(clicks.empty());
}

// The frame shows in the button's corner pixels: light at the top left and dark at the bottom
// right when raised, the other way round when sunken, the panel's colour when there is none.
struct Corners {
    QColor topLeft, bottomRight;
};
Corners cornersOf(const QImage& look)
{
    // The last pixel is at width - 1 and height - 1, which is (24, 24) for a button of 25 pixels.
    return {look.pixelColor(0, 0), look.pixelColor(look.width() - 1, look.height() - 1)};
}

TEST_F(ToolbarButtonTest, FlatButtonShowsItsFrameOnlyUnderTheMouse)
{
    TToolbarButton97* framed = addButton(0);
    TToolbarButton97* flat = addButton(30);
    flat->SetFlat(true);
    show();
    const QColor panelColour(200, 200, 200);
    const Corners raised{Qt::white, QColor(100, 100, 100)};

    // At rest the framed button is already raised, while the flat one cannot be told from the
    // panel in either corner.
    EXPECT_EQ(cornersOf(look(framed)).topLeft, raised.topLeft);
    EXPECT_EQ(cornersOf(look(framed)).bottomRight, raised.bottomRight);
    EXPECT_EQ(cornersOf(look(flat)).topLeft, panelColour);
    EXPECT_EQ(cornersOf(look(flat)).bottomRight, panelColour);

    QTest::mouseMove(flat);
    // Entering and leaving reach the button through events, so each mouse move is followed by a
    // wait until underMouse agrees. Grabbing earlier could catch the old look.
    ASSERT_TRUE(QTest::qWaitFor([&] { return flat->underMouse(); }));
    EXPECT_EQ(cornersOf(look(flat)).topLeft, raised.topLeft);
    EXPECT_EQ(cornersOf(look(flat)).bottomRight, raised.bottomRight);

    QTest::mouseMove(panel.get(), QPoint(150, 20));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !flat->underMouse(); }));
    EXPECT_EQ(cornersOf(look(flat)).topLeft, panelColour);
}

TEST_F(ToolbarButtonTest, DownButtonLooksSunkenWhetherFlatOrNot)
{
    // Both buttons are in group 1, so setting the second one down may affect the first. Each pass
    // therefore looks at its own button only, and takes the raised picture before the state
    // changes.
    for (const bool flat : {false, true}) {
        TToolbarButton97* button = addButton(flat ? 30 : 0, 1, true);
        button->SetFlat(flat);
        const QImage up = look(button);
        button->SetDown(true);
        const Corners sunken = cornersOf(look(button));
        EXPECT_EQ(sunken.topLeft, QColor(100, 100, 100)) << "flat " << flat;
        EXPECT_EQ(sunken.bottomRight, QColor(Qt::white)) << "flat " << flat;
        EXPECT_NE(look(button), up);
    }
}

TEST_F(ToolbarButtonTest, GlyphIsDrawnInTheMiddleAndGreyedWhenDisabled)
{
    TToolbarButton97* button = addButton(0);
    // The look without a glyph is the baseline. Pixel (12, 12) is the centre of 25 by 25 and must
    // differ once a glyph is set.
    const QImage empty = look(button);
    button->SetGlyph(widgets::toolbarGlyph(QStringLiteral("next")));
    const QImage enabled = look(button);
    EXPECT_NE(enabled, empty);
    EXPECT_NE(enabled.pixelColor(12, 12), empty.pixelColor(12, 12));
    button->setEnabled(false);
    EXPECT_NE(look(button), enabled);
}

// Runs once for each glyph name in the list below, so a failure names the glyph concerned.
class ToolbarGlyphTest : public ::testing::TestWithParam<const char*> {};

TEST_P(ToolbarGlyphTest, EveryButtonHasADrawnGlyph)
{
    const QIcon glyph = widgets::toolbarGlyph(QString::fromLatin1(GetParam()));
    ASSERT_FALSE(glyph.isNull());
    const QImage image = glyph.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    // The loop reads 16 by 16 pixels, so an image of another size has to end the test before it.
    ASSERT_EQ(image.size(), QSize(16, 16));
    int opaque = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            opaque += qAlpha(image.pixel(x, y)) > 128;
    EXPECT_GT(opaque, 30);
}

// A new glyph is covered only when its name is added here.
INSTANTIATE_TEST_SUITE_P(Buttons, ToolbarGlyphTest,
                         ::testing::Values("browse", "copy", "stretch", "autosize", "tile",
                                           "animate", "prev", "next", "slideshow", "fullscreen",
                                           "options"));

// An unknown name yields a null icon and not a substitute picture, so callers can test for it.
TEST(ToolbarGlyph, UnknownNameGivesNoGlyph)
{
    EXPECT_TRUE(widgets::toolbarGlyph(QStringLiteral("nosuchbutton")).isNull());
}

}  // namespace
