// The options dialog on its own: the interval texts and the close check, the page it opens at
// and remembers, the General page worked with keys (check boxes, the up-down limits, the default
// types, the colour buttons with their palette and "&Other"), the Programs page, and Cancel,
// which changes nothing.

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "options/AssociationsPage.h"
#include "options/ColorButton.h"
#include "options/ConversionPage.h"
#include "options/GeneralPage.h"
#include "options/OptionsForm.h"
#include "options/ProgramList.h"
#include "options/ProgramsPage.h"
#include "tests/options/DialogPlay.h"
#include "tests/support/PrivateUserFolders.h"
#include "widgets/ToolbarButton97.h"
#include "widgets/TrackBar.h"
#include "widgets/UpDownEdit.h"

using namespace optionstest;
using options::OptionsPage;
using options::OptionValues;
using options::TOptionsForm;

namespace {

// The cast is right for dialogs found under the name "OptionsForm", the one run() registers.
TOptionsForm& optionsForm(QDialog& dialog) { return static_cast<TOptionsForm&>(dialog); }

// Runs the dialog without a main window. The fixture holds what the window would own: values and
// programs go into a run and, after OK, come back changed, so a second run in the same test starts
// from the result of the first. The members are in an order that matters, since programFile is
// made from folders and script from responder.
class OptionsDialog : public ::testing::Test {
protected:
    // The remembered page is a global, so it is set back before each test.
    void SetUp() override { options::LastOptionsPage = OptionsPage::General; }

    // Runs the dialog at page on values and programs with play as the user.
    bool run(OptionsPage page, std::function<void(TOptionsForm&)> play)
    {
        // The handler is registered before the dialog opens, as RunOptionsDialog() returns after
        // the dialog has closed. The play function therefore has to end with OK or Escape; the
        // result is true for OK.
        script.on("OptionsForm", [play](QDialog& dialog) { play(optionsForm(dialog)); });
        return options::RunOptionsDialog(page, values,
                                         {.ProgramList = programs,
                                          .ProgramFile = programFile,
                                          .AssociationsChanged = [this] { ++associationChanges; }});
    }

    // The caption of the page the dialog shows.
    static QString shownPage(const TOptionsForm& form)
    {
        return form.PageControl->tabText(form.PageControl->currentIndex());
    }

    static QStringList itemsOf(const QTreeWidget& list)
    {
        QStringList items;
        for (int row = 0; row < list.topLevelItemCount(); ++row)
            items.append(list.topLevelItem(row)->text(0) + " = " + list.topLevelItem(row)->text(1));
        return items;
    }

    // The file classes and the desktop's lists the associations are written to.
    PrivateUserFolders folders;
    const QString programFile = folders.root() + "/bin/Tessel";
    // Counts the calls back to the owner about changed associations; it must stay at 0 for an OK
    // without changes.
    int associationChanges = 0;
    widgets::DialogResponder responder;
    DialogScript script{responder};
    OptionValues values = [] {
        OptionValues start;
        start.Exts = options::DefaultExts;
        return start;
    }();
    QStringList programs;
};

}  // namespace

