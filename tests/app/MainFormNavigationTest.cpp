// Previous and next, the slide show and the full-screen view, all over the rows of the listed
// folder. The stepping both windows share runs as one table against each of them.

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QThreadPool>
#include <QTimer>

#include <functional>

#include "app/FullScreenForm.h"
#include "browser/QuickFileList.h"
#include "display/CodecImagePanel.h"
#include "tests/app/ViewFixture.h"
#include "widgets/ToolbarButton97.h"

using namespace apptest;

namespace {

// Row numbers count from 0, so row 2 is "3.png".
const QStringList FiveFiles = {"1.png", "2.png", "3.png", "4.png", "5.png"};

// One tick of a window's slide show timer, as the timer itself gives it.
void tickOf(const QObject& window)
{
    // timeout is a private signal of QTimer and cannot be emitted from outside, so it is invoked
    // by name. This works whether or not the timer is running, and spares the tests the real
    // interval.
    auto* timer = partOf<QTimer>(window, "SlideTimer");
    ASSERT_TRUE(QMetaObject::invokeMethod(timer, "timeout"));
    // Lets the load started by the step finish, so callers can check the picture straight away.
    ViewFixture::settle();
}

// Shows the modal window the responder was handed and makes it the active one, so that it gets
// the keys a user types.
void showActive(QDialog& dialog)
{
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    // The window system activates a window in its own time; keys sent earlier could go to the main
    // window.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
}

}  // namespace

// --- the stepping both windows share ----------------------------------------------------------

// The main window and its full-screen view step through the same rows by the same rules. A
// window under test is opened on the rows with one of them current, does the steps, and tells
// which row is current at the end: the main window's selection, or the row the full-screen view
// hands back to it when it closes.
class Stepping : public ViewFixture {
protected:
    // Key is the window's own shortcut for next: Alt+Down in the main window, plain Down in the
    // full-screen view. SlideTick switches the show on if needed and then gives one tick.
    enum class Step { Next, Previous, Key, SlideTick };

    // Hides how a window is opened and read behind one function from start row and steps to end
    // row, which lets a single table of cases serve both windows.
    struct Window {
        const char* name;
        std::function<int(Stepping&, int start, const std::vector<Step>& steps)> run;
    };

    // Does one step in either window. The actions are looked up in the window passed in, as both
    // have items with the same names.
    static void stepIn(Stepping& t, QWidget& window, bool mainWindow, Step step)
    {
        switch (step) {
        case Step::Next:
            commandOf(window, "NextItem")->trigger();
            break;
        case Step::Previous:
            commandOf(window, "PrevItem")->trigger();
            break;
        case Step::Key:
            t.type(Qt::Key_Down, mainWindow ? Qt::AltModifier : Qt::NoModifier);
            break;
        case Step::SlideTick:
            // The item is a toggle, so triggering it during a running show would stop it. With two
            // ticks in one case only the first switches the show on.
            if (!commandOf(window, "SlideShowItem")->isChecked())
                commandOf(window, "SlideShowItem")->trigger();
            tickOf(window);
            break;
        }
        // Each step begins after the load of the one before has ended.
        settle();
    }

    static std::vector<Window> windows()
    {
        return {
            {"main window",
             [](Stepping& t, int start, const std::vector<Step>& steps) {
                 // A start of -1 stands for no current row.
                 t.select(start);
                 for (Step step : steps)
                     stepIn(t, *t.form, true, step);
                 return t.list()->ItemIndex();
             }},
            {"full-screen view",
             [](Stepping& t, int start, const std::vector<Step>& steps) {
                 t.select(start);
                 // The callback refers to the locals of this call, which are alive because the
                 // dialog is handled inside the trigger below. It stays set afterwards, so a later
                 // full-screen start needs its own callback first.
                 t.responder.onDialog = [&](QDialog& view) {
                     showActive(view);
                     for (Step step : steps)
                         stepIn(t, view, false, step);
                     view.hide();
                     return int(QDialog::Rejected);
                 };
                 t.command("FullScreenItem")->trigger();
                 // By now the view has closed and the main list has taken over the row it ended
                 // on.
                 return t.list()->ItemIndex();
             }},
        };
    }
};

