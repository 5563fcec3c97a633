// The main window between list and view: which selection changes show a file, the failed-load
// and missing-file states, caption and status texts, the toggles and their one form, the window
// and image keys (and the keys an open menu or dialog takes), the hand drag and the folder
// refresh.

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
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

// --- from the list to the view ------------------------------------------------------------

using ListToView = ViewFixture;

TEST_F(ListToView, APlainSelectionChangeShowsTheFileAndTheCaptionNamesIt)
{
    OpenWindowOn({"a.png", "b.png", "c.png"});
    ClickRow(1);
    EXPECT_EQ(Shown(), Picture("b.png"));
    EXPECT_EQ(form->windowTitle(), "Tessella - " + Picture("b.png"));
    EXPECT_EQ(Image()->Picture()->Width(), WidthOf("b.png"));
    Type(Qt::Key_Down);
    EXPECT_EQ(List()->ItemIndex(), 2);
    EXPECT_EQ(Shown(), Picture("c.png"));
}

TEST_F(ListToView, AFileArgumentOfTheListedFolderMovesTheListToItsRow)
{
    for (const char* name : {"a.png", "b.png", "c.png"})
        writePicture(Picture(name), 16, 12, ifPNG);
    WriteIni(("[File]\nLastDir=" + pictures + "\n").toUtf8());
    form = Create({Picture("c.png"), "/ds"});
    EXPECT_EQ(Shown(), Picture("c.png"));
    EXPECT_EQ(List()->ItemIndex(), 2);
    EXPECT_TRUE(HasImage());
}

TEST_F(ListToView, WithCtrlHeldTheSelectionMovesButALaterPlainClickShowsTheRow)
{
    OpenWindowOn({"a.png", "b.png", "c.png"});
    ClickRow(0);
    ASSERT_EQ(Shown(), Picture("a.png"));

    ClickRow(2, Qt::ControlModifier);
    EXPECT_EQ(List()->ItemIndex(), 2);
    EXPECT_EQ(Shown(), Picture("a.png"));

    Hold(Qt::Key_Control);
    Select(1);
    Release(Qt::Key_Control);
    EXPECT_EQ(List()->ItemIndex(), 1);
    EXPECT_EQ(Shown(), Picture("a.png"));

    ClickRow(1);
    EXPECT_EQ(Shown(), Picture("b.png"));
}

TEST_F(ListToView, ARightClickSelectsForThePopupWithoutShowingUnlessShiftIsHeld)
{
    OpenWindowOn({"a.png", "b.png", "c.png"});
    auto* menu = Part<QMenu>("FileListMenu");
    ClickRow(0);
    ClickRow(1, Qt::NoModifier, Qt::RightButton);
    EXPECT_EQ(List()->ItemIndex(), 1);
    EXPECT_EQ(Shown(), Picture("a.png"));
    EXPECT_TRUE(menu->isVisible());
    menu->hide();

    ClickRow(2, Qt::ShiftModifier, Qt::RightButton);
    menu->hide();
    EXPECT_EQ(List()->ItemIndex(), 2);
    EXPECT_EQ(Shown(), Picture("c.png"));
}

TEST_F(ListToView, AfterCloseOpenFileAClickOnTheStillSelectedRowShowsItAgain)
{
    OpenWindowOn({"a.png", "b.png"});
    QAction* close = Command("CloseOpenFileItem");
    ClickRow(1);
    ASSERT_TRUE(close->isEnabled());
    close->trigger();
    EXPECT_FALSE(HasImage());
    EXPECT_EQ(form->windowTitle(), "Tessella");
    EXPECT_EQ(Image()->Picture()->Graphic(), nullptr);
    EXPECT_TRUE(Status(0).isEmpty());
    EXPECT_TRUE(StatusPanel(0)->font().bold());
    EXPECT_EQ(List()->ItemIndex(), 1);

    ClickRow(1);
    EXPECT_EQ(Shown(), Picture("b.png"));
    EXPECT_FALSE(StatusPanel(0)->font().bold());

    Type(Qt::Key_X, Qt::ControlModifier);
    EXPECT_FALSE(HasImage()) << "Ctrl+X closes it too";
    Select(0);
    Select(1);
    EXPECT_EQ(Shown(), Picture("b.png"));
}

