// The main window as it starts: its commands with their captions, shortcuts and buttons, the
// command line's switches, Escape, and the long form of a file argument.

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTest>

#include "app/FullScreenForm.h"
#include "app/LongFileName.h"
#include "tests/app/AppFixture.h"
#include "widgets/ToolbarButton97.h"

using namespace apptest;
using MainForm = AppFixture;

// Started with neither a settings file nor parameters, so nothing is loaded and the three status
// panels have no text to show.
TEST_F(MainForm, StartsEmptyWithTheProgramCaptionAndABoldEmptyStatus)
{
    auto form = create();
    EXPECT_EQ(form->windowTitle(), "Tessella");
    for (int i = 0; i < 3; ++i) {
        // The panels are found by object name, StatusPanel0 to StatusPanel2, so renaming one in
        // the window breaks this lookup.
        const auto* panel =
            partOf<QLabel>(*form, QStringLiteral("StatusPanel%1").arg(i).toLatin1());
        EXPECT_TRUE(panel->text().isEmpty());
        EXPECT_TRUE(panel->font().bold());
    }
    EXPECT_FALSE(commandOf(*form, "CloseOpenFileItem")->isEnabled()) << "no image to close";
}

// Each command as the window starts with no settings file: its caption, its shortcut, whether
// it is a toggle (and ticked), whether it is offered yet, and the tool button that shows it.
TEST_F(MainForm, EveryCommandIsOneActionSharedByItsMenuItemButtonAndShortcut)
{
    // The rows below fill these members by position, so a new member has to be added in the same
    // place in every row. A null button means that no tool button is checked for the command, and
    // its hint is then not looked at.
    struct Command {
        const char* name;
        const char* caption;
        QKeySequence shortcut;
        bool checkable, checked, enabled;
        const char* button;
        const char* hint;
    };
    const QKeySequence none;
    // Commands that appear in two menus are separate actions with names of their own, and just one
    // of the pair has the shortcut: RefreshDirItem has F5, mRefreshDirItem none. In Qt a shortcut
    // shared by two enabled actions is ambiguous and triggers neither. Such a pair may also differ
    // in state, as CopyItem starts enabled and pCopyItem disabled.
    const Command commands[] = {
        {"FileCopyToItem", "&Copy to...", none, false, false, false, nullptr, nullptr},
        {"FileMoveToItem", "Mo&ve to...", none, false, false, false, nullptr, nullptr},
        {"FileRenameItem", "Re&name...", none, false, false, false, nullptr, nullptr},
        {"FileDeleteItem", "&Delete...", none, false, false, false, nullptr, nullptr},
        {"ConvertItem", "C&onvert to...", none, false, false, false, nullptr, nullptr},
        {"FilePropItem", "Pr&operties", none, false, false, false, nullptr, nullptr},
        {"CloseOpenFileItem", "C&lose open file", Qt::CTRL | Qt::Key_X, false, false, false,
         nullptr, nullptr},
        {"ExitItem", "E&xit", none, false, false, true, nullptr, nullptr},
        {"BrowserItem", "&Browser", Qt::CTRL | Qt::Key_W, true, true, true, "BrowseBtn",
         "File browser on/off"},
        {"ToolbarItem", "&Toolbar", none, true, true, true, nullptr, nullptr},
        {"StatusbarItem", "&Status Bar", none, true, true, true, nullptr, nullptr},
        {"FullScreenItem", "F&ull screen", Qt::CTRL | Qt::Key_U, false, false, true,
         "FullScreenBtn", "Full Screen"},
        {"RefreshDirItem", "&Refresh Directory", Qt::Key_F5, false, false, true, nullptr, nullptr},
        {"OptionsItem", "&Options...", Qt::CTRL | Qt::Key_O, false, false, true, "OptionsBtn",
         "Options"},
        {"CopyItem", "&Copy", Qt::CTRL | Qt::Key_C, false, false, true, "CopyBtn", "Copy"},
        {"StretchItem", "&Stretch", none, true, false, true, "StretchBtn", "Stretch"},
        {"AutoSizeItem", "&Auto Size", Qt::CTRL | Qt::Key_Z, true, true, true, "AutoSizeBtn",
         "Auto Size"},
        {"TileItem", "&Tile", Qt::CTRL | Qt::Key_T, true, false, true, "TileBtn", "Tile"},
        {"AnimateItem", "Animate &GIFs", none, true, true, true, "AnimateBtn", "Animate GIFs"},
        {"SlideShowItem", "&Run slide show", none, true, false, true, "SlideShowBtn",
         "Run slide show"},
        {"PrevItem", "Previous", none, false, false, true, "PrevBtn", "Previous"},
        {"NextItem", "Next", none, false, false, true, "NextBtn", "Next"},
        {"AddBMItem", "&Add bookmark", Qt::CTRL | Qt::Key_D, false, false, true, nullptr, nullptr},
        {"ConfigureBMItem", "&Configure...", Qt::CTRL | Qt::Key_B, false, false, true, nullptr,
         nullptr},
        {"LetterItem", "&Feedback", none, false, false, true, nullptr, nullptr},
        {"WWWItem", "WWW &Home page", none, false, false, true, nullptr, nullptr},
        {"AboutItem", "&About...", none, false, false, true, nullptr, nullptr},
        {"CopyToItem", "&Copy to", none, false, false, false, nullptr, nullptr},
        {"CopyBrowseItem", "&Browse...", none, false, false, true, nullptr, nullptr},
        {"CopyConfigureBmItem", "&Configure Bookmarks...", none, false, false, true, nullptr,
         nullptr},
        {"MoveToItem", "Mo&ve to", none, false, false, false, nullptr, nullptr},
        {"MoveBrowseItem", "&Browse...", none, false, false, true, nullptr, nullptr},
        {"MoveConfigureBmItem", "&Configure Bookmarks...", none, false, false, true, nullptr,
         nullptr},
        {"RenameItem", "Re&name...", none, false, false, false, nullptr, nullptr},
        {"DeleteItem", "&Delete...", none, false, false, false, nullptr, nullptr},
        {"RunWithItem", "&Run With", none, false, false, false, nullptr, nullptr},
        {"AssoProgramItem", "&Associated program", none, false, false, true, nullptr, nullptr},
        {"ConfigureProgramsItem", "&Configure Programs...", none, false, false, true, nullptr,
         nullptr},
        {"mRefreshDirItem", "R&efresh directory", none, false, false, true, nullptr, nullptr},
        {"DetailsItem", "De&tails", none, true, true, true, nullptr, nullptr},
        {"byNameItem", "by &Name", none, true, true, true, nullptr, nullptr},
        {"bySizeItem", "by &Size", none, true, false, true, nullptr, nullptr},
        {"byTypeItem", "by &Type", none, true, false, true, nullptr, nullptr},
        {"byDateItem", "by &Date", none, true, false, true, nullptr, nullptr},
        {"PropItem", "Pr&operties", none, false, false, false, nullptr, nullptr},
        {"pCopyItem", "&Copy", none, false, false, false, nullptr, nullptr},
        {"pConvertItem", "Co&nvert to...", none, false, false, false, nullptr, nullptr},
        {"Rotate90Item", "Rotate &90\u00b0 Clockwise", none, false, false, false, nullptr, nullptr},
        {"Rotate180Item", "Rotate 18&0\u00b0", none, false, false, false, nullptr, nullptr},
        {"FlipItem", "&Flip", none, false, false, false, nullptr, nullptr},
    };
    // With /ds the exit saves nothing, so the run leaves no settings file.
    auto form = create({"/ds"});
    for (const Command& c : commands) {
        SCOPED_TRACE(c.name);
        // The search is limited to QAction because a submenu such as CopyToItem has a QMenu of the
        // same name, which would make the count two.
        const QList<QAction*> named = form->findChildren<QAction*>(QString::fromLatin1(c.name));
        // Stops the test when no action is found, before front() is called on an empty list.
        ASSERT_EQ(named.size(), 1) << "one action per command";
        const QAction* action = named.front();
        // Captions are decoded as UTF-8 because the two Rotate captions hold a degree sign.
        EXPECT_EQ(action->text(), QString::fromUtf8(c.caption));
        EXPECT_EQ(action->shortcut(), c.shortcut);
        EXPECT_EQ(action->isCheckable(), c.checkable);
        EXPECT_EQ(action->isChecked(), c.checked);
        EXPECT_EQ(action->isEnabled(), c.enabled);
        if (c.button) {
            const auto* button = partOf<TToolbarButton97>(*form, c.button);
            // The same object, not just an equal one: this is what makes a change of the action
            // reach the menu item and the button together.
            EXPECT_EQ(button->defaultAction(), action);
            EXPECT_EQ(button->Hint(), c.hint);
            EXPECT_EQ(button->isEnabled(), c.enabled);
            // The button's pressed look must follow the action's tick: BrowseBtn starts down
            // because BrowserItem starts checked, StretchBtn starts up.
            EXPECT_EQ(button->Down(), c.checked);
            EXPECT_FALSE(button->Glyph().isNull());
        }
    }
}

