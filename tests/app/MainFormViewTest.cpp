// The main window between list and view: which selection changes show a file, the failed-load
// and missing-file states, caption and status texts, the toggles, the window and image keys,
// the hand drag and the folder refresh.

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>

#include <functional>

#include "browser/DirectoryListAndDriveBox.h"
#include "browser/QuickFileList.h"
#include "display/CodecImagePanel.h"
#include "tests/app/ViewFixture.h"
#include "widgets/Panel.h"
#include "widgets/Splitter.h"
#include "widgets/ToolbarButton97.h"

using namespace apptest;

namespace {

void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

}  // namespace

// --- from the list to the view ------------------------------------------------------------

using ListToView = ViewFixture;

TEST_F(ListToView, APlainSelectionChangeShowsTheFileAndTheCaptionNamesIt)
{
    OpenWindowOn({"a.png", "b.png", "c.png"});
    ClickRow(1);
    EXPECT_EQ(Shown(), Picture("b.png"));
    EXPECT_EQ(form->windowTitle(), "Tessella - " + Picture("b.png"));
    EXPECT_EQ(form->ImgPanel->Picture()->Width(), 16);
    pressKey(Qt::Key_Down);
    EXPECT_EQ(form->FileList->ItemIndex(), 2);
    EXPECT_EQ(Shown(), Picture("c.png"));
}

TEST_F(ListToView, ShowingAFileMovesTheListToItsRowWithoutASecondLoad)
{
    OpenWindowOn({"a.png", "b.png", "c.png"});
    EXPECT_TRUE(form->OpenImage(Picture("c.png")));
    EXPECT_EQ(form->FileList->ItemIndex(), 2);
    EXPECT_FALSE(form->NoLoadOnSelect);
    EXPECT_EQ(Shown(), Picture("c.png"));
}

TEST_F(ListToView, WithCtrlHeldTheSelectionMovesButALaterPlainClickShowsTheRow)
{
    OpenWindowOn({"a.png", "b.png", "c.png"});
    ClickRow(0);
    ASSERT_EQ(Shown(), Picture("a.png"));

    ClickRow(2, Qt::ControlModifier);
    EXPECT_EQ(form->FileList->ItemIndex(), 2);
    EXPECT_EQ(Shown(), Picture("a.png"));

    Hold(Qt::Key_Control);
    form->FileList->SetItemIndex(1);
    Release(Qt::Key_Control);
    EXPECT_EQ(form->FileList->ItemIndex(), 1);
    EXPECT_EQ(Shown(), Picture("a.png"));

    ClickRow(1);
    EXPECT_EQ(Shown(), Picture("b.png"));
}

TEST_F(ListToView, ARightClickSelectsForThePopupWithoutShowingUnlessShiftIsHeld)
{
    OpenWindowOn({"a.png", "b.png", "c.png"});
    ClickRow(0);
    ClickRow(1, Qt::NoModifier, Qt::RightButton);
    EXPECT_EQ(form->FileList->ItemIndex(), 1);
    EXPECT_EQ(Shown(), Picture("a.png"));
    EXPECT_TRUE(form->FileListMenu->isVisible());
    form->FileListMenu->hide();

    ClickRow(2, Qt::ShiftModifier, Qt::RightButton);
    form->FileListMenu->hide();
    EXPECT_EQ(form->FileList->ItemIndex(), 2);
    EXPECT_EQ(Shown(), Picture("c.png"));
}

TEST_F(ListToView, NoLoadOnSelectSuppressesTheSelectionChange)
{
    OpenWindowOn({"a.png", "b.png"});
    form->NoLoadOnSelect = true;
    form->FileList->SetItemIndex(1);
    form->NoLoadOnSelect = false;
    EXPECT_TRUE(form->FFileInfo->IsEmpty());
    EXPECT_EQ(form->windowTitle(), "Tessella");
}

