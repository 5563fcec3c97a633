// Previous and next, the slide show and the full-screen view, all over the rows of the listed
// folder.

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>

#include "app/FullScreenForm.h"
#include "browser/QuickFileList.h"
#include "display/CodecImagePanel.h"
#include "platform/Timer.h"
#include "tests/app/ViewFixture.h"
#include "widgets/ToolbarButton97.h"

using namespace apptest;

namespace {

const QStringList FiveFiles = {"1.png", "2.png", "3.png", "4.png", "5.png"};

void sendKey(QWidget& receiver, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(&receiver, &event);
}

}  // namespace

// --- previous and next ----------------------------------------------------------------------

using PrevNext = ViewFixture;

TEST_F(PrevNext, StepsStopAtTheEndsOfTheList)
{
    OpenWindowOn({"a.png", "b.png", "c.png"});
    form->FileList->SetItemIndex(0);
    QTest::mouseClick(form->PrevBtn, Qt::LeftButton);
    EXPECT_EQ(form->FileList->ItemIndex(), 0);

    QTest::mouseClick(form->NextBtn, Qt::LeftButton);
    EXPECT_EQ(form->FileList->ItemIndex(), 1);
    EXPECT_EQ(Shown(), Picture("b.png"));

    form->FileList->SetItemIndex(2);
    form->NextImage();
    EXPECT_EQ(form->FileList->ItemIndex(), 2);
    form->PrevImage();
    EXPECT_EQ(form->FileList->ItemIndex(), 1);
    EXPECT_EQ(Shown(), Picture("b.png"));
}

TEST_F(PrevNext, NextWithoutASelectionSelectsTheFirstRow)
{
    OpenWindowOn({"a.png", "b.png"});
    ASSERT_EQ(form->FileList->ItemIndex(), -1);
    form->PrevImage();
    EXPECT_EQ(form->FileList->ItemIndex(), -1);
    form->NextImage();
    EXPECT_EQ(form->FileList->ItemIndex(), 0);
    EXPECT_EQ(Shown(), Picture("a.png"));
}

TEST_F(PrevNext, AltDownAndAltUpStepOneRowWhereverTheFocusIs)
{
    OpenWindowOn({"a.png", "b.png", "c.png"});
    for (QWidget* focus :
         {static_cast<QWidget*>(form->ImgPanel), static_cast<QWidget*>(form->FileList)}) {
        SCOPED_TRACE(focus->objectName().toStdString());
        form->FileList->SetItemIndex(0);
        focus->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down, Qt::AltModifier);
        EXPECT_EQ(form->FileList->ItemIndex(), 1);
        EXPECT_EQ(Shown(), Picture("b.png"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up, Qt::AltModifier);
        EXPECT_EQ(form->FileList->ItemIndex(), 0);
        EXPECT_EQ(Shown(), Picture("a.png"));
    }
}

TEST_F(PrevNext, AnEmptyListStepsNowhere)
{
    OpenWindow();
    ASSERT_EQ(form->FileList->ItemCount(), 0);
    form->NextImage();
    form->PrevImage();
    EXPECT_EQ(form->FileList->ItemIndex(), -1);
}

// --- the slide show ---------------------------------------------------------------------------

class SlideShow : public ViewFixture {
protected:
    // The button, its hint, the menu item and the timer of a show that is on or off.
    void ExpectShow(bool on) const
    {
        const char* command = on ? "Stop slide show" : "Run slide show";
        EXPECT_EQ(form->FSlideShow, on);
        EXPECT_EQ(form->SlideShowBtn->Down(), on);
        EXPECT_EQ(form->SlideShowBtn->Hint(), command);
        EXPECT_EQ(form->SlideShowItem->text(), command);
        EXPECT_EQ(form->SlideTimer->Enabled(), on);
    }
};

TEST_F(SlideShow, SwitchingOnNamesTheStartFileAndTheStopCommand)
{
    OpenWindowOn(FiveFiles);
    form->FileList->SetItemIndex(2);
    QTest::mouseClick(form->SlideShowBtn, Qt::LeftButton);
    ExpectShow(true);
    EXPECT_EQ(form->FSlideStartFile, Picture("3.png"));

    form->SlideShowItem->trigger();
    ExpectShow(false);
}

TEST_F(SlideShow, WithoutRepeatItStopsBeforeComingBackToTheStartFile)
{
    OpenWindowOn(FiveFiles);
    form->FRepeatSlideShow = false;
    form->FileList->SetItemIndex(2);
    form->SetSlideShow(true);
    for (int expected : {3, 4, 0, 1}) {
        form->SlideTimerTimer();
        EXPECT_EQ(form->FileList->ItemIndex(), expected);
        EXPECT_EQ(Shown(), form->ItemPath(expected));
        ExpectShow(true);
    }
    form->SlideTimerTimer();
    EXPECT_EQ(form->FileList->ItemIndex(), 1);
    ExpectShow(false);
}

