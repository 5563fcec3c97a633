/*
 * Checks how a window's position, size and state are written to a section of a settings file and
 * put back on another window. Saving and restoring normally go through a new store and a new
 * settings object each time, so the file is all that links the two. Other tests write the section
 * by hand to try missing, damaged or competing entries. The first-start rectangle, used when
 * nothing usable is stored, is checked by plain arithmetic. The tests create widgets and ask for
 * the primary screen, so a QApplication must be running.
 */
#include "widgets/FormPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include "platform/IniFile.h"
#include "tests/support/TempFolder.h"

namespace {

const QString Ini = QStringLiteral("Tessel.ini");

// A screen of 1920 x 1080 gives "(1920x1080)", which makes the key "NormPos(1920x1080)". It is
// taken from the running screen, so the tests do not depend on a particular size.
QString ScreenSuffix()
{
    const QSize size = QGuiApplication::primaryScreen()->geometry().size();
    return QStringLiteral("(%1x%2)").arg(size.width()).arg(size.height());
}

// The store over a settings file of the test's own, read and written whole as the main window
// does.
class Placement : public ::testing::Test {
protected:
    // Every call makes a new store, so nothing remembered by an earlier one can help a restore.
    // The section is set before the store is used.
    TFormPlacement PlacementOf(QWidget& form) const
    {
        TFormPlacement placement(&form);
        placement.SetIniSection(QStringLiteral("Placement"));
        return placement;
    }
    // Reads the file afresh and passes on whether a placement was found and applied.
    bool Restore(QWidget& form) const
    {
        return PlacementOf(form).RestoreFormPlacement(TIniFile(dir.Path(Ini)));
    }
    // UpdateFile comes last, so the file holds the new entries when the next settings object reads
    // it.
    void Save(QWidget& form) const
    {
        TIniFile ini(dir.Path(Ini));
        PlacementOf(form).SaveFormPlacement(ini);
        ini.UpdateFile();
    }
    // The caller supplies complete lines including their newlines. An empty argument leaves a
    // section without entries.
    void WritePlacement(const QByteArray& lines) const { dir.Write(Ini, "[Placement]\n" + lines); }