TEST(IntervalText, IsReadWithLeadingBlanksASignAndDecimalOrDollarHexadecimal)
{
    // The dollar sign starts hexadecimal digits, as in $64 = 6 * 16 + 4 = 100, and a minus may
    // stand before it. Eight digits fill 32 bits, so $FFFFFFFF comes out as -1, while the decimal
    // 2147483648 is one more than an int holds and gives no value. Blanks are accepted in front
    // only: "50 " and a leading tab are refused, and so is the 0x form. The range of the slide
    // show interval is not checked here, hence 20000 and -1 are read.
    const struct {
        const char* text;
        std::optional<int> value;
    } cases[] = {
        {"50", 50},    {"  50", 50},      {"+7", 7},        {"-1", -1},         {"$64", 100},
        {"-$10", -16}, {"$FFFFFFFF", -1}, {"20000", 20000}, {"0", 0},           {"50 ", {}},
        {"5 0", {}},   {"", {}},          {"   ", {}},      {"a", {}},          {"12a", {}},
        {"$", {}},     {"0x10", {}},      {"-0x10", {}},    {"2147483648", {}}, {"\t50", {}},
        {"1e3", {}},   {"3,000", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(options::ReadIntervalText(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST(StartPage, LastIsTheRememberedPageAndWhatIsStillLastShowsGeneral)
{
    using P = OptionsPage;
    // A definite request wins over the remembered page. Last is a request for the remembered page,
    // and since it is no page itself, a remembered Last has to end at General.
    const struct {
        P requested, last, shown;
    } cases[] = {
        {P::Last, P::General, P::General},
        {P::Last, P::Programs, P::Programs},
        {P::Last, P::Conversion, P::Conversion},
        {P::Last, P::Last, P::General},
        {P::General, P::Programs, P::General},
        {P::Conversion, P::Programs, P::Conversion},
        {P::Associations, P::General, P::Associations},
        {P::Programs, P::Last, P::Programs},
    };
    for (const auto& c : cases)
        EXPECT_EQ(options::StartPage(c.requested, c.last), c.shown)
            << int(c.requested) << " " << int(c.last);
}

TEST_F(OptionsDialog, HasItsPagesCaptionsAndControlsFilledFromTheValues)
{
    values.SlideShowInterval = 50;
    values.RepeatSlideShow = false;
    values.FsColor = 0x7F0000;
    values.CloseOnEscape = false;
    values.ShowHS = true;
    values.Exts = "*.png;";
    ASSERT_FALSE(run(OptionsPage::Last, [](TOptionsForm& form) {
        EXPECT_EQ(form.windowTitle(), "Options");
        QStringList tabs;
        for (int i = 0; i < form.PageControl->count(); ++i)
            tabs.append(form.PageControl->tabText(i));
        EXPECT_EQ(tabs, QStringList({"General", "Conversion", "Associations", "Programs"}));
        EXPECT_EQ(form.OKBtn->text(), "OK");
        EXPECT_TRUE(form.OKBtn->isDefault());
        EXPECT_EQ(form.CancelBtn->text(), "Cancel");

        const options::GeneralPage& general = *form.GeneralSheet;
        EXPECT_EQ(general.IntervalEdit->text(), "50") << "shown below the arrows' minimum";
        // The arrows' range is narrower than what may be typed: a number from 0 to 99 can be
        // stored, but the arrows do not step down to it.
        EXPECT_EQ(general.UpDown->minimum(), 100);
        EXPECT_EQ(general.UpDown->maximum(), 10000);
        EXPECT_EQ(general.UpDown->increment(), 100);
        // RepeatCB, CloseOnEscapeCB and ShowHiddensCB follow the values set above; the other two
        // show the starting values, which are true.
        const std::pair<const QCheckBox*, std::pair<const char*, bool>> boxes[] = {
            {general.RepeatCB, {"&Repeat slide show", false}},
            {general.CenterImageCB, {"&Center image", true}},
            {general.CloseOnEscapeCB, {"Close program when &Escape pressed", false}},
            {general.FlatButtonsCB, {"&Flat toolbar buttons", true}},
            {general.ShowHiddensCB, {"S&how hidden/system files/folders", true}},
        };
        for (const auto& [box, expected] : boxes) {
            EXPECT_EQ(box->text(), expected.first);
            EXPECT_EQ(box->isChecked(), expected.second) << expected.first;
        }
        EXPECT_EQ(general.IntervalLabel->text(), "&Slide show interval:");
        EXPECT_EQ(general.MillisecondsLabel->text(), "milliseconds");
        EXPECT_EQ(general.BkColorLabel->text(), "&Background color:");
        EXPECT_EQ(general.FullScreenLabel->text(), "&Fullscreen color:");
        EXPECT_EQ(general.ExtLabel->text(), "File &types:");
        EXPECT_EQ(general.DefBtn->Hint(), "Set default file types");
        EXPECT_EQ(general.BkColorBtn->Value(), clBtnFace) << "a system colour stays one";
        EXPECT_EQ(general.FullScreenBtn->Value(), 0x7F0000);
        EXPECT_EQ(general.ExtEdit->text(), "*.png;");

        const options::AssociationsPage& associations = *form.AssociationsSheet;
        // The order of the lines is the order of the type indices in the marks, from JPEG at 0 to
        // EMF at 7, so moving a line also changes what a mark means.
        QStringList lines;
        for (int i = 0; i < associations.FileTypesLB->count(); ++i)
            lines.append(associations.FileTypesLB->item(i)->text());
        EXPECT_EQ(lines, QStringList({"JPG, JPE, JPEG", "GIF", "BMP", "PCX", "TIF, TIFF", "PNG",
                                      "WMF", "EMF"}));
        EXPECT_EQ(associations.MarkAllBtn->text(), "&Mark All");
        EXPECT_EQ(associations.UnmarkAllBtn->text(), "&Unmark All");
        EXPECT_EQ(associations.AssocInfoLabel->text(),
                  "Here you can associate certain image files types with Tessella. Then you can "
                  "open files of associated types with Tessella by double-clicking them on "
                  "Windows Explorer.");

        const options::ProgramsPage& page = *form.ProgramsSheet;
        EXPECT_EQ(page.ProgramsListView->headerItem()->text(0), "Name");
        EXPECT_EQ(page.ProgramsListView->headerItem()->text(1), "Command line");
        EXPECT_EQ(page.ProgramsListView->columnWidth(0), 90);
        EXPECT_EQ(page.ProgramsListView->columnWidth(1), 160);
        QStringList buttons;
        for (const QPushButton* button :
             {page.ProgAddBtn, page.ProgEditBtn, page.ProgUpBtn, page.ProgDownBtn, page.DeleteBtn})
            buttons.append(button->text());
        EXPECT_EQ(buttons, QStringList({"Add...", "Edit...", "&Up", "&Down", "Delete"}));
        EXPECT_EQ(page.ProgsLabel->text(),
                  "Here you can define programs you use for image manipulation etc. These "
                  "programs appear in 'Run With' pop-up menu.");
        // Without this key the modal dialog would stay open and the run would not end.
        typeKey(Qt::Key_Escape);
    }));
}

TEST_F(OptionsDialog, OkChecksTheTypedIntervalShowsTheGeneralPageAndWarnsWhenItIsRefused)
{
    // An empty stored stands for a text that must be refused. Two reasons lead to the same
    // warning: "a", "50 " and "0x10" are no numbers, while 20000, 10001 and -1 are numbers outside
    // 0 to 10000. Both limits are accepted, and $64 is stored as 100.
    const struct {
        const char* typed;
        std::optional<int> stored;
    } cases[] = {
        {"50", 50},    {"   300", 300}, {"0", 0},  {"10000", 10000}, {"$64", 100}, {"20000", {}},
        {"10001", {}}, {"-1", {}},      {"a", {}}, {"50 ", {}},      {"", {}},     {"0x10", {}},
    };
    const QString warning = "Slide show interval must be an integer between 0 and 10000";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // An accepted case writes to values, so the number is set back each time; 3000 is then
        // what a refused case must leave.
        values.SlideShowInterval = 3000;
        // The responder keeps its messages over all cases, so the new ones are found by counting
        // from here.
        const size_t warned = responder.messages().size();
        const bool confirmed = run(OptionsPage::General, [&](TOptionsForm& form) {
            typeKey(Qt::Key_S, Qt::AltModifier);
            ASSERT_TRUE(form.GeneralSheet->IntervalEdit->hasFocus());
            retype(c.typed);
            // OK from another page: a refusal brings the General page back.
            typeKey(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
            EXPECT_EQ(shownPage(form), "Programs");
            typeKey(Qt::Key_Return);
            if (c.stored)
                return;
            EXPECT_TRUE(form.isVisible()) << "refused";
            EXPECT_EQ(shownPage(form), "General");
            EXPECT_TRUE(form.GeneralSheet->IntervalEdit->hasFocus());
            // A refusal keeps the dialog open with the wrong text in it; Escape leaves without
            // checking it.
            typeKey(Qt::Key_Escape);
        });
        EXPECT_EQ(confirmed, c.stored.has_value());
        EXPECT_EQ(values.SlideShowInterval, c.stored.value_or(3000));
        ASSERT_EQ(responder.messages().size(), warned + (c.stored ? 0 : 1));
        if (!c.stored) {
            EXPECT_EQ(responder.messages().back().text, warning);
            EXPECT_EQ(responder.messages().back().type, mtWarning);
            EXPECT_EQ(responder.messages().back().buttons, TMsgDlgButtons(mbOK));
        }
    }
}

TEST_F(OptionsDialog, TheArrowsStepTheTypedNumberWithinTheirLimits)
{
    // The typed number is taken first and then stepped by 100 within 100 to 10000. 50 goes up to
    // 150, not to 100; 9950 would become 10050, is cut to 10000 and stays there on the second
    // press. 20000 would go down to 19900 and is cut to 10000 as well. A step down from 50 leaves
    // the text as it is instead of raising it to the minimum. With "abc" there is no number to
    // take, so the step starts from the stored 3000.
    const struct {
        int stored;
        const char* typed;  // nullptr: as stored
        Qt::Key key;
        int presses;
        const char* shown;
    } cases[] = {
        {3000, nullptr, Qt::Key_Up, 1, "3100"}, {3000, nullptr, Qt::Key_Down, 2, "2800"},
        {50, nullptr, Qt::Key_Up, 1, "150"},    {3000, "50", Qt::Key_Down, 1, "50"},
        {3000, "9950", Qt::Key_Up, 2, "10000"}, {3000, "20000", Qt::Key_Down, 1, "10000"},
        {3000, "abc", Qt::Key_Up, 1, "3100"},   {3000, "100", Qt::Key_Down, 1, "100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored) + " " + (c.typed ? c.typed : ""));
        values.SlideShowInterval = c.stored;
        run(OptionsPage::General, [&](TOptionsForm& form) {
            typeKey(Qt::Key_S, Qt::AltModifier);
            if (c.typed)
                retype(c.typed);
            for (int i = 0; i < c.presses; ++i)
                typeKey(c.key);
            EXPECT_EQ(form.GeneralSheet->IntervalEdit->text(), c.shown);
            typeKey(Qt::Key_Escape);
        });
    }
}

TEST_F(OptionsDialog, KeysChangeTheGeneralValuesWhichOkHandsBackAndCancelDoesNot)
{
    // The same keys serve the run that is cancelled and the one that is confirmed, so the one
    // difference between them is how the dialog is closed.
    const auto change = [](TOptionsForm& form) {
        for (const Qt::Key key : {Qt::Key_R, Qt::Key_C, Qt::Key_E, Qt::Key_H})
            typeKey(key, Qt::AltModifier);
        // "&Flat toolbar buttons" shares its letter with "&Fullscreen color:": the first press
        // only moves the focus to the box, Space ticks it.
        typeKey(Qt::Key_F, Qt::AltModifier);
        ASSERT_TRUE(form.GeneralSheet->FlatButtonsCB->hasFocus());
        typeKey(Qt::Key_Space);
        typeKey(Qt::Key_T, Qt::AltModifier);
        retype("*.png;*.gif;");
    };
    // This copy is taken before both runs: the cancelled one must match it and the confirmed one
    // must show the opposite of its switches.
    const OptionValues before = values;
    EXPECT_FALSE(run(OptionsPage::General, [&](TOptionsForm& form) {
        change(form);
        typeKey(Qt::Key_Escape);
    }));
    EXPECT_EQ(values.RepeatSlideShow, before.RepeatSlideShow);
    EXPECT_EQ(values.CenterImage, before.CenterImage);
    EXPECT_EQ(values.Exts, before.Exts);

    ASSERT_TRUE(run(OptionsPage::General, [&](TOptionsForm& form) {
        change(form);
        typeKey(Qt::Key_Return);
    }));
    EXPECT_EQ(values.RepeatSlideShow, !before.RepeatSlideShow);
    EXPECT_EQ(values.CenterImage, !before.CenterImage);
    EXPECT_EQ(values.CloseOnEscape, !before.CloseOnEscape);
    EXPECT_EQ(values.ShowHS, !before.ShowHS);
    EXPECT_EQ(values.FlatButtons, !before.FlatButtons);
    EXPECT_EQ(values.Exts, "*.png;*.gif;");
    // Nothing was typed for the interval, so OK reads the shown text back to the same number.
    EXPECT_EQ(values.SlideShowInterval, before.SlideShowInterval);
}

TEST_F(OptionsDialog, TheDefaultTypesButtonFillsInTheDefaultListWhichCountsOnlyAfterOk)
{
    values.Exts = "*.png;";
    // Alt+T puts the focus in the field of the types and Tab moves on to the button, so the order
    // of the two controls is tested too.
    const auto pressDefault = [](TOptionsForm& form) {
        typeKey(Qt::Key_T, Qt::AltModifier);
        typeKey(Qt::Key_Tab);
        ASSERT_TRUE(form.GeneralSheet->DefBtn->hasFocus());
        typeKey(Qt::Key_Space);
        // The list is written out here; comparing with DefaultExts, as done after OK, would not
        // notice a change of the constant itself.
        EXPECT_EQ(form.GeneralSheet->ExtEdit->text(),
                  "*.ico;*.wmf;*.emf;*.bmp;*.gif;*.jpg;*.jpe;*.jpeg;*.png;*.pcx;*.tif;*.tiff;*.pcd;"
                  "*.cur;*.ani;*.tga;*.eps;");
    };
    // The cancelled run comes first, as after the confirmed one values would hold the default list
    // already.
    run(OptionsPage::General, [&](TOptionsForm& form) {
        pressDefault(form);
        typeKey(Qt::Key_Escape);
    });
    EXPECT_EQ(values.Exts, "*.png;");
    run(OptionsPage::General, [&](TOptionsForm& form) {
        pressDefault(form);
        typeKey(Qt::Key_Return);
    });
    EXPECT_EQ(values.Exts, options::DefaultExts);
}

TEST_F(OptionsDialog, TheColourButtonsOfferTheTwentyColoursInPaletteOrder)
{
    // Blue-green-red, row by row.
    const TColor palette[] = {0xFFFFFF, 0x0000FF, 0x00FF00, 0xFF0000, 0xBFD7BF, 0x000000, 0x00007F,
                              0x007F00, 0x7F0000, 0xEFBF9F, 0xBFBFBF, 0x00FFFF, 0xFFFF00, 0xFF00FF,
                              0xEFF7FF, 0x7F7F7F, 0x007F7F, 0x7F7F00, 0x7F007F, 0x9F9F9F};
    ASSERT_TRUE(run(OptionsPage::General, [&](TOptionsForm& form) {
        options::ColorButton* button = form.GeneralSheet->BkColorBtn;
        // The palette closes with a choice, so it is opened anew for each of the twenty cells.
        for (int i = 0; i < 20; ++i) {
            typeKey(Qt::Key_B, Qt::AltModifier);
            ASSERT_TRUE(button->hasFocus());
            typeKey(Qt::Key_Space);
            auto* popup = button->findChild<options::ColorPalettePopup*>();
            ASSERT_NE(popup, nullptr);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
            auto* cell = popup->findChild<QToolButton*>(QStringLiteral("PaletteColor%1").arg(i));
            ASSERT_NE(cell, nullptr);
            // The name of a cell gives its number; its place in the layout must be the same,
            // otherwise the colours would be shown in another order than the numbers say.
            EXPECT_EQ(popup->layout()->indexOf(cell), i);
            QTest::mouseClick(cell, Qt::LeftButton);
            EXPECT_FALSE(popup->isVisible());
            EXPECT_EQ(button->Value(), palette[i]) << i;
            // The choice closed the palette, another top-level window; the Alt+B of the next round
            // works once the form is active again.
            QApplication::setActiveWindow(&form);
            ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        }
        // Escape closes the palette and keeps the colour.
        typeKey(Qt::Key_B, Qt::AltModifier);
        typeKey(Qt::Key_Space);
        ASSERT_NE(QApplication::activePopupWidget(), nullptr);
        typeKey(Qt::Key_Escape);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        // The key must end with the palette: passed on to the form it would cancel the whole
        // dialog.
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(button->Value(), palette[19]);
        typeKey(Qt::Key_Return);
    }));
    EXPECT_EQ(values.BkColor, palette[19]);
    EXPECT_EQ(values.FsColor, clBlack) << "the other button keeps its colour";
}

TEST_F(OptionsDialog, OtherOpensTheColourDialogWithTheButtonsOwnCustomSlots)
{
    // Tells the two openings of the colour dialog apart, since one handler serves both and expects
    // different colours.
    int dialogs = 0;
    script.on("ColorDialog", [&](QDialog& dialog) {
        auto& colors = static_cast<QColorDialog&>(dialog);
        ++dialogs;
        // QColorDialog has one set of custom colours for the whole program. The button must
        // therefore put its own into it before the dialog opens and take them back afterwards: the
        // first opening finds white in all slots, the second what the first one set.
        for (int i = 0; i < options::CustomColorCount; ++i)
            EXPECT_EQ(QColorDialog::customColor(i),
                      dialogs == 1 ? QColor(Qt::white) : QColor(1, 2, 3))
                << i;
        // The dialog starts on the button's colour: black at first, then the one chosen in the
        // first round.
        EXPECT_EQ(colors.currentColor(),
                  dialogs == 1 ? QColor(Qt::black) : QColor(0x56, 0x34, 0x12));
        QColorDialog::setCustomColor(0, QColor(1, 2, 3));
        for (int i = 1; i < options::CustomColorCount; ++i)
            QColorDialog::setCustomColor(i, QColor(1, 2, 3));
        colors.setCurrentColor(QColor(0x56, 0x34, 0x12));
        typeKey(Qt::Key_Return);
    });
    ASSERT_TRUE(run(OptionsPage::General, [&](TOptionsForm& form) {
        options::ColorButton* button = form.GeneralSheet->FullScreenBtn;
        for (int i = 0; i < 2; ++i) {
            // Alt+F is shared with a check box, so the focus is set directly.
            button->setFocus();
            typeKey(Qt::Key_Space);
            auto* popup = button->findChild<options::ColorPalettePopup*>();
            ASSERT_NE(popup, nullptr);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
            typeKey(Qt::Key_O, Qt::AltModifier);
            // Waits for the handler's count while events run, as the colour dialog need not be
            // there as soon as the key is sent.
            QTRY_COMPARE(dialogs, i + 1);
            QApplication::setActiveWindow(&form);
            ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        }
        EXPECT_EQ(form.GeneralSheet->BkColorBtn->CustomColors()[0], QColor(Qt::white))
            << "each button has slots of its own";
        typeKey(Qt::Key_Return);
    }));
    // TColor has red in its lowest byte: red 0x56, green 0x34 and blue 0x12 make 0x123456.
    EXPECT_EQ(values.FsColor, 0x123456);
}

TEST_F(OptionsDialog, TheProgramsPageAddsEditsMovesAndDeletesAndOkStoresTheEntriesAsTyped)
{
    // The blanks around First show that the list trims what it displays; the bar in Third|3 shows
    // that the list, unlike the Run With menu, keeps the whole name.
    programs = {options::ProgramEntry("  First ", " /usr/bin/first  "),
                options::ProgramEntry("Second", "/usr/bin/second"),
                options::ProgramEntry("Third|3", "/opt/third")};
    QStringList typed = {"  Added  ", "  /usr/bin/added "};
    script.on("ProgDataForm", [&](QDialog& dialog) {
        // One handler serves Add and Edit, which share a dialog and differ in its title. For Edit
        // just the name is replaced, so the command line has to survive.
        if (dialog.windowTitle() == "Edit") {
            retype("Second edited");
        } else {
            typeText(typed[0]);
            typeKey(Qt::Key_Tab);
            typeText(typed[1]);
        }
        typeKey(Qt::Key_Return);
    });
    ASSERT_TRUE(run(OptionsPage::Programs, [&](TOptionsForm& form) {
        EXPECT_EQ(shownPage(form), "Programs");
        options::ProgramsPage& page = *form.ProgramsSheet;
        QTreeWidget& list = *page.ProgramsListView;
        EXPECT_EQ(itemsOf(list), QStringList({"First = /usr/bin/first", "Second = /usr/bin/second",
                                              "Third|3 = /opt/third"}))
            << "shown trimmed, the whole name";

        // Nothing selected: the buttons do nothing.
        for (QPushButton* button :
             {page.ProgEditBtn, page.ProgUpBtn, page.ProgDownBtn, page.DeleteBtn})
            QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(list.topLevelItemCount(), 3);

        // The list takes the focus on its first row, unselected; Down selects the second.
        list.setFocus();
        typeKey(Qt::Key_Down);
        ASSERT_EQ(list.currentItem(), list.topLevelItem(1));
        // The Edit dialog opens and closes within this click. The row must still be selected after
        // it, since the Alt+U that follows moves the selected row.
        QTest::mouseClick(page.ProgEditBtn, Qt::LeftButton);
        // Second goes from row 1 to 0, and the next Alt+U finds it at the top and does nothing.
        // Three times Alt+D then moves it to 1, to 2 and not further. The selection travels with
        // the entry, and First and Third|3 end up above it.
        typeKey(Qt::Key_U, Qt::AltModifier);
        EXPECT_EQ(list.selectedItems(), QList<QTreeWidgetItem*>({list.topLevelItem(0)}));
        typeKey(Qt::Key_U, Qt::AltModifier);
        EXPECT_EQ(list.selectedItems(), QList<QTreeWidgetItem*>({list.topLevelItem(0)})) << "top";
        typeKey(Qt::Key_D, Qt::AltModifier);
        typeKey(Qt::Key_D, Qt::AltModifier);
        typeKey(Qt::Key_D, Qt::AltModifier);
        EXPECT_EQ(list.selectedItems(), QList<QTreeWidgetItem*>({list.topLevelItem(2)})) << "end";
        EXPECT_EQ(itemsOf(list), QStringList({"First = /usr/bin/first", "Third|3 = /opt/third",
                                              "Second edited = /usr/bin/second"}));
        // The new entry goes to the end, so row 0 is still First, which is then deleted.
        QTest::mouseClick(page.ProgAddBtn, Qt::LeftButton);
        list.setCurrentItem(list.topLevelItem(0));
        QTest::mouseClick(page.DeleteBtn, Qt::LeftButton);
        // No neighbour takes over the selection, so a second press of Delete would remove nothing.
        EXPECT_TRUE(list.selectedItems().isEmpty());
        typeKey(Qt::Key_Return);
    }));
    EXPECT_EQ(programs, QStringList({options::ProgramEntry("Third|3", "/opt/third"),
                                     options::ProgramEntry("Second edited", "/usr/bin/second"),
                                     options::ProgramEntry(typed[0], typed[1])}))
        << "as typed, blanks and all";
    EXPECT_EQ(options::LastOptionsPage, OptionsPage::Programs);

    ASSERT_FALSE(run(OptionsPage::Last, [&](TOptionsForm& form) {
        EXPECT_EQ(shownPage(form), "Programs") << "the page last confirmed";
        EXPECT_EQ(itemsOf(*form.ProgramsSheet->ProgramsListView).last(), "Added = /usr/bin/added")
            << "trimmed at the next opening";
        typeKey(Qt::Key_Escape);
    }));
}

TEST_F(OptionsDialog, TheConversionPageShowsTheWriterSettingsAndOkHandsBackTheChangedOnes)
{
    values.Writer = {.JPEGQuality = 90,
                     .JPEGSmooth = 5,
                     .PNGInterlaced = false,
                     .TIFFCompression = coLZW,
                     .TIFFAppend = true};
    // The texts shown at the start are checked here too, so the second run, after Cancel, proves
    // once more that nothing was taken over from the first.
    const auto change = [](TOptionsForm& form) {
        EXPECT_EQ(form.windowTitle(), "Options");
        EXPECT_EQ(shownPage(form), "Conversion");
        options::ConversionPage& page = *form.ConversionSheet;
        EXPECT_EQ(page.QualityLabel->text(), "Quality: 90");
        EXPECT_EQ(page.SmoothLabel->text(), "Smooth: 5");
        EXPECT_EQ(page.CompressionCombo->currentText(), "LZW");
        typeKey(Qt::Key_I, Qt::AltModifier);
        // Unlike Alt+I, which changes its check box at once, Alt+C just puts the focus in the
        // combo box, where Home picks the first entry.
        typeKey(Qt::Key_C, Qt::AltModifier);
        typeKey(Qt::Key_Home);
        EXPECT_EQ(page.CompressionCombo->currentText(), "None");
        // The quality bar to 75 from the keyboard: its start, seven pages, five steps.
        page.QualityTrackBar->setFocus();
        typeKey(Qt::Key_Home);
        for (int i = 0; i < 7; ++i)
            typeKey(Qt::Key_PageUp);
        for (int i = 0; i < 5; ++i)
            typeKey(Qt::Key_Right);
        EXPECT_EQ(page.QualityLabel->text(), "Quality: 75") << "the label follows the bar";
    };
    EXPECT_FALSE(run(OptionsPage::Conversion, [&](TOptionsForm& form) {
        change(form);
        typeKey(Qt::Key_Escape);
    }));
    EXPECT_EQ(values.Writer.JPEGQuality, 90);
    EXPECT_FALSE(values.Writer.PNGInterlaced);
    EXPECT_EQ(values.Writer.TIFFCompression, coLZW);

    ASSERT_TRUE(run(OptionsPage::Conversion, [&](TOptionsForm& form) {
        change(form);
        typeKey(Qt::Key_Return);
    }));
    EXPECT_EQ(values.Writer.JPEGQuality, 75);
    EXPECT_EQ(values.Writer.JPEGSmooth, 5);
    EXPECT_TRUE(values.Writer.PNGInterlaced);
    EXPECT_EQ(values.Writer.TIFFCompression, coNone);
    EXPECT_TRUE(values.Writer.TIFFAppend) << "not on the page, kept";
    EXPECT_EQ(options::LastOptionsPage, OptionsPage::Conversion);
}

TEST_F(OptionsDialog, TheAssociationsPageShowsTheMarksOfTheFileClassesAndOkAppliesTheChanged)
{
    const auto marksOf = [](const options::AssociationsPage& page) {
        QList<int> marked;
        for (int i = 0; i < options::FileTypeCount; ++i) {
            if (page.Marks()[i])
                marked.append(i);
        }
        return marked;
    };
    // JPEG and PNG are associated before any dialog runs and without the callback, so
    // associationChanges is still 0. The positions left out of the list are false.
    options::applyAssociationChanges({}, {true, false, false, false, false, true}, programFile);

    // Mark All, then Cancel: nothing is written.
    EXPECT_FALSE(run(OptionsPage::Associations, [&](TOptionsForm& form) {
        EXPECT_EQ(shownPage(form), "Associations");
        EXPECT_EQ(marksOf(*form.AssociationsSheet), QList<int>({0, 5})) << "as the classes say";
        typeKey(Qt::Key_M, Qt::AltModifier);
        EXPECT_EQ(marksOf(*form.AssociationsSheet), QList<int>({0, 1, 2, 3, 4, 5, 6, 7}));
        typeKey(Qt::Key_Escape);
    }));
    // The classes are read anew, as the marks on the page say nothing about what was written.
    EXPECT_EQ(options::readAssociationMarks(programFile),
              options::AssociationMarks({true, false, false, false, false, true}));

    // OK without a change writes nothing and refreshes nothing.
    EXPECT_TRUE(run(OptionsPage::Associations, [](TOptionsForm&) { typeKey(Qt::Key_Return); }));
    EXPECT_EQ(associationChanges, 0);

    // Unmark All, then GIF marked with the keyboard: the list's own Space.
    EXPECT_TRUE(run(OptionsPage::Associations, [&](TOptionsForm& form) {
        // Alt+U clears JPEG and PNG; row 1 is GIF, so the space bar sets that mark alone.
        typeKey(Qt::Key_U, Qt::AltModifier);
        QListWidget& lines = *form.AssociationsSheet->FileTypesLB;
        lines.setFocus();
        lines.setCurrentRow(1);
        typeKey(Qt::Key_Space);
        EXPECT_EQ(marksOf(*form.AssociationsSheet), QList<int>({1}));
        typeKey(Qt::Key_Return);
    }));
    // Three types changed, JPEG and PNG off and GIF on, and the owner is told once for all of
    // them.
    EXPECT_EQ(associationChanges, 1);
    EXPECT_EQ(options::readAssociationMarks(programFile), options::AssociationMarks({false, true}));
}

TEST_F(OptionsDialog, CancelChangesNoValueNoProgramAndNotTheRememberedPage)
{
    programs = {options::ProgramEntry("One", "/bin/one"), options::ProgramEntry("Two", "/bin/two")};
    values.SlideShowInterval = 700;
    // Copies are needed because run() hands values and programs over to be changed.
    const OptionValues before = values;
    const QStringList programsBefore = programs;
    script.on("ProgDataForm", [](QDialog&) {
        typeText("New");
        typeKey(Qt::Key_Tab);
        typeText("/bin/new");
        typeKey(Qt::Key_Return);
    });
    // These are changes that OK would keep: an added, a moved and a deleted program, a new
    // interval and a switched check box. The dialog must hold them back from values and programs
    // until it is confirmed.
    EXPECT_FALSE(run(OptionsPage::Programs, [](TOptionsForm& form) {
        options::ProgramsPage& page = *form.ProgramsSheet;
        QTest::mouseClick(page.ProgAddBtn, Qt::LeftButton);
        page.ProgramsListView->setCurrentItem(page.ProgramsListView->topLevelItem(0));
        typeKey(Qt::Key_D, Qt::AltModifier);
        QTest::mouseClick(page.DeleteBtn, Qt::LeftButton);
        typeKey(Qt::Key_Tab, Qt::ControlModifier);  // back to General
        typeKey(Qt::Key_S, Qt::AltModifier);
        retype("5000");
        typeKey(Qt::Key_R, Qt::AltModifier);
        typeKey(Qt::Key_Escape);
    }));
    EXPECT_EQ(programs, programsBefore);
    EXPECT_EQ(values.SlideShowInterval, before.SlideShowInterval);
    EXPECT_EQ(values.RepeatSlideShow, before.RepeatSlideShow);
    EXPECT_EQ(options::LastOptionsPage, OptionsPage::General);
}