TEST_F(ListToView, AfterCloseOpenFileAClickOnTheStillSelectedRowShowsItAgain)
{
    OpenWindowOn({"a.png", "b.png"});
    ClickRow(1);
    ASSERT_TRUE(form->CloseOpenFileItem->isEnabled());
    form->CloseOpenFileItem->trigger();
    EXPECT_TRUE(form->FFileInfo->IsEmpty());
    EXPECT_EQ(form->windowTitle(), "Tessella");
    EXPECT_EQ(form->ImgPanel->Picture()->Graphic(), nullptr);
    EXPECT_TRUE(Status(0).isEmpty());
    EXPECT_TRUE(form->StatusPanels[0]->font().bold());
    EXPECT_FALSE(form->CloseOpenFileItem->isEnabled());
    EXPECT_EQ(form->FileList->ItemIndex(), 1);

    ClickRow(1);
    EXPECT_EQ(Shown(), Picture("b.png"));
    EXPECT_FALSE(form->StatusPanels[0]->font().bold());

    form->CloseOpenFile();
    form->FileList->SetItemIndex(0);
    form->FileList->SetItemIndex(1);
    EXPECT_EQ(Shown(), Picture("b.png"));
}

// --- failed loads ---------------------------------------------------------------------------

using FailedLoad = ViewFixture;

TEST_F(FailedLoad, ADamagedFileClearsThePictureAndSaysSoInBold)
{
    writeDamaged(Picture("b.png"));
    OpenWindowOn({"a.png"});
    ClickRow(0);
    ASSERT_EQ(form->ImgPanel->Picture()->Width(), 16);
    ClickRow(1);
    EXPECT_EQ(form->FileList->ItemIndex(), 1);
    EXPECT_TRUE(form->FFileInfo->IsEmpty());
    EXPECT_EQ(form->windowTitle(), "Tessella - " + Picture("b.png"));
    EXPECT_EQ(Status(0), "Error loading image");
    EXPECT_TRUE(Status(1).isEmpty());
    EXPECT_TRUE(Status(2).isEmpty());
    EXPECT_TRUE(form->StatusPanels[0]->font().bold());
    EXPECT_TRUE(form->StatusBar->font().bold());
    EXPECT_EQ(form->ImgPanel->Picture()->Graphic(), nullptr);
    EXPECT_FALSE(form->CloseOpenFileItem->isEnabled());
}

TEST_F(FailedLoad, AFileGoneSinceTheListWasReadLeavesThePreviousPictureAndStatus)
{
    OpenWindowOn({"a.png", "gone.png"});
    form->FileList->SetDirWatchEnable(false);
    ClickRow(0);
    const QString caption = form->windowTitle();
    const QString texts[3] = {Status(0), Status(1), Status(2)};
    ASSERT_TRUE(QFile::remove(Picture("gone.png")));
    ClickRow(1);
    EXPECT_EQ(form->FileList->ItemIndex(), 1);
    EXPECT_EQ(Shown(), Picture("a.png"));
    EXPECT_EQ(form->windowTitle(), caption);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Status(i), texts[i]) << "panel " << i;
    EXPECT_EQ(form->ImgPanel->Picture()->Width(), 16);
    EXPECT_FALSE(form->StatusPanels[0]->font().bold());
}

// --- caption and status texts -----------------------------------------------------------------

class StatusTexts : public ViewFixture {
protected:
    // Shows the file and compares the caption and the three panels.
    void ExpectStatus(const QString& path, const QString& size, const QString& format,
                      const QString& detail)
    {
        SCOPED_TRACE(path.toStdString());
        ASSERT_TRUE(form->OpenImage(path));
        EXPECT_EQ(form->windowTitle(), "Tessella - " + path);
        EXPECT_EQ(Status(0), size);
        EXPECT_EQ(Status(1), format);
        EXPECT_EQ(Status(2), detail);
        EXPECT_FALSE(form->StatusPanels[0]->font().bold());
    }
};

