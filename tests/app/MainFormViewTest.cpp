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

// The selection changes twice, by mouse and by the Down key, since both have to show the file. The
// picture's width is compared as well as the name, so a caption that changes without its picture
// being loaded would fail.
TEST_F(ListToView, APlainSelectionChangeShowsTheFileAndTheCaptionNamesIt)
{
    openWindowOn({"a.png", "b.png", "c.png"});
    clickRow(1);
    EXPECT_EQ(shown(), picture("b.png"));
    EXPECT_EQ(form->windowTitle(), "Tessella - " + picture("b.png"));
    EXPECT_EQ(image()->Picture()->Width(), widthOf("b.png"));
    type(Qt::Key_Down);
    EXPECT_EQ(list()->ItemIndex(), 2);
    EXPECT_EQ(shown(), picture("c.png"));
}

TEST_F(ListToView, AFileArgumentOfTheListedFolderMovesTheListToItsRow)
{
    // The pictures and the ini have to be on disk before create(), because the window is expected
    // to find the folder and the file at its start. The argument is the third of three names, so
    // its row is 2 and can't be mistaken for a default first row.
    for (const char* name : {"a.png", "b.png", "c.png"})
        writePicture(picture(name), 16, 12, ifPNG);
    writeIni(("[File]\nLastDir=" + pictures + "\n").toUtf8());
    form = create({picture("c.png"), "/ds"});
    EXPECT_EQ(shown(), picture("c.png"));
    EXPECT_EQ(list()->ItemIndex(), 2);
    EXPECT_TRUE(hasImage());
}

// Ctrl is tried in two ways, as the modifier of a click and as a key held down while the selection
// changes without the mouse. In both the row moves on, to 2 and then to 1, while a.png stays in
// the view.
TEST_F(ListToView, WithCtrlHeldTheSelectionMovesButALaterPlainClickShowsTheRow)
{
    openWindowOn({"a.png", "b.png", "c.png"});
    clickRow(0);
    ASSERT_EQ(shown(), picture("a.png"));

    clickRow(2, Qt::ControlModifier);
    EXPECT_EQ(list()->ItemIndex(), 2);
    EXPECT_EQ(shown(), picture("a.png"));

    // select() takes no modifiers, so the key state is set around it. The release has to come
    // before the last click, which is meant to be a plain one.
    hold(Qt::Key_Control);
    select(1);
    release(Qt::Key_Control);
    EXPECT_EQ(list()->ItemIndex(), 1);
    EXPECT_EQ(shown(), picture("a.png"));

    // Row 1 is already selected, so this click changes no index. Showing a file therefore can't
    // depend on a change of the selected row alone.
    clickRow(1);
    EXPECT_EQ(shown(), picture("b.png"));
}

// A right click moves the selection so that the pop-up acts on the row under the mouse, but the
// view keeps a.png. With Shift the same click also shows the file.
TEST_F(ListToView, ARightClickSelectsForThePopupWithoutShowingUnlessShiftIsHeld)
{
    openWindowOn({"a.png", "b.png", "c.png"});
    auto* menu = part<QMenu>("FileListMenu");
    clickRow(0);
    clickRow(1, Qt::NoModifier, Qt::RightButton);
    EXPECT_EQ(list()->ItemIndex(), 1);
    EXPECT_EQ(shown(), picture("a.png"));
    EXPECT_TRUE(menu->isVisible());
    // An open pop-up takes the mouse input, so it has to be gone before the next row is clicked.
    menu->hide();

    clickRow(2, Qt::ShiftModifier, Qt::RightButton);
    menu->hide();
    EXPECT_EQ(list()->ItemIndex(), 2);
    EXPECT_EQ(shown(), picture("c.png"));
}

