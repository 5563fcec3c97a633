// The main window's image commands: convert, rotate and flip, copy to the clipboard, and the
// properties of the shown or the selected file; with the enabling of the image pop-up menu and
// of the File menu's commands that need a shown image.

#include <QAction>
#include <QMenu>

#include "app/MainForm.h"
#include "browser/QuickFileList.h"
#include "convert/ConvertImage.h"
#include "convert/PictureClipboard.h"
#include "convert/PictureTransforms.h"
#include "display/CodecImagePanel.h"
#include "document/ImageFileInfo.h"
#include "files/ItemProperties.h"
#include "options/OptionsForm.h"
#include "platform/FileStatus.h"
#include "widgets/MessageDialogs.h"

void TMainForm::connectImageCommands()
{
    const auto onTrigger = [this](QAction* action, auto handler) {
        connect(action, &QAction::triggered, this, handler);
    };
    // ConvertItem and pConvertItem are separate actions for the menu bar and the pop-up, as
    // CopyItem and pCopyItem are. They share a handler but are enabled separately.
    onTrigger(ConvertItem, [this] { ConvertItemClick(); });
    onTrigger(pConvertItem, [this] { ConvertItemClick(); });
    onTrigger(Rotate90Item, [this] { TurnImage(convert::PictureTurn::Rotate90); });
    onTrigger(Rotate180Item, [this] { TurnImage(convert::PictureTurn::Rotate180); });
    onTrigger(FlipItem, [this] { TurnImage(convert::PictureTurn::Flip); });
    onTrigger(CopyItem, [this] { CopyItemClick(); });
    onTrigger(pCopyItem, [this] { CopyItemClick(); });
    onTrigger(FilePropItem, [this] { FilePropItemClick(); });
    onTrigger(PropItem, [this] { PropItemClick(); });
    // The pop-up's items are enabled just before it opens, from the picture present at that
    // moment.
    connect(ImagePopupMenu, &QMenu::aboutToShow, this, [this] { ImagePopupMenuPopup(); });
}

void TMainForm::EnableImageCommands()
{
    // These commands depend on a file being open, not on what its picture holds; the pop-up's test
    // is stricter.
    const bool loaded = !FFileInfo->IsEmpty();
    for (QAction* item : {ConvertItem, FilePropItem, CloseOpenFileItem})
        item->setEnabled(loaded);
}

void TMainForm::ImagePopupMenuPopup()
{
    const TPicture* picture = ImgPanel->Picture();
    const TGraphic* graphic = picture->Graphic();
    // A picture counts as shown when a file is open, both sides are above zero and there is a
    // graphic with content.
    const bool shown = !FFileInfo->IsEmpty() && picture->Width() > 0 && picture->Height() > 0 &&
                       graphic && !graphic->Empty();
    pCopyItem->setEnabled(shown);
    pConvertItem->setEnabled(shown);
    // Turning needs a bitmap. The order of the test matters: graphic may be null, and it is not
    // asked for its kind unless shown is true.
    for (QAction* item : {Rotate90Item, Rotate180Item, FlipItem})
        item->setEnabled(shown && graphic->isBitmap());
}

void TMainForm::ConvertItemClick()
{
    // The conversion gets the window's current type and percentage, and a callback that opens the
    // Options dialog at its conversion page over the widget it is given.
    convert::ConvertImage(
        *ImgPanel, *FFileInfo, {FCvtType, FConvertPercent},
        [this](QWidget* over) { ShowOptions(options::OptionsPage::Conversion, over); }, this);
}

// The turn is applied to the picture in the panel; no file name is passed along.
void TMainForm::TurnImage(convert::PictureTurn turn)
{
    // A failure leaves the picture as it was, without a message.
    if (!FFileInfo->IsEmpty())
        convert::TurnPicture(*ImgPanel->Picture(), turn);
}

void TMainForm::CopyItemClick() { CopyPictureToClipboard(*ImgPanel->Picture(), clBtnFace); }

// This command takes the viewed file and PropItemClick the selected row, which can be different
// files.
void TMainForm::FilePropItemClick() { ShowPropertiesOf(FFileInfo->FileName); }

void TMainForm::PropItemClick() { ShowPropertiesOf(SelectedPath()); }

void TMainForm::ShowPropertiesOf(const QString& fileName)
{
    // The file may have gone since it was loaded or listed, so its existence is checked at the
    // click.
    if (platform::pathExists(fileName))
        ShowFileProperties(fileName, this);
    else
        MessageDlg(QStringLiteral("File not found!"), mtError, mbOK);
}
