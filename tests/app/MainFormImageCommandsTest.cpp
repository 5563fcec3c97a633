/*
 * Drives the main window's picture commands through the actions, buttons and menus a user reaches,
 * and checks which of them are offered for which kind of file. The tests write small pictures into
 * the fixture's folder, open the window, select a file by name and then run a command. Dialogs are
 * answered by a callback on the shared responder, which has to be set before the command is
 * triggered. Results are read from the shown picture, the clipboard, the written files, the
 * settings file or the messages the responder collected.
 */
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImageReader>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <gtest/gtest.h>

#include "convert/ConvertForm.h"
#include "display/CodecImagePanel.h"
#include "options/ConversionPage.h"
#include "tests/app/ViewFixture.h"
#include "widgets/ToolbarButton97.h"
#include "widgets/TrackBar.h"

using apptest::writeGif;
using apptest::writeIcon;
using apptest::writePicture;

namespace {

class ImageCommands : public ViewFixture {
protected:
    // Opens the picture's pop-up menu as a right click does and reads which items it offers.
    std::map<std::string, bool> popupOffers()
    {
        auto* menu = part<QMenu>("ImagePopupMenu");
        // popup() returns at once, where exec() would wait for the user, so the items can be read
        // while the menu is open. Opening it is what brings their states up to date.
        menu->popup(image()->mapToGlobal(QPoint(10, 10)));
        std::map<std::string, bool> offers;
        for (const char* name :
             {"pCopyItem", "pConvertItem", "Rotate90Item", "Rotate180Item", "FlipItem"})
            offers[name] = command(name)->isEnabled();
        menu->hide();
        return offers;
    }
    // Chooses the item from the pop-up menu, which offers it as it opens.
    void choose(const char* menuName, const char* item)
    {
        auto* menu = part<QMenu>(menuName);
        // An item that has been switched off ignores trigger(), so the menu is opened first to let
        // it refresh its offers for the present picture.
        menu->popup(form->mapToGlobal(QPoint(60, 60)));
        command(item)->trigger();
        menu->hide();
    }
    // Reads the states without opening a menu, so they must already be right once a selection has
    // settled.
    std::map<std::string, bool> fileMenuOffers() const
    {
        std::map<std::string, bool> offers;
        for (const char* name : {"ConvertItem", "FilePropItem", "CloseOpenFileItem"})
            offers[name] = command(name)->isEnabled();
        return offers;
    }
    QImage shownImage() const
    {
        // QImage counts images of different formats as unequal, so both sides of a comparison are
        // brought to RGB32.
        return image()->Picture()->asBitmap()->image().convertToFormat(QImage::Format_RGB32);
    }
    // Plays the user in the conversion dialog and the save dialog: format, percent, target.
    void answerConversion(TCrImageFormat format, const QString& percent, const QString& target)
    {
        // One callback serves both dialogs and tells them apart by type. It copies the arguments
        // because it runs after this method has returned; a dialog that is neither of the two
        // makes the reference cast throw.
        responder.onDialog = [=, this](QDialog& dialog) {
            if (auto* form = qobject_cast<TConvertForm*>(&dialog)) {
                // Noted before the fields are changed, so it holds what the dialog itself
                // proposed.
                preselected = {form->FormatCombo->currentText(), form->PercentEdit->text()};
                form->FormatCombo->setCurrentIndex(format);
                // setCurrentIndex() does not emit activated, which Qt keeps for a choice by the
                // user, so it is sent by hand. The format doubles as the row number, so the combo
                // box has to list the formats in the order of the enum.
                emit form->FormatCombo->activated(format);
                form->PercentEdit->setText(percent);
                QTest::mouseClick(form->OKBtn, Qt::LeftButton);
                return form->result();
            }
            auto& save = dynamic_cast<QFileDialog&>(dialog);
            save.selectFile(target);
            return int(QDialog::Accepted);
        };
    }

    // The format text and percent the latest conversion dialog opened with; the next conversion
    // overwrites them.
    std::pair<QString, QString> preselected;
};

// A 30 x 12 picture: left half red, right half blue, so any turn shows.
void writeHalves(const QString& path)
{
    QImage halves(30, 12, QImage::Format_RGB32);
    halves.fill(Qt::blue);
    // Columns 0 to 14 turn red over the blue fill and 15 to 29 stay blue, so a half turn swaps two
    // equal halves.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 15; ++x)
            halves.setPixel(x, y, qRgb(255, 0, 0));
    // ASSERT leaves only this helper; the calling test runs on with the failure recorded.
    ASSERT_TRUE(halves.save(path, "PNG"));
}

}  // namespace