// Closing leaves the list as it is and empties the view: no graphic, the bare program name as
// caption and an empty first panel in bold. Row 1 stays selected, and two ways back to its file
// are tried: a click on that same row, and moving to another row and back.
TEST_F(ListToView, AfterCloseOpenFileAClickOnTheStillSelectedRowShowsItAgain)
{
    openWindowOn({"a.png", "b.png"});
    QAction* close = command("CloseOpenFileItem");
    clickRow(1);
    ASSERT_TRUE(close->isEnabled());
    close->trigger();
    EXPECT_FALSE(hasImage());
    EXPECT_EQ(form->windowTitle(), "Tessella");
    EXPECT_EQ(image()->Picture()->Graphic(), nullptr);
    EXPECT_TRUE(status(0).isEmpty());
    EXPECT_TRUE(statusPanel(0)->font().bold());
    EXPECT_EQ(list()->ItemIndex(), 1);

    clickRow(1);
    EXPECT_EQ(shown(), picture("b.png"));
    EXPECT_FALSE(statusPanel(0)->font().bold());

    // The same close by its shortcut. This time the selection goes to row 0 and returns to 1, so
    // the file comes back through an ordinary selection change and not through a click on the
    // selected row.
    type(Qt::Key_X, Qt::ControlModifier);
    EXPECT_FALSE(hasImage()) << "Ctrl+X closes it too";
    select(0);
    select(1);
    EXPECT_EQ(shown(), picture("b.png"));
}

// --- failed loads ---------------------------------------------------------------------------

using FailedLoad = ViewFixture;

// A load that fails replaces what was shown. The caption names the damaged file, the first panel
// holds the message, the other two are emptied and the old graphic is dropped. Showing a.png first
// matters, as otherwise there would be no picture to clear.
TEST_F(FailedLoad, ADamagedFileClearsThePictureAndSaysSoInBold)
{
    // Written before the window opens, so that the list has the damaged file as row 1 after a.png.
    writeDamaged(picture("b.png"));
    openWindowOn({"a.png"});
    clickRow(0);
    ASSERT_EQ(image()->Picture()->Width(), widthOf("a.png"));
    clickRow(1);
    EXPECT_EQ(list()->ItemIndex(), 1);
    EXPECT_FALSE(hasImage());
    EXPECT_EQ(form->windowTitle(), "Tessella - " + picture("b.png"));
    EXPECT_EQ(status(0), "Error loading image");
    EXPECT_TRUE(status(1).isEmpty());
    EXPECT_TRUE(status(2).isEmpty());
    EXPECT_TRUE(statusPanel(0)->font().bold());
    EXPECT_TRUE(part<QStatusBar>("StatusBar")->font().bold());
    EXPECT_EQ(image()->Picture()->Graphic(), nullptr);
}

// Unlike a damaged file, a missing one leaves the view untouched: the selection moves to its row,
// but picture, caption, panels and normal font all stay those of a.png.
TEST_F(FailedLoad, AFileGoneSinceTheListWasReadLeavesThePreviousPictureAndStatus)
{
    openWindowOn({"a.png", "gone.png"});
    // With the folder watch on, the list could drop the row once the file is removed, and there
    // would be nothing left at row 1 to click.
    list()->SetDirWatchEnable(false);
    clickRow(0);
    // Caption and panel texts are copied while a.png is shown, so the later comparison needs no
    // knowledge of their wording.
    const QString caption = form->windowTitle();
    const QString texts[3] = {status(0), status(1), status(2)};
    ASSERT_TRUE(QFile::remove(picture("gone.png")));
    clickRow(1);
    EXPECT_EQ(list()->ItemIndex(), 1);
    EXPECT_EQ(shown(), picture("a.png"));
    EXPECT_EQ(form->windowTitle(), caption);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(status(i), texts[i]) << "panel " << i;
    EXPECT_EQ(image()->Picture()->Width(), widthOf("a.png"));
    EXPECT_FALSE(statusPanel(0)->font().bold());
}

// --- caption and status texts -----------------------------------------------------------------

class StatusTexts : public ViewFixture {
protected:
    // Shows the listed file and compares the caption and the three panels.
    void expectStatus(const QString& name, const QString& size, const QString& format,
                      const QString& detail)
    {
        SCOPED_TRACE(name.toStdString());
        selectName(name);
        // A failed ASSERT returns from this helper and not from the calling test, so a loop over
        // several files goes on to the next one. The trace above tells which file failed.
        ASSERT_TRUE(hasImage());
        EXPECT_EQ(form->windowTitle(), "Tessella - " + picture(name));
        EXPECT_EQ(status(0), size);
        EXPECT_EQ(status(1), format);
        EXPECT_EQ(status(2), detail);
        // Bold is the look of an empty or failed view, so a picture that loaded has to bring the
        // normal font back.
        EXPECT_FALSE(statusPanel(0)->font().bold());
    }
};