TEST_F(StatusTexts, CodecPicturesShowSizeColoursFormatAndDetail)
{
    struct Case {
        const char* name;
        TCrImageFormat format;
        TCrDepthChoice depth;
        const char* size;
        const char* formatName;
    } cases[] = {
        {"true.bmp", ifBMP, dcTrueColor, "64x48, True color", "BMP"},
        {"palette.png", ifPNG, dc256Colors, "64x48, 256 colors", "PNG"},
        {"sixteen.bmp", ifBMP, dc16Colors, "64x48, 16 colors", "BMP"},
    };
    for (const Case& c : cases)
        writePicture(Picture(c.name), 64, 48, c.format, c.depth);
    OpenWindow();
    for (const Case& c : cases) {
        const QString path = Picture(c.name);
        TCrImageFormat format = ifUnknown;
        QString formatName, detail;
        int bits = 0;
        ASSERT_TRUE(GetImageFileInfo(path, format, formatName, detail, bits));
        ExpectStatus(path, c.size, c.formatName,
                     detail.trimmed().toLower() == "none" ? QString() : detail);
    }
}

TEST_F(StatusTexts, AnUncompressedBitmapShowsNoDetail)
{
    writePicture(Picture("plain.bmp"), 8, 8, ifBMP);
    TCrImageFormat format = ifUnknown;
    QString formatName, detail;
    int bits = 0;
    ASSERT_TRUE(GetImageFileInfo(Picture("plain.bmp"), format, formatName, detail, bits));
    ASSERT_EQ(detail.trimmed().toLower(), "none") << detail.toStdString();
    OpenWindow();
    ASSERT_TRUE(form->OpenImage(Picture("plain.bmp")));
    EXPECT_TRUE(Status(2).isEmpty());
}

TEST_F(StatusTexts, GifsShowTheirColoursVersionAndFlags)
{
    struct Case {
        const char* name;
        GifFlags flags;
        const char* version;
        const char* flagsText;
    } cases[] = {
        {"still89.gif", {true, false, false, 1}, "GIF89a", ""},
        {"still87.gif", {false, false, false, 1}, "GIF87a", ""},
        {"transparent.gif", {true, true, false, 1}, "GIF89a", "Transparent"},
        {"interlaced.gif", {true, false, true, 1}, "GIF89a", "Interlaced"},
        {"animation.gif", {true, false, true, 12}, "GIF89a", "Interlaced,  Animated, 12 frames"},
        {"everything.gif",
         {true, true, true, 3},
         "GIF89a",
         "Transparent,  Interlaced,  Animated, 3 frames"},
    };
    for (const Case& c : cases)
        writeGif(Picture(c.name), c.flags);
    OpenWindow();
    for (const Case& c : cases)
        ExpectStatus(Picture(c.name), "8x4, 4 colors", c.version, c.flagsText);
}

TEST_F(StatusTexts, IconsAndCursorsShowTheirSizeAndFormatOnly)
{
    const struct {
        const char* name;
        bool cursor;
        const char* formatName;
    } cases[] = {{"mark.ico", false, "ICO"}, {"pointer.cur", true, "CUR"}};
    for (const auto& c : cases)
        writeIcon(Picture(c.name), c.cursor);
    OpenWindow();
    for (const auto& c : cases)
        ExpectStatus(Picture(c.name), "32x32", c.formatName, "");
}