TEST_F(ImageCommands, WhatIsOfferedFollowsTheShownPicture)
{
    writeHalves(picture("a-halves.png"));
    writeGif(picture("b-still.gif"), {});
    writeIcon(picture("c-mark.ico"));
    writeIcon(picture("d-pointer.cur"), true);
    apptest::writeDamaged(picture("e-damaged.png"));
    openWindow();
    using Offers = std::map<std::string, bool>;
    // These maps name the same five items popupOffers() reads, since map equality also fails on a
    // missing or an extra key. An item added there has to be added here.
    const Offers nothing{{"pCopyItem", false},
                         {"pConvertItem", false},
                         {"Rotate90Item", false},
                         {"Rotate180Item", false},
                         {"FlipItem", false}};
    const Offers everything{{"pCopyItem", true},
                            {"pConvertItem", true},
                            {"Rotate90Item", true},
                            {"Rotate180Item", true},
                            {"FlipItem", true}};
    const Offers noTurns{{"pCopyItem", true},
                         {"pConvertItem", true},
                         {"Rotate90Item", false},
                         {"Rotate180Item", false},
                         {"FlipItem", false}};
    const Offers fileOff{
        {"ConvertItem", false}, {"FilePropItem", false}, {"CloseOpenFileItem", false}};
    const Offers fileOn{{"ConvertItem", true}, {"FilePropItem", true}, {"CloseOpenFileItem", true}};

    // The window has just been opened and no file selected, so this is the state without a
    // picture.
    EXPECT_EQ(popupOffers(), nothing);
    EXPECT_EQ(fileMenuOffers(), fileOff);
    const struct {
        const char* name;
        Offers popup;
        Offers file;
    } cases[] = {
        {"a-halves.png", everything, fileOn}, {"b-still.gif", noTurns, fileOn},
        {"c-mark.ico", noTurns, fileOn},      {"d-pointer.cur", everything, fileOn},
        {"e-damaged.png", nothing, fileOff},
    };
    // One window goes through the files in turn, so each starts from the offers of the one before.
    // The damaged file comes after the cursor, which offers everything, and so shows that a failed
    // load takes the offers back.
    for (const auto& c : cases) {
        selectName(QString::fromLatin1(c.name));
        EXPECT_EQ(popupOffers(), c.popup) << c.name;
        EXPECT_EQ(fileMenuOffers(), c.file) << c.name;
        // "&Copy" of the Image menu and its button are there whatever is shown.
        EXPECT_TRUE(command("CopyItem")->isEnabled()) << c.name;
        EXPECT_TRUE(part<TToolbarButton97>("CopyBtn")->isEnabled()) << c.name;
    }
    command("CloseOpenFileItem")->trigger();
    EXPECT_EQ(fileMenuOffers(), fileOff);
}

TEST_F(ImageCommands, TurnsChangeOnlyTheShownPictureUntilTheNextLoad)
{
    writeHalves(picture("a-halves.png"));
    writePicture(picture("b-other.png"), 8, 8, ifPNG);
    openWindow();
    selectName("a-halves.png");
    const QImage original = shownImage();
    QFile file(picture("a-halves.png"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The local list hides the fixture's status() from its own initialiser on, hence the this->
    // here and below.
    const QStringList status = {this->status(0), this->status(1), this->status(2)};
    const QString caption = form->windowTitle();

    // Turns add up on the shown picture: 90 and 90 make 180, and a further 180 completes the
    // circle, which must give the original pixels again. After the first turn the 30 x 12 picture
    // is 12 wide.
    choose("ImagePopupMenu", "Rotate90Item");
    EXPECT_EQ(shownImage(), original.transformed(QTransform().rotate(90)));
    EXPECT_EQ(image()->ScaledWidth(), 12);
    choose("ImagePopupMenu", "Rotate90Item");
    EXPECT_EQ(shownImage(), original.transformed(QTransform().rotate(180)));
    choose("ImagePopupMenu", "Rotate180Item");
    EXPECT_EQ(shownImage(), original);
    choose("ImagePopupMenu", "FlipItem");
    EXPECT_EQ(shownImage(), original.mirrored(false, true));

    EXPECT_EQ((QStringList{this->status(0), this->status(1), this->status(2)}), status);
    EXPECT_EQ(form->windowTitle(), caption);
    QFile again(picture("a-halves.png"));
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), bytes);

    // Selecting another file and coming back makes the window load the picture anew, without the
    // turns.
    selectName("b-other.png");
    selectName("a-halves.png");
    EXPECT_EQ(shownImage(), original);
}

