/*
 * Drives the convert dialog through its public widgets and checks what it shows, accepts and
 * returns. Some tests build the form directly, while others go through ShowConvertDialog, where a
 * responder callback plays the user and the chosen values come back through the arguments.
 * Choosing a format refills the depth list, so tests pick the format first and the depth after it.
 * The percent text is checked on OK, and a refused text leaves the dialog open with an error
 * message.
 */
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include <vector>

#include "convert/ConvertForm.h"
#include "widgets/MessageDialogs.h"
#include "widgets/UpDownEdit.h"

namespace {

struct DepthRow {
    QString caption;
    TCrDepthChoice code;
};

// Reads the list as it stands now, pairing each caption with the code kept in the item's data, so
// a right caption with a wrong code is still caught.
std::vector<DepthRow> depthRows(const TConvertForm& form)
{
    std::vector<DepthRow> rows;
    for (int i = 0; i < form.ColorDepthCombo->count(); ++i)
        rows.push_back({form.ColorDepthCombo->itemText(i),
                        static_cast<TCrDepthChoice>(form.ColorDepthCombo->itemData(i).toInt())});
    return rows;
}

// Comparing two vectors of rows needs this. It is found through the namespace of DepthRow, as is
// PrintTo, which gives readable rows in failure output.
bool operator==(const DepthRow& a, const DepthRow& b)
{
    return a.caption == b.caption && a.code == b.code;
}

void PrintTo(const DepthRow& row, std::ostream* out)
{
    *out << '"' << row.caption.toStdString() << "\" " << int(row.code);
}

// The user picks an item of the format list.
void chooseFormat(TConvertForm& form, TCrImageFormat format)
{
    // The enum value serves as the list index, so this works only for formats in the list and
    // while both have the same order. Setting the index from code does not emit activated, which
    // Qt keeps for user action, so it is emitted by hand.
    form.FormatCombo->setCurrentIndex(format);
    emit form.FormatCombo->activated(format);
}

const QString PercentError =
    QStringLiteral("Percent of source size must be an integer between 1 and 100");

}  // namespace

TEST(ConvertForm, CaptionsAndFormatsAreTheDesignsOwn)
{
    const TConvertForm form(nullptr);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Convert"));
    EXPECT_EQ(form.FormatLabel->text(), QStringLiteral("&Format:"));
    EXPECT_EQ(form.ColorLabel->text(), QStringLiteral("Color &depth"));
    EXPECT_EQ(form.Label1->text(), QStringLiteral("Percent of source size:"));
    EXPECT_EQ(form.OptionsBtn->text(), QStringLiteral("Options..."));
    EXPECT_EQ(form.OKBtn->text(), QStringLiteral("OK"));
    EXPECT_TRUE(form.OKBtn->isDefault());
    EXPECT_EQ(form.CancelBtn->text(), QStringLiteral("Cancel"));
    // QRect::center() rounds to whole pixels, so the two centres may differ slightly; a combined
    // offset of 2 is allowed.
    const QPoint offCentre = QRect(form.pos(), form.size()).center() -
                             QGuiApplication::primaryScreen()->availableGeometry().center();
    EXPECT_LE(offCentre.manhattanLength(), 2) << "centred on the screen";
    EXPECT_EQ(form.PercentUpDown->minimum(), 1);
    EXPECT_FALSE(form.PercentUpDown->wrapping());
    QStringList formats;
    for (int i = 0; i < form.FormatCombo->count(); ++i)
        formats << form.FormatCombo->itemText(i);
    EXPECT_EQ(formats, (QStringList{"Windows BMP", "Compuserve GIF", "JPEG image", "PNG image",
                                    "ZSoft PCX", "TIFF image"}));
}

