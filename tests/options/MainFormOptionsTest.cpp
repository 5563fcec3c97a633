// The main window with the options dialog and the run-with programs: the pages the menu, the
// tool button and "&Configure Programs..." open at, what a confirmed dialog applies (seen in the
// window and in the settings it saves), the slide timer left running when its interval stays,
// and the "&Run With" submenu rebuilt from the program list, starting a program on the file.

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include "browser/QuickFileList.h"
#include "display/CodecImagePanel.h"
#include "options/ColorButton.h"
#include "options/GeneralPage.h"
#include "options/OptionsForm.h"
#include "options/ProgramList.h"
#include "options/ProgramsPage.h"
#include "platform/IniFile.h"
#include "tests/app/ViewFixture.h"
#include "tests/options/DialogPlay.h"
#include "tests/options/RecordedArguments.h"
#include "tests/support/PrivateUserFolders.h"
#include "widgets/ToolbarButton97.h"

using namespace optionstest;
using options::TOptionsForm;

namespace {

// Works the real main window of ViewFixture and the dialogs it opens. The dialogs are modal, so a
// handler for each is registered with script before the action that opens it; the handler does its
// checks and has to close the dialog, or the action does not return.
class MainFormOptions : public ViewFixture {
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        // The remembered page is a global that outlives a test, so a page confirmed in one test
        // would decide where the next one's dialog opens.
        options::LastOptionsPage = options::OptionsPage::General;
    }

    // The captions of the "&Run With" submenu after the list's pop-up opened on row.
    QStringList runWithCaptions(int row = 0)
    {
        // The submenu is filled when the list's pop-up opens, so the pop-up has to be shown before
        // the entries are read. It is hidden again to keep it from catching the keys and clicks
        // that follow.
        clickRow(row, Qt::NoModifier, Qt::RightButton);
        auto* menu = part<QMenu>("FileListMenu");
        EXPECT_TRUE(menu->isVisible());
        menu->hide();
        QStringList captions;
        for (const QAction* item : command("RunWithItem")->menu()->actions())
            captions.append(item->isSeparator() ? QStringLiteral("-") : item->text());
        return captions;
    }

    // Finds an entry by its exact caption in the submenu as last rebuilt, so runWithCaptions()
    // comes first; the result is null when there is none.
    QAction* runWithEntry(const QString& caption) const
    {
        for (QAction* item : command("RunWithItem")->menu()->actions()) {
            if (item->text() == caption)
                return item;
        }
        return nullptr;
    }

    // Opens the dialog through command and reports the page it shows; play works it.
    QString openedPage(QAction* trigger, std::function<void(TOptionsForm&)> play = {})
    {
        QString page;
        // The call to trigger() returns once the dialog is closed, so the handler may write to the
        // local page by reference. An empty result means that the dialog did not open. A play
        // given by the caller must close the dialog itself; without one Escape does.
        script.on("OptionsForm", [&](QDialog& dialog) {
            auto& form = static_cast<TOptionsForm&>(dialog);
            page = form.PageControl->tabText(form.PageControl->currentIndex());
            if (play)
                play(form);
            else
                typeKey(Qt::Key_Escape);
        });
        trigger->trigger();
        return page;
    }

    QString pictureWithName(const QString& name)
    {
        const QString path = picture(name);
        apptest::writePicture(path, 8, 8, ifPNG);
        return path;
    }

    // The associations the dialog reads are the test's own.
    PrivateUserFolders folders;
    DialogScript script{responder};
};

}  // namespace