// Size, colour count and format name are compared with fixed texts. The detail is taken from
// GetImageFileInfo for the same file, so the case checks that this text reaches the third panel,
// not how it is worded.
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
        writePicture(picture(c.name), 64, 48, c.format, c.depth);
    openWindow();
    for (const Case& c : cases) {
        TCrImageFormat format = ifUnknown;
        QString formatName, detail;
        int bits = 0;
        ASSERT_TRUE(GetImageFileInfo(picture(c.name), format, formatName, detail, bits));
        // A detail of "none", whatever its case or surrounding blanks, has to appear as an empty
        // panel, so it is turned into an empty string before the comparison.
        expectStatus(c.name, c.size, c.formatName,
                     detail.trimmed().toLower() == "none" ? QString() : detail);
    }
}

// Pins down the "none" rule with a file known to trigger it. The assertion on the detail comes
// first: were it empty already, the empty panel would prove nothing about the replacement.
TEST_F(StatusTexts, AnUncompressedBitmapShowsNoDetail)
{
    writePicture(picture("plain.bmp"), 8, 8, ifBMP);
    TCrImageFormat format = ifUnknown;
    QString formatName, detail;
    int bits = 0;
    ASSERT_TRUE(GetImageFileInfo(picture("plain.bmp"), format, formatName, detail, bits));
    ASSERT_EQ(detail.trimmed().toLower(), "none") << detail.toStdString();
    openWindow();
    selectName("plain.bmp");
    ASSERT_TRUE(hasImage());
    EXPECT_TRUE(status(2).isEmpty());
}

// For a GIF the second panel holds the version from the file and the third its flags. A single
// frame isn't called animated, so still89.gif with its one frame leaves the flags empty, while 12
// frames add "Animated, 12 frames".
TEST_F(StatusTexts, GifsShowTheirColoursVersionAndFlags)
{
    struct Case {
        const char* name;
        // In order: version 89a or else 87a, transparent, interlaced, number of frames. So {true,
        // false, true, 12} is an interlaced GIF89a with 12 frames.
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
        writeGif(picture(c.name), c.flags);
    openWindow();
    for (const Case& c : cases)
        expectStatus(c.name, "8x4, 4 colors", c.version, c.flagsText);
}

// Icons and cursors give no colour count: the first panel stops after "32x32" and the third stays
// empty. The two files differ in the cursor flag, which decides between ICO and CUR.
TEST_F(StatusTexts, IconsAndCursorsShowTheirSizeAndFormatOnly)
{
    const struct {
        const char* name;
        bool cursor;
        const char* formatName;
    } cases[] = {{"mark.ico", false, "ICO"}, {"pointer.cur", true, "CUR"}};
    for (const auto& c : cases)
        writeIcon(picture(c.name), c.cursor);
    openWindow();
    for (const auto& c : cases)
        expectStatus(c.name, "32x32", c.formatName, "");
}

// Calls the text function directly, without a window. The separator stands only between flags that
// are present, so one flag alone has none before or after it. The comma inside "Animated, 2
// frames" belongs to that part and is followed by one blank, not two.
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
        // Null where no tool button shows the mode; the button checks and the button click are
        // then left out.
        const char* button;
        // Gets the fixture as an argument because the table is built in a static function, which
        // has no object to capture. The window part is looked up at the time of the call, so the
        // table doesn't depend on a window being open when it is made.
        std::function<bool(const Toggles&)> follows;
    };
    static std::vector<Toggle> toggles()
    {
        return {
            {"BrowserItem", "BrowseBtn",
             [](const Toggles& t) {
                 // The browser counts as shown when both its panel and the splitter handle beside
                 // it are. isHidden() is asked rather than isVisible() because it tells whether
                 // the widget itself was hidden, regardless of the state of its parents.
                 return !t.part<TnfPanel>("BrowsePanel")->isHidden() &&
                        !t.part<TaSplitter>("VSplitter")->handle(1)->isHidden();
             }},
            {"ToolbarItem", nullptr,
             [](const Toggles& t) { return !t.part<TnfPanel>("ToolPanel")->isHidden(); }},
            {"StatusbarItem", nullptr,
             [](const Toggles& t) { return !t.part<QStatusBar>("StatusBar")->isHidden(); }},
            {"StretchItem", "StretchBtn", [](const Toggles& t) { return t.image()->Stretch(); }},
            {"AnimateItem", "AnimateBtn", [](const Toggles& t) { return t.image()->Animate(); }},
            {"AutoSizeItem", "AutoSizeBtn", [](const Toggles& t) { return t.image()->Fit(); }},
            {"TileItem", "TileBtn", [](const Toggles& t) { return t.image()->Tile(); }},
            {"DetailsItem", nullptr,
             [](const Toggles& t) { return t.list()->ViewStyle() == vsReport; }},
        };
    }
    void expectToggle(const Toggle& toggle, bool on) const
    {
        // Lets pending events run first, so that updates which are posted rather than made at once
        // have arrived before the state is read.
        QApplication::processEvents();
        EXPECT_EQ(command(toggle.item)->isChecked(), on);
        if (toggle.button) {
            EXPECT_EQ(part<TToolbarButton97>(toggle.button)->Down(), on);
        }
        EXPECT_EQ(toggle.follows(*this), on);
    }
};