TEST_F(MainForm, MenusAndPopupsHoldTheirCommandsInTheDesignsOrder)
{
    auto form = create({"/ds"});
    // Lists a menu from top to bottom by object name. A plain separator becomes "-", while one
    // with a name, such as CopyBmSeparatorItem, keeps it, so its exact place in the menu is
    // checked too.
    const auto itemsOf = [&](const char* menu) {
        QStringList names;
        for (const QAction* item : partOf<QMenu>(*form, menu)->actions())
            names << (item->isSeparator() && item->objectName().isEmpty() ? QStringLiteral("-")
                                                                          : item->objectName());
        return names;
    };
    EXPECT_EQ(
        itemsOf("FileMenu"),
        QStringList({"FileCopyToItem", "FileMoveToItem", "FileRenameItem", "FileDeleteItem", "-",
                     "ConvertItem", "-", "FilePropItem", "CloseOpenFileItem", "-", "ExitItem"}));
    EXPECT_EQ(itemsOf("ViewMenu"),
              QStringList({"BrowserItem", "ToolbarItem", "StatusbarItem", "-", "FullScreenItem",
                           "-", "RefreshDirItem", "OptionsItem"}));
    EXPECT_EQ(itemsOf("ImageMenu"), QStringList({"CopyItem", "StretchItem", "AutoSizeItem",
                                                 "TileItem", "AnimateItem", "-", "SlideShowItem"}));
    EXPECT_EQ(itemsOf("BookmarksMenu"), QStringList({"AddBMItem", "ConfigureBMItem"}));
    EXPECT_EQ(itemsOf("HelpMenu"), QStringList({"LetterItem", "WWWItem", "-", "AboutItem"}));
    // A submenu shows up here as one entry under its action's name; its own contents are checked
    // separately below.
    EXPECT_EQ(itemsOf("FileListMenu"),
              QStringList({"CopyToItem", "MoveToItem", "RenameItem", "DeleteItem", "-",
                           "RunWithItem", "-", "mRefreshDirItem", "-", "DetailsItem",
                           "ArrangeIconsItem", "-", "PropItem"}));
    // Here the name finds the submenu itself, not the action of the same name that stands for it
    // in the file list's menu.
    EXPECT_EQ(itemsOf("CopyToItem"),
              QStringList({"CopyBrowseItem", "CopyBmSeparatorItem", "CopyConfigureBmItem"}));
    EXPECT_EQ(itemsOf("MoveToItem"),
              QStringList({"MoveBrowseItem", "MoveBmSeparatorItem", "MoveConfigureBmItem"}));
    EXPECT_EQ(itemsOf("RunWithItem"),
              QStringList({"AssoProgramItem", "RunWithSeparatorItem", "ConfigureProgramsItem"}));
    // The four sort commands sit in a submenu of the file list's menu, and their order here is
    // independent of which one is ticked.
    EXPECT_EQ(itemsOf("ArrangeIconsItem"),
              QStringList({"byNameItem", "bySizeItem", "byTypeItem", "byDateItem"}));
    EXPECT_EQ(itemsOf("ImagePopupMenu"),
              QStringList(
                  {"pCopyItem", "pConvertItem", "-", "Rotate90Item", "Rotate180Item", "FlipItem"}));
}

