// Previous and next, the slide show and the full-screen view, all over the rows of the listed
// folder. The stepping both windows share runs as one table against each of them.

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QTimer>

#include <functional>

#include "app/FullScreenForm.h"
#include "browser/QuickFileList.h"
#include "display/CodecImagePanel.h"
#include "tests/app/ViewFixture.h"
#include "widgets/ToolbarButton97.h"

using namespace apptest;

namespace {

const QStringList FiveFiles = {"1.png", "2.png", "3.png", "4.png", "5.png"};

// One tick of a window's slide show timer, as the timer itself gives it.
void tick(const QObject& window)
{
    auto* timer = part<QTimer>(window, "SlideTimer");
    ASSERT_TRUE(QMetaObject::invokeMethod(timer, "timeout"));
}

// Shows the modal window the responder was handed and makes it the active one, so that it gets
// the keys a user types.
void showActive(QDialog& dialog)
{
    dialog.show();
    QApplication::setActiveWindow(&dialog);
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
    enum class Step { Next, Previous, Key, SlideTick };

    struct Window {
        const char* name;
        std::function<int(Stepping&, int start, const std::vector<Step>& steps)> run;
    };

    static void stepIn(Stepping& t, QWidget& window, bool mainWindow, Step step)
    {
        switch (step) {
        case Step::Next:
            command(window, "NextItem")->trigger();
            break;
        case Step::Previous:
            command(window, "PrevItem")->trigger();
            break;
        case Step::Key:
            t.Type(Qt::Key_Down, mainWindow ? Qt::AltModifier : Qt::NoModifier);
            break;
        case Step::SlideTick:
            if (!command(window, "SlideShowItem")->isChecked())
                command(window, "SlideShowItem")->trigger();
            tick(window);
            break;
        }
    }

    static std::vector<Window> windows()
    {
        return {
            {"main window",
             [](Stepping& t, int start, const std::vector<Step>& steps) {
                 t.Select(start);
                 for (Step step : steps)
                     stepIn(t, *t.form, true, step);
                 return t.List()->ItemIndex();
             }},
            {"full-screen view",
             [](Stepping& t, int start, const std::vector<Step>& steps) {
                 t.Select(start);
                 t.responder.onDialog = [&](QDialog& view) {
                     showActive(view);
                     for (Step step : steps)
                         stepIn(t, view, false, step);
                     view.hide();
                     return int(QDialog::Rejected);
                 };
                 t.Command("FullScreenItem")->trigger();
                 return t.List()->ItemIndex();
             }},
        };
    }
};

TEST_F(Stepping, BothWindowsStepAlikeAndStopAtTheEnds)
{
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
    OpenWindowOn(FiveFiles);
    for (const Window& window : windows()) {
        SCOPED_TRACE(window.name);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(window.run(*this, c.start, c.steps), c.end);
            if (Command("SlideShowItem")->isChecked())
                Command("SlideShowItem")->trigger();
        }
    }
}

TEST_F(Stepping, AnEmptyListStepsNowhereInEitherWindow)
{
    OpenWindow();
    ASSERT_EQ(List()->ItemCount(), 0);
    for (const Window& window : windows()) {
        SCOPED_TRACE(window.name);
        EXPECT_EQ(window.run(*this, -1, {Step::Next, Step::Previous, Step::SlideTick}), -1);
    }
}

// --- previous and next in the main window -----------------------------------------------------

using PrevNext = ViewFixture;

TEST_F(PrevNext, TheButtonsStepAndTheSelectionShowsTheFile)
{
    OpenWindowOn({"a.png", "b.png", "c.png"});
    Select(0);
    QTest::mouseClick(Part<TToolbarButton97>("NextBtn"), Qt::LeftButton);
    EXPECT_EQ(List()->ItemIndex(), 1);
    EXPECT_EQ(Shown(), Picture("b.png"));
    QTest::mouseClick(Part<TToolbarButton97>("PrevBtn"), Qt::LeftButton);
    EXPECT_EQ(List()->ItemIndex(), 0);
    EXPECT_EQ(Shown(), Picture("a.png"));
}