TEST_F(ImageCommands, CopyPutsTheShownPictureOnTheClipboard)
{
    writeHalves(picture("a-halves.png"));
    openWindow();
    // The text serves as a marker. The copy command stays enabled with no picture, so it has to
    // leave the clipboard alone by itself.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    command("CopyItem")->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before")) << "nothing shown";

    selectName("a-halves.png");
    choose("ImagePopupMenu", "FlipItem");
    QTest::mouseClick(part<TToolbarButton97>("CopyBtn"), Qt::LeftButton);
    const QImage pasted =
        qvariant_cast<QImage>(QGuiApplication::clipboard()->mimeData()->imageData());
    EXPECT_EQ(pasted.convertToFormat(QImage::Format_RGB32), shownImage()) << "as shown, flipped";
}

TEST_F(ImageCommands, ConvertWritesTheFileAndRemembersFormatAndPercent)
{
    writeHalves(picture("holiday.png"));
    openWindow({});
    selectName("holiday.png");
    const QString target = picture("holiday-small.bmp");
    answerConversion(ifBMP, QStringLiteral("50"), target);
    command("ConvertItem")->trigger();
    // The first dialog proposes JPEG and 100; the second, below, proposes what the first was left
    // with, BMP and 50.
    EXPECT_EQ(preselected, (std::pair<QString, QString>{"JPEG image", "100"}));
    QImageReader reader(target);
    EXPECT_EQ(reader.format(), QByteArray("bmp"));
    // Half of 30 x 12.
    EXPECT_EQ(reader.read().size(), QSize(15, 6));

    answerConversion(ifPNG, QStringLiteral("100"), picture("again.png"));
    choose("ImagePopupMenu", "pConvertItem");
    EXPECT_EQ(preselected, (std::pair<QString, QString>{"Windows BMP", "50"}));
    EXPECT_TRUE(responder.messages().empty());

    form.reset();  // the window writes its settings as it goes
    const QByteArray ini = readIni();
    // The settings hold the second conversion's choices: its 100 percent has replaced the 50 of
    // the first.
    EXPECT_TRUE(ini.contains("CvtType=3")) << ini.toStdString();
    EXPECT_TRUE(ini.contains("ConvertPercent=100")) << ini.toStdString();
}

TEST_F(ImageCommands, OptionsFromTheConversionDialogChangeTheWritersSettings)
{
    writeHalves(picture("holiday.png"));
    openWindow();
    selectName("holiday.png");
    // Clicking the options button opens a second dialog from within the first, so this callback is
    // entered again before the outer call returns. The conversion itself is then rejected, and the
    // quality set in the options must hold all the same.
    responder.onDialog = [](QDialog& dialog) {
        if (auto* form = qobject_cast<TConvertForm*>(&dialog)) {
            QTest::mouseClick(form->OptionsBtn, Qt::LeftButton);
            return int(QDialog::Rejected);
        }
        auto* page = dialog.findChild<options::ConversionPage*>();
        EXPECT_NE(page, nullptr) << "the options open on their Conversion page";
        page->QualityTrackBar->setValue(33);
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("OKBtn")), Qt::LeftButton);
        return dialog.result();
    };
    command("ConvertItem")->trigger();
    EXPECT_EQ(image()->JPEGQuality(), 33);
}

TEST_F(ImageCommands, PropertiesOfAFileGoneSinceSaysFileNotFound)
{
    writeHalves(picture("a-halves.png"));
    openWindow();
    selectName("a-halves.png");
    // Removed after the selection, so the window still has the row and the picture of a file that
    // is no longer there.
    ASSERT_TRUE(QFile::remove(picture("a-halves.png")));
    command("FilePropItem")->trigger();
    choose("FileListMenu", "PropItem");
    // One message for each way in, the File menu's item and the one in the list's menu.
    EXPECT_EQ(responder.messageTexts(), (QStringList{"File not found!", "File not found!"}));
    for (const auto& message : responder.messages())
        EXPECT_EQ(message.type, mtError);
}