TEST_F(Stepping, BothWindowsStepAlikeAndStopAtTheEnds)
{
    // Steps by hand stop at the ends while slide steps wrap: from row 4, Next stays on 4 and a
    // tick goes to 0. Without a current row, Next and a tick go to row 0 but Previous stays at -1.
    // In the last case row 1 goes to 2 by the tick, 3 by hand and 4 by the second tick.
    struct Case {
        const char* name;
        int start;
        std::vector<Step> steps;
        int end;
    } cases[] = {
        {"next", 1, {Step::Next}, 2},
        {"next on the last row", 4, {Step::Next}, 4},
        {"next without a current row", -1, {Step::Next}, 0},
        {"previous", 3, {Step::Previous}, 2},
        {"previous on the first row", 0, {Step::Previous}, 0},
        {"previous without a current row", -1, {Step::Previous}, -1},
        {"the window's key for next", 2, {Step::Key, Step::Key}, 4},
        {"a slide step", 2, {Step::SlideTick}, 3},
        {"a slide step wraps around", 4, {Step::SlideTick}, 0},
        {"a slide step without a current row", -1, {Step::SlideTick}, 0},
        {"steps by hand during a show", 1, {Step::SlideTick, Step::Next, Step::SlideTick}, 4},
    };
    openWindowOn(FiveFiles);
    for (const Window& window : windows()) {
        SCOPED_TRACE(window.name);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(window.run(*this, c.start, c.steps), c.end);
            // The cases share one main window, so a show that a tick left running would carry over
            // into the next case.
            if (command("SlideShowItem")->isChecked())
                command("SlideShowItem")->trigger();
        }
    }
}

TEST_F(Stepping, AnEmptyListStepsNowhereInEitherWindow)
{
    openWindow();
    ASSERT_EQ(list()->ItemCount(), 0);
    for (const Window& window : windows()) {
        SCOPED_TRACE(window.name);
        // With rows present, Next or a tick from -1 leads to row 0; with none, the row has to stay
        // -1.
        EXPECT_EQ(window.run(*this, -1, {Step::Next, Step::Previous, Step::SlideTick}), -1);
    }
}

// --- previous and next in the main window -----------------------------------------------------

using PrevNext = ViewFixture;

TEST_F(PrevNext, TheButtonsStepAndTheSelectionShowsTheFile)
{
    openWindowOn({"a.png", "b.png", "c.png"});
    select(0);
    QTest::mouseClick(part<TToolbarButton97>("NextBtn"), Qt::LeftButton);
    EXPECT_EQ(list()->ItemIndex(), 1);
    EXPECT_EQ(shown(), picture("b.png"));
    QTest::mouseClick(part<TToolbarButton97>("PrevBtn"), Qt::LeftButton);
    EXPECT_EQ(list()->ItemIndex(), 0);
    EXPECT_EQ(shown(), picture("a.png"));
}

TEST_F(PrevNext, AltDownAndAltUpStepOneRowWhereverTheFocusIs)
{
    openWindowOn({"a.png", "b.png", "c.png"});
    // The initialiser list needs one common type, hence the casts. The list is included because it
    // handles arrow keys itself, and Alt+Down must still move exactly one row there.
    for (QWidget* focus : {static_cast<QWidget*>(image()), static_cast<QWidget*>(list())}) {
        SCOPED_TRACE(focus->objectName().toStdString());
        select(0);
        focus->setFocus();
        type(Qt::Key_Down, Qt::AltModifier);
        EXPECT_EQ(list()->ItemIndex(), 1);
        EXPECT_EQ(shown(), picture("b.png"));
        type(Qt::Key_Up, Qt::AltModifier);
        EXPECT_EQ(list()->ItemIndex(), 0);
        EXPECT_EQ(shown(), picture("a.png"));
    }
}

// --- the main window's slide show -------------------------------------------------------------