TEST_F(PrevNext, AltDownAndAltUpStepOneRowWhereverTheFocusIs)
{
    OpenWindowOn({"a.png", "b.png", "c.png"});
    for (QWidget* focus : {static_cast<QWidget*>(Image()), static_cast<QWidget*>(List())}) {
        SCOPED_TRACE(focus->objectName().toStdString());
        Select(0);
        focus->setFocus();
        Type(Qt::Key_Down, Qt::AltModifier);
        EXPECT_EQ(List()->ItemIndex(), 1);
        EXPECT_EQ(Shown(), Picture("b.png"));
        Type(Qt::Key_Up, Qt::AltModifier);
        EXPECT_EQ(List()->ItemIndex(), 0);
        EXPECT_EQ(Shown(), Picture("a.png"));
    }
}

// --- the main window's slide show -------------------------------------------------------------

class SlideShow : public ViewFixture {
protected:
    QTimer* Timer() const { return Part<QTimer>("SlideTimer"); }

    // The button, its hint, the menu item and the timer of a show that is on or off.
    void ExpectShow(bool on) const
    {
        const char* caption = on ? "Stop slide show" : "Run slide show";
        auto* button = Part<TToolbarButton97>("SlideShowBtn");
        EXPECT_EQ(Command("SlideShowItem")->isChecked(), on);
        EXPECT_EQ(button->Down(), on);
        EXPECT_EQ(button->Hint(), caption);
        EXPECT_EQ(Command("SlideShowItem")->text(), caption);
        EXPECT_EQ(Timer()->isActive(), on);
    }
    void Switch() const { Command("SlideShowItem")->trigger(); }
    void Tick() const { tick(*form); }
};

TEST_F(SlideShow, SwitchingOnAndOffFromTheButtonAndTheItem)
{
    OpenWindowOn(FiveFiles);
    Select(2);
    QTest::mouseClick(Part<TToolbarButton97>("SlideShowBtn"), Qt::LeftButton);
    ExpectShow(true);
    EXPECT_EQ(Timer()->interval(), 3000);
    Switch();
    ExpectShow(false);
}

TEST_F(SlideShow, WithoutRepeatItStopsBeforeComingBackToTheStartFile)
{
    WriteIni("[Common]\nRepeatSlideShow=0\n");
    OpenWindowOn(FiveFiles);
    Select(2);
    Switch();
    for (int expected : {3, 4, 0, 1}) {
        Tick();
        EXPECT_EQ(List()->ItemIndex(), expected);
        EXPECT_EQ(Shown(), Picture(FiveFiles[expected]));
        ExpectShow(true);
    }
    Tick();
    EXPECT_EQ(List()->ItemIndex(), 1);
    ExpectShow(false);
}

TEST_F(SlideShow, WithRepeatOrWithoutAStartFileItRunsOn)
{
    for (bool repeat : {true, false}) {
        SCOPED_TRACE(repeat ? "repeat" : "no start file");
        WriteIni(repeat ? "[Common]\nRepeatSlideShow=1\n" : "[Common]\nRepeatSlideShow=0\n");
        OpenWindowOn(FiveFiles);
        if (repeat)
            Select(2);
        Switch();
        const int start = List()->ItemIndex();
        for (int step = 1; step <= 7; ++step) {
            Tick();
            EXPECT_EQ(List()->ItemIndex(), (start + step + 5) % 5) << "step " << step;
        }
        ExpectShow(true);
    }
}

TEST_F(SlideShow, HoldingSpaceSkipsTheStepsButNotWhileTheShowIsOff)
{
    OpenWindowOn(FiveFiles);
    Select(0);
    Image()->setFocus();
    QTest::keyPress(form->windowHandle(), Qt::Key_Space);
    Switch();
    Tick();
    EXPECT_EQ(List()->ItemIndex(), 1) << "Space before the show pauses nothing";
    QTest::keyRelease(form->windowHandle(), Qt::Key_Space);

    QTest::keyPress(form->windowHandle(), Qt::Key_Space);
    Tick();
    Tick();
    EXPECT_EQ(List()->ItemIndex(), 1);
    QTest::keyRelease(form->windowHandle(), Qt::Key_Space);
    Tick();
    EXPECT_EQ(List()->ItemIndex(), 2);
    EXPECT_EQ(Shown(), Picture("3.png"));
}

