/*
 * Runs the conversion command end to end with nobody at the screen: a responder answers the
 * dialogs, the command writes a file, and the tests read that file back. The fixture loads one
 * generated picture into a panel, and convert() turns a Choice into input for the form and then
 * into the answer to the save dialog. What the save dialog offered is kept in proposal, and what
 * the command remembers comes back through format and percent. The handler has to be in place
 * before the command is called, because the dialogs are answered while it runs.
 */
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

#include "convert/ConvertForm.h"
#include "convert/ConvertImage.h"
#include "display/CodecImagePanel.h"
#include "tests/convert/ReadBack.h"
#include "tests/support/TempFolder.h"
#include "widgets/MessageDialogs.h"

using converttest::colorCount;
using converttest::isGrey;
using converttest::readBack;

namespace {

// What the user does in the two dialogs of the command.
struct Choice {
    // Doubles as the index into the form's format list, so the order of the enum and the order of
    // that list have to agree.
    TCrImageFormat format = ifPNG;
    // Position in the colour depth list. Its meaning depends on the format: item 2 is 16 colours
    // for GIF, grayscale for JPEG and 256 colours for PNG.
    int depthItem = 0;
    QString percent = QStringLiteral("100");
    QString target;            // empty: the save dialog is cancelled
    bool openOptions = false;  // "Options..." before OK
};

// What the save dialog offered.
struct Proposal {
    QString file;
    QStringList filters;
    QString suffix;
    bool saving = false;
    bool confirmsOverwrite = false;
};

class ConvertCommand : public ::testing::Test {
protected:
    // A failed assertion in SetUp makes GoogleTest skip the test body, so the tests can rely on a
    // loaded picture.
    void SetUp() override
    {
        source = folder.Path(QStringLiteral("holiday.png"));
        // Every pixel its own colour: 3072 colours, more than any palette holds.
        QImage gradient(64, 48, QImage::Format_RGB32);
        // The largest values are 63 * 4 = 252 and 47 * 5 = 235, so no channel overflows and each
        // position has its own pair of red and green.
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x)
                gradient.setPixel(x, y, qRgb(x * 4, y * 5, 128));
        ASSERT_TRUE(gradient.save(source, "PNG"));
        ASSERT_TRUE(LoadImageFile(panel, source, info));
    }

    // Runs the command with the user's choice; the responder answers every box with OK.
    void convert(const Choice& choice, const std::function<void(QWidget*)>& showOptions = nullptr)
    {
        // The choice is captured by copy because the handler stays in the responder after
        // convert() has returned.
        responder.onDialog = [this, choice](QDialog& dialog) {
            if (auto* form = qobject_cast<TConvertForm*>(&dialog)) {
                form->FormatCombo->setCurrentIndex(choice.format);
                // setCurrentIndex does not emit activated, which Qt keeps for choices made by the
                // user, so it is emitted by hand. This comes before the depth is set, since the
                // depth items differ between formats.
                emit form->FormatCombo->activated(choice.format);
                form->ColorDepthCombo->setCurrentIndex(choice.depthItem);
                form->PercentEdit->setText(choice.percent);
                // Pressed while the form is still open, so that showOptions runs before anything
                // is written.
                if (choice.openOptions)
                    QTest::mouseClick(form->OptionsBtn, Qt::LeftButton);
                // The click is delivered synchronously, so the result read next is the one it left
                // behind.
                QTest::mouseClick(form->OKBtn, Qt::LeftButton);
                return form->result();
            }
            // The cast to a reference throws std::bad_cast for any other dialog, so an unexpected
            // one is not answered by mistake.
            auto& save = dynamic_cast<QFileDialog&>(dialog);
            // Recorded before the check for cancelling, so a cancelled run leaves a proposal to
            // look at too.
            proposal = {save.selectedFiles().value(0), save.nameFilters(), save.defaultSuffix(),
                        save.acceptMode() == QFileDialog::AcceptSave,
                        !save.testOption(QFileDialog::DontConfirmOverwrite)};
            if (choice.target.isEmpty())
                return int(QDialog::Rejected);
            save.selectFile(choice.target);
            return int(QDialog::Accepted);
        };
        // The command writes the accepted format and percent back into these two members, which is
        // how the tests see what it remembered.
        convert::ConvertImage(panel, info, {format, percent}, showOptions, nullptr);
    }

    QByteArray sourceBytes() const
    {
        QFile file(source);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    TempFolder folder;
    QString source;
    TCrImagePanel panel;
    TImageFileInfo info;
    // JPEG differs from the formats chosen in the tests of a cancelled save and a failed write, so
    // a remembered choice shows there.
    quint8 format = ifJPEG;
    quint8 percent = 100;
    widgets::DialogResponder responder;
    Proposal proposal;
};

}  // namespace