TEST(GifFlagsText, JoinsTheFlagsWithACommaAndTwoBlanks)
{
    struct Case {
        bool transparent, interlaced, animated;
        int frames;
        const char* text;
    } cases[] = {
        {false, false, false, 1, ""},
        {true, false, false, 1, "Transparent"},
        {false, true, false, 1, "Interlaced"},
        {false, false, true, 2, "Animated, 2 frames"},
        {false, true, true, 12, "Interlaced,  Animated, 12 frames"},
        {true, false, true, 5, "Transparent,  Animated, 5 frames"},
        {true, true, false, 1, "Transparent,  Interlaced"},
        {true, true, true, 12, "Transparent,  Interlaced,  Animated, 12 frames"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GifFlagsText(c.transparent, c.interlaced, c.animated, c.frames), c.text)
            << c.text;
}

// --- setters and toggles ----------------------------------------------------------------------

using Toggles = ViewFixture;

TEST_F(Toggles, EachSetterMovesItsItemButtonAndPartAndDoesNothingForTheSameValue)
{
    OpenWindow();
    struct Case {
        const char* name;
        bool TMainForm::*field;
        void (TMainForm::*setter)(bool);
        QAction* TMainForm::*item;
        TToolbarButton97* TMainForm::*button;
        std::function<bool(TMainForm&)> follows;
    } cases[] = {
        {"browser", &TMainForm::FBrowserVisible, &TMainForm::SetBrowserVisible,
         &TMainForm::BrowserItem, &TMainForm::BrowseBtn,
         [](TMainForm& f) { return !f.BrowsePanel->isHidden() && !f.VSplitter->isHidden(); }},
        {"toolbar", &TMainForm::FToolbarVisible, &TMainForm::SetToolbarVisible,
         &TMainForm::ToolbarItem, nullptr, [](TMainForm& f) { return !f.ToolPanel->isHidden(); }},
        {"status bar", &TMainForm::FStatusbarVisible, &TMainForm::SetStatusbarVisible,
         &TMainForm::StatusbarItem, nullptr, [](TMainForm& f) { return !f.StatusBar->isHidden(); }},
        {"stretch", &TMainForm::FStretchImage, &TMainForm::SetStretchImage, &TMainForm::StretchItem,
         &TMainForm::StretchBtn, [](TMainForm& f) { return f.ImgPanel->Stretch(); }},
        {"animate", &TMainForm::FAnimateGIFs, &TMainForm::SetAnimateGIFs, &TMainForm::AnimateItem,
         &TMainForm::AnimateBtn, [](TMainForm& f) { return f.ImgPanel->Animate(); }},
        {"auto size", &TMainForm::FAutoSizeImage, &TMainForm::SetAutoSizeImage,
         &TMainForm::AutoSizeItem, &TMainForm::AutoSizeBtn,
         [](TMainForm& f) { return f.ImgPanel->Fit(); }},
        {"tile", &TMainForm::FTileImage, &TMainForm::SetTileImage, &TMainForm::TileItem,
         &TMainForm::TileBtn, [](TMainForm& f) { return f.ImgPanel->Tile(); }},
        {"details", &TMainForm::FDetails, &TMainForm::SetDetails, &TMainForm::DetailsItem, nullptr,
         [](TMainForm& f) { return f.FileList->ViewStyle() == vsReport; }},
    };
    TMainForm& f = *form;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool value : {!(f.*c.field), f.*c.field}) {
            (f.*c.setter)(value);
            EXPECT_EQ(f.*c.field, value);
            EXPECT_EQ((f.*c.item)->isChecked(), value);
            if (c.button) {
                EXPECT_EQ((f.*c.button)->Down(), value);
            }
            EXPECT_EQ(c.follows(f), value);
        }
        const bool value = f.*c.field;
        (f.*c.item)->setChecked(!value);
        (f.*c.setter)(value);
        EXPECT_EQ((f.*c.item)->isChecked(), !value) << "the same value outside applying";
        f.FApplying = true;
        (f.*c.setter)(value);
        f.FApplying = false;
        EXPECT_EQ((f.*c.item)->isChecked(), value) << "the same value while applying";
    }
}

TEST_F(Toggles, SortByTicksItsRadioItemAndSortsTheList)
{
    OpenWindowOn({"a.png"});
    QAction* TMainForm::*items[] = {&TMainForm::byNameItem, &TMainForm::bySizeItem,
                                    &TMainForm::byTypeItem, &TMainForm::byDateItem};
    for (int value : {2, 3, 1, 0, 9}) {
        SCOPED_TRACE(value);
        const TqColumn before = form->FileList->SortColumn();
        form->SetSortBy(value);
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(((*form).*items[column])->isChecked(), column == value);
        EXPECT_EQ(form->FileList->SortColumn(), value < 4 ? TqColumn(value) : before);
    }
}

TEST_F(Toggles, FlatButtonsShowTheSeparatorLines)
{
    OpenWindow();
    for (bool flat : {false, true}) {
        form->SetFlatButtons(flat);
        EXPECT_EQ(form->BrowseBtn->Flat(), flat);
        EXPECT_EQ(form->OptionsBtn->Flat(), flat);
        for (QFrame* line : {form->S1, form->S2, form->S3})
            EXPECT_EQ(line->isHidden(), !flat) << line->objectName().toStdString();
    }
}