TEST(ConvertForm, EachFormatOffersItsDepthsWithTheirCodes)
{
    const DepthRow automatic{"Automatic, from image source", dcAutomatic};
    const DepthRow trueColor{"16,7 million (24 bit)", dcTrueColor};
    const DepthRow colors256{"256 colors (8 bit)", dc256Colors};
    const DepthRow colors16{"16 colors (4 bit)", dc16Colors};
    const DepthRow blackWhite{"Black & White", dcBlackWhite};
    const struct {
        TCrImageFormat format;
        std::vector<DepthRow> rows;
    } cases[] = {
        {ifBMP, {automatic, trueColor, colors256, colors16, blackWhite}},
        {ifGIF, {automatic, colors256, colors16}},
        {ifJPEG, {automatic, trueColor, {"JPEG grayscale (8 bit)", dcBlackWhite}}},
        {ifPNG, {automatic, trueColor, colors256, colors16}},
        {ifPCX, {automatic, colors256, colors16, blackWhite}},
        {ifTIFF, {automatic, trueColor, colors256, colors16, blackWhite}},
    };
    // One form serves all cases, so each list must fully replace the one before: rows left over
    // from BMP's five would break the GIF comparison, which expects three.
    TConvertForm form(nullptr);
    for (const auto& c : cases) {
        chooseFormat(form, c.format);
        EXPECT_EQ(depthRows(form), c.rows) << int(c.format);
        EXPECT_EQ(form.ColorDepthCombo->currentIndex(), 0) << int(c.format);
    }
}

TEST(ConvertForm, ChoosingAnotherFormatSelectsAutomaticAgain)
{
    TConvertForm form(nullptr);
    chooseFormat(form, ifPCX);
    // Index 2 in the PCX list is 16 colors, after automatic and 256 colors. The GIF list has the
    // same entry at that index, so a selection merely carried over would still be valid, and the
    // checks below would notice it.
    form.ColorDepthCombo->setCurrentIndex(2);
    ASSERT_EQ(form.DepthChoice(), dc16Colors);
    chooseFormat(form, ifGIF);
    EXPECT_EQ(form.ColorDepthCombo->currentText(), QStringLiteral("Automatic, from image source"));
    EXPECT_EQ(form.DepthChoice(), dcAutomatic);
}

// Leading blanks, a plus sign and a dollar prefix for hexadecimal are accepted, so "$64" is 6 * 16
// + 4 = 100. A trailing blank is refused, as are an empty text and numbers outside 1 to 100.
TEST(ConvertForm, OkChecksThePercentAndStaysOpenOnABadOne)
{
    const struct {
        const char* text;
        bool accepted;
        int percent;
    } cases[] = {
        {"0", false, 0},    {"101", false, 0},  {"abc", false, 0}, {"", false, 0},
        {"-5", false, 0},   {"50 ", false, 0},  {"1", true, 1},    {"100", true, 100},
        {"  50", true, 50}, {"$64", true, 100}, {"+7", true, 7},
    };
    for (const auto& c : cases) {
        // A fresh responder and form for each text keep messages and results from one case out of
        // the next.
        widgets::DialogResponder responder;
        TConvertForm form(nullptr);
        form.show();
        form.PercentEdit->setText(QString::fromLatin1(c.text));
        QTest::mouseClick(form.OKBtn, Qt::LeftButton);
        EXPECT_EQ(form.isVisible(), !c.accepted) << c.text;
        // Rejected is also the result of a QDialog not yet finished, so the visibility check above
        // is what tells a refused OK from a closed dialog.
        EXPECT_EQ(form.result(), c.accepted ? QDialog::Accepted : QDialog::Rejected) << c.text;
        EXPECT_EQ(responder.messageTexts(), c.accepted ? QStringList() : QStringList{PercentError})
            << c.text;
        if (!c.accepted) {
            EXPECT_EQ(responder.messages().front().type, mtError);
            EXPECT_EQ(responder.messages().front().buttons, TMsgDlgButtons(mbOK));
            EXPECT_EQ(form.PercentEdit->text(), QString::fromLatin1(c.text)) << "kept as typed";
        }
        // A refused text reads as 0, which lies outside the valid range and so cannot be mistaken
        // for a real percent.
        EXPECT_EQ(form.Percent(), c.percent) << c.text;
    }
}

TEST(ConvertForm, CancelAndEscapeCloseWithoutTheCheck)
{
    for (const bool escape : {false, true}) {
        widgets::DialogResponder responder;
        TConvertForm form(nullptr);
        form.show();
        // OK would refuse this text with a message, so an empty message list shows that closing
        // skipped the check.
        form.PercentEdit->setText(QStringLiteral("abc"));
        if (escape)
            QTest::keyClick(&form, Qt::Key_Escape);
        else
            QTest::mouseClick(form.CancelBtn, Qt::LeftButton);
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(form.result(), QDialog::Rejected);
        EXPECT_TRUE(responder.messages().empty());
    }
}