// Switches are case-sensitive, so /FS, /DS and /M together act like no switch at all. They also
// work after a file argument, as the last case shows, and can be combined.
TEST_F(MainForm, CommandLineSwitchesCompareExactly)
{
    struct Case {
        QStringList parameters;
        bool savesNothing, fullScreen, maximized;
    } cases[] = {
        {{"/ds"}, true, false, false},
        {{"/fs"}, true, true, false},
        {{"/m"}, false, false, true},
        {{"/FS", "/DS", "/M"}, false, false, false},
        {{"picture.png", "/m", "/ds"}, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameters.join(' ').toStdString());
        // A case that saves leaves a file behind, which would make the next one look as if it had
        // saved too.
        QFile::remove(iniPath());
        int views = 0;
        // Answers each dialog in place of a user, so a modal one does not hold up the test. The
        // cast gives null for any dialog other than the full screen view, which then adds nothing
        // to the count.
        responder.onDialog = [&](QDialog& dialog) {
            views += dynamic_cast<TFullScreenForm*>(&dialog) != nullptr;
            return int(QDialog::Rejected);
        };
        {
            auto form = create(c.parameters);
            // Checked straight after create, so the full screen view has to be opened as part of
            // the start, not by a later event.
            EXPECT_EQ(views, c.fullScreen ? 1 : 0);
            EXPECT_EQ(form->windowState().testFlag(Qt::WindowMaximized), c.maximized);
        }
        // Looked at after the block has destroyed the window, since the exit is what writes the
        // file. Full screen mode belongs to the cases that save nothing, with or without /ds.
        EXPECT_EQ(QFile::exists(iniPath()), !c.savesNothing);
    }
}