TEST_F(MainFormOptions, TheMenuAndButtonOpenAtTheLastConfirmedPageConfigureProgramsAtPrograms)
{
    openWindowOn({"a.png"});
    QAction* options = command("OptionsItem");
    EXPECT_TRUE(options->isEnabled());
    EXPECT_EQ(options->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    EXPECT_EQ(part<TToolbarButton97>("OptionsBtn")->defaultAction(), options);

    EXPECT_EQ(openedPage(options), "General") << "the first time";
    // Ctrl+Shift+Tab on the first page goes round to the last one, which is Programs.
    const auto okOnPrograms = [](TOptionsForm& form) {
        typeKey(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(form.PageControl->currentWidget(), form.ProgramsSheet);
        typeKey(Qt::Key_Return);
    };
    EXPECT_EQ(openedPage(options, okOnPrograms), "General");
    EXPECT_EQ(openedPage(options), "Programs") << "the page confirmed last";
    const auto cancelOnGeneral = [](TOptionsForm&) {
        typeKey(Qt::Key_Tab, Qt::ControlModifier);
        typeKey(Qt::Key_Escape);
    };
    EXPECT_EQ(openedPage(options, cancelOnGeneral), "Programs");
    EXPECT_EQ(openedPage(options), "Programs") << "Cancel does not change the remembered page";

    // Confirming on General replaces the remembered page once more. It then differs from Programs,
    // without which the check of Configure Programs below would prove nothing.
    EXPECT_EQ(openedPage(options,
                         [](TOptionsForm&) {
                             typeKey(Qt::Key_Tab, Qt::ControlModifier);
                             typeKey(Qt::Key_Return);
                         }),
              "Programs");
    EXPECT_EQ(openedPage(options), "General");
    clickRow(0);
    EXPECT_EQ(openedPage(command("ConfigureProgramsItem")), "Programs") << "always";

    // "Options..." of the conversion dialog, whatever page was confirmed last.
    openedPage(options, [](TOptionsForm&) {
        // Programs is made the remembered page so that the Conversion page seen below can come
        // from the conversion dialog's own request alone.
        typeKey(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        typeKey(Qt::Key_Return);
    });
    ASSERT_EQ(options::LastOptionsPage, options::OptionsPage::Programs);
    QString fromConversion;
    // Both handlers are registered first because the dialogs nest: the click on OptionsBtn returns
    // after the options dialog has been closed, and the Escape after it then closes the conversion
    // dialog.
    script.on("OptionsForm", [&](QDialog& dialog) {
        auto& form = static_cast<TOptionsForm&>(dialog);
        fromConversion = form.PageControl->tabText(form.PageControl->currentIndex());
        typeKey(Qt::Key_Escape);
    });
    script.on("ConvertForm", [](QDialog& dialog) {
        QTest::mouseClick(dialog.findChild<QPushButton*>("OptionsBtn"), Qt::LeftButton);
        typeKey(Qt::Key_Escape);
    });
    ASSERT_TRUE(command("ConvertItem")->isEnabled());
    command("ConvertItem")->trigger();
    EXPECT_EQ(fromConversion, "Conversion");

    // Ctrl+O from the window, as the user presses it.
    QString page;
    script.on("OptionsForm", [&](QDialog& dialog) {
        auto& form = static_cast<TOptionsForm&>(dialog);
        page = form.PageControl->tabText(form.PageControl->currentIndex());
        typeKey(Qt::Key_Escape);
    });
    type(Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(page, "Programs");
}

TEST_F(MainFormOptions, AConfirmedDialogIsAppliedToTheWindowAndSavedAtExit)
{
    apptest::writePicture(picture("a.png"), 8, 8, ifPNG);
    apptest::writeGif(picture("b.gif"), {});
    openWindow({});
    ASSERT_EQ(list()->ItemCount(), 2);
    ASSERT_TRUE(part<TToolbarButton97>("OptionsBtn")->Flat());

    openedPage(command("OptionsItem"), [](TOptionsForm& form) {
        typeKey(Qt::Key_S, Qt::AltModifier);
        retype("50");
        for (const Qt::Key key : {Qt::Key_R, Qt::Key_C, Qt::Key_E, Qt::Key_H})
            typeKey(key, Qt::AltModifier);
        // Two captions use Alt+F, so the key just moves the focus to the check box and Space
        // changes it.
        typeKey(Qt::Key_F, Qt::AltModifier);
        typeKey(Qt::Key_Space);
        typeKey(Qt::Key_T, Qt::AltModifier);
        retype("*.png;");
        // The numbers are palette cells. Colours are stored as blue-green-red, so cell 1 is red,
        // 0x0000FF, and cell 3 is blue, 0xFF0000, which is what the window and the saved settings
        // must show below.
        const std::pair<QWidget*, int> colours[] = {{form.GeneralSheet->BkColorBtn, 1},
                                                    {form.GeneralSheet->FullScreenBtn, 3}};
        for (const auto& [button, cell] : colours) {
            QTest::mouseClick(button, Qt::LeftButton);
            auto* chosen = button->findChild<QWidget*>(QStringLiteral("PaletteColor%1").arg(cell));
            ASSERT_NE(chosen, nullptr);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(chosen->window()));
            QTest::mouseClick(chosen, Qt::LeftButton);
            // The palette was a window of its own; the keys that follow reach the form once it is
            // active again.
            QApplication::setActiveWindow(&form);
            ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        }
        typeKey(Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(form.PageControl->tabText(form.PageControl->currentIndex()), "Conversion");
        typeKey(Qt::Key_I, Qt::AltModifier);
        typeKey(Qt::Key_Return);
    });
    EXPECT_EQ(list()->ItemCount(), 1) << "the new mask lists the PNG only";
    EXPECT_FALSE(part<TToolbarButton97>("OptionsBtn")->Flat());
    EXPECT_EQ(image()->Color(), 0x0000FF);
    type(Qt::Key_Escape);
    EXPECT_TRUE(form->isVisible()) << "Escape no longer closes the window";

    // Destroying the window saves the settings, so the file is read after this line.
    form.reset();
    const TIniFile saved(iniPath());
    const std::pair<const char*, int> written[] = {
        {"Image/SlideShowInterval", 50}, {"Common/RepeatSlideShow", 0}, {"Image/CenterImage", 0},
        {"Common/CloseOnEscape", 0},     {"Common/FlatButtons", 0},     {"Common/ShowHS", 1},
        {"Common/BkColor", 0x0000FF},    {"Common/FsColor", 0xFF0000},  {"Image/PNGInterlaced", 1},
    };
    for (const auto& [key, value] : written) {
        const QStringList parts = QString::fromLatin1(key).split('/');
        // The fallback -12345 equals none of the expected values, so a key that was not written
        // fails here, even where 0 is expected.
        EXPECT_EQ(saved.ReadInteger(parts[0], parts[1], -12345), value) << key;
    }
    EXPECT_EQ(saved.ReadString("Common", "Exts", QString()), "*.png;");
}

TEST_F(MainFormOptions, TheSlideTimerRunsOnWhenTheDialogLeavesItsIntervalAndStartsAnewWhenNot)
{
    openWindowOn({"a.png", "b.png", "c.png"});
    clickRow(0);
    command("SlideShowItem")->trigger();
    auto* timer = form->findChild<QTimer*>("SlideTimer");
    ASSERT_NE(timer, nullptr);
    ASSERT_TRUE(timer->isActive());
    // Lets the timer run down far enough for the next checks to tell a running timer from one
    // started anew, which would have more time left than remaining.
    QTest::qWait(400);
    const int remaining = timer->remainingTime();
    ASSERT_LT(remaining, 2900);
    openedPage(command("OptionsItem"), [](TOptionsForm&) { typeKey(Qt::Key_Return); });
    EXPECT_TRUE(timer->isActive());
    EXPECT_LE(timer->remainingTime(), remaining) << "not started anew";

    openedPage(command("OptionsItem"), [](TOptionsForm&) {
        typeKey(Qt::Key_S, Qt::AltModifier);
        retype("5000");
        typeKey(Qt::Key_Return);
    });
    EXPECT_EQ(timer->interval(), 5000);
    // The margin of one second covers the time the test itself takes after the timer's start.
    EXPECT_GT(timer->remainingTime(), 4000);
}

TEST_F(MainFormOptions, TheRunWithSubmenuIsRebuiltFromTheProgramListAtEveryOpening)
{
    const QStringList none = {"&Associated program", "-", "&Configure Programs..."};
    // The bullet parts the name from the command line in an entry. It is accepted as UTF-8 in the
    // second case and as the single byte 0x95 of Windows-1252 in the third. A menu entry shows the
    // name up to the bar: "View|the viewer" becomes "View".
    const struct {
        QByteArray settings;
        QStringList captions;
    } cases[] = {
        {"", none},
        {"[Programs]\n0=Edit \xe2\x80\xa2 /usr/bin/edit\n1=View|the viewer \xe2\x80\xa2 "
         "/usr/bin/v\n",
         {"&Associated program", "-", "Edit", "View", "-", "&Configure Programs..."}},
        {"[Programs]\n0=Old \x95 C:\\Tools\\Edit.exe\n",
         {"&Associated program", "-", "Old", "-", "&Configure Programs..."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings.toStdString());
        // The old window goes first, since closing it saves its settings and would write over the
        // programs put into the file here.
        form.reset();
        writeIni(c.settings);
        openWindowOn({"a.png", "b.png"});
        EXPECT_EQ(runWithCaptions(0), c.captions);
        EXPECT_EQ(runWithCaptions(1), c.captions) << "no entry twice";
        const QList<QAction*> items = command("RunWithItem")->menu()->actions();
        EXPECT_EQ(items.first(), command("AssoProgramItem"));
        // Without programs this is the one separator in the submenu; with them it is the second,
        // below the program entries.
        EXPECT_EQ(items[items.size() - 2]->objectName(), "RunWithSeparatorItem");
        EXPECT_EQ(items.last(), command("ConfigureProgramsItem"));
    }
}

TEST_F(MainFormOptions, RunWithIsOfferedOnlyWhileAFileIsSelected)
{
    openWindow();
    auto* menu = part<QMenu>("FileListMenu");
    // There is no row to click, so the signal that prepares the pop-up is sent directly.
    emit menu->aboutToShow();
    EXPECT_FALSE(command("RunWithItem")->isEnabled()) << "an empty folder";
    form.reset();
    openWindowOn({"a.png"});
    EXPECT_EQ(runWithCaptions(0).size(), 3);
    EXPECT_TRUE(command("RunWithItem")->isEnabled());
}

TEST_F(MainFormOptions, AProgramAddedInTheDialogIsOfferedAndGetsTheSelectedFilesFullPath)
{
    // The name carries what a shell or a split at blanks would spoil: a leading dash, both kinds
    // of quotes and two blanks in a row.
    const QString name = "-my \"quoted\" 'file' with  blanks.png";
    openWindowOn({"a.png", name});
    ASSERT_EQ(runWithCaptions(0),
              QStringList({"&Associated program", "-", "&Configure Programs..."}));
    script.on("ProgDataForm", [](QDialog&) {
        typeText("Record|the arguments");
        typeKey(Qt::Key_Tab);
        typeText(RecordedArguments::program());
        typeKey(Qt::Key_Return);
    });
    EXPECT_EQ(openedPage(command("ConfigureProgramsItem"),
                         [](TOptionsForm& form) {
                             QTest::mouseClick(form.ProgramsSheet->ProgAddBtn, Qt::LeftButton);
                             typeKey(Qt::Key_Return);
                         }),
              "Programs");

    const int row = list()->IndexOfName(name);
    ASSERT_GE(row, 0);
    EXPECT_EQ(runWithCaptions(row),
              QStringList({"&Associated program", "-", "Record", "-", "&Configure Programs..."}));
    RecordedArguments recorded;
    QAction* entry = runWithEntry("Record");
    ASSERT_NE(entry, nullptr);
    entry->trigger();
    // One argument is expected, the full path byte for byte as the file system has it; a command
    // line split at blanks would have recorded several.
    EXPECT_EQ(recorded.wait(), QList<QByteArray>({QFile::encodeName(picture(name))}));
}