class SlideShow : public ViewFixture {
protected:
    QTimer* timer() const { return part<QTimer>("SlideTimer"); }

    // The button, its hint, the menu item and the timer of a show that is on or off.
    void expectShow(bool on) const
    {
        const char* caption = on ? "Stop slide show" : "Run slide show";
        auto* button = part<TToolbarButton97>("SlideShowBtn");
        EXPECT_EQ(command("SlideShowItem")->isChecked(), on);
        EXPECT_EQ(button->Down(), on);
        EXPECT_EQ(button->Hint(), caption);
        EXPECT_EQ(command("SlideShowItem")->text(), caption);
        // Holds for intervals above zero. With an interval of 0 the show is on while its timer
        // rests, so that test checks the two separately.
        EXPECT_EQ(timer()->isActive(), on);
    }
    void toggleShow() const { command("SlideShowItem")->trigger(); }
    void tick() const { tickOf(*form); }
};

TEST_F(SlideShow, SwitchingOnAndOffFromTheButtonAndTheItem)
{
    openWindowOn(FiveFiles);
    select(2);
    // Switched on by the button and off by the menu item, which shows that both work on the same
    // state.
    QTest::mouseClick(part<TToolbarButton97>("SlideShowBtn"), Qt::LeftButton);
    expectShow(true);
    EXPECT_EQ(timer()->interval(), 3000);
    toggleShow();
    expectShow(false);
}

TEST_F(SlideShow, WithoutRepeatItStopsBeforeComingBackToTheStartFile)
{
    // Written before the window is opened, so that the window starts with this setting.
    writeIni("[Common]\nRepeatSlideShow=0\n");
    openWindowOn(FiveFiles);
    select(2);
    toggleShow();
    // The show starts on row 2, so the ticks lead to 3, 4, 0 and 1, and the next row would be the
    // start file again.
    for (int expected : {3, 4, 0, 1}) {
        tick();
        EXPECT_EQ(list()->ItemIndex(), expected);
        EXPECT_EQ(shown(), picture(FiveFiles[expected]));
        expectShow(true);
    }
    // The fifth tick ends the show instead of stepping: the row stays 1, and button, item and
    // timer go back to off.
    tick();
    EXPECT_EQ(list()->ItemIndex(), 1);
    expectShow(false);
}

TEST_F(SlideShow, WithRepeatOrWithoutAStartFileItRunsOn)
{
    for (bool repeat : {true, false}) {
        SCOPED_TRACE(repeat ? "repeat" : "no start file");
        writeIni(repeat ? "[Common]\nRepeatSlideShow=1\n" : "[Common]\nRepeatSlideShow=0\n");
        openWindowOn(FiveFiles);
        // In the second pass repeat is off but no row is selected when the show begins, so there
        // is no start file to stop at.
        if (repeat)
            select(2);
        toggleShow();
        const int start = list()->ItemIndex();
        for (int step = 1; step <= 7; ++step) {
            tick();
            // A start of -1 counts as the place before row 0: step 1 gives 5 % 5 = 0 and step 7
            // gives 11 % 5 = 1. From row 2, step 3 gives 10 % 5 = 0. Seven steps are more than a
            // full round of five, so the show is seen to pass its first row.
            EXPECT_EQ(list()->ItemIndex(), (start + step + 5) % 5) << "step " << step;
        }
        expectShow(true);
    }
}

TEST_F(SlideShow, HoldingSpaceSkipsTheStepsButNotWhileTheShowIsOff)
{
    openWindowOn(FiveFiles);
    select(0);
    image()->setFocus();
    // The key goes down before the show is on and stays down while it starts; such a press must
    // not hold the show up.
    QTest::keyPress(form->windowHandle(), Qt::Key_Space);
    toggleShow();
    tick();
    EXPECT_EQ(list()->ItemIndex(), 1) << "Space before the show pauses nothing";
    QTest::keyRelease(form->windowHandle(), Qt::Key_Space);

    // Pressed during the show, Space makes both ticks pass without a step. After the release one
    // tick moves one row, from 1 to 2; the skipped steps are not caught up.
    QTest::keyPress(form->windowHandle(), Qt::Key_Space);
    tick();
    tick();
    EXPECT_EQ(list()->ItemIndex(), 1);
    QTest::keyRelease(form->windowHandle(), Qt::Key_Space);
    tick();
    EXPECT_EQ(list()->ItemIndex(), 2);
    EXPECT_EQ(shown(), picture("3.png"));
}

