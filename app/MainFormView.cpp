// The main window between browser and view: the toggles, the road from a list row to the
// picture, caption and status texts, keys and the folder errors.

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QStatusBar>

#include "app/AboutForm.h"
#include "app/MainForm.h"
#include "app/SettingsLocation.h"
#include "app/ViewerController.h"
#include "browser/DirectoryListAndDriveBox.h"
#include "browser/QuickFileList.h"
#include "display/CodecImagePanel.h"
#include "document/GIFImage.h"
#include "document/ImageFileInfo.h"
#include "platform/FileNames.h"
#include "platform/FileStatus.h"
#include "widgets/MessageDialogs.h"
#include "widgets/Panel.h"
#include "widgets/ToolbarButton97.h"

namespace {

// The one form every setter has: nothing happens when the value is unchanged, unless the
// settings are being applied.
template <typename T>
bool takeValue(T& field, const T& value, bool applying)
{
    // While the settings are applied an equal value goes through as well, so menu items and panels
    // take the state even where the field already holds it.
    if (field == value && !applying)
        return false;
    field = value;
    return true;
}

// Both ask for the keys held at this moment, since the list handlers that use them get no key or
// mouse event to read modifiers from.
bool ctrlHeld() { return QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier; }
bool shiftHeld() { return QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier; }

}  // namespace

// Each part carries an underscore on the sides where another may join it. Transparent with 5
// frames gives "Transparent__Animated, 5 frames", which becomes "Transparent,  Animated, 5
// frames"; interlaced alone gives "_Interlaced_", which becomes "Interlaced".
QString GifFlagsText(bool transparent, bool interlaced, bool animated, int frames)
{
    QString text;
    if (transparent)
        text += QStringLiteral("Transparent_");
    if (interlaced)
        text += QStringLiteral("_Interlaced_");
    if (animated)
        text += QStringLiteral("_Animated, %1 frames").arg(frames);
    // Pairs must be replaced before single underscores are removed, or the parts would run
    // together without a comma.
    text.replace(QStringLiteral("__"), QStringLiteral(",  "));
    text.remove(u'_');
    return text;
}

// --- setters ----------------------------------------------------------------------------

void TMainForm::SetBrowserVisible(bool value)
{
    if (!takeValue(FBrowserVisible, value, FApplying))
        return;
    // The splitter's bar goes and comes with the pane it sizes.
    BrowsePanel->setVisible(value);
    BrowserItem->setChecked(value);
}

void TMainForm::SetToolbarVisible(bool value)
{
    if (!takeValue(FToolbarVisible, value, FApplying))
        return;
    ToolPanel->setVisible(value);
    ToolbarItem->setChecked(value);
}

void TMainForm::SetStatusbarVisible(bool value)
{
    if (!takeValue(FStatusbarVisible, value, FApplying))
        return;
    StatusBar->setVisible(value);
    StatusbarItem->setChecked(value);
}

void TMainForm::SetStretchImage(bool value)
{
    if (!takeValue(FStretchImage, value, FApplying))
        return;
    ImgPanel->SetStretch(value);
    StretchItem->setChecked(value);
}

void TMainForm::SetAnimateGIFs(bool value)
{
    if (!takeValue(FAnimateGIFs, value, FApplying))
        return;
    ImgPanel->SetAnimate(value);
    AnimateItem->setChecked(value);
}

void TMainForm::SetCenterImage(bool value)
{
    if (!takeValue(FCenterImage, value, FApplying))
        return;
    ImgPanel->SetCenter(value);
}

// Fitting and tiling exclude each other from this side only: switching the fit on switches tiling
// off, while SetTileImage leaves the fit as it is. Tiling goes through its own setter so that its
// field, menu item and panel stay in step.
void TMainForm::SetAutoSizeImage(bool value)
{
    if (!takeValue(FAutoSizeImage, value, FApplying))
        return;
    AutoSizeItem->setChecked(value);
    if (value)
        SetTileImage(false);
    ImgPanel->SetFit(value);
}