TEST_F(SlideShow, AnIntervalOfNoneNeverStepsThoughTheShowIsOn)
{
    WriteIni("[Image]\nSlideShowInterval=0\n");
    OpenWindowOn(FiveFiles);
    Select(0);
    Switch();
    EXPECT_TRUE(Command("SlideShowItem")->isChecked());
    EXPECT_FALSE(Timer()->isActive());
    QTest::qWait(30);
    EXPECT_EQ(List()->ItemIndex(), 0);
}

TEST_F(SlideShow, TheNextStepComesAWholeIntervalAfterThePictureIsShown)
{
    WriteIni("[Image]\nSlideShowInterval=1000\n");
    OpenWindowOn(FiveFiles);
    Select(0);
    Switch();
    QTest::qWait(300);
    ASSERT_LT(Timer()->remainingTime(), 850);
    Tick();
    EXPECT_GT(Timer()->remainingTime(), 850) << "the timer starts again after the load";
}

TEST_F(SlideShow, AnEmptyListStepsNowhereWhileTheShowStaysOn)
{
    OpenWindow();
    Switch();
    Tick();
    EXPECT_EQ(List()->ItemIndex(), -1);
    ExpectShow(true);
}

TEST_F(SlideShow, AStepOntoADamagedFileShowsTheFailedLoadAndGoesOn)
{
    writeDamaged(Picture("2.png"));
    OpenWindowOn({"1.png", "3.png"});
    Select(0);
    Switch();
    Tick();
    EXPECT_EQ(Status(0), "Error loading image");
    Tick();
    EXPECT_EQ(Shown(), Picture("3.png"));
    ExpectShow(true);
}

// --- the full-screen view ---------------------------------------------------------------------

class FullScreen : public ViewFixture {
protected:
    static TCrImagePanel* ViewPanel(const QDialog& view)
    {
        return part<TCrImagePanel>(view, "ImgPanel");
    }
    static int ShownWidth(const QDialog& view) { return ViewPanel(view)->Picture()->Width(); }
};

TEST_F(FullScreen, ItStartsPlainOnItsColourAndTheMainListFollowsTheFileItEndedOn)
{
    WriteIni("[Common]\nFsColor=255\n");
    OpenWindowOn(FiveFiles);
    ClickRow(1);
    QTest::mouseClick(Part<TToolbarButton97>("StretchBtn"), Qt::LeftButton);
    Command("TileItem")->trigger();
    bool ran = false;
    responder.onDialog = [&](QDialog& view) {
        ran = true;
        EXPECT_EQ(view.windowTitle(), "FullScreen");
        EXPECT_FALSE(command(view, "ExitItem")->isVisible());
        EXPECT_FALSE(command(view, "ExitSepItem")->isVisible());
        EXPECT_EQ(ShownWidth(view), WidthOf("2.png")) << "a copy of the main picture";
        EXPECT_FALSE(ViewPanel(view)->Fit());
        EXPECT_FALSE(ViewPanel(view)->Tile());
        EXPECT_FALSE(ViewPanel(view)->Stretch());
        EXPECT_TRUE(ViewPanel(view)->Center());
        EXPECT_EQ(ViewPanel(view)->Color(), clRed);
        showActive(view);
        Type(Qt::Key_Down);
        Type(Qt::Key_Down);
        EXPECT_EQ(ShownWidth(view), WidthOf("4.png"));
        view.hide();
        return int(QDialog::Rejected);
    };
    Command("FullScreenItem")->trigger();
    EXPECT_TRUE(ran);
    EXPECT_EQ(List()->ItemIndex(), 3);
    EXPECT_EQ(Shown(), Picture("4.png"));
}