TEST(ConvertForm, ShowConvertDialogPreselectsAndHandsBackTheChoice)
{
    widgets::DialogResponder responder;
    QString shownFormat;
    QString shownPercent;
    // Runs while ShowConvertDialog is waiting, and its return value stands for the dialog's
    // result. The preselected values are copied out before the edits overwrite them, and are
    // checked once the call has returned.
    responder.onDialog = [&](QDialog& dialog) {
        auto& form = dynamic_cast<TConvertForm&>(dialog);
        shownFormat = form.FormatCombo->currentText();
        shownPercent = form.PercentEdit->text();
        chooseFormat(form, ifJPEG);
        // The third JPEG entry, after automatic and true color. It must be set after the format,
        // which resets the depth to automatic.
        form.ColorDepthCombo->setCurrentIndex(2);
        form.PercentEdit->setText(QStringLiteral("25"));
        QTest::mouseClick(form.OKBtn, Qt::LeftButton);
        return form.result();
    };
    TCrImageFormat format = ifPCX;
    TCrDepthChoice depth = dcAutomatic;
    int percent = 60;
    // The three variables carry the preselection in and the accepted choice out.
    ASSERT_TRUE(ShowConvertDialog(format, depth, percent, nullptr));
    EXPECT_EQ(shownFormat, QStringLiteral("ZSoft PCX"));
    EXPECT_EQ(shownPercent, QStringLiteral("60"));
    EXPECT_EQ(format, ifJPEG);
    // "JPEG grayscale (8 bit)" is the black-and-white choice, which the JPEG writer takes as grey.
    EXPECT_EQ(depth, dcBlackWhite);
    EXPECT_EQ(percent, 25);
}

TEST(ConvertForm, CancelLeavesTheValuesAlone)
{
    widgets::DialogResponder responder;
    responder.onDialog = [](QDialog& dialog) {
        auto& form = dynamic_cast<TConvertForm&>(dialog);
        // Both edits differ from the starting PNG and 80, so a dialog that wrote back despite the
        // cancel would be noticed.
        chooseFormat(form, ifGIF);
        form.PercentEdit->setText(QStringLiteral("10"));
        QTest::mouseClick(form.CancelBtn, Qt::LeftButton);
        return form.result();
    };
    TCrImageFormat format = ifPNG;
    TCrDepthChoice depth = dcTrueColor;
    int percent = 80;
    EXPECT_FALSE(ShowConvertDialog(format, depth, percent, nullptr));
    EXPECT_EQ(format, ifPNG);
    EXPECT_EQ(depth, dcTrueColor);
    EXPECT_EQ(percent, 80);
}

// The icon format has no entry in the list. Pressing OK without touching anything returns JPEG,
// and the depth comes back as automatic although true color was passed in and JPEG offers it.
TEST(ConvertForm, AFormatOutsideTheTargetsStillHandsTheWriterOne)
{
    widgets::DialogResponder responder;
    responder.onDialog = [](QDialog& dialog) {
        auto& form = dynamic_cast<TConvertForm&>(dialog);
        QTest::mouseClick(form.OKBtn, Qt::LeftButton);
        return form.result();
    };
    TCrImageFormat format = ifICO;
    TCrDepthChoice depth = dcTrueColor;
    int percent = 100;
    ASSERT_TRUE(ShowConvertDialog(format, depth, percent, nullptr));
    EXPECT_EQ(format, ifJPEG);
    EXPECT_EQ(depth, dcAutomatic);
}

TEST(ConvertForm, OptionsButtonRunsTheOptionsOverTheDialog)
{
    QWidget* over = nullptr;
    // The callback receives the form itself, so whatever it opens can use the dialog as its
    // parent.
    TConvertForm form([&](QWidget* parent) { over = parent; });
    QTest::mouseClick(form.OptionsBtn, Qt::LeftButton);
    EXPECT_EQ(over, &form);
}

TEST(ConvertForm, TheUpDownStepsWithinOneToAHundred)
{
    TConvertForm form(nullptr);
    // SetPercent also moves the up-down's position, so each step starts from the limit being
    // tested.
    form.SetPercent(100);
    form.PercentUpDown->stepBy(1);
    EXPECT_EQ(form.PercentEdit->text(), QStringLiteral("100"));
    form.SetPercent(1);
    form.PercentUpDown->stepBy(-1);
    EXPECT_EQ(form.PercentEdit->text(), QStringLiteral("1")) << "no wrap-around";
    // A value set from code is clamped too: 250 becomes 100.
    form.SetPercent(250);
    EXPECT_EQ(form.PercentEdit->text(), QStringLiteral("100"));
}
