// Where the main window opens: large and centred until a placement is stored, then where it was.

#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>

#include "tests/app/AppFixture.h"
#include "widgets/FormPlacement.h"

namespace {

using FirstStart = AppFixture;

TEST_F(FirstStart, WithoutAStoredPlacementTheWindowTakesThreeQuartersOfTheScreenCentred)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    auto form = create();
    const QRect opened = form->geometry();
    EXPECT_EQ(opened.size(), available.size() * 3 / 4);
    EXPECT_LE((opened.center() - available.center()).manhattanLength(), 1);
    form.reset();

    // What the first run saved is where the second one opens.
    auto again = create();
    EXPECT_EQ(again->geometry(), opened);
}

TEST_F(FirstStart, AStoredPlacementWins)
{
    writeIni("[Placement]\nNormPos=10,20,510,420\n");
    auto form = create({"/ds"});
    EXPECT_EQ(form->geometry(), QRect(10, 20, 500, 400));
}

}  // namespace