void TMainForm::SetTileImage(bool value)
{
    if (!takeValue(FTileImage, value, FApplying))
        return;
    TileItem->setChecked(value);
    ImgPanel->SetTile(value);
}

void TMainForm::SetSlideShow(bool value)
{
    if (!takeValue(FSlideShow, value, FApplying))
        return;
    SlideShowItem->setChecked(value);
    // The item names what the next click will do, so the text is the opposite of the state just
    // set.
    const QString text =
        value ? QStringLiteral("Stop slide show") : QStringLiteral("Run slide show");
    SlideShowItem->setToolTip(text);
    SlideShowItem->setText(text);
    // Starting takes the selected file as the start file.
    viewer_->setRunning(value);
}

void TMainForm::SetFlatButtons(bool value)
{
    if (!takeValue(FFlatButtons, value, FApplying))
        return;
    for (TToolbarButton97* button :
         {BrowseBtn, CopyBtn, StretchBtn, AutoSizeBtn, TileBtn, AnimateBtn, PrevBtn, NextBtn,
          SlideShowBtn, FullScreenBtn, OptionsBtn})
        button->SetFlat(value);
    for (QFrame* line : {S1, S2, S3})
        line->setVisible(value);
}

void TMainForm::SetShowHS(bool value)
{
    if (!takeValue(FShowHS, value, FApplying))
        return;
    // Just these two bits are added or taken away; the other file types the list shows stay as
    // they were.
    const TqFileTypes hidden = fileTypeSet({ftSystem, ftHidden});
    FileList->SetFileTypes(value ? FileList->FileTypes() | hidden
                                 : FileList->FileTypes() & ~hidden);
    DirListBox->SetShowHiddenDirs(value);
    DirListBox->SetShowSystemDirs(value);
    DirListBox->Reread();
}

// The value is kept in one byte, so 257 would be stored as 1 and -1 as 255. The four menu items
// follow the stored byte, each checked when its index equals it.
void TMainForm::SetSortBy(int value)
{
    if (!takeValue(FSortBy, static_cast<quint8>(value), FApplying))
        return;
    QAction* items[] = {byNameItem, bySizeItem, byTypeItem, byDateItem};
    for (int column = 0; column < 4; ++column)
        items[column]->setChecked(column == FSortBy);
    // The cast to a column is made only up to clDate; a larger byte leaves the list's sort column
    // alone.
    if (FSortBy <= clDate)
        FileList->SetSortColumn(static_cast<TqColumn>(FSortBy));
}

void TMainForm::SetDetails(bool value)
{
    if (!takeValue(FDetails, value, FApplying))
        return;
    DetailsItem->setChecked(value);
    FileList->SetViewStyle(value ? vsReport : vsList);
}

void TMainForm::SetExts(const QString& value)
{
    if (!takeValue(FExts, value, FApplying))
        return;
    FileList->SetMask(value);
}

// --- from the list to the view ------------------------------------------------------------

QString TMainForm::ItemPath(int row) const
{
    // No selection (-1) and a row past the end both give an empty path, which callers take as "no
    // file".
    if (row < 0 || row >= FileList->FileCount())
        return {};
    const QString name = FileList->GetFileData(row)->diskName;
    const QString path = AddBackslash(DirListBox->Directory()) + name;
    // With folder "/pics" and row "a.gif" this gives "/pics/a.gif" if that exists, else the bare
    // "a.gif". A row whose file has vanished therefore still gives a text, and a non-empty result
    // is no proof that the file is there.
    return platform::pathExists(path) ? path : name;
}

QString TMainForm::SelectedPath() const { return ItemPath(FileList->ItemIndex()); }

// The info is cleared first because UpdateImageStatus looks at it: finding it empty, it drops the
// graphic and blanks the status texts.
void TMainForm::CloseOpenFile()
{
    FFileInfo->Clear();
    UpdateImageStatus();
}