// --- failed loads ---------------------------------------------------------------------------

using FailedLoad = ViewFixture;

TEST_F(FailedLoad, ADamagedFileClearsThePictureAndSaysSoInBold)
{
    writeDamaged(Picture("b.png"));
    OpenWindowOn({"a.png"});
    ClickRow(0);
    ASSERT_EQ(Image()->Picture()->Width(), WidthOf("a.png"));
    ClickRow(1);
    EXPECT_EQ(List()->ItemIndex(), 1);
    EXPECT_FALSE(HasImage());
    EXPECT_EQ(form->windowTitle(), "Tessella - " + Picture("b.png"));
    EXPECT_EQ(Status(0), "Error loading image");
    EXPECT_TRUE(Status(1).isEmpty());
    EXPECT_TRUE(Status(2).isEmpty());
    EXPECT_TRUE(StatusPanel(0)->font().bold());
    EXPECT_TRUE(Part<QStatusBar>("StatusBar")->font().bold());
    EXPECT_EQ(Image()->Picture()->Graphic(), nullptr);
}

TEST_F(FailedLoad, AFileGoneSinceTheListWasReadLeavesThePreviousPictureAndStatus)
{
    OpenWindowOn({"a.png", "gone.png"});
    List()->SetDirWatchEnable(false);
    ClickRow(0);
    const QString caption = form->windowTitle();
    const QString texts[3] = {Status(0), Status(1), Status(2)};
    ASSERT_TRUE(QFile::remove(Picture("gone.png")));
    ClickRow(1);
    EXPECT_EQ(List()->ItemIndex(), 1);
    EXPECT_EQ(Shown(), Picture("a.png"));
    EXPECT_EQ(form->windowTitle(), caption);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Status(i), texts[i]) << "panel " << i;
    EXPECT_EQ(Image()->Picture()->Width(), WidthOf("a.png"));
    EXPECT_FALSE(StatusPanel(0)->font().bold());
}

// --- caption and status texts -----------------------------------------------------------------