TEST_F(SlideShow, WithRepeatOrWithoutAStartFileItRunsOn)
{
    for (bool repeat : {true, false}) {
        SCOPED_TRACE(repeat ? "repeat" : "no start file");
        OpenWindowOn(FiveFiles);
        form->FRepeatSlideShow = repeat;
        if (repeat)
            form->FileList->SetItemIndex(2);
        form->SetSlideShow(true);
        EXPECT_EQ(form->FSlideStartFile.isEmpty(), !repeat);
        const int start = form->FileList->ItemIndex();
        for (int step = 1; step <= 7; ++step) {
            form->SlideTimerTimer();
            EXPECT_EQ(form->FileList->ItemIndex(), (start + step + 5) % 5) << "step " << step;
        }
        EXPECT_TRUE(form->FSlideShow);
        form->SetSlideShow(false);
        form->FNoSave = true;
    }
}

TEST_F(SlideShow, HoldingSpaceSkipsTheSteps)
{
    OpenWindowOn(FiveFiles);
    form->FileList->SetItemIndex(0);
    form->SetSlideShow(true);
    form->ImgPanel->setFocus();
    QTest::keyPress(form->ImgPanel, Qt::Key_Space);
    EXPECT_TRUE(form->FSlidePaused);
    form->SlideTimerTimer();
    form->SlideTimerTimer();
    EXPECT_EQ(form->FileList->ItemIndex(), 0);
    QTest::keyRelease(form->ImgPanel, Qt::Key_Space);
    EXPECT_FALSE(form->FSlidePaused);
    form->SlideTimerTimer();
    EXPECT_EQ(form->FileList->ItemIndex(), 1);
    EXPECT_EQ(Shown(), Picture("2.png"));
}

TEST_F(SlideShow, SpaceDoesNotPauseAShowThatIsOff)
{
    OpenWindowOn(FiveFiles);
    form->ImgPanel->setFocus();
    QTest::keyPress(form->ImgPanel, Qt::Key_Space);
    EXPECT_FALSE(form->FSlidePaused);
    QTest::keyRelease(form->ImgPanel, Qt::Key_Space);
}

TEST_F(SlideShow, AnEmptyListStepsNowhereWhileTheShowStaysOn)
{
    OpenWindow();
    form->SetSlideShow(true);
    form->SlideTimerTimer();
    EXPECT_EQ(form->FileList->ItemIndex(), -1);
    ExpectShow(true);
}

TEST_F(SlideShow, AStepOntoADamagedFileShowsTheFailedLoadAndGoesOn)
{
    writeDamaged(Picture("2.png"));
    OpenWindowOn({"1.png", "3.png"});
    form->FileList->SetItemIndex(0);
    form->SetSlideShow(true);
    form->SlideTimerTimer();
    EXPECT_EQ(Status(0), "Error loading image");
    form->SlideTimerTimer();
    EXPECT_EQ(Shown(), Picture("3.png"));
    EXPECT_TRUE(form->FSlideShow);
}

// --- the full-screen view ---------------------------------------------------------------------

using FullScreen = ViewFixture;

TEST_F(FullScreen, TheMainListFollowsTheFileTheViewEndedOn)
{
    OpenWindowOn(FiveFiles);
    ClickRow(1);
    form->SetStretchImage(true);
    form->SetTileImage(true);
    form->FFsColor = clRed;
    const int mainWidth = form->ImgPanel->Picture()->Width();
    bool ran = false;
    responder.OnDialog = [&](QDialog& dialog) {
        auto& view = dynamic_cast<TFullScreenForm&>(dialog);
        ran = true;
        EXPECT_EQ(view.FCurIndex, 1);
        EXPECT_EQ(view.FNames, FiveFiles);
        EXPECT_EQ(view.FFolder, AddBackslash(pictures));
        EXPECT_FALSE(view.ExitItem->isVisible());
        EXPECT_FALSE(view.ExitSepItem->isVisible());
        EXPECT_EQ(view.ImgPanel->Picture()->Width(), mainWidth) << "a copy of the main picture";
        EXPECT_FALSE(view.ImgPanel->Fit());
        EXPECT_FALSE(view.ImgPanel->Tile());
        EXPECT_FALSE(view.ImgPanel->Stretch());
        EXPECT_TRUE(view.ImgPanel->Center());
        EXPECT_EQ(view.ImgPanel->Color(), clRed);
        sendKey(view, Qt::Key_Down);
        sendKey(view, Qt::Key_Down);
        EXPECT_EQ(view.FCurIndex, 3);
        EXPECT_EQ(view.FFileInfo->FileName, Picture("4.png"));
        return int(QDialog::Rejected);
    };
    EXPECT_FALSE(form->ShowFullScreen(false, false));
    EXPECT_TRUE(ran);
    EXPECT_EQ(form->FileList->ItemIndex(), 3);
    EXPECT_EQ(Shown(), Picture("4.png"));
}