TEST_F(FullScreen, IconsLoadThemselvesAnyOtherFileStartsWithTheMainPicture)
{
    writeIcon(Picture("b.ico"));
    writePicture(Picture("c.png"), 40, 30, ifPNG);
    OpenWindowOn({"a.png"});
    ClickRow(0);
    for (int row : {1, 2}) {
        SCOPED_TRACE(row);
        ClickRow(row, Qt::ControlModifier);
        ASSERT_EQ(Shown(), Picture("a.png"));
        responder.onDialog = [&](QDialog& view) {
            EXPECT_EQ(ShownWidth(view), row == 1 ? 32 : WidthOf("a.png"));
            return int(QDialog::Rejected);
        };
        Command("FullScreenItem")->trigger();
        EXPECT_EQ(Shown(), Picture("a.png")) << "the same row: the main picture stays";
    }
}

TEST_F(FullScreen, DoubleClickButtonItemAndShortcutOpenIt)
{
    OpenWindowOn({"a.png"});
    ClickRow(0);
    int runs = 0;
    responder.onDialog = [&](QDialog& dialog) {
        runs += dynamic_cast<TFullScreenForm*>(&dialog) != nullptr;
        return int(QDialog::Rejected);
    };
    QTest::mouseDClick(Image(), Qt::LeftButton);
    EXPECT_EQ(runs, 1);
    QTest::mouseClick(Part<TToolbarButton97>("FullScreenBtn"), Qt::LeftButton);
    EXPECT_EQ(runs, 2);
    Command("FullScreenItem")->trigger();
    EXPECT_EQ(runs, 3);
    Type(Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(runs, 4);
}

TEST_F(FullScreen, EndingOnTheStartFileLeavesTheMainWindowAlone)
{
    OpenWindowOn(FiveFiles);
    ClickRow(2);
    Command("CloseOpenFileItem")->trigger();
    responder.onDialog = [&](QDialog& view) {
        command(view, "NextItem")->trigger();
        command(view, "PrevItem")->trigger();
        return int(QDialog::Rejected);
    };
    Command("FullScreenItem")->trigger();
    EXPECT_EQ(List()->ItemIndex(), 2);
    EXPECT_FALSE(HasImage()) << "no second load of the same row";
}

TEST_F(FullScreen, ItsShowWrapsAroundWhateverRepeatSaysAndItsMenuOffersOnlyPossibleSteps)
{
    WriteIni("[Common]\nRepeatSlideShow=0\n");
    OpenWindowOn({"a.png", "b.png", "c.png"});
    ClickRow(1);
    responder.onDialog = [&](QDialog& view) {
        command(view, "SlideShowItem")->trigger();
        for (const char* expected : {"c.png", "a.png", "b.png", "c.png"}) {
            tick(view);
            EXPECT_EQ(ShownWidth(view), WidthOf(expected));
        }
        auto* menu = part<QMenu>(view, "FullScreenPopupMenu");
        const struct {
            const char* step;
            bool previous, next;
        } menus[] = {{"PrevItem", true, true},
                     {"PrevItem", false, true},
                     {"NextItem", true, true},
                     {"NextItem", true, false}};
        for (const auto& m : menus) {
            command(view, m.step)->trigger();
            emit menu->aboutToShow();
            EXPECT_EQ(command(view, "PrevItem")->isEnabled(), m.previous);
            EXPECT_EQ(command(view, "NextItem")->isEnabled(), m.next);
        }
        return int(QDialog::Rejected);
    };
    Command("FullScreenItem")->trigger();
    EXPECT_EQ(List()->ItemIndex(), 2);
}

TEST_F(FullScreen, ADamagedFileLeavesAnEmptyPictureAndSteppingGoesOn)
{
    writeDamaged(Picture("b.png"));
    OpenWindowOn({"a.png", "c.png"});
    ClickRow(0);
    responder.onDialog = [&](QDialog& view) {
        command(view, "NextItem")->trigger();
        EXPECT_EQ(ViewPanel(view)->Picture()->Graphic(), nullptr);
        command(view, "NextItem")->trigger();
        EXPECT_EQ(ShownWidth(view), WidthOf("c.png"));
        return int(QDialog::Rejected);
    };
    Command("FullScreenItem")->trigger();
    EXPECT_EQ(List()->ItemIndex(), 2);
}

TEST_F(FullScreen, ExitOrEscapeEndAStartFromTheCommandLineAndOtherEndsGoToTheMainWindow)
{
    writePicture(Picture("a.png"), 20, 12, ifPNG);
    WriteIni(("[File]\nLastDir=" + pictures + "\n").toUtf8());
    struct Case {
        const char* name;
        std::function<void(QDialog&)> end;
        bool quits;
    } cases[] = {
        {"Exit", [](QDialog& view) { command(view, "ExitItem")->trigger(); }, true},
        {"Escape", [this](QDialog&) { Type(Qt::Key_Escape); }, true},
        {"Normal mode", [](QDialog& view) { command(view, "NormalModeItem")->trigger(); }, false},
        {"double click", [](QDialog& view) { QTest::mouseDClick(ViewPanel(view), Qt::LeftButton); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool ran = false;
        responder.onDialog = [&](QDialog& view) {
            ran = true;
            EXPECT_TRUE(command(view, "ExitItem")->isVisible());
            EXPECT_TRUE(command(view, "ExitSepItem")->isVisible());
            showActive(view);
            c.end(view);
            EXPECT_FALSE(view.isVisible());
            return view.result();
        };
        auto started = Create({"/fs"});
        EXPECT_TRUE(ran);
        EXPECT_EQ(started->quitRequested(), c.quits);
    }
}

TEST_F(FullScreen, EscapeOpenedFromTheMainWindowOnlyClosesTheView)
{
    OpenWindowOn({"a.png", "b.png"});
    ClickRow(0);
    responder.onDialog = [&](QDialog& view) {
        showActive(view);
        Type(Qt::Key_Escape);
        EXPECT_FALSE(view.isVisible());
        return view.result();
    };
    Command("FullScreenItem")->trigger();
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->quitRequested());
}

TEST_F(FullScreen, OpeningItStopsTheMainShowAndRunsItsOwn)
{
    WriteIni("[Image]\nSlideShowInterval=1234\n");
    OpenWindowOn(FiveFiles);
    Select(0);
    Command("SlideShowItem")->trigger();
    responder.onDialog = [](QDialog& view) {
        EXPECT_TRUE(command(view, "SlideShowItem")->isChecked());
        auto* timer = part<QTimer>(view, "SlideTimer");
        EXPECT_TRUE(timer->isActive());
        EXPECT_EQ(timer->interval(), 1234);
        return int(QDialog::Rejected);
    };
    Command("FullScreenItem")->trigger();
    EXPECT_FALSE(Command("SlideShowItem")->isChecked());
    EXPECT_FALSE(Part<QTimer>("SlideTimer")->isActive());
}

TEST_F(FullScreen, AutoSizeAndTileAreIndependentThere)
{
    OpenWindowOn({"a.png"});
    ClickRow(0);
    responder.onDialog = [this](QDialog& view) {
        // Shown and active, so that its own shortcuts take the keys, not the main window's.
        showActive(view);
        ViewPanel(view)->setFocus();
        Type(Qt::Key_Z, Qt::ControlModifier);
        Type(Qt::Key_T, Qt::ControlModifier);
        EXPECT_TRUE(ViewPanel(view)->Fit());
        EXPECT_TRUE(ViewPanel(view)->Tile());
        EXPECT_TRUE(command(view, "AutoSizeItem")->isChecked());
        EXPECT_TRUE(command(view, "TileItem")->isChecked());
        Type(Qt::Key_T, Qt::ControlModifier);
        EXPECT_FALSE(command(view, "TileItem")->isChecked());
        EXPECT_TRUE(command(view, "AutoSizeItem")->isChecked());
        view.hide();
        return int(QDialog::Rejected);
    };
    Command("FullScreenItem")->trigger();
    EXPECT_TRUE(Command("AutoSizeItem")->isChecked());
    EXPECT_FALSE(Command("TileItem")->isChecked()) << "the main window's modes do not change";
}