TEST_F(Toggles, ToolButtonsSwitchTheirModesThroughTheSetters)
{
    OpenWindow();
    struct Case {
        TToolbarButton97* TMainForm::*button;
        bool TMainForm::*field;
    } cases[] = {
        {&TMainForm::BrowseBtn, &TMainForm::FBrowserVisible},
        {&TMainForm::StretchBtn, &TMainForm::FStretchImage},
        {&TMainForm::AnimateBtn, &TMainForm::FAnimateGIFs},
        {&TMainForm::TileBtn, &TMainForm::FTileImage},
        {&TMainForm::AutoSizeBtn, &TMainForm::FAutoSizeImage},
    };
    for (const Case& c : cases) {
        TToolbarButton97* button = (*form).*c.button;
        SCOPED_TRACE(button->objectName().toStdString());
        for (int click = 0; click < 2; ++click) {
            const bool before = (*form).*c.field;
            QTest::mouseClick(button, Qt::LeftButton);
            EXPECT_EQ((*form).*c.field, !before);
            EXPECT_EQ(button->Down(), !before);
        }
    }
}

TEST_F(Toggles, AutoSizeOnTurnsTileOffButTileOnLeavesAutoSizeOn)
{
    OpenWindow();
    const auto expectModes = [this](bool autoSize, bool tile) {
        EXPECT_EQ(form->FAutoSizeImage, autoSize);
        EXPECT_EQ(form->AutoSizeItem->isChecked(), autoSize);
        EXPECT_EQ(form->AutoSizeBtn->Down(), autoSize);
        EXPECT_EQ(form->ImgPanel->Fit(), autoSize);
        EXPECT_EQ(form->FTileImage, tile);
        EXPECT_EQ(form->TileItem->isChecked(), tile);
        EXPECT_EQ(form->TileBtn->Down(), tile);
        EXPECT_EQ(form->ImgPanel->Tile(), tile);
    };
    expectModes(true, false);
    form->TileItem->trigger();
    expectModes(true, true);
    form->AutoSizeItem->trigger();
    expectModes(false, true);
    form->AutoSizeItem->trigger();
    expectModes(true, false);
}

TEST_F(Toggles, TheStretchItemIsNeverEnabledWhileTheButtonSwitchesTheMode)
{
    OpenWindow();
    EXPECT_FALSE(form->StretchItem->isEnabled());
    for (bool expected : {true, false}) {
        QTest::mouseClick(form->StretchBtn, Qt::LeftButton);
        EXPECT_EQ(form->FStretchImage, expected);
        EXPECT_EQ(form->StretchItem->isChecked(), expected);
        EXPECT_EQ(form->ImgPanel->Stretch(), expected);
        EXPECT_FALSE(form->StretchItem->isEnabled());
    }
    form->FApplying = true;
    form->SetStretchImage(true);
    form->FApplying = false;
    EXPECT_FALSE(form->StretchItem->isEnabled());
}

// --- window keys ----------------------------------------------------------------------------

class WindowKeys : public ViewFixture {
protected:
    // Tool bar, status bar and browser, with their fields, items and button.
    void ExpectWindowParts(bool visible) const
    {
        EXPECT_EQ(form->FToolbarVisible, visible);
        EXPECT_EQ(form->FStatusbarVisible, visible);
        EXPECT_EQ(form->FBrowserVisible, visible);
        EXPECT_EQ(form->ToolPanel->isHidden(), !visible);
        EXPECT_EQ(form->StatusBar->isHidden(), !visible);
        EXPECT_EQ(form->BrowsePanel->isHidden(), !visible);
        EXPECT_EQ(form->ToolbarItem->isChecked(), visible);
        EXPECT_EQ(form->StatusbarItem->isChecked(), visible);
        EXPECT_EQ(form->BrowserItem->isChecked(), visible);
        EXPECT_EQ(form->BrowseBtn->Down(), visible);
    }
};