// A file already shown or on its way is not opened again, so a click that follows
// FileListItemIndexChange for the same row starts no second load. With Ctrl held nothing is
// opened.
void TMainForm::FileListClick()
{
    const QString path = SelectedPath();
    if (!path.isEmpty() && path != FFileInfo->FileName && path != LoadingPath() && !ctrlHeld())
        OpenImage(path);
}

void TMainForm::FileListItemIndexChange()
{
    const QString path = SelectedPath();
    if (path.isEmpty() || ctrlHeld() || NoLoadOnSelect)
        return;
    // A right click moves to the row without loading its picture, unless Shift is held.
    if (!FileList->RightClicked || shiftHeld())
        OpenImage(path);
}

// Sorting can carry the current row out of sight, so it is brought back into view after the new
// order is set.
void TMainForm::FileListSort(int column)
{
    SetSortBy(column);
    FileList->MakeVisible(FileList->ItemIndex(), false);
}

void TMainForm::FileListMenuPopup()
{
    // Both submenus are rebuilt at each popup, before the menu is seen, and the file commands are
    // enabled only with a row selected.
    RebuildBookmarkSubmenus();
    RebuildRunWithMenu();
    EnableFileItems(!SelectedPath().isEmpty());
}

void TMainForm::EnableFileItems(bool enabled)
{
    for (QAction* item : {CopyToItem, MoveToItem, RenameItem, DeleteItem, PropItem, RunWithItem})
        item->setEnabled(enabled);
}

// --- caption and status ------------------------------------------------------------------

void TMainForm::UpdateCaption()
{
    QString caption = QStringLiteral("Tessella");
    if (!FFileInfo->FileName.isEmpty())
        caption += QStringLiteral(" - ") + platform::displayFileName(FFileInfo->FileName);
    // The window's title is what the task bar shows for the program.
    setWindowTitle(caption);
}

// Brings caption, commands and the three status panels in line with FFileInfo, so it must run
// after that has changed. A transparent 12-frame GIF could read "640x480, 64 colors", "GIF89a" and
// "Transparent,  Animated, 12 frames".
void TMainForm::UpdateImageStatus()
{
    UpdateCaption();
    EnableImageCommands();
    EnableViewedFileItems();
    TPicture* picture = ImgPanel->Picture();
    QString texts[3];
    QFont font = StatusBar->font();
    // Empty info means either that no file is open or that a load failed. Only a failed load still
    // has a file name, and only then does the bold message appear.
    if (FFileInfo->IsEmpty()) {
        picture->SetGraphic(nullptr);
        font.setBold(true);
        if (!FFileInfo->FileName.isEmpty())
            texts[0] = QStringLiteral("Error loading image");
    } else {
        font.setBold(false);
        texts[0] = QStringLiteral("%1x%2").arg(picture->Width()).arg(picture->Height());
        // Cursors skip the colour count and detail text even when they hold a bitmap; they show
        // size and format name.
        const bool cursor = FFileInfo->Format == ifCUR || FFileInfo->Format == ifANI;
        if (!cursor && picture->holds(document::GraphicKind::Bitmap)) {
            texts[0] += QStringLiteral(", ") + ColorCountText(FFileInfo->ColorCount());
            texts[1] = FFileInfo->FormatName;
            // A detail of "None", in whatever letter case and with spaces around it, leaves the
            // third panel blank.
            if (FFileInfo->DetailText.trimmed().toLower() != QLatin1String("none"))
                texts[2] = FFileInfo->DetailText;
        } else if (const auto* gif = dynamic_cast<const TGIFImage*>(picture->Graphic())) {
            // Version() is the index here: 0 for an unknown version, 1 for GIF87a, 2 for GIF89a.
            // The order must match its values, and a further value would need a text of its own.
            static const QString versions[] = {QStringLiteral("GIF-?"), QStringLiteral("GIF87a"),
                                               QStringLiteral("GIF89a")};
            texts[0] += QStringLiteral(", %1 colors").arg(gif->ColorCount());
            texts[1] = versions[gif->Version()];
            texts[2] = GifFlagsText(gif->HasTransparency(), gif->Interlaced(),
                                    gif->FrameCount() > 1, gif->FrameCount());
        } else {
            texts[1] = FFileInfo->FormatName;
        }
    }
    StatusBar->setFont(font);
    // All three panels are written each time, so a text left empty above wipes what the previous
    // picture put there.
    for (int i = 0; i < 3; ++i) {
        StatusPanels[i]->setFont(font);
        StatusPanels[i]->setText(texts[i]);
    }
}