TEST_F(SlideShow, AnIntervalOfNoneNeverStepsThoughTheShowIsOn)
{
    writeIni("[Image]\nSlideShowInterval=0\n");
    openWindowOn(FiveFiles);
    select(0);
    toggleShow();
    EXPECT_TRUE(command("SlideShowItem")->isChecked());
    // A QTimer with interval 0 fires whenever the event loop is idle, so it must not be started at
    // all.
    EXPECT_FALSE(timer()->isActive());
    // Gives a timer that was running after all the time to step.
    QTest::qWait(30);
    EXPECT_EQ(list()->ItemIndex(), 0);
}

TEST_F(SlideShow, TheNextStepComesAWholeIntervalAfterThePictureIsShown)
{
    writeIni("[Image]\nSlideShowInterval=1000\n");
    openWindowOn(FiveFiles);
    select(0);
    toggleShow();
    QTest::qWait(300);
    // After 300 ms about 700 of the 1000 are left, which is below 850. More than 850 after the
    // tick therefore means that the interval began anew.
    ASSERT_LT(timer()->remainingTime(), 850);
    tick();
    EXPECT_GT(timer()->remainingTime(), 850) << "the timer starts again after the load";
}

// Having no row to go to does not end the show, unlike reaching the start file without repeat.
TEST_F(SlideShow, AnEmptyListStepsNowhereWhileTheShowStaysOn)
{
    openWindow();
    toggleShow();
    tick();
    EXPECT_EQ(list()->ItemIndex(), -1);
    expectShow(true);
}

TEST_F(SlideShow, AStepOntoADamagedFileShowsTheFailedLoadAndGoesOn)
{
    // The damaged file sorts between the two good ones and takes row 1, where the first tick
    // lands.
    writeDamaged(picture("2.png"));
    openWindowOn({"1.png", "3.png"});
    select(0);
    toggleShow();
    tick();
    EXPECT_EQ(status(0), "Error loading image");
    // The failed load must not stop the show: the second tick goes on to row 2.
    tick();
    EXPECT_EQ(shown(), picture("3.png"));
    expectShow(true);
}

// --- the full-screen view ---------------------------------------------------------------------

class FullScreen : public ViewFixture {
protected:
    // The view's panel once its picture is in.
    static TCrImagePanel* viewPanel(const QDialog& view)
    {
        settle();
        return partOf<TCrImagePanel>(view, "ImgPanel");
    }
    // The tests recognise the file in the view by this width.
    static int shownWidth(const QDialog& view) { return viewPanel(view)->Picture()->Width(); }
};

TEST_F(FullScreen, ItStartsPlainOnItsColourAndTheMainListFollowsTheFileItEndedOn)
{
    // The colour is stored as a decimal number; 255 must arrive as clRed.
    writeIni("[Common]\nFsColor=255\n");
    openWindowOn(FiveFiles);
    clickRow(1);
    // Stretch and Tile are used in the main window first, so the checks below show that the view
    // does not take these modes over.
    QTest::mouseClick(part<TToolbarButton97>("StretchBtn"), Qt::LeftButton);
    command("TileItem")->trigger();
    // The expectations in the callback count for nothing if the view is not opened, so the flag
    // proves that it was.
    bool ran = false;
    responder.onDialog = [&](QDialog& view) {
        ran = true;
        EXPECT_EQ(view.windowTitle(), "FullScreen");
        EXPECT_FALSE(commandOf(view, "ExitItem")->isVisible());
        EXPECT_FALSE(commandOf(view, "ExitSepItem")->isVisible());
        EXPECT_EQ(shownWidth(view), widthOf("2.png")) << "a copy of the main picture";
        EXPECT_FALSE(viewPanel(view)->Fit());
        EXPECT_FALSE(viewPanel(view)->Tile());
        EXPECT_FALSE(viewPanel(view)->Stretch());
        EXPECT_TRUE(viewPanel(view)->Center());
        EXPECT_EQ(viewPanel(view)->Color(), clRed);
        showActive(view);
        // Two steps from row 1 reach row 3, "4.png", which the main list must then select and
        // load.
        type(Qt::Key_Down);
        type(Qt::Key_Down);
        EXPECT_EQ(shownWidth(view), widthOf("4.png"));
        view.hide();
        return int(QDialog::Rejected);
    };
    command("FullScreenItem")->trigger();
    EXPECT_TRUE(ran);
    EXPECT_EQ(list()->ItemIndex(), 3);
    EXPECT_EQ(shown(), picture("4.png"));
}