// Both values are tried through the settings file, so the test covers reading the key as well as
// acting on it.
TEST_F(MainForm, EscapeClosesTheWindowOnlyWhileCloseOnEscapeIsOn)
{
    for (bool closeOnEscape : {true, false}) {
        SCOPED_TRACE(closeOnEscape);
        writeIni(closeOnEscape ? "[Common]\nCloseOnEscape=1\n" : "[Common]\nCloseOnEscape=0\n");
        // With /ds the exit does not write, so the hand-written file is not replaced between the
        // two rounds.
        auto form = create({"/ds"});
        form->show();
        QApplication::setActiveWindow(form.get());
        // Activation may arrive later through the event loop, and the key press depends on it, so
        // the test stops here if the window does not become active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        // Sent to the native window rather than to a widget, so the key takes Qt's usual path
        // through shortcuts and focus.
        QTest::keyClick(form->windowHandle(), Qt::Key_Escape);
        // Closing hides the window without destroying it, as the test still owns it and can ask
        // whether it is visible.
        EXPECT_EQ(form->isVisible(), !closeOnEscape);
    }
}

// The lookup goes by what the folders really contain, ignoring case, and hands the path back as
// given when it cannot be followed.
TEST_F(MainForm, LongNameTakesTheSpellingStoredOnDisk)
{
    QDir(dir.path()).mkpath("Holiday/Pictures");
    // Opening for writing creates the file empty, and the temporary QFile closes it at the end of
    // the statement.
    QFile(dir.path() + "/Holiday/Pictures/Beach.JPG").open(QIODevice::WriteOnly);
    const QString base = dir.path();
    // Each part below the base is corrected, folders as well as the file: holiday becomes Holiday,
    // PICTURES becomes Pictures and beach.jpg becomes Beach.JPG.
    EXPECT_EQ(app::longName(base + "/holiday/PICTURES/beach.jpg"),
              base + "/Holiday/Pictures/Beach.JPG");
    // One missing folder leaves the rest as typed: beach.jpg keeps its lower case, since there is
    // no folder in which to look it up.
    EXPECT_EQ(app::longName(base + "/Holiday/missing/beach.jpg"),
              base + "/Holiday/missing/beach.jpg");
    // A closing slash must survive, so a path that names a folder still ends like one.
    EXPECT_EQ(app::longName(base + "/Holiday/"), base + "/Holiday/");
}