// Only what follows the last dot of the file name is replaced: archive.tar.png becomes
// archive.tar.tif. A leading dot belongs to the name, so .hidden gains an extension, and a dot in
// a folder name does not count.
TEST(ProposedFileName, TheExtensionGivesWayToTheFormats)
{
    const struct {
        const char* source;
        TCrImageFormat format;
        const char* proposed;
    } cases[] = {
        {"/pictures/holiday.jpg", ifGIF, "holiday.gif"},
        {"/pictures/holiday.JPEG", ifBMP, "holiday.bmp"},
        {"/pictures/archive.tar.png", ifTIFF, "archive.tar.tif"},
        {"/pictures/scan", ifPCX, "scan.pcx"},
        {"/pictures/.hidden", ifPNG, ".hidden.png"},
        {"/pic.tures/scan", ifJPEG, "scan.jpg"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(convert::proposedFileName(QString::fromLatin1(c.source), c.format),
                  QString::fromLatin1(c.proposed))
            << c.source;
}

TEST_F(ConvertCommand, TheSaveDialogProposesNameFilterAndExtensionInTheSourcesFolder)
{
    convert({ifGIF, 0, QStringLiteral("100"), QString()});
    EXPECT_TRUE(proposal.saving);
    EXPECT_TRUE(proposal.confirmsOverwrite);
    EXPECT_EQ(proposal.file, folder.Path(QStringLiteral("holiday.gif")));
    // The list has exactly one entry, the format picked in the form, so the user cannot switch
    // formats in the save dialog.
    EXPECT_EQ(proposal.filters, QStringList{QStringLiteral("Compuserve GIF (*.gif)")});
    EXPECT_EQ(proposal.suffix, QStringLiteral("gif"));
    // Cancelling the save dialog writes nothing but still remembers the format chosen.
    EXPECT_FALSE(QFile::exists(folder.Path(QStringLiteral("holiday.gif"))));
    EXPECT_EQ(format, ifGIF);
}

TEST_F(ConvertCommand, EachFormatAndDepthIsWrittenAsChosen)
{
    // More than 256 colours cannot come from an 8-bit palette. Even the halved picture has 32 * 24
    // = 768 pixels, enough to tell the difference.
    const auto trueColor = [](const QImage& image) { return colorCount(image) > 256; };
    const auto atMost = [](int colors) {
        return [colors](const QImage& image) { return colorCount(image) <= colors; };
    };
    const auto blackWhite = [](const QImage& image) {
        return colorCount(image) <= 2 && isGrey(image);
    };
    // More than 16 levels rules out a picture that was cut down to a small grey palette.
    const auto grey = [](const QImage& image) { return isGrey(image) && colorCount(image) > 16; };
    // Sizes follow the percent: 75 makes 48 x 36 out of 64 x 48. At 1 percent the sides would be
    // 0.64 and 0.48 pixels, and the picture is expected at its own size instead, while the percent
    // is still remembered as 1.
    const struct {
        TCrImageFormat format;
        int depthItem;
        const char* percent;
        QSize size;
        std::function<bool(const QImage&)> holds;
        const char* what;
    } cases[] = {
        {ifBMP, 0, "50", {32, 24}, trueColor, "BMP automatic from 24 bits"},
        {ifBMP, 4, "100", {64, 48}, blackWhite, "BMP black and white"},
        {ifGIF, 0, "50", {32, 24}, atMost(256), "GIF automatic from 24 bits: 8 bits"},
        {ifGIF, 2, "50", {32, 24}, atMost(16), "GIF 16 colors"},
        {ifJPEG, 0, "1", {64, 48}, trueColor, "JPEG at 1 percent: its own size"},
        {ifJPEG, 2, "50", {32, 24}, grey, "JPEG grayscale"},
        {ifPNG, 0, "50", {32, 24}, trueColor, "PNG automatic from 24 bits: 24 bits"},
        {ifPNG, 2, "75", {48, 36}, atMost(256), "PNG 256 colors"},
        {ifPCX, 0, "50", {32, 24}, trueColor, "PCX automatic"},
        {ifPCX, 2, "50", {32, 24}, atMost(16), "PCX 16 colors"},
        {ifTIFF, 0, "50", {32, 24}, trueColor, "TIFF automatic"},
        {ifTIFF, 4, "50", {32, 24}, blackWhite, "TIFF black and white"},
    };
    int n = 0;
    for (const auto& c : cases) {
        // A new name for each row keeps an earlier file from standing in for one that was not
        // written. The extension matters as well, since readBack picks its reader for TIFF and PCX
        // by it.
        const QString target =
            folder.Path(QStringLiteral("out%1.%2").arg(++n).arg(FormatExtension(c.format)));
        convert({c.format, c.depthItem, QString::fromLatin1(c.percent), target});
        const QImage written = readBack(target);
        ASSERT_FALSE(written.isNull()) << c.what;
        EXPECT_EQ(written.size(), c.size) << c.what;
        EXPECT_TRUE(c.holds(written)) << c.what << ": " << colorCount(written) << " colours";
        EXPECT_EQ(format, c.format) << c.what;
        EXPECT_EQ(int(percent), QString::fromLatin1(c.percent).toInt()) << c.what;
    }
    EXPECT_TRUE(responder.messages().empty()) << responder.messageTexts().join(u'\n').toStdString();
}

TEST_F(ConvertCommand, TheWrittenPictureIsTheShownOne)
{
    const QString target = folder.Path(QStringLiteral("copy.bmp"));
    const QByteArray before = sourceBytes();
    convert({ifBMP, 1, QStringLiteral("100"), target});
    const QImage written = readBack(target);
    ASSERT_EQ(written.size(), QSize(64, 48));
    // The four corners all differ, so a mirrored, turned or shifted picture is noticed; the one at
    // (63, 47) is (252, 235, 128).
    for (const QPoint p : {QPoint(0, 0), QPoint(63, 0), QPoint(0, 47), QPoint(63, 47)})
        EXPECT_EQ(written.pixel(p), qRgb(p.x() * 4, p.y() * 5, 128)) << p.x() << "," << p.y();
    EXPECT_EQ(sourceBytes(), before) << "the source file is never touched";
}

TEST_F(ConvertCommand, AFailedWriteSaysImageConvertingErrorAndNothingMore)
{
    // The folder does not exist, so the file cannot be created there.
    const QString target = folder.Path(QStringLiteral("no such folder/out.png"));
    convert({ifPNG, 0, QStringLiteral("100"), target});
    EXPECT_EQ(responder.messageTexts(), QStringList{QStringLiteral("Image converting error")});
    EXPECT_EQ(responder.messages().front().type, mtError);
    EXPECT_EQ(responder.messages().front().buttons, TMsgDlgButtons(mbOK));
    EXPECT_FALSE(QFile::exists(target));
    // The format is remembered although the write failed.
    EXPECT_EQ(format, ifPNG);
}

TEST_F(ConvertCommand, CancelInTheDialogChangesNothing)
{
    // Replaces the handler of convert(), which presses OK. The cast throws if a save dialog
    // appears after the cancelled form.
    responder.onDialog = [](QDialog& dialog) {
        auto& form = dynamic_cast<TConvertForm&>(dialog);
        form.FormatCombo->setCurrentIndex(ifTIFF);
        form.PercentEdit->setText(QStringLiteral("10"));
        QTest::mouseClick(form.CancelBtn, Qt::LeftButton);
        return form.result();
    };
    // Neither value equals the fixture's defaults or what the handler enters, so a write to either
    // member would show.
    format = ifBMP;
    percent = 70;
    convert::ConvertImage(panel, info, {format, percent}, nullptr, nullptr);
    EXPECT_EQ(format, ifBMP);
    EXPECT_EQ(percent, 70);
}

TEST_F(ConvertCommand, NothingHappensWithoutALoadedImage)
{
    bool asked = false;
    responder.onDialog = [&](QDialog&) {
        asked = true;
        return int(QDialog::Rejected);
    };
    // Only the record is cleared and the panel keeps its picture, so it is the record that decides
    // whether there is something to convert.
    info.Clear();
    convert::ConvertImage(panel, info, {format, percent}, nullptr, nullptr);
    EXPECT_FALSE(asked);
}

TEST_F(ConvertCommand, WriterOptionsChangedFromTheDialogApplyToThisConversion)
{
    const QString fine = folder.Path(QStringLiteral("fine.jpg"));
    const QString coarse = folder.Path(QStringLiteral("coarse.jpg"));
    panel.SetJPEGQuality(100);
    convert({ifJPEG, 1, QStringLiteral("100"), fine});
    convert({ifJPEG, 1, QStringLiteral("100"), coarse, true},
            [this](QWidget*) { panel.SetJPEGQuality(5); });
    // Both files hold the same picture at the same size, so only the quality can explain the gap.
    // The factor of three asks for a clear difference, not one of a few bytes.
    EXPECT_LT(QFileInfo(coarse).size() * 3, QFileInfo(fine).size());
}