TEST_F(FullScreen, IconsLoadThemselvesAnyOtherFileStartsWithTheMainPicture)
{
    writeIcon(Picture("b.ico"));
    apptest::writePicture(Picture("c.png"), 40, 30, ifPNG);
    OpenWindowOn({"a.png"});
    ClickRow(0);
    for (int row : {1, 2}) {
        SCOPED_TRACE(row);
        ClickRow(row, Qt::ControlModifier);
        ASSERT_EQ(Shown(), Picture("a.png"));
        responder.OnDialog = [&](QDialog& dialog) {
            auto& view = dynamic_cast<TFullScreenForm&>(dialog);
            if (row == 1) {
                EXPECT_EQ(view.FFileInfo->FileName, Picture("b.ico"));
                EXPECT_EQ(view.ImgPanel->Picture()->Width(), 32);
            } else {
                EXPECT_TRUE(view.FFileInfo->FileName.isEmpty());
                EXPECT_EQ(view.ImgPanel->Picture()->Width(), 16) << "the main window's picture";
            }
            return int(QDialog::Rejected);
        };
        form->ShowFullScreen(false, false);
        EXPECT_EQ(Shown(), Picture("a.png")) << "the same row: the main picture stays";
    }
}

TEST_F(FullScreen, DoubleClickButtonAndMenuItemOpenIt)
{
    OpenWindowOn({"a.png"});
    ClickRow(0);
    int runs = 0;
    responder.OnDialog = [&](QDialog& dialog) {
        ++runs;
        EXPECT_NE(dynamic_cast<TFullScreenForm*>(&dialog), nullptr);
        return int(QDialog::Rejected);
    };
    QTest::mouseDClick(form->ImgPanel, Qt::LeftButton);
    EXPECT_EQ(runs, 1);
    QTest::mouseClick(form->FullScreenBtn, Qt::LeftButton);
    EXPECT_EQ(runs, 2);
    QAction* item = form->findChild<QAction*>("FullScreenItem");
    ASSERT_NE(item, nullptr);
    item->trigger();
    EXPECT_EQ(runs, 3);
}

TEST_F(FullScreen, EndingOnTheStartFileLeavesTheMainWindowAlone)
{
    OpenWindowOn(FiveFiles);
    ClickRow(2);
    form->CloseOpenFile();
    responder.OnDialog = [](QDialog& dialog) {
        auto& view = dynamic_cast<TFullScreenForm&>(dialog);
        sendKey(view, Qt::Key_Down);
        sendKey(view, Qt::Key_Up);
        return int(QDialog::Rejected);
    };
    EXPECT_FALSE(form->ShowFullScreen(false, false));
    EXPECT_EQ(form->FileList->ItemIndex(), 2);
    EXPECT_TRUE(form->FFileInfo->IsEmpty()) << "no second load of the same row";
}

TEST_F(FullScreen, PreviousAndNextStopAtTheEndsOfTheNames)
{
    OpenWindowOn({"a.png", "b.png"});
    ClickRow(0);
    responder.OnDialog = [](QDialog& dialog) {
        auto& view = dynamic_cast<TFullScreenForm&>(dialog);
        view.PrevImage();
        EXPECT_EQ(view.FCurIndex, 0);
        view.NextImage();
        view.NextImage();
        EXPECT_EQ(view.FCurIndex, 1);
        return int(QDialog::Rejected);
    };
    form->ShowFullScreen(false, false);
    EXPECT_EQ(form->FileList->ItemIndex(), 1);
}

TEST_F(FullScreen, ItsSlideShowWrapsAroundAndItsMenuOffersOnlyPossibleSteps)
{
    OpenWindowOn({"a.png", "b.png", "c.png"});
    form->FRepeatSlideShow = false;
    ClickRow(1);
    responder.OnDialog = [&](QDialog& dialog) {
        auto& view = dynamic_cast<TFullScreenForm&>(dialog);
        for (int expected : {2, 0, 1, 2}) {
            emit view.SlideTimer->OnTimer(view.SlideTimer);
            EXPECT_EQ(view.FCurIndex, expected);
            EXPECT_EQ(view.FFileInfo->FileName, Picture(view.FNames[expected]));
        }
        struct Menu {
            int index;
            bool previous, next;
        } menus[] = {{0, false, true}, {1, true, true}, {2, true, false}};
        for (const Menu& m : menus) {
            view.FCurIndex = m.index;
            emit view.FullScreenPopupMenu->aboutToShow();
            EXPECT_EQ(view.PrevItem->isEnabled(), m.previous) << m.index;
            EXPECT_EQ(view.NextItem->isEnabled(), m.next) << m.index;
        }
        return int(QDialog::Rejected);
    };
    form->ShowFullScreen(false, false);
    EXPECT_EQ(form->FileList->ItemIndex(), 2);
}