void TMainForm::RefreshDir()
{
    // The watch is off while the list changes, and its earlier state is put back, so a watch that
    // was off stays off.
    const bool watching = FileList->DirWatchEnable();
    FileList->SetDirWatchEnable(false);
    // Both sides get a trailing slash, so "/pics" and "/pics/" count as the same folder, which is
    // rescanned instead of set anew.
    if (AddBackslash(FileList->Directory()) != AddBackslash(DirListBox->Directory()))
        FileList->SetDirectory(DirListBox->Directory());
    else
        FileList->Rescan();
    FileList->SetDirWatchEnable(watching);
}

void TMainForm::DirListBoxChange() { RefreshDir(); }

// The answer goes back through retry: true for the Retry button, false for every other result of
// the dialog.
void TMainForm::DirListBoxDriveError(const QString& drive, bool& retry)
{
    const QString text = QStringLiteral("'%1' is not accessible")
                             .arg(platform::displayFileName(AddBackslash(drive)));
    retry = MessageDlg(text, mtError, TMsgDlgButtons(mbCancel) | mbRetry) == mrRetry;
}

void TMainForm::DirListBoxDirError(const QString& dir)
{
    MessageDlg(QStringLiteral("'%1' is not accessible").arg(platform::displayFileName(dir)),
               mtError, mbOK);
}

void TMainForm::FilePanelResize()
{
    // The list's own x serves as the margin on both sides: at x 4 in a panel 200 wide it becomes
    // 192 wide. Downwards it reaches the panel's edge.
    FileList->resize(FilePanel->width() - 2 * FileList->x(), FilePanel->height() - FileList->y());
}

void TMainForm::DirPanelResize()
{
    // The drive box is placed first, 5 pixels above the bottom, because the list's height is taken
    // from its new y. In a panel 300 high a box of 24 lands at 271, and a list starting at 5 gets
    // 271 - 5 - 5 = 261.
    const int left = DriveComboBox->x();
    DriveComboBox->setGeometry(left, DirPanel->height() - DriveComboBox->height() - 5,
                               DirPanel->width() - 2 * left, DriveComboBox->height());
    DirListBox->setGeometry(DirListBox->x(), DirListBox->y(),
                            DirPanel->width() - 2 * DirListBox->x(),
                            DriveComboBox->y() - 5 - DirListBox->y());
}

void TMainForm::AboutItemClick() { app::showAbout(this); }

// --- keys and mouse ----------------------------------------------------------------------

bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    // A key that ImgPanelKeyDown has used ends here; the rest, and the resize events after the
    // layout below, go on to the base class.
    if (event->type() == QEvent::KeyPress && watched == ImgPanel &&
        ImgPanelKeyDown(static_cast<QKeyEvent&>(*event)))
        return true;
    if (event->type() == QEvent::Resize) {
        if (watched == FilePanel)
            FilePanelResize();
        else if (watched == DirPanel)
            DirPanelResize();
    }
    return QMainWindow::eventFilter(watched, event);
}

