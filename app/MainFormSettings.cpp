// The main window's side of the settings file: what is read at start, in which order, and what
// is written back at exit.

#include <QDir>

#include <climits>

#include "app/MainForm.h"
#include "app/SettingsLocation.h"
#include "browser/DirectoryListAndDriveBox.h"
#include "browser/QuickFileList.h"
#include "display/CodecImagePanel.h"
#include "platform/IniFile.h"
#include "platform/Timer.h"
#include "widgets/FormPlacement.h"
#include "widgets/MessageDialogs.h"
#include "widgets/Panel.h"
#include "widgets/RecentListManager.h"

namespace {

const QString Common = QStringLiteral("Common");
const QString Image = QStringLiteral("Image");
const QString File = QStringLiteral("File");
const QString Programs = QStringLiteral("Programs");
const QString Bookmarks = QStringLiteral("Bookmarks");
const QString ColWidths = QStringLiteral("ColWidths");

constexpr int MaxBookmarks = 10;

// Sound values for what only a hand-edited file can hold: anything outside the range the
// program itself writes falls back to the default.
int inRangeOr(int value, int low, int high, int fallback)
{
    return value < low || value > high ? fallback : value;
}

}  // namespace

void TMainForm::LoadSettings()
{
    TIniFile ini(SettingsFileName());

    FCloseOnEscape = ini.ReadBool(Common, QStringLiteral("CloseOnEscape"), true);
    SetFlatButtons(ini.ReadBool(Common, QStringLiteral("FlatButtons"), true));
    SetShowHS(ini.ReadBool(Common, QStringLiteral("ShowHS"), false));

    SetStretchImage(ini.ReadBool(Image, QStringLiteral("StretchImage"), false));
    SetAnimateGIFs(ini.ReadBool(Image, QStringLiteral("AnimateGIFs"), true));
    SlideTimer->SetInterval(inRangeOr(
        ini.ReadInteger(Image, QStringLiteral("SlideShowInterval"), 3000), 0, INT_MAX, 3000));
    SetCenterImage(ini.ReadBool(Image, QStringLiteral("CenterImage"), true));
    SetAutoSizeImage(ini.ReadBool(Image, QStringLiteral("AutoSizeImage"), true));
    if (FStretchImage)
        SetStretchImage(true);
    SetTileImage(ini.ReadBool(Image, QStringLiteral("TileImage"), false));

    BrowsePanel->setFixedWidth(
        inRangeOr(ini.ReadInteger(Common, QStringLiteral("WDiv"), 156), 0, 16384, 156));
    DirPanel->setFixedHeight(
        inRangeOr(ini.ReadInteger(Common, QStringLiteral("HDiv"), 168), 0, 16384, 168));

    const QString lastDir = ini.ReadString(File, QStringLiteral("LastDir"), QString());
    if (!lastDir.isEmpty() && QDir(lastDir).exists())
        DirListBox->SetDirectory(lastDir);

    SetBrowserVisible(ini.ReadBool(File, QStringLiteral("VisibleFileBrowser"), true));
    SetToolbarVisible(ini.ReadBool(File, QStringLiteral("VisibleToolBar"), true));
    SetStatusbarVisible(ini.ReadBool(File, QStringLiteral("VisibleStatusbar"), true));
    SetSortBy(inRangeOr(static_cast<quint8>(ini.ReadInteger(File, QStringLiteral("SortBy"), 0)), 0,
                        3, 0));
    FileList->InvertSort = ini.ReadBool(File, QStringLiteral("InvertSort"), false);
    SetDetails(ini.ReadBool(File, QStringLiteral("Details"), true));
    FileList->LoadColumnWidths(&ini, ColWidths);
    FCvtType = static_cast<quint8>(
        inRangeOr(static_cast<quint8>(ini.ReadInteger(File, QStringLiteral("CvtType"), 2)), 0,
                  ConvertTypeCount - 1, 2));

    ImgPanel->SetPNGInterlaced(ini.ReadBool(Image, QStringLiteral("PNGInterlaced"), false));
    ImgPanel->SetTIFFCompression(static_cast<TCrTIFFCompression>(
        inRangeOr(ini.ReadInteger(Image, QStringLiteral("TIFFCompression"), coLZW), coNone,
                  coPackBits, coLZW)));
    ImgPanel->SetJPEGQuality(
        inRangeOr(ini.ReadInteger(Image, QStringLiteral("JPEGQuality"), 80), 0, 100, 80));
    ImgPanel->SetJPEGSmooth(
        inRangeOr(ini.ReadInteger(Image, QStringLiteral("JPEGSmooth"), 0), 0, 100, 0));

    FRepeatSlideShow = ini.ReadBool(Common, QStringLiteral("RepeatSlideShow"), true);
    FCharset = static_cast<quint8>(ini.ReadInteger(Common, QStringLiteral("Charset"), 1));
    FPureCmdStart = ini.ReadBool(Common, QStringLiteral("PureCmdStart"), false);
    SetExts(ini.ReadString(Common, QStringLiteral("Exts"), DefaultExts));

    FConvertPercent =
        static_cast<quint8>(ini.ReadInteger(Image, QStringLiteral("ConvertPercent"), 100));

    ImgPanel->SetColor(ini.ReadInteger(Common, QStringLiteral("BkColor"), clBtnFace));
    FFsColor = ini.ReadInteger(Common, QStringLiteral("FsColor"), clBlack);

    ProgramList->clear();
    for (const QString& value : ini.ReadSectionValueList(Programs)) {
        if (!value.isEmpty())
            ProgramList->append(value);
    }
}