class StatusTexts : public ViewFixture {
protected:
    // Shows the listed file and compares the caption and the three panels.
    void ExpectStatus(const QString& name, const QString& size, const QString& format,
                      const QString& detail)
    {
        SCOPED_TRACE(name.toStdString());
        SelectName(name);
        ASSERT_TRUE(HasImage());
        EXPECT_EQ(form->windowTitle(), "Tessella - " + Picture(name));
        EXPECT_EQ(Status(0), size);
        EXPECT_EQ(Status(1), format);
        EXPECT_EQ(Status(2), detail);
        EXPECT_FALSE(StatusPanel(0)->font().bold());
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
        TCrImageFormat format = ifUnknown;
        QString formatName, detail;
        int bits = 0;
        ASSERT_TRUE(GetImageFileInfo(Picture(c.name), format, formatName, detail, bits));
        ExpectStatus(c.name, c.size, c.formatName,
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
    SelectName("plain.bmp");
    ASSERT_TRUE(HasImage());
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
        ExpectStatus(c.name, "8x4, 4 colors", c.version, c.flagsText);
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
        ExpectStatus(c.name, "32x32", c.formatName, "");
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

// --- toggles and the setters' one form --------------------------------------------------------

class Toggles : public ViewFixture {
protected:
    // A toggle command: its action, the tool button showing it (if any) and the part of the
    // window that follows it.
    struct Toggle {
        const char* item;
        const char* button;
        std::function<bool(const Toggles&)> follows;
    };
    static std::vector<Toggle> toggles()
    {
        return {
            {"BrowserItem", "BrowseBtn",
             [](const Toggles& t) {
                 return !t.Part<TnfPanel>("BrowsePanel")->isHidden() &&
                        !t.Part<TaSplitter>("VSplitter")->handle(1)->isHidden();
             }},
            {"ToolbarItem", nullptr,
             [](const Toggles& t) { return !t.Part<TnfPanel>("ToolPanel")->isHidden(); }},
            {"StatusbarItem", nullptr,
             [](const Toggles& t) { return !t.Part<QStatusBar>("StatusBar")->isHidden(); }},
            {"StretchItem", "StretchBtn", [](const Toggles& t) { return t.Image()->Stretch(); }},
            {"AnimateItem", "AnimateBtn", [](const Toggles& t) { return t.Image()->Animate(); }},
            {"AutoSizeItem", "AutoSizeBtn", [](const Toggles& t) { return t.Image()->Fit(); }},
            {"TileItem", "TileBtn", [](const Toggles& t) { return t.Image()->Tile(); }},
            {"DetailsItem", nullptr,
             [](const Toggles& t) { return t.List()->ViewStyle() == vsReport; }},
        };
    }
    void ExpectToggle(const Toggle& toggle, bool on) const
    {
        QApplication::processEvents();
        EXPECT_EQ(Command(toggle.item)->isChecked(), on);
        if (toggle.button) {
            EXPECT_EQ(Part<TToolbarButton97>(toggle.button)->Down(), on);
        }
        EXPECT_EQ(toggle.follows(*this), on);
    }
};

TEST_F(Toggles, EachCommandSwitchesItsModeFromItsItemButtonOrShortcutAndEverythingFollows)
{
    OpenWindow();
    for (const Toggle& toggle : toggles()) {
        SCOPED_TRACE(toggle.item);
        QAction* item = Command(toggle.item);
        std::vector<std::function<void()>> drivers = {[item] { item->trigger(); }};
        if (toggle.button)
            drivers.push_back([this, &toggle] {
                QTest::mouseClick(Part<TToolbarButton97>(toggle.button), Qt::LeftButton);
            });
        if (!item->shortcut().isEmpty())
            drivers.push_back([this, item] {
                const QKeyCombination keys = item->shortcut()[0];
                Type(keys.key(), keys.keyboardModifiers());
            });
        for (const auto& drive : drivers) {
            const bool before = item->isChecked();
            drive();
            ExpectToggle(toggle, !before);
            drive();
            ExpectToggle(toggle, before);
        }
    }
}

TEST_F(Toggles, SettingsApplyEvenWhereTheyEqualTheStartValues)
{
    // The window starts with browser, tool bar, status bar, animation, auto size and details on
    // and stretch and tile off; the settings are applied in full either way.
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        const QByteArray value = on ? "1" : "0";
        WriteIni("[Image]\nStretchImage=" + value + "\nAnimateGIFs=" + value +
                 "\nAutoSizeImage=" + value + "\nTileImage=0\n[File]\nVisibleFileBrowser=" + value +
                 "\nVisibleToolBar=" + value + "\nVisibleStatusbar=" + value +
                 "\nDetails=" + value + "\n");
        OpenWindow();
        for (const Toggle& toggle : toggles()) {
            SCOPED_TRACE(toggle.item);
            ExpectToggle(toggle, toggle.item != std::string("TileItem") && on);
        }
    }
}

TEST_F(Toggles, SortByTicksItsRadioItemAndSortsTheListAndTheTickedItemAgainChangesNothing)
{
    OpenWindowOn({"b.png", "a.png", "c.png"});
    const char* items[] = {"byNameItem", "bySizeItem", "byTypeItem", "byDateItem"};
    for (int value : {2, 3, 1, 0, 0}) {
        SCOPED_TRACE(value);
        Command(items[value])->trigger();
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(Command(items[column])->isChecked(), column == value);
        EXPECT_EQ(List()->SortColumn(), TqColumn(value));
    }
    EXPECT_EQ(List()->GetFileData(0)->diskName, "a.png") << "by name, ascending";
}

TEST_F(Toggles, FlatButtonsShowTheSeparatorLines)
{
    for (bool flat : {false, true}) {
        SCOPED_TRACE(flat);
        WriteIni(flat ? "[Common]\nFlatButtons=1\n" : "[Common]\nFlatButtons=0\n");
        OpenWindow();
        for (auto* button : form->findChildren<TToolbarButton97*>())
            EXPECT_EQ(button->Flat(), flat) << button->objectName().toStdString();
        for (const char* line : {"S1", "S2", "S3"})
            EXPECT_EQ(Part<QFrame>(line)->isHidden(), !flat) << line;
    }
}

TEST_F(Toggles, AutoSizeOnTurnsTileOffButTileOnLeavesAutoSizeOn)
{
    OpenWindow();
    const auto expectModes = [this](bool autoSize, bool tile) {
        EXPECT_EQ(Command("AutoSizeItem")->isChecked(), autoSize);
        EXPECT_EQ(Part<TToolbarButton97>("AutoSizeBtn")->Down(), autoSize);
        EXPECT_EQ(Image()->Fit(), autoSize);
        EXPECT_EQ(Command("TileItem")->isChecked(), tile);
        EXPECT_EQ(Part<TToolbarButton97>("TileBtn")->Down(), tile);
        EXPECT_EQ(Image()->Tile(), tile);
    };
    expectModes(true, false);
    Command("TileItem")->trigger();
    expectModes(true, true);
    Command("AutoSizeItem")->trigger();
    expectModes(false, true);
    Command("AutoSizeItem")->trigger();
    expectModes(true, false);
}

TEST_F(Toggles, TheStretchItemIsNeverEnabledWhileTheButtonSwitchesTheMode)
{
    OpenWindow();
    QAction* stretch = Command("StretchItem");
    auto* menu = Part<QMenu>("ImageMenu");
    menu->popup(form->mapToGlobal(QPoint(100, 0)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    const QRect item = menu->actionGeometry(stretch);
    // Drawn greyed, as the disabled "&Copy" above it is, unlike "&Auto Size" below it.
    const auto darkest = [&](QAction* row) {
        const QImage shot = menu->grab(menu->actionGeometry(row)).toImage();
        int lightness = 255;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                lightness = std::min(lightness, shot.pixelColor(x, y).lightness());
        return lightness;
    };
    EXPECT_EQ(darkest(stretch), darkest(Command("CopyItem")));
    EXPECT_GT(darkest(stretch), darkest(Command("AutoSizeItem")) + 40);

    // Neither a click, nor its letter, nor Enter on it switches the mode from the menu.
    QTest::mouseClick(menu, Qt::LeftButton, {}, item.center());
    QTest::keyClick(menu, Qt::Key_S);
    menu->setActiveAction(stretch);
    QTest::keyClick(menu, Qt::Key_Return);
    EXPECT_FALSE(stretch->isChecked());
    EXPECT_FALSE(Image()->Stretch());
    EXPECT_TRUE(menu->isVisible());
    menu->hide();

    for (bool expected : {true, false}) {
        QTest::mouseClick(Part<TToolbarButton97>("StretchBtn"), Qt::LeftButton);
        EXPECT_EQ(stretch->isChecked(), expected) << "the item's tick follows";
        EXPECT_EQ(Image()->Stretch(), expected);
    }
}

// --- window keys ----------------------------------------------------------------------------

class WindowKeys : public ViewFixture {
protected:
    // Tool bar, status bar and browser, with their items and button.
    void ExpectWindowParts(bool visible) const
    {
        QApplication::processEvents();
        EXPECT_EQ(Part<TnfPanel>("ToolPanel")->isHidden(), !visible);
        EXPECT_EQ(Part<QStatusBar>("StatusBar")->isHidden(), !visible);
        EXPECT_EQ(Part<TnfPanel>("BrowsePanel")->isHidden(), !visible);
        EXPECT_EQ(Command("ToolbarItem")->isChecked(), visible);
        EXPECT_EQ(Command("StatusbarItem")->isChecked(), visible);
        EXPECT_EQ(Command("BrowserItem")->isChecked(), visible);
        EXPECT_EQ(Part<TToolbarButton97>("BrowseBtn")->Down(), visible);
    }
};

TEST_F(WindowKeys, F4HidesTheWindowPartsAndF3BringsThemBackWithTheFocusInTheList)
{
    OpenWindowOn({"a.png"});
    Image()->setFocus();
    ASSERT_TRUE(Image()->hasFocus());
    Type(Qt::Key_F4);
    ExpectWindowParts(false);

    Image()->setFocus();
    Type(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(Image()->hasFocus()) << "Ctrl+Q while the browser is hidden";

    Type(Qt::Key_F3);
    ExpectWindowParts(true);
    EXPECT_TRUE(List()->hasFocus());
    Image()->setFocus();
    Type(Qt::Key_F3);
    ExpectWindowParts(true);
    EXPECT_TRUE(List()->hasFocus()) << "F3 with everything shown only moves the focus";
}

TEST_F(WindowKeys, CtrlAAndCtrlQMoveTheFocusBetweenImageAndList)
{
    OpenWindowOn({"a.png"});
    List()->setFocus();
    Type(Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(Image()->hasFocus());
    Type(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(List()->hasFocus());
}

TEST_F(WindowKeys, AltF5TogglesMaximizedOncePerPressWhereverTheFocusIs)
{
    OpenWindowOn({"a.png"});
    ASSERT_FALSE(form->windowState().testFlag(Qt::WindowMaximized));
    for (QWidget* focus : {static_cast<QWidget*>(Image()), static_cast<QWidget*>(List())}) {
        SCOPED_TRACE(focus->objectName().toStdString());
        focus->setFocus();
        Type(Qt::Key_F5, Qt::AltModifier);
        EXPECT_TRUE(form->windowState().testFlag(Qt::WindowMaximized));
        Type(Qt::Key_F5, Qt::AltModifier);
        EXPECT_FALSE(form->windowState().testFlag(Qt::WindowMaximized));
    }
}

TEST_F(WindowKeys, AKeyAnOpenMenuTakesNeverReachesTheWindow)
{
    OpenWindowOn({"a.png", "b.png"});
    ClickRow(0);
    ClickRow(0, Qt::NoModifier, Qt::RightButton);
    auto* menu = Part<QMenu>("FileListMenu");
    ASSERT_TRUE(menu->isVisible());
    Type(Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(List()->ItemIndex(), 0) << "Alt+Down moved in the menu, not in the list";
    Type(Qt::Key_Escape);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_TRUE(form->isVisible()) << "the menu's Escape does not close the window";
    // The offscreen platform hands activation to a pop-up and does not give it back.
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));

    Type(Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(List()->ItemIndex(), 1) << "with the menu closed the window sees the key";

    // Alt alone puts the menu bar under the keyboard; its Escape leaves the bar, not the window.
    QTest::keyClick(form->windowHandle(), Qt::Key_Alt);
    ASSERT_TRUE(Part<QMenuBar>("MainMenu")->hasFocus());
    Type(Qt::Key_Escape);
    EXPECT_TRUE(form->isVisible());
}

TEST_F(WindowKeys, AKeyAnOpenDialogTakesNeverReachesTheWindow)
{
    OpenWindowOn({"a.png", "b.png"});
    ClickRow(0);
    bool ran = false;
    responder.onDialog = [&](QDialog& dialog) {
        ran = true;
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        Type(Qt::Key_Down, Qt::AltModifier);
        EXPECT_EQ(List()->ItemIndex(), 0);
        Type(Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible()) << "Escape closed the dialog";
        EXPECT_TRUE(form->isVisible()) << "and only the dialog";
        return dialog.result();
    };
    Command("AboutItem")->trigger();
    EXPECT_TRUE(ran);
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    Type(Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(List()->ItemIndex(), 1);
}

// --- image keys and the hand drag ----------------------------------------------------------

class ImageScrolling : public ViewFixture {
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        writePicture(Picture("large.png"), 900, 700, ifPNG);
        OpenWindow();
        Command("AutoSizeItem")->trigger();
        SelectName("large.png");
        QApplication::processEvents();
        horz = Image()->HorzScrollBar();
        vert = Image()->VertScrollBar();
        ASSERT_GT(horz->MaxPosition(), 100);
        ASSERT_GT(vert->MaxPosition(), 100);
        ASSERT_GT(horz->PageSize(), 20);
        ASSERT_GT(vert->PageSize(), 20);
        Image()->setFocus();
        ASSERT_TRUE(Image()->hasFocus());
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
        Type(c.key, c.modifiers);
        EXPECT_EQ(horz->Position(), c.to.x());
        EXPECT_EQ(vert->Position(), c.to.y());
    }
}

TEST_F(ImageScrolling, AltDownShowsTheNextFileAndScrollsItsPictureToo)
{
    writePicture(Picture("next.png"), 900, 700, ifPNG);
    Command("RefreshDirItem")->trigger();
    Select(0);
    ASSERT_EQ(Shown(), Picture("large.png"));
    Image()->setFocus();
    ScrollTo(0, 0);
    Type(Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(Shown(), Picture("next.png"));
    EXPECT_EQ(vert->Position(), 8);
}

TEST_F(ImageScrolling, DraggingMovesTheViewByTheMouseDelta)
{
    ScrollTo(50, 50);
    QTest::mousePress(Image(), Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(Image(), QPoint(130, 110));
    EXPECT_EQ(horz->Position(), 80);
    EXPECT_EQ(vert->Position(), 60);
    QTest::mouseMove(Image(), QPoint(120, 90));
    EXPECT_EQ(horz->Position(), 70);
    EXPECT_EQ(vert->Position(), 40);
    QTest::mouseRelease(Image(), Qt::LeftButton, {}, QPoint(120, 90));
    QTest::mouseMove(Image(), QPoint(10, 10));
    EXPECT_EQ(horz->Position(), 70);
    EXPECT_EQ(vert->Position(), 40);
}

TEST_F(ImageScrolling, NoDragWithoutAutoScrollAndTheGripStaysWhereItWas)
{
    Image()->SetAutoScroll(false);
    const QPoint before(horz->Position(), vert->Position());
    QTest::mousePress(Image(), Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(Image(), QPoint(130, 110));
    EXPECT_EQ(QPoint(horz->Position(), vert->Position()), before);
    // Scrolling back on, the next move counts from the press, not from the unscrolled move.
    Image()->SetAutoScroll(true);
    ScrollTo(50, 50);
    QTest::mouseMove(Image(), QPoint(140, 120));
    EXPECT_EQ(horz->Position(), 90);
    EXPECT_EQ(vert->Position(), 70);
    QTest::mouseRelease(Image(), Qt::LeftButton, {}, QPoint(140, 120));
}

// --- the folder refresh ---------------------------------------------------------------------

using Refresh = ViewFixture;

TEST_F(Refresh, F5ListsAFileAddedSinceAndLeavesNoRowSelected)
{
    OpenWindowOn({"a.png", "b.png"});
    List()->SetDirWatchEnable(false);
    ClickRow(1);
    writePicture(Picture("c.png"), 4, 4, ifPNG);
    ASSERT_EQ(List()->ItemCount(), 2);
    Type(Qt::Key_F5);
    EXPECT_EQ(List()->ItemCount(), 3);
    EXPECT_EQ(List()->IndexOfName("c.png"), 2);
    EXPECT_EQ(List()->ItemIndex(), -1);
    EXPECT_FALSE(List()->DirWatchEnable());
    EXPECT_EQ(Shown(), Picture("b.png")) << "the picture stays";

    List()->SetDirWatchEnable(true);
    Command("mRefreshDirItem")->trigger();
    EXPECT_TRUE(List()->DirWatchEnable());
}