// True means the key is used up: Escape that stopped a load or closed the window, or what
// StepByKey returns. All other keys give false, even those that acted, such as F3 or Space.
bool TMainForm::FormKeyDown(QKeyEvent& event)
{
    const Qt::KeyboardModifiers mods = event.modifiers();
    const bool alt = mods & Qt::AltModifier;
    const bool ctrl = mods & Qt::ControlModifier;
    switch (event.key()) {
    case Qt::Key_Escape:
        // While a picture loads, Escape stops the load and nothing more.
        if (ImgPanel->Loader().isLoading()) {
            ImgPanel->Loader().cancel();
            return true;
        }
        // Reached only with no load under way, so during a load it takes a second Escape to close
        // the window.
        if (FCloseOnEscape) {
            close();
            return true;
        }
        break;
    case Qt::Key_Space:
        // The show is held for as long as Space is down; FormKeyUp lets it go on.
        if (FSlideShow)
            viewer_->setPaused(true);
        break;
    case Qt::Key_Up:
        if (alt)
            return StepByKey(event, &TMainForm::PrevImage);
        break;
    case Qt::Key_Down:
        if (alt)
            return StepByKey(event, &TMainForm::NextImage);
        break;
    case Qt::Key_A:
        if (ctrl)
            ImgPanel->setFocus();
        break;
    case Qt::Key_Q:
        if (ctrl && FBrowserVisible)
            FileList->setFocus();
        break;
    case Qt::Key_F3:
        // Alt+F3 and Alt+F4 are left alone, the latter being the usual key for closing a window.
        // The list gets the focus last, once the browser is visible.
        if (!alt) {
            SetToolbarVisible(true);
            SetStatusbarVisible(true);
            SetBrowserVisible(true);
            FileList->setFocus();
        }
        break;
    case Qt::Key_F4:
        if (!alt) {
            SetToolbarVisible(false);
            SetStatusbarVisible(false);
            SetBrowserVisible(false);
        }
        break;
    case Qt::Key_F5:
        // Plain F5 is the shortcut of "Refresh Directory", which the menu has handled already.
        if (alt)
            setWindowState(windowState() ^ Qt::WindowMaximized);
        break;
    default:
        break;
    }
    return false;
}

void TMainForm::FormKeyUp(QKeyEvent& event)
{
    // A held key repeats as pairs of release and press, so repeated releases are ignored or the
    // pause would flicker. The pause is lifted whether or not the show still runs, so none is left
    // over for the next one.
    if (event.key() == Qt::Key_Space && !event.isAutoRepeat())
        viewer_->setPaused(false);
}

// Arrows move by 8, with Ctrl by a page: from 100 with a page of 400, Right gives 108 and
// Ctrl+Right 500. No limit is applied here, so Left at 3 passes -5 to SetPosition. True tells
// eventFilter to stop the key.
bool TMainForm::ImgPanelKeyDown(QKeyEvent& event)
{
    TSpecScrollBar* horz = ImgPanel->HorzScrollBar();
    TSpecScrollBar* vert = ImgPanel->VertScrollBar();
    const bool ctrl = event.modifiers() & Qt::ControlModifier;
    switch (event.key()) {
    case Qt::Key_Left:
        horz->SetPosition(horz->Position() - (ctrl ? horz->PageSize() : 8));
        return true;
    case Qt::Key_Right:
        horz->SetPosition(horz->Position() + (ctrl ? horz->PageSize() : 8));
        return true;
    case Qt::Key_Up:
        vert->SetPosition(vert->Position() - (ctrl ? vert->PageSize() : 8));
        return true;
    case Qt::Key_Down:
        vert->SetPosition(vert->Position() + (ctrl ? vert->PageSize() : 8));
        return true;
    case Qt::Key_PageUp:
        // Ctrl turns the page keys into jumps to the top and bottom; Home and End do the same
        // sideways.
        vert->SetPosition(ctrl ? 0 : vert->Position() - vert->PageSize());
        return true;
    case Qt::Key_PageDown:
        vert->SetPosition(ctrl ? vert->Range() : vert->Position() + vert->PageSize());
        return true;
    case Qt::Key_Home:
        horz->SetPosition(0);
        return true;
    case Qt::Key_End:
        horz->SetPosition(horz->Range());
        return true;
    default:
        return false;
    }
}