TEST_F(FullScreen, ADamagedFileLeavesAnEmptyPictureAndSteppingGoesOn)
{
    writeDamaged(Picture("b.png"));
    OpenWindowOn({"a.png", "c.png"});
    ClickRow(0);
    responder.OnDialog = [&](QDialog& dialog) {
        auto& view = dynamic_cast<TFullScreenForm&>(dialog);
        view.NextImage();
        EXPECT_EQ(view.FCurIndex, 1);
        EXPECT_EQ(view.ImgPanel->Picture()->Graphic(), nullptr);
        view.NextImage();
        EXPECT_EQ(view.FCurIndex, 2);
        EXPECT_EQ(view.ImgPanel->Picture()->Width(), 16);
        return int(QDialog::Rejected);
    };
    form->ShowFullScreen(false, false);
}

TEST_F(FullScreen, ExitOrEscapeFromACommandLineStartReportsTheAbort)
{
    OpenWindowOn({"a.png", "b.png"});
    ClickRow(0);
    struct Case {
        const char* name;
        bool fromCommandLine;
        std::function<void(TFullScreenForm&)> end;
        bool aborted;
    } cases[] = {
        {"Exit", true, [](TFullScreenForm& view) { view.ExitItem->trigger(); }, true},
        {"Escape from the command line", true,
         [](TFullScreenForm& view) { sendKey(view, Qt::Key_Escape); }, true},
        {"Escape from the window", false,
         [](TFullScreenForm& view) { sendKey(view, Qt::Key_Escape); }, false},
        {"Normal mode", true, [](TFullScreenForm& view) { view.NormalModeItem->trigger(); }, false},
        {"double click", true,
         [](TFullScreenForm& view) { QTest::mouseDClick(view.ImgPanel, Qt::LeftButton); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        responder.OnDialog = [&](QDialog& dialog) {
            auto& view = dynamic_cast<TFullScreenForm&>(dialog);
            EXPECT_EQ(view.ExitItem->isVisible(), c.fromCommandLine);
            c.end(view);
            return dialog.result();
        };
        EXPECT_EQ(form->ShowFullScreen(false, c.fromCommandLine), c.aborted);
    }
}

TEST_F(FullScreen, OpeningItStopsTheMainShowAndRunsItsOwn)
{
    OpenWindowOn(FiveFiles);
    form->SlideTimer->SetInterval(1234);
    form->FileList->SetItemIndex(0);
    form->SetSlideShow(true);
    responder.OnDialog = [](QDialog& dialog) {
        auto& view = dynamic_cast<TFullScreenForm&>(dialog);
        EXPECT_TRUE(view.FSlideShow);
        EXPECT_TRUE(view.SlideShowItem->isChecked());
        EXPECT_TRUE(view.SlideTimer->Enabled());
        EXPECT_EQ(view.SlideTimer->Interval(), 1234);
        return int(QDialog::Rejected);
    };
    form->ShowFullScreen(form->FSlideShow, false);
    EXPECT_FALSE(form->FSlideShow);
    EXPECT_FALSE(form->SlideTimer->Enabled());
}

TEST_F(FullScreen, AutoSizeAndTileAreIndependentThere)
{
    OpenWindowOn({"a.png"});
    ClickRow(0);
    responder.OnDialog = [](QDialog& dialog) {
        auto& view = dynamic_cast<TFullScreenForm&>(dialog);
        // Shown and active, so that its own shortcuts take the keys, not the main window's.
        view.show();
        QApplication::setActiveWindow(&view);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&view));
        view.ImgPanel->setFocus();
        QTest::keyClick(view.ImgPanel, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(view.ImgPanel, Qt::Key_T, Qt::ControlModifier);
        EXPECT_TRUE(view.FAutoSizeImage);
        EXPECT_TRUE(view.FTileImage);
        EXPECT_TRUE(view.ImgPanel->Fit());
        EXPECT_TRUE(view.ImgPanel->Tile());
        EXPECT_TRUE(view.AutoSizeItem->isChecked());
        EXPECT_TRUE(view.TileItem->isChecked());
        QTest::keyClick(view.ImgPanel, Qt::Key_T, Qt::ControlModifier);
        EXPECT_FALSE(view.FTileImage);
        EXPECT_TRUE(view.FAutoSizeImage);
        view.hide();
        return int(QDialog::Rejected);
    };
    form->ShowFullScreen(false, false);
    EXPECT_TRUE(form->FAutoSizeImage);
    EXPECT_FALSE(form->FTileImage) << "the main window's modes do not change";
}