    TempFolder dir;
};

TEST_F(Placement, SavesEveryKeyInOrder)
{
    QWidget form;
    // The store keeps edges and not sizes: the right edge is 100 + 400 = 500 and the bottom edge
    // 120 + 300 = 420, as expected below.
    form.setGeometry(100, 120, 400, 300);
    Save(form);
    const QString suffix = ScreenSuffix();
    const TIniFile ini(dir.Path(Ini));
    EXPECT_EQ(ini.ReadSection("Placement"),
              QStringList({"Flags", "ShowCmd", "MinMaxPos" + suffix, "MinMaxPos",
                           "NormPos" + suffix, "NormPos", "Visible"}));
    EXPECT_EQ(ini.ReadString("Placement", "Flags", {}), "0");
    EXPECT_EQ(ini.ReadString("Placement", "ShowCmd", {}), "1");
    // Four times -1 is what a store writes when it has restored no such positions before.
    EXPECT_EQ(ini.ReadString("Placement", "MinMaxPos", {}), "-1,-1,-1,-1");
    EXPECT_EQ(ini.ReadString("Placement", "NormPos", {}), "100,120,500,420");
    EXPECT_EQ(ini.ReadString("Placement", "NormPos" + suffix, {}), "100,120,500,420");
    // The form was never shown, so it is saved as not visible.
    EXPECT_EQ(ini.ReadString("Placement", "Visible", {}), "0");
}

// A show command without a rectangle does not count as a stored placement.
TEST_F(Placement, NothingStoredSaysSoAndChangesNothing)
{
    WritePlacement("ShowCmd=1\n");
    QWidget form;
    form.setGeometry(1, 2, 30, 40);
    EXPECT_FALSE(Restore(form));
    EXPECT_EQ(form.geometry(), QRect(1, 2, 30, 40));
}

TEST(FirstStartGeometry, ThreeQuartersOfTheAvailableAreaCentredAndBounded)
{
    const QSize design(448, 350);
    // A 1920 x 1080 screen less a 40-pixel panel along the top.
    EXPECT_EQ(widgets::firstStartGeometry(QRect(0, 40, 1920, 1040), design),
              QRect(240, 170, 1440, 780));
    // The area's own offset is added: 1920 + (1280 - 960) / 2 = 2080.
    EXPECT_EQ(widgets::firstStartGeometry(QRect(1920, 0, 1280, 1024), design),
              QRect(2080, 128, 960, 768))
        << "on a second screen to the right";
    // Three quarters would be 375 x 300, so the design size takes over, centred at (500 - 448) / 2
    // = 26 and (400 - 350) / 2 = 25.
    EXPECT_EQ(widgets::firstStartGeometry(QRect(0, 0, 500, 400), design), QRect(26, 25, 448, 350))
        << "never smaller than the design";
    // Here the design is larger than the area, and the area wins over the lower bound.
    EXPECT_EQ(widgets::firstStartGeometry(QRect(0, 0, 400, 300), design), QRect(0, 0, 400, 300))
        << "never larger than the screen";
}

TEST_F(Placement, NormalWindowRoundTrips)
{
    QWidget saved;
    saved.setGeometry(100, 120, 400, 300);
    Save(saved);
    QWidget restored;
    EXPECT_TRUE(Restore(restored));
    EXPECT_EQ(restored.geometry(), QRect(100, 120, 400, 300));
    EXPECT_EQ(restored.windowState(), Qt::WindowNoState);
}

// A maximized window must store its normal rectangle and not the maximized one, or un-maximizing
// after the next start would have no size to return to.
TEST_F(Placement, MaximizedWindowRoundTripsWithItsNormalRectangle)
{
    QWidget saved;
    saved.setGeometry(30, 40, 320, 240);
    saved.setWindowState(Qt::WindowMaximized);
    Save(saved);
    EXPECT_EQ(TIniFile(dir.Path(Ini)).ReadInteger("Placement", "ShowCmd", 0), 3);
    QWidget restored;
    Restore(restored);
    EXPECT_TRUE(restored.isMaximized());
    EXPECT_EQ(restored.normalGeometry(), QRect(30, 40, 320, 240));
}

// ShowCmd holds a single state, 2 for minimized, so the fact that the window was maximized before
// travels in Flags.
TEST_F(Placement, MinimizedFromMaximizedKeepsTheWayBack)
{
    QWidget saved;
    saved.setWindowState(Qt::WindowMaximized | Qt::WindowMinimized);
    Save(saved);
    const TIniFile ini(dir.Path(Ini));
    EXPECT_EQ(ini.ReadInteger("Placement", "ShowCmd", 0), 2);
    EXPECT_EQ(ini.ReadInteger("Placement", "Flags", 0), TFormPlacement::wpfRestoreToMaximized);
    QWidget restored;
    Restore(restored);
    EXPECT_EQ(restored.windowState(), Qt::WindowMaximized | Qt::WindowMinimized);
}

TEST_F(Placement, ScreenSizeKeyWinsOverThePlainKey)
{
    WritePlacement("NormPos=10,10,110,110\nNormPos" + ScreenSuffix().toLatin1() +
                   "=20,30,220,230\n");
    QWidget form;
    Restore(form);
    // The edges 20,30,220,230 give 200 x 200. The plain key would have given 100 x 100 at 10,10.
    EXPECT_EQ(form.geometry(), QRect(20, 30, 200, 200));
}

TEST_F(Placement, PlainKeyServesWhenNoKeyForThisScreenSizeHoldsAValue)
{
    // The first entry belongs to another screen size. The second is for this one but empty, and
    // must not hide the plain key.
    for (const QByteArray& other : {QByteArray("NormPos(1x1)=20,30,220,230\n"),
                                    "NormPos" + ScreenSuffix().toLatin1() + "=\n"}) {
        WritePlacement(other + "NormPos=10,15,110,115\n");
        QWidget form;
        Restore(form);
        EXPECT_EQ(form.geometry(), QRect(10, 15, 100, 100)) << other.constData();
    }
}

TEST_F(Placement, MissingOrBadNumbersKeepTheCurrentEdges)
{
    WritePlacement("NormPos=50 , abc\n");
    QWidget form;
    form.setGeometry(10, 20, 300, 200);
    Restore(form);
    // Only the left edge is usable. Top, right and bottom stay at 20, 10 + 300 = 310 and 20 + 200
    // = 220, so the width becomes 310 - 50 = 260.
    EXPECT_EQ(form.geometry(), QRect(50, 20, 260, 200));
}

TEST_F(Placement, EmptyRectangleIsNotApplied)
{
    // In turn: no width, a right edge left of the left one, and no height.
    for (const QByteArray& rect : {QByteArray("300,10,300,200"), QByteArray("300,10,100,200"),
                                   QByteArray("10,300,200,300")}) {
        WritePlacement("NormPos=" + rect + "\n");
        QWidget form;
        form.setGeometry(1, 2, 30, 40);
        EXPECT_FALSE(Restore(form)) << rect.constData();
        EXPECT_EQ(form.geometry(), QRect(1, 2, 30, 40)) << rect.constData();
    }
}

// The stored rectangle is 600 x 400, but a fixed size of 200 x 100 must survive the restore.
TEST_F(Placement, WindowThatCannotBeSizedTakesOnlyThePosition)
{
    WritePlacement("NormPos=40,50,640,450\n");
    QWidget form;
    form.setFixedSize(200, 100);
    Restore(form);
    EXPECT_EQ(form.geometry(), QRect(40, 50, 200, 100));
}

// Foreseen from the settings before the window exists, the opening size is the size the window
// opens at: its restored one, the screen's when maximized, or the first start's.
TEST_F(Placement, OpeningSizeForeseesTheOpenedWindow)
{
    const QScreen& screen = *QGuiApplication::primaryScreen();
    // A default QSize is -1 x -1, so it sets no lower bound on the first-start size.
    const QSize firstStart = widgets::firstStartGeometry(screen.availableGeometry(), QSize()).size();
    const QByteArray sized = "NormPos" + ScreenSuffix().toLatin1();
    // The plain rectangle measures 810 - 10 = 800 by 610 - 10 = 600. A minimized window counts
    // with the size it returns to: the normal one, or the screen's when Flags is 2.
    const std::pair<QByteArray, QSize> cases[] = {
        {"NormPos=10,10,810,610\n", QSize(800, 600)},
        {sized + "=0,0,300,200\nNormPos=10,10,810,610\n", QSize(300, 200)},
        {"ShowCmd=2\nNormPos=10,10,810,610\n", QSize(800, 600)},
        {"ShowCmd=3\nNormPos=10,10,810,610\n", screen.size()},
        {"ShowCmd=2\nFlags=2\nNormPos=10,10,810,610\n", screen.size()},
        {"NormPos=300,10,300,200\n", firstStart},
        {"", firstStart},
    };
    for (const auto& [lines, size] : cases) {
        WritePlacement(lines);
        EXPECT_EQ(TFormPlacement::OpeningSize(TIniFile(dir.Path(Ini)), "Placement", screen), size)
            << lines.constData();
        QWidget form;
        // A refused restore falls back to the first-start rectangle, which covers the last two
        // rows.
        if (!Restore(form))
            form.setGeometry(widgets::firstStartGeometry(screen.availableGeometry(), QSize()));
        // The form is never shown, so a maximized one need not have reached the size of the
        // screen.
        if (!form.isMaximized()) {
            EXPECT_EQ(form.size(), size) << lines.constData();
        }
    }
}

TEST_F(Placement, ShowCommandsMapOntoWindowStates)
{
    const std::pair<const char*, Qt::WindowStates> cases[] = {
        {"1", Qt::WindowNoState},   {"5", Qt::WindowNoState},   {"9", Qt::WindowNoState},
        {"0", Qt::WindowNoState},   {"4", Qt::WindowNoState},   {"x", Qt::WindowNoState},
        {"2", Qt::WindowMinimized}, {"6", Qt::WindowMinimized}, {"7", Qt::WindowMinimized},
        {"3", Qt::WindowMaximized},
    };
    for (const auto& [showCmd, state] : cases) {
        WritePlacement(QByteArray("ShowCmd=") + showCmd + "\n");
        QWidget form;
        // Starting out maximized makes the rows that expect no state prove that the restore
        // cleared it.
        form.setWindowState(Qt::WindowMaximized);
        Restore(form);
        EXPECT_EQ(form.windowState(), state) << showCmd;
    }
}

TEST_F(Placement, MinMaxPositionsAreKeptThrough)
{
    WritePlacement("MinMaxPos=-32000,-32000,-4,-4\nNormPos=1,2,301,202\n");
    QWidget form;
    TIniFile ini(dir.Path(Ini));
    // One store serves both steps, because it has to remember MinMaxPos between them. A new one
    // would write -1,-1,-1,-1, as the first test shows.
    TFormPlacement placement = PlacementOf(form);
    placement.RestoreFormPlacement(ini);
    placement.SaveFormPlacement(ini);
    ini.UpdateFile();
    EXPECT_EQ(TIniFile(dir.Path(Ini)).ReadString("Placement", "MinMaxPos", {}),
              "-32000,-32000,-4,-4");
}

}  // namespace