// For each mode a list of drivers is built: triggering the item, clicking the button if there is
// one, typing the shortcut if there is one. Each driver runs twice and must flip the mode and flip
// it back, so the next driver and the next mode start from the state they would have had without
// it.
TEST_F(Toggles, EachCommandSwitchesItsModeFromItsItemButtonOrShortcutAndEverythingFollows)
{
    openWindow();
    for (const Toggle& toggle : toggles()) {
        SCOPED_TRACE(toggle.item);
        QAction* item = command(toggle.item);
        // The drivers live for one round of the loop, and the table stays alive for the whole
        // loop, so holding the toggle by reference is enough.
        std::vector<std::function<void()>> drivers = {[item] { item->trigger(); }};
        if (toggle.button)
            drivers.push_back([this, &toggle] {
                QTest::mouseClick(part<TToolbarButton97>(toggle.button), Qt::LeftButton);
            });
        if (!item->shortcut().isEmpty())
            drivers.push_back([this, item] {
                // Takes the first key combination of the shortcut and splits it into key and
                // modifiers, the form that type() needs. An empty shortcut has no such element,
                // hence the check above.
                const QKeyCombination keys = item->shortcut()[0];
                type(keys.key(), keys.keyboardModifiers());
            });
        for (const auto& drive : drivers) {
            // The start state is read and not assumed, as some modes start on and others off.
            const bool before = item->isChecked();
            drive();
            expectToggle(toggle, !before);
            drive();
            expectToggle(toggle, before);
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
        // TileImage stays 0 in both rounds because auto size and tile affect each other. With the
        // other values at 1 the ini asks for auto size on and tile off, a pair that can exist side
        // by side.
        writeIni("[Image]\nStretchImage=" + value + "\nAnimateGIFs=" + value +
                 "\nAutoSizeImage=" + value + "\nTileImage=0\n[File]\nVisibleFileBrowser=" + value +
                 "\nVisibleToolBar=" + value + "\nVisibleStatusbar=" + value +
                 "\nDetails=" + value + "\n");
        openWindow();
        for (const Toggle& toggle : toggles()) {
            SCOPED_TRACE(toggle.item);
            // The std::string makes this a comparison of characters; two plain char pointers would
            // be compared by address. Tile is expected off in both rounds, the other modes follow
            // the value written.
            expectToggle(toggle, toggle.item != std::string("TileItem") && on);
        }
    }
}

// The files are given out of order, so a.png in the first row shows that sorting took place. The
// order of values visits each column and ends with 0 twice: the second 0 triggers the item already
// ticked, which must neither untick it nor reverse the order.
TEST_F(Toggles, SortByTicksItsRadioItemAndSortsTheListAndTheTickedItemAgainChangesNothing)
{
    openWindowOn({"b.png", "a.png", "c.png"});
    const char* items[] = {"byNameItem", "bySizeItem", "byTypeItem", "byDateItem"};
    for (int value : {2, 3, 1, 0, 0}) {
        SCOPED_TRACE(value);
        command(items[value])->trigger();
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(command(items[column])->isChecked(), column == value);
        EXPECT_EQ(list()->SortColumn(), TqColumn(value));
    }
    EXPECT_EQ(list()->GetFileData(0)->diskName, "a.png") << "by name, ascending";
}

// Flat buttons have no frame to set them apart, so the three separator lines appear with them and
// are hidden with raised buttons. The loop asks the form for its tool buttons instead of naming
// them, so one added later is covered too.
TEST_F(Toggles, FlatButtonsShowTheSeparatorLines)
{
    for (bool flat : {false, true}) {
        SCOPED_TRACE(flat);
        writeIni(flat ? "[Common]\nFlatButtons=1\n" : "[Common]\nFlatButtons=0\n");
        openWindow();
        for (auto* button : form->findChildren<TToolbarButton97*>())
            EXPECT_EQ(button->Flat(), flat) << button->objectName().toStdString();
        for (const char* line : {"S1", "S2", "S3"})
            EXPECT_EQ(part<QFrame>(line)->isHidden(), !flat) << line;
    }
}

// The two modes aren't symmetric. From auto size on and tile off, tile on gives both on; auto size
// off leaves tile on; auto size on again switches tile off, which is the start state once more.
TEST_F(Toggles, AutoSizeOnTurnsTileOffButTileOnLeavesAutoSizeOn)
{
    openWindow();
    // Compares the menu item, the tool button and the view for both modes, because a mode switched
    // off by the other one has to be updated in all three places.
    const auto expectModes = [this](bool autoSize, bool tile) {
        EXPECT_EQ(command("AutoSizeItem")->isChecked(), autoSize);
        EXPECT_EQ(part<TToolbarButton97>("AutoSizeBtn")->Down(), autoSize);
        EXPECT_EQ(image()->Fit(), autoSize);
        EXPECT_EQ(command("TileItem")->isChecked(), tile);
        EXPECT_EQ(part<TToolbarButton97>("TileBtn")->Down(), tile);
        EXPECT_EQ(image()->Tile(), tile);
    };
    expectModes(true, false);
    command("TileItem")->trigger();
    expectModes(true, true);
    command("AutoSizeItem")->trigger();
    expectModes(false, true);
    command("AutoSizeItem")->trigger();
    expectModes(true, false);
}

// The menu item only reports the mode: it is drawn greyed and can't be used, yet its tick follows
// the button. The look is checked by comparing pixels of the open menu, the behaviour by trying
// mouse, letter and Enter on it.
TEST_F(Toggles, TheStretchItemIsNeverEnabledWhileTheButtonSwitchesTheMode)
{
    openWindow();
    QAction* stretch = command("StretchItem");
    auto* menu = part<QMenu>("ImageMenu");
    // A disabled item of the same menu shows how greyed items are drawn.
    auto* greyed = new QAction(QStringLiteral("Stretch"), menu);
    greyed->setEnabled(false);
    menu->addAction(greyed);
    // popup() returns at once, where exec() would wait until the menu closes. The menu has to be
    // exposed before its row positions and its drawing are used.
    menu->popup(form->mapToGlobal(QPoint(100, 0)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    const QRect item = menu->actionGeometry(stretch);
    // Drawn greyed, as the disabled item is, unlike "&Auto Size" below it.
    const auto darkest = [&](QAction* row) {
        const QImage shot = menu->grab(menu->actionGeometry(row)).toImage();
        int lightness = 255;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                lightness = std::min(lightness, shot.pixelColor(x, y).lightness());
        return lightness;
    };
    // The added item carries the same word, so its letters are drawn alike and the darkest pixels
    // can be compared for equality. Against the enabled item a distance of more than 40 is asked
    // for, so that small differences in letter edges don't count as greyed.
    EXPECT_EQ(darkest(stretch), darkest(greyed));
    EXPECT_GT(darkest(stretch), darkest(command("AutoSizeItem")) + 40);

    // Neither a click, nor its letter, nor Enter on it switches the mode from the menu.
    QTest::mouseClick(menu, Qt::LeftButton, {}, item.center());
    QTest::keyClick(menu, Qt::Key_S);
    // Puts the highlight on the item first, as Enter acts on the active one.
    menu->setActiveAction(stretch);
    QTest::keyClick(menu, Qt::Key_Return);
    EXPECT_FALSE(stretch->isChecked());
    EXPECT_FALSE(image()->Stretch());
    // Choosing an enabled item would have closed the menu; that it is still open shows that no
    // choice was accepted.
    EXPECT_TRUE(menu->isVisible());
    menu->hide();

    // Two clicks on the button, on and then off, leave the mode as the window started.
    for (bool expected : {true, false}) {
        QTest::mouseClick(part<TToolbarButton97>("StretchBtn"), Qt::LeftButton);
        EXPECT_EQ(stretch->isChecked(), expected) << "the item's tick follows";
        EXPECT_EQ(image()->Stretch(), expected);
    }
}

// --- window keys ----------------------------------------------------------------------------

class WindowKeys : public ViewFixture {
protected:
    // Tool bar, status bar and browser, with their items and button.
    void expectWindowParts(bool visible) const
    {
        QApplication::processEvents();
        EXPECT_EQ(part<TnfPanel>("ToolPanel")->isHidden(), !visible);
        EXPECT_EQ(part<QStatusBar>("StatusBar")->isHidden(), !visible);
        EXPECT_EQ(part<TnfPanel>("BrowsePanel")->isHidden(), !visible);
        EXPECT_EQ(command("ToolbarItem")->isChecked(), visible);
        EXPECT_EQ(command("StatusbarItem")->isChecked(), visible);
        EXPECT_EQ(command("BrowserItem")->isChecked(), visible);
        EXPECT_EQ(part<TToolbarButton97>("BrowseBtn")->Down(), visible);
    }
};

TEST_F(WindowKeys, F4HidesTheWindowPartsAndF3BringsThemBackWithTheFocusInTheList)
{
    openWindowOn({"a.png"});
    // The focus starts in the image, so that finding it in the list after F3 means the key moved
    // it there.
    image()->setFocus();
    ASSERT_TRUE(image()->hasFocus());
    type(Qt::Key_F4);
    expectWindowParts(false);

    // Hiding the browser may have moved the focus, so it is set again. Ctrl+Q normally goes to the
    // list, and with the list hidden it has to leave the focus where it is.
    image()->setFocus();
    type(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(image()->hasFocus()) << "Ctrl+Q while the browser is hidden";

    type(Qt::Key_F3);
    expectWindowParts(true);
    EXPECT_TRUE(list()->hasFocus());
    image()->setFocus();
    type(Qt::Key_F3);
    expectWindowParts(true);
    EXPECT_TRUE(list()->hasFocus()) << "F3 with everything shown only moves the focus";
}

TEST_F(WindowKeys, CtrlAAndCtrlQMoveTheFocusBetweenImageAndList)
{
    openWindowOn({"a.png"});
    list()->setFocus();
    type(Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(image()->hasFocus());
    type(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(list()->hasFocus());
}

// A press handled twice, once by the focused control and once by the window, would maximize and
// restore at once and look as if nothing had happened. Hence the state is checked after each press
// and with the focus in both places.
TEST_F(WindowKeys, AltF5TogglesMaximizedOncePerPressWhereverTheFocusIs)
{
    openWindowOn({"a.png"});
    ASSERT_FALSE(form->windowState().testFlag(Qt::WindowMaximized));
    for (QWidget* focus : {static_cast<QWidget*>(image()), static_cast<QWidget*>(list())}) {
        SCOPED_TRACE(focus->objectName().toStdString());
        focus->setFocus();
        type(Qt::Key_F5, Qt::AltModifier);
        EXPECT_TRUE(form->windowState().testFlag(Qt::WindowMaximized));
        type(Qt::Key_F5, Qt::AltModifier);
        EXPECT_FALSE(form->windowState().testFlag(Qt::WindowMaximized));
    }
}

// Alt+Down means "next file" to the window but also moves in an open menu, and Escape closes
// either one. Both keys go to the menu first and must leave list and window alone.
TEST_F(WindowKeys, AKeyAnOpenMenuTakesNeverReachesTheWindow)
{
    openWindowOn({"a.png", "b.png"});
    clickRow(0);
    clickRow(0, Qt::NoModifier, Qt::RightButton);
    auto* menu = part<QMenu>("FileListMenu");
    ASSERT_TRUE(menu->isVisible());
    type(Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(list()->ItemIndex(), 0) << "Alt+Down moved in the menu, not in the list";
    type(Qt::Key_Escape);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_TRUE(form->isVisible()) << "the menu's Escape does not close the window";
    // The offscreen platform hands activation to a pop-up and does not give it back.
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));

    // The same key again as a counter check: it does move the selection once the menu is gone, so
    // the unchanged row above was the menu's doing.
    type(Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(list()->ItemIndex(), 1) << "with the menu closed the window sees the key";

    // Alt alone puts the menu bar under the keyboard; its Escape leaves the bar, not the window.
    QTest::keyClick(form->windowHandle(), Qt::Key_Alt);
    ASSERT_TRUE(part<QMenuBar>("MainMenu")->hasFocus());
    type(Qt::Key_Escape);
    EXPECT_TRUE(form->isVisible());
}

TEST_F(WindowKeys, AKeyAnOpenDialogTakesNeverReachesTheWindow)
{
    openWindowOn({"a.png", "b.png"});
    clickRow(0);
    // Without this flag the test would pass even if no dialog opened, because the checks inside
    // the handler would just not run.
    bool ran = false;
    // The handler has to be set before the command is triggered. It makes the dialog visible and
    // active itself, types the keys into it and hands back its result, so the command finishes
    // before trigger() returns.
    responder.onDialog = [&](QDialog& dialog) {
        ran = true;
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        type(Qt::Key_Down, Qt::AltModifier);
        EXPECT_EQ(list()->ItemIndex(), 0);
        type(Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible()) << "Escape closed the dialog";
        EXPECT_TRUE(form->isVisible()) << "and only the dialog";
        return dialog.result();
    };
    command("AboutItem")->trigger();
    EXPECT_TRUE(ran);
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    type(Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(list()->ItemIndex(), 1);
}

// --- image keys and the hand drag ----------------------------------------------------------

class ImageScrolling : public ViewFixture {
protected:
    // Opens a picture larger than the view with auto size switched off, since a fitted picture
    // would leave nothing to scroll. The scroll bars are read after the file is shown and pending
    // events have run, when page size and range belong to this picture. A failed ASSERT here keeps
    // the test body from running.
    void SetUp() override
    {
        ViewFixture::SetUp();
        writePicture(picture("large.png"), 1800, 1400, ifPNG);
        openWindow();
        command("AutoSizeItem")->trigger();
        selectName("large.png");
        QApplication::processEvents();
        horz = image()->HorzScrollBar();
        vert = image()->VertScrollBar();
        ASSERT_GT(horz->PageSize(), 20);
        ASSERT_GT(vert->PageSize(), 20);
        // Room for a whole page beyond the positions the cases start from.
        ASSERT_GT(horz->MaxPosition(), horz->PageSize() + 40);
        ASSERT_GT(vert->MaxPosition(), vert->PageSize() + 40);
        image()->setFocus();
        ASSERT_TRUE(image()->hasFocus());
    }

    void scrollTo(int x, int y)
    {
        horz->SetPosition(x);
        vert->SetPosition(y);
    }

    TSpecScrollBar* horz = nullptr;
    TSpecScrollBar* vert = nullptr;
};

// Arrows move by 8 and Ctrl with an arrow by a page; PageUp and PageDown act vertically, Home and
// End horizontally. Positions stop at the ends: Left from 3 would give -5 and ends at 0, Down from
// vmax - 2 would give vmax + 6 and ends at vmax. Both axes are compared each time, so a key that
// also moves the other one fails.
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
        // Each case sets its own start, so none depends on where the one before it ended.
        scrollTo(c.from.x(), c.from.y());
        type(c.key, c.modifiers);
        EXPECT_EQ(horz->Position(), c.to.x());
        EXPECT_EQ(vert->Position(), c.to.y());
    }
}

TEST_F(ImageScrolling, AltDownShowsTheNextFileAndScrollsItsPictureToo)
{
    writePicture(picture("next.png"), 900, 700, ifPNG);
    // The file is new to the list, so the folder is read again. A refresh leaves no row selected,
    // hence the select(0) that follows; by name large.png comes before next.png.
    command("RefreshDirItem")->trigger();
    select(0);
    ASSERT_EQ(shown(), picture("large.png"));
    image()->setFocus();
    scrollTo(0, 0);
    type(Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(shown(), picture("next.png"));
    // One press does two things: it goes to the next file and then scrolls as a plain Down does,
    // by 8 from the top. The picture is big enough to have that much room.
    EXPECT_EQ(vert->Position(), 8);
}

// From position 50, 50 the mouse goes from 100, 100 to 130, 110, and the position grows by the
// same 30 and 10 to 80, 60. The next move is 10 left and 20 up, giving 70, 40. After the release a
// far larger move changes nothing.
TEST_F(ImageScrolling, DraggingMovesTheViewByTheMouseDelta)
{
    scrollTo(50, 50);
    QTest::mousePress(image(), Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(image(), QPoint(130, 110));
    EXPECT_EQ(horz->Position(), 80);
    EXPECT_EQ(vert->Position(), 60);
    QTest::mouseMove(image(), QPoint(120, 90));
    EXPECT_EQ(horz->Position(), 70);
    EXPECT_EQ(vert->Position(), 40);
    QTest::mouseRelease(image(), Qt::LeftButton, {}, QPoint(120, 90));
    QTest::mouseMove(image(), QPoint(10, 10));
    EXPECT_EQ(horz->Position(), 70);
    EXPECT_EQ(vert->Position(), 40);
}

TEST_F(ImageScrolling, NoDragWithoutAutoScrollAndTheGripStaysWhereItWas)
{
    image()->SetAutoScroll(false);
    // Read after auto scroll is switched off, so that a change made by the switch itself wouldn't
    // be taken for a drag.
    const QPoint before(horz->Position(), vert->Position());
    QTest::mousePress(image(), Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(image(), QPoint(130, 110));
    EXPECT_EQ(QPoint(horz->Position(), vert->Position()), before);
    // Scrolling back on, the next move counts from the press, not from the unscrolled move.
    image()->SetAutoScroll(true);
    scrollTo(50, 50);
    // From the press at 100, 100 this is 40 and 20, so 50, 50 becomes 90, 70. Counted from the
    // earlier move to 130, 110 it would be 10 and 10 and end at 60, 60.
    QTest::mouseMove(image(), QPoint(140, 120));
    EXPECT_EQ(horz->Position(), 90);
    EXPECT_EQ(vert->Position(), 70);
    QTest::mouseRelease(image(), Qt::LeftButton, {}, QPoint(140, 120));
}

// --- the folder refresh ---------------------------------------------------------------------

using Refresh = ViewFixture;

TEST_F(Refresh, F5ListsAFileAddedSinceAndLeavesNoRowSelected)
{
    openWindowOn({"a.png", "b.png"});
    // With the watch off the new file can't enter the list by itself. The count of 2 asserted
    // before F5 confirms that the refresh is what adds the third row.
    list()->SetDirWatchEnable(false);
    clickRow(1);
    writePicture(picture("c.png"), 4, 4, ifPNG);
    ASSERT_EQ(list()->ItemCount(), 2);
    type(Qt::Key_F5);
    EXPECT_EQ(list()->ItemCount(), 3);
    EXPECT_EQ(list()->IndexOfName("c.png"), 2);
    EXPECT_EQ(list()->ItemIndex(), -1);
    // A refresh has to leave the watch as it found it: off stays off here, and the second half
    // checks that on stays on, using the other refresh command.
    EXPECT_FALSE(list()->DirWatchEnable());
    EXPECT_EQ(shown(), picture("b.png")) << "the picture stays";

    list()->SetDirWatchEnable(true);
    command("mRefreshDirItem")->trigger();
    EXPECT_TRUE(list()->DirWatchEnable());
}