void TMainForm::LoadBookmarks()
{
    TIniFile ini(SettingsFileName());
    BmManager->SetMode(TMRUManager::rmInsert);
    BmManager->Clear();
    for (int i = MaxBookmarks - 1; i >= 0; --i) {
        const QString value =
            ini.ReadString(Bookmarks, QStringLiteral("Item_%1").arg(i), QString());
        if (!value.isEmpty())
            BmManager->Add(value);
    }
    BmManager->SetMode(TMRUManager::rmAppend);
}

void TMainForm::SaveSettings()
{
    TIniFile ini(SettingsFileName());
    ini.WriteBool(Common, QStringLiteral("CloseOnEscape"), FCloseOnEscape);
    ini.WriteBool(Common, QStringLiteral("FlatButtons"), FFlatButtons);
    ini.WriteBool(Common, QStringLiteral("ShowHS"), FShowHS);
    ini.WriteBool(Image, QStringLiteral("StretchImage"), FStretchImage);
    ini.WriteBool(Image, QStringLiteral("AnimateGIFs"), FAnimateGIFs);
    ini.WriteInteger(Image, QStringLiteral("SlideShowInterval"), SlideTimer->Interval());
    ini.WriteBool(Image, QStringLiteral("CenterImage"), FCenterImage);
    ini.WriteBool(Image, QStringLiteral("AutoSizeImage"), FAutoSizeImage);
    ini.WriteBool(Image, QStringLiteral("TileImage"), FTileImage);
    ini.WriteString(File, QStringLiteral("LastDir"), DirListBox->Directory());
    ini.WriteInteger(Common, QStringLiteral("WDiv"), BrowsePanel->width());
    ini.WriteInteger(Common, QStringLiteral("HDiv"), DirPanel->height());
    ini.WriteBool(File, QStringLiteral("VisibleFileBrowser"), FBrowserVisible);
    ini.WriteBool(File, QStringLiteral("VisibleToolBar"), FToolbarVisible);
    ini.WriteBool(File, QStringLiteral("VisibleStatusbar"), FStatusbarVisible);
    ini.WriteInteger(File, QStringLiteral("SortBy"), FSortBy);
    ini.WriteBool(File, QStringLiteral("InvertSort"), FileList->InvertSort);
    ini.WriteBool(File, QStringLiteral("Details"), FDetails);
    FileList->SaveColumnWidths(&ini, ColWidths);
    ini.WriteInteger(File, QStringLiteral("CvtType"), FCvtType);
    ini.WriteBool(Image, QStringLiteral("PNGInterlaced"), ImgPanel->PNGInterlaced());
    ini.WriteInteger(Image, QStringLiteral("TIFFCompression"), ImgPanel->TIFFCompression());
    ini.WriteInteger(Image, QStringLiteral("JPEGQuality"), ImgPanel->JPEGQuality());
    ini.WriteInteger(Image, QStringLiteral("JPEGSmooth"), ImgPanel->JPEGSmooth());
    ini.WriteBool(Common, QStringLiteral("RepeatSlideShow"), FRepeatSlideShow);
    ini.WriteString(Common, QStringLiteral("Exts"), FExts);
    ini.WriteInteger(Image, QStringLiteral("ConvertPercent"), FConvertPercent);
    ini.WriteInteger(Common, QStringLiteral("BkColor"), ImgPanel->Color());
    ini.WriteInteger(Common, QStringLiteral("FsColor"), FFsColor);
    ini.EraseSection(Programs);
    for (int i = 0; i < ProgramList->size(); ++i)
        ini.WriteString(Programs, QString::number(i), ProgramList->at(i));
}

void TMainForm::SaveBookmarks()
{
    TIniFile ini(SettingsFileName());
    ini.EraseSection(Bookmarks);
    const QStringList items = BmManager->Strings();
    for (int i = 0; i < items.size(); ++i)
        ini.WriteString(Bookmarks, QStringLiteral("Item_%1").arg(i), items[i]);
}

void TMainForm::SaveAll()
{
    try {
        SaveSettings();
        SaveBookmarks();
        FormPlacement->SaveFormPlacement();
    } catch (const EIniFileError& error) {
        MessageDlg(error.Message(), mtError, mbOK);
    }
}