TEST_F(FullScreen, IconsLoadThemselvesAnyOtherFileStartsWithTheMainPicture)
{
    writeIcon(picture("b.ico"));
    // Forty wide, so that this file would be told from "a.png" if the view loaded it.
    writePicture(picture("c.png"), 40, 30, ifPNG);
    openWindowOn({"a.png"});
    clickRow(0);
    for (int row : {1, 2}) {
        SCOPED_TRACE(row);
        // With Ctrl held the selection moves without a load, so the current row and the shown
        // picture differ when the view opens.
        clickRow(row, Qt::ControlModifier);
        ASSERT_EQ(shown(), picture("a.png"));
        responder.onDialog = [&](QDialog& view) {
            // On row 1 the view loads the icon itself, 32 wide. On row 2 it begins with the main
            // window's picture, still "a.png", although "c.png" is current.
            EXPECT_EQ(shownWidth(view), row == 1 ? 32 : widthOf("a.png"));
            return int(QDialog::Rejected);
        };
        command("FullScreenItem")->trigger();
        EXPECT_EQ(shown(), picture("a.png")) << "the same row: the main picture stays";
    }
}

TEST_F(FullScreen, DoubleClickButtonItemAndShortcutOpenIt)
{
    openWindowOn({"a.png"});
    clickRow(0);
    int runs = 0;
    responder.onDialog = [&](QDialog& dialog) {
        // Counts full-screen windows only; another dialog would add 0.
        runs += dynamic_cast<TFullScreenForm*>(&dialog) != nullptr;
        return int(QDialog::Rejected);
    };
    QTest::mouseDClick(image(), Qt::LeftButton);
    EXPECT_EQ(runs, 1);
    QTest::mouseClick(part<TToolbarButton97>("FullScreenBtn"), Qt::LeftButton);
    EXPECT_EQ(runs, 2);
    command("FullScreenItem")->trigger();
    EXPECT_EQ(runs, 3);
    type(Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(runs, 4);
}

TEST_F(FullScreen, EndingOnTheStartFileLeavesTheMainWindowAlone)
{
    openWindowOn(FiveFiles);
    clickRow(2);
    // Emptying the main window makes a reload visible: if closing the view loaded row 2 again,
    // there would be a picture afterwards.
    command("CloseOpenFileItem")->trigger();
    responder.onDialog = [&](QDialog& view) {
        // One step forward and one back, so the view moves but ends on the row it started from.
        commandOf(view, "NextItem")->trigger();
        commandOf(view, "PrevItem")->trigger();
        return int(QDialog::Rejected);
    };
    command("FullScreenItem")->trigger();
    EXPECT_EQ(list()->ItemIndex(), 2);
    EXPECT_FALSE(hasImage()) << "no second load of the same row";
}

TEST_F(FullScreen, ItsShowWrapsAroundWhateverRepeatSaysAndItsMenuOffersOnlyPossibleSteps)
{
    writeIni("[Common]\nRepeatSlideShow=0\n");
    openWindowOn({"a.png", "b.png", "c.png"});
    clickRow(1);
    responder.onDialog = [&](QDialog& view) {
        commandOf(view, "SlideShowItem")->trigger();
        // Opened on "b.png", the show passes its start file at the third tick and goes on to
        // "c.png", although repeat is off in the settings.
        for (const char* expected : {"c.png", "a.png", "b.png", "c.png"}) {
            tickOf(view);
            EXPECT_EQ(shownWidth(view), widthOf(expected));
        }
        auto* menu = partOf<QMenu>(view, "FullScreenPopupMenu");
        // The show left the view on the last row. Two steps back lead through row 1 to row 0,
        // where nothing is before it, and two steps forward lead to row 2, where nothing follows.
        const struct {
            const char* step;
            bool previous, next;
        } menus[] = {{"PrevItem", true, true},
                     {"PrevItem", false, true},
                     {"NextItem", true, true},
                     {"NextItem", true, false}};
        for (const auto& m : menus) {
            commandOf(view, m.step)->trigger();
            // Emitted by hand because the items are refreshed when the menu is about to open; the
            // menu itself need not appear.
            emit menu->aboutToShow();
            EXPECT_EQ(commandOf(view, "PrevItem")->isEnabled(), m.previous);
            EXPECT_EQ(commandOf(view, "NextItem")->isEnabled(), m.next);
        }
        return int(QDialog::Rejected);
    };
    command("FullScreenItem")->trigger();
    EXPECT_EQ(list()->ItemIndex(), 2);
}

TEST_F(FullScreen, ADamagedFileLeavesAnEmptyPictureAndSteppingGoesOn)
{
    writeDamaged(picture("b.png"));
    openWindowOn({"a.png", "c.png"});
    clickRow(0);
    responder.onDialog = [&](QDialog& view) {
        commandOf(view, "NextItem")->trigger();
        // viewPanel() waits for the load first, so an empty picture here is the result of the
        // failed load and not of one still running. The copy of "a.png" must not stay.
        EXPECT_EQ(viewPanel(view)->Picture()->Graphic(), nullptr);
        commandOf(view, "NextItem")->trigger();
        EXPECT_EQ(shownWidth(view), widthOf("c.png"));
        return int(QDialog::Rejected);
    };
    command("FullScreenItem")->trigger();
    EXPECT_EQ(list()->ItemIndex(), 2);
}

TEST_F(FullScreen, TheViewTakesOverTheMainWindowsReadAheadAndStepsOntoIt)
{
    openWindowOn({"a.png", "b.png", "c.png"});
    clickRow(0);
    // Events come first so that a read-ahead still queued gets started, then the workers are given
    // time to finish it.
    QCoreApplication::processEvents();
    QThreadPool::globalInstance()->waitForDone();
    const QStringList next{picture("b.png")};
    ASSERT_EQ(image()->Loader().readAheadFileNames(), next);
    responder.onDialog = [&](QDialog& view) {
        EXPECT_EQ(viewPanel(view)->Loader().readAheadFileNames(), next);
        // The read-ahead moves to the view and is not copied: the same names appear there and are
        // gone from the main window's loader.
        EXPECT_TRUE(image()->Loader().readAheadFileNames().isEmpty()) << "one budget";
        commandOf(view, "NextItem")->trigger();
        settle();
        EXPECT_EQ(shownWidth(view), widthOf("b.png"));
        return int(QDialog::Rejected);
    };
    command("FullScreenItem")->trigger();
}

TEST_F(FullScreen, ExitOrEscapeEndAStartFromTheCommandLineAndOtherEndsGoToTheMainWindow)
{
    writePicture(picture("a.png"), 20, 12, ifPNG);
    // With nothing but "/fs" on the command line, the folder comes from this setting.
    writeIni(("[File]\nLastDir=" + pictures + "\n").toUtf8());
    struct Case {
        const char* name;
        // How the user leaves the view; quits says whether the program should then end instead of
        // showing the main window.
        std::function<void(QDialog&)> end;
        bool quits;
    } cases[] = {
        {"Exit", [](QDialog& view) { commandOf(view, "ExitItem")->trigger(); }, true},
        {"Escape", [this](QDialog&) { type(Qt::Key_Escape); }, true},
        {"Normal mode", [](QDialog& view) { commandOf(view, "NormalModeItem")->trigger(); }, false},
        {"double click", [](QDialog& view) { QTest::mouseDClick(viewPanel(view), Qt::LeftButton); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool ran = false;
        responder.onDialog = [&](QDialog& view) {
            ran = true;
            // The Exit item and its separator are hidden when the view is opened from the main
            // window.
            EXPECT_TRUE(commandOf(view, "ExitItem")->isVisible());
            EXPECT_TRUE(commandOf(view, "ExitSepItem")->isVisible());
            // The Escape case types a key, which needs the view to be the active window.
            showActive(view);
            c.end(view);
            EXPECT_FALSE(view.isVisible());
            // Hands back the view's own result, not a fixed code, so the main window learns how it
            // was ended.
            return view.result();
        };
        auto started = create({"/fs"});
        EXPECT_TRUE(ran);
        EXPECT_EQ(started->quitRequested(), c.quits);
    }
}

TEST_F(FullScreen, EscapeOpenedFromTheMainWindowOnlyClosesTheView)
{
    openWindowOn({"a.png", "b.png"});
    clickRow(0);
    responder.onDialog = [&](QDialog& view) {
        showActive(view);
        type(Qt::Key_Escape);
        EXPECT_FALSE(view.isVisible());
        return view.result();
    };
    command("FullScreenItem")->trigger();
    EXPECT_TRUE(form->isVisible());
    // The same key that quits after a start with "/fs" must not request it here.
    EXPECT_FALSE(form->quitRequested());
}

TEST_F(FullScreen, OpeningItStopsTheMainShowAndRunsItsOwn)
{
    // Differs from the default of 3000, so the view's timer can have this interval only from the
    // setting.
    writeIni("[Image]\nSlideShowInterval=1234\n");
    openWindowOn(FiveFiles);
    select(0);
    command("SlideShowItem")->trigger();
    responder.onDialog = [](QDialog& view) {
        // The view comes up with its show already running because the main window's was on when it
        // opened.
        EXPECT_TRUE(commandOf(view, "SlideShowItem")->isChecked());
        auto* timer = partOf<QTimer>(view, "SlideTimer");
        EXPECT_TRUE(timer->isActive());
        EXPECT_EQ(timer->interval(), 1234);
        return int(QDialog::Rejected);
    };
    command("FullScreenItem")->trigger();
    // Leaving the view does not bring the main window's show back.
    EXPECT_FALSE(command("SlideShowItem")->isChecked());
    EXPECT_FALSE(part<QTimer>("SlideTimer")->isActive());
}

TEST_F(FullScreen, AutoSizeAndTileAreIndependentThere)
{
    openWindowOn({"a.png"});
    clickRow(0);
    responder.onDialog = [this](QDialog& view) {
        // Shown and active, so that its own shortcuts take the keys, not the main window's.
        showActive(view);
        viewPanel(view)->setFocus();
        // Both modes are switched on and must hold together. Switching Tile off again by the same
        // shortcut leaves AutoSize on, so neither resets the other.
        type(Qt::Key_Z, Qt::ControlModifier);
        type(Qt::Key_T, Qt::ControlModifier);
        EXPECT_TRUE(viewPanel(view)->Fit());
        EXPECT_TRUE(viewPanel(view)->Tile());
        EXPECT_TRUE(commandOf(view, "AutoSizeItem")->isChecked());
        EXPECT_TRUE(commandOf(view, "TileItem")->isChecked());
        type(Qt::Key_T, Qt::ControlModifier);
        EXPECT_FALSE(commandOf(view, "TileItem")->isChecked());
        EXPECT_TRUE(commandOf(view, "AutoSizeItem")->isChecked());
        view.hide();
        return int(QDialog::Rejected);
    };
    command("FullScreenItem")->trigger();
    EXPECT_TRUE(command("AutoSizeItem")->isChecked());
    EXPECT_FALSE(command("TileItem")->isChecked()) << "the main window's modes do not change";
}