TEST_F(WindowKeys, F4HidesTheWindowPartsAndF3BringsThemBackWithTheFocusInTheList)
{
    OpenWindowOn({"a.png"});
    form->ImgPanel->setFocus();
    ASSERT_TRUE(form->ImgPanel->hasFocus());
    pressKey(Qt::Key_F4);
    ExpectWindowParts(false);

    form->ImgPanel->setFocus();
    pressKey(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(form->ImgPanel->hasFocus()) << "Ctrl+Q while the browser is hidden";

    pressKey(Qt::Key_F3);
    ExpectWindowParts(true);
    EXPECT_TRUE(form->FileList->hasFocus());
}

TEST_F(WindowKeys, CtrlAAndCtrlQMoveTheFocusBetweenImageAndList)
{
    OpenWindowOn({"a.png"});
    form->FileList->setFocus();
    pressKey(Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(form->ImgPanel->hasFocus());
    pressKey(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(form->FileList->hasFocus());
}

TEST_F(WindowKeys, AltF5TogglesMaximizedOncePerPressWhereverTheFocusIs)
{
    OpenWindowOn({"a.png"});
    ASSERT_FALSE(form->windowState().testFlag(Qt::WindowMaximized));
    for (QWidget* focus :
         {static_cast<QWidget*>(form->ImgPanel), static_cast<QWidget*>(form->FileList)}) {
        SCOPED_TRACE(focus->objectName().toStdString());
        focus->setFocus();
        pressKey(Qt::Key_F5, Qt::AltModifier);
        EXPECT_TRUE(form->windowState().testFlag(Qt::WindowMaximized));
        pressKey(Qt::Key_F5, Qt::AltModifier);
        EXPECT_FALSE(form->windowState().testFlag(Qt::WindowMaximized));
    }
}

// --- image keys and the hand drag ----------------------------------------------------------

class ImageScrolling : public ViewFixture {
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        writePicture(Picture("large.png"), 900, 700, ifPNG);
        OpenWindow();
        form->SetAutoSizeImage(false);
        ASSERT_TRUE(form->OpenImage(Picture("large.png")));
        QApplication::processEvents();
        horz = form->ImgPanel->HorzScrollBar();
        vert = form->ImgPanel->VertScrollBar();
        ASSERT_GT(horz->MaxPosition(), 100);
        ASSERT_GT(vert->MaxPosition(), 100);
        ASSERT_GT(horz->PageSize(), 20);
        ASSERT_GT(vert->PageSize(), 20);
        form->ImgPanel->setFocus();
        ASSERT_TRUE(form->ImgPanel->hasFocus());
    }

    void ScrollTo(int x, int y)
    {
        horz->SetPosition(x);
        vert->SetPosition(y);
    }

    TSpecScrollBar* horz = nullptr;
    TSpecScrollBar* vert = nullptr;
};

TEST_F(ImageScrolling, KeysMoveThePositionsByEightByAPageOrToAnEnd)
{
    const int hp = horz->PageSize();
    const int vp = vert->PageSize();
    const int hmax = horz->MaxPosition();
    const int vmax = vert->MaxPosition();
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QPoint from, to;
    } cases[] = {
        {"Right", Qt::Key_Right, Qt::NoModifier, {30, 30}, {38, 30}},
        {"Left", Qt::Key_Left, Qt::NoModifier, {30, 30}, {22, 30}},
        {"Left at 3", Qt::Key_Left, Qt::NoModifier, {3, 30}, {0, 30}},
        {"Down", Qt::Key_Down, Qt::NoModifier, {30, 30}, {30, 38}},
        {"Up", Qt::Key_Up, Qt::NoModifier, {30, 30}, {30, 22}},
        {"Ctrl+Right", Qt::Key_Right, Qt::ControlModifier, {10, 30}, {10 + hp, 30}},
        {"Ctrl+Left", Qt::Key_Left, Qt::ControlModifier, {hp + 5, 30}, {5, 30}},
        {"Ctrl+Down", Qt::Key_Down, Qt::ControlModifier, {30, 10}, {30, 10 + vp}},
        {"Ctrl+Up", Qt::Key_Up, Qt::ControlModifier, {30, vp + 5}, {30, 5}},
        {"PageDown", Qt::Key_PageDown, Qt::NoModifier, {30, 10}, {30, 10 + vp}},
        {"PageUp", Qt::Key_PageUp, Qt::NoModifier, {30, vp + 3}, {30, 3}},
        {"Ctrl+PageUp", Qt::Key_PageUp, Qt::ControlModifier, {30, 40}, {30, 0}},
        {"Ctrl+PageDown",
         Qt::Key_PageDown,
         Qt::ControlModifier,
         {30, 40},
         {30, std::min(vert->Range(), vmax)}},
        {"Home", Qt::Key_Home, Qt::NoModifier, {40, 40}, {0, 40}},
        {"Ctrl+Home", Qt::Key_Home, Qt::ControlModifier, {40, 40}, {0, 40}},
        {"End", Qt::Key_End, Qt::NoModifier, {40, 40}, {std::min(horz->Range(), hmax), 40}},
        {"Down at the end", Qt::Key_Down, Qt::NoModifier, {30, vmax - 2}, {30, vmax}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScrollTo(c.from.x(), c.from.y());
        pressKey(c.key, c.modifiers);
        EXPECT_EQ(horz->Position(), c.to.x());
        EXPECT_EQ(vert->Position(), c.to.y());
    }
}

TEST_F(ImageScrolling, AltDownShowsTheNextFileAndScrollsItsPictureToo)
{
    writePicture(Picture("next.png"), 900, 700, ifPNG);
    form->RefreshDir();
    form->FileList->SetItemIndex(0);
    ASSERT_EQ(Shown(), Picture("large.png"));
    form->ImgPanel->setFocus();
    ScrollTo(0, 0);
    pressKey(Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(Shown(), Picture("next.png"));
    EXPECT_EQ(vert->Position(), 8);
}

TEST_F(ImageScrolling, DraggingMovesTheViewByTheMouseDelta)
{
    ScrollTo(50, 50);
    QTest::mousePress(form->ImgPanel, Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_TRUE(form->FDragging);
    QTest::mouseMove(form->ImgPanel, QPoint(130, 110));
    EXPECT_EQ(horz->Position(), 80);
    EXPECT_EQ(vert->Position(), 60);
    QTest::mouseMove(form->ImgPanel, QPoint(120, 90));
    EXPECT_EQ(horz->Position(), 70);
    EXPECT_EQ(vert->Position(), 40);
    QTest::mouseRelease(form->ImgPanel, Qt::LeftButton, {}, QPoint(120, 90));
    EXPECT_FALSE(form->FDragging);
    QTest::mouseMove(form->ImgPanel, QPoint(10, 10));
    EXPECT_EQ(horz->Position(), 70);
    EXPECT_EQ(vert->Position(), 40);
}

TEST_F(ImageScrolling, NoDragWithoutAutoScroll)
{
    ScrollTo(50, 50);
    form->ImgPanel->SetAutoScroll(false);
    QTest::mousePress(form->ImgPanel, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(form->ImgPanel, QPoint(130, 110));
    QTest::mouseRelease(form->ImgPanel, Qt::LeftButton, {}, QPoint(130, 110));
    EXPECT_EQ(form->FDragX, 100);
    EXPECT_EQ(form->FDragY, 100);
}

// --- the folder refresh ---------------------------------------------------------------------

using Refresh = ViewFixture;

TEST_F(Refresh, F5ListsAFileAddedSinceAndLeavesNoRowSelected)
{
    OpenWindowOn({"a.png", "b.png"});
    form->FileList->SetDirWatchEnable(false);
    ClickRow(1);
    writePicture(Picture("c.png"), 4, 4, ifPNG);
    ASSERT_EQ(form->FileList->ItemCount(), 2);
    pressKey(Qt::Key_F5);
    EXPECT_EQ(form->FileList->ItemCount(), 3);
    EXPECT_EQ(form->FileList->IndexOfName("c.png"), 2);
    EXPECT_EQ(form->FileList->ItemIndex(), -1);
    EXPECT_FALSE(form->FileList->DirWatchEnable());
    EXPECT_EQ(Shown(), Picture("b.png")) << "the picture stays";

    form->FileList->SetDirWatchEnable(true);
    form->RefreshDir();
    EXPECT_TRUE(form->FileList->DirWatchEnable());
}
