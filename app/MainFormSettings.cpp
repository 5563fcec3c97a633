// The main window's side of the settings file: one table of what is read at start and written
// back at exit, in which orders, and the one write of the whole file at exit.

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <memory>
#include <type_traits>

#include "app/MainForm.h"
#include "app/SettingsLocation.h"
#include "app/SettingsTable.h"
#include "app/ViewerController.h"
#include "app/ViewerPanel.h"
#include "browser/DirectoryListAndDriveBox.h"
#include "browser/QuickFileList.h"
#include "display/CodecImagePanel.h"
#include "platform/FileNames.h"
#include "platform/FileStatus.h"
#include "platform/IniFile.h"
#include "widgets/FormPlacement.h"
#include "widgets/MessageDialogs.h"
#include "widgets/RecentListManager.h"
#include "widgets/Splitter.h"

using app::AnyValue;
using app::SettingAccess;
using app::SettingKey;
using app::SettingRange;
using app::SettingType;

namespace {

const QString Common = QStringLiteral("Common");
const QString Image = QStringLiteral("Image");
const QString File = QStringLiteral("File");
const QString ColWidths = QStringLiteral("ColWidths");
const QString Programs = QStringLiteral("Programs");
const QString Bookmarks = QStringLiteral("Bookmarks");

constexpr int MaxBookmarks = 10;

// The image panel's writer defaults are the defaults of their keys.
const document::WriterOptions WriterDefaults;

// The values the program writes; anything else was edited by hand.
constexpr SettingRange PaneSize{0, 16384};  // wider than any screen the splitters can give
constexpr SettingRange NotNegative{0, INT_MAX};
constexpr SettingRange Percent{0, 100};
constexpr SettingRange SortColumns{0, 3};  // name, size, type, date
constexpr SettingRange ConvertTypes{0, ConvertTypeCount - 1};
constexpr SettingRange TiffCompressions{coNone, coPackBits};

// Settings travel through QVariant; enumerations as their numbers.
template <typename T>
T fromVariant(const QVariant& value)
{
    if constexpr (std::is_enum_v<T>)
        return static_cast<T>(value.toInt());
    else
        return value.value<T>();
}

template <typename T>
QVariant toVariant(const T& value)
{
    if constexpr (std::is_enum_v<T>)
        return static_cast<int>(value);
    else
        return QVariant::fromValue(value);
}

// A row whose value is a field of the window.
template <typename T>
SettingAccess formField(T TMainForm::*field)
{
    return {.Apply = [field](TMainForm& form,
                             const QVariant& value) { form.*field = fromVariant<T>(value); },
            .Current = [field](const TMainForm& form) { return toVariant(form.*field); }};
}

// A row whose value is applied through a setter of the window and kept in a field.
template <typename Arg, typename T>
SettingAccess formSetter(void (TMainForm::*set)(Arg), T TMainForm::*field)
{
    return {.Apply =
                [set](TMainForm& form, const QVariant& value) {
                    (form.*set)(fromVariant<std::remove_cvref_t<Arg>>(value));
                },
            .Current = [field](const TMainForm& form) { return toVariant(form.*field); }};
}

// A row whose value is a property of one of the window's components: its getter and setter.
template <typename Component, typename Owner, typename Value, typename Arg>
SettingAccess componentProperty(Component* TMainForm::*component, Value (Owner::*get)() const,
                                void (Owner::*set)(Arg))
{
    return {
        .Apply =
            [component, set](TMainForm& form, const QVariant& value) {
                ((form.*component)->*set)(fromVariant<std::remove_cvref_t<Arg>>(value));
            },
        .Current = [component,
                    get](const TMainForm& form) { return toVariant(((form.*component)->*get)()); }};
}

// A section that one of the window's components reads and writes itself.
template <typename Component>
SettingAccess componentSection(Component* TMainForm::*component,
                               void (Component::*load)(const TIniFile*, const QString&),
                               void (Component::*save)(TIniFile*, const QString&),
                               const QString& section)
{
    return {.Load = [=](TMainForm& form,
                        const TIniFile& ini) { ((form.*component)->*load)(&ini, section); },
            .Save = [=](const TMainForm& form,
                        TIniFile& ini) { ((form.*component)->*save)(&ini, section); }};
}

// A section whose values are the entries of a list in the file's order; the save erases the
// section and numbers the entries from 0. An empty value gives no entry.
SettingAccess listSection(std::unique_ptr<QStringList> TMainForm::*list, const QString& section)
{
    return {.Load =
                [=](TMainForm& form, const TIniFile& ini) {
                    QStringList& entries = *(form.*list);
                    entries.clear();
                    for (const QString& value : ini.ReadSectionValueList(section)) {
                        if (!value.isEmpty())
                            entries.append(value);
                    }
                },
            .Save =
                [=](const TMainForm& form, TIniFile& ini) {
                    const QStringList& entries = *(form.*list);
                    ini.EraseSection(section);
                    for (int i = 0; i < entries.size(); ++i)
                        ini.WriteString(section, QString::number(i), entries[i]);
                }};
}

QVariant readValue(const TIniFile& ini, const SettingKey& key)
{
    switch (key.Type) {
    case SettingType::Boolean:
        return ini.ReadBool(key.Section, key.Key, key.Default.toBool());
    case SettingType::Text:
        return ini.ReadString(key.Section, key.Key, key.Default.toString());
    default: {
        int value = ini.ReadInteger(key.Section, key.Key, key.Default.toInt());
        if (key.Type == SettingType::Byte)
            value = static_cast<quint8>(value);
        return value < key.Range.Low || value > key.Range.High ? key.Default : QVariant(value);
    }
    }
}

void writeValue(TIniFile& ini, const SettingKey& key, const QVariant& value)
{
    switch (key.Type) {
    case SettingType::Boolean:
        ini.WriteBool(key.Section, key.Key, value.toBool());
        break;
    case SettingType::Text:
        ini.WriteString(key.Section, key.Key, value.toString());
        break;
    default:
        ini.WriteInteger(key.Section, key.Key, value.toInt());
        break;
    }
}

std::vector<const SettingKey*> inWriteOrder(const std::vector<SettingKey>& table)
{
    std::vector<const SettingKey*> written;
    for (const SettingKey& key : table) {
        if (key.WriteStep > 0)
            written.push_back(&key);
    }
    std::ranges::sort(written, {}, &SettingKey::WriteStep);
    return written;
}

}  // namespace

// Rows in the order LoadSettings reads them; the sixth column is the order SaveSettings writes
// them in. Values only a hand-edited file can hold (a sort column above 3, a negative interval,
// a quality above 100, a conversion type beyond the dialog's list) give the default.
const std::vector<SettingKey>& TMainForm::SettingsTable()
{
    static const std::vector<SettingKey> table = [] {
        using enum SettingType;
        using Form = TMainForm;
        using Panel = TCrImagePanel;
        // Auto size switches stretching off: a stretch read as on is applied once more.
        SettingAccess autoSize = formSetter(&Form::SetAutoSizeImage, &Form::FAutoSizeImage);
        autoSize.Apply = [](Form& form, const QVariant& value) {
            form.SetAutoSizeImage(value.toBool());
            if (form.FStretchImage)
                form.SetStretchImage(true);
        };
        // A folder that no longer exists leaves the list on the process's current folder. A
        // folder whose name is not UTF-8 is stored as a file URL (platform::fileNameAsText).
        const SettingAccess lastDir = {
            .Apply =
                [](Form& form, const QVariant& value) {
                    const QString folder = platform::fileNameFromText(value.toString());
                    if (platform::isDirectory(folder))
                        form.DirListBox->SetDirectory(folder);
                },
            .Current = [](const Form& form) -> QVariant {
                return platform::fileNameAsText(form.DirListBox->Directory());
            }};
        // Set on the list directly, after the sort column: no second sort.
        const SettingAccess invertSort = {
            .Apply = [](Form& form,
                        const QVariant& value) { form.FileList->InvertSort = value.toBool(); },
            .Current = [](const Form& form) -> QVariant { return form.FileList->InvertSort; }};

        return std::vector<SettingKey>{
            {Common, "CloseOnEscape", Boolean, true, AnyValue, 1, formField(&Form::FCloseOnEscape)},
            {Common, "FlatButtons", Boolean, true, AnyValue, 2,
             formSetter(&Form::SetFlatButtons, &Form::FFlatButtons)},
            {Common, "ShowHS", Boolean, false, AnyValue, 3,
             formSetter(&Form::SetShowHS, &Form::FShowHS)},
            {Image, "StretchImage", Boolean, false, AnyValue, 4,
             formSetter(&Form::SetStretchImage, &Form::FStretchImage)},
            {Image, "AnimateGIFs", Boolean, true, AnyValue, 5,
             formSetter(&Form::SetAnimateGIFs, &Form::FAnimateGIFs)},
            {Image, "SlideShowInterval", Integer, 3000, NotNegative, 6,
             componentProperty(&Form::viewer_, &app::ViewerController::interval,
                               &app::ViewerController::setInterval)},
            {Image, "CenterImage", Boolean, true, AnyValue, 7,
             formSetter(&Form::SetCenterImage, &Form::FCenterImage)},
            {Image, "AutoSizeImage", Boolean, true, AnyValue, 8, autoSize},
            {Image, "TileImage", Boolean, false, AnyValue, 9,
             formSetter(&Form::SetTileImage, &Form::FTileImage)},
            {Common, "WDiv", Integer, 156, PaneSize, 11,
             componentProperty(&Form::VSplitter, &TaSplitter::sizedPaneSize,
                               &TaSplitter::setSizedPaneSize)},
            {Common, "HDiv", Integer, 168, PaneSize, 12,
             componentProperty(&Form::HSplitter, &TaSplitter::sizedPaneSize,
                               &TaSplitter::setSizedPaneSize)},
            {File, "LastDir", Text, QString(), AnyValue, 10, lastDir},
            {File, "VisibleFileBrowser", Boolean, true, AnyValue, 13,
             formSetter(&Form::SetBrowserVisible, &Form::FBrowserVisible)},
            {File, "VisibleToolBar", Boolean, true, AnyValue, 14,
             formSetter(&Form::SetToolbarVisible, &Form::FToolbarVisible)},
            {File, "VisibleStatusbar", Boolean, true, AnyValue, 15,
             formSetter(&Form::SetStatusbarVisible, &Form::FStatusbarVisible)},
            {File, "SortBy", Byte, 0, SortColumns, 16,
             formSetter(&Form::SetSortBy, &Form::FSortBy)},
            {File, "InvertSort", Boolean, false, AnyValue, 17, invertSort},
            {File, "Details", Boolean, true, AnyValue, 18,
             formSetter(&Form::SetDetails, &Form::FDetails)},
            {ColWidths, QString(), Section, QVariant(), AnyValue, 19,
             componentSection(&Form::FileList, &TQuickFileList::LoadColumnWidths,
                              &TQuickFileList::SaveColumnWidths, ColWidths)},
            {File, "CvtType", Byte, 2, ConvertTypes, 20, formField(&Form::FCvtType)},
            {Image, "PNGInterlaced", Boolean, WriterDefaults.PNGInterlaced, AnyValue, 21,
             componentProperty(&Form::ImgPanel, &Panel::PNGInterlaced, &Panel::SetPNGInterlaced)},
            {Image, "TIFFCompression", Integer, WriterDefaults.TIFFCompression, TiffCompressions,
             22,
             componentProperty(&Form::ImgPanel, &Panel::TIFFCompression,
                               &Panel::SetTIFFCompression)},
            {Image, "JPEGQuality", Integer, WriterDefaults.JPEGQuality, Percent, 23,
             componentProperty(&Form::ImgPanel, &Panel::JPEGQuality, &Panel::SetJPEGQuality)},
            {Image, "JPEGSmooth", Integer, WriterDefaults.JPEGSmooth, Percent, 24,
             componentProperty(&Form::ImgPanel, &Panel::JPEGSmooth, &Panel::SetJPEGSmooth)},
            {Common, "RepeatSlideShow", Boolean, true, AnyValue, 25,
             formField(&Form::FRepeatSlideShow)},
            {Common, "Charset", Byte, 1, AnyValue, 0, formField(&Form::FCharset)},
            {Common, "PureCmdStart", Boolean, false, AnyValue, 0, formField(&Form::FPureCmdStart)},
            {Common, "Exts", Text, DefaultExts, AnyValue, 26,
             formSetter(&Form::SetExts, &Form::FExts)},
            {Image, "ConvertPercent", Byte, 100, AnyValue, 27, formField(&Form::FConvertPercent)},
            {Common, "BkColor", Colour, clBtnFace, AnyValue, 28,
             componentProperty(&Form::ImgPanel, &Panel::Color, &Panel::SetColor)},
            {Common, "FsColor", Colour, clBlack, AnyValue, 29, formField(&Form::FFsColor)},
            {Programs, QString(), Section, QVariant(), AnyValue, 30,
             listSection(&Form::ProgramList, Programs)},
        };
    }();
    return table;
}

document::LoadOptions TMainForm::ImagePanelLoadOptions(const TIniFile& ini, bool wholeScreen)
{
    const std::vector<SettingKey>& table = SettingsTable();
    const auto colour = std::ranges::find_if(
        table, [](const SettingKey& key) { return key.Section == Common && key.Key == "BkColor"; });
    // The window opens on the primary screen until it is placed.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize opening =
        screen ? TFormPlacement::OpeningSize(ini, PlacementSection, *screen) : QSize();
    return TCrImagePanel::loadOptionsFor(
        app::ViewerPanelDither, ColorToRGB(fromVariant<TColor>(readValue(ini, *colour))),
        TCrImagePanel::viewBoxOf(opening, wholeScreen, screen));
}

void TMainForm::LoadSettings(const TIniFile& ini)
{
    for (const SettingKey& key : SettingsTable()) {
        if (key.Type == SettingType::Section)
            key.Access.Load(*this, ini);
        else
            key.Access.Apply(*this, readValue(ini, key));
    }
}

void TMainForm::LoadBookmarks(const TIniFile& ini)
{
    BmManager->SetMode(TMRUManager::rmInsert);
    BmManager->Clear();
    for (int i = MaxBookmarks - 1; i >= 0; --i) {
        const QString value =
            ini.ReadString(Bookmarks, QStringLiteral("Item_%1").arg(i), QString());
        if (!value.isEmpty())
            BmManager->Add(platform::fileNameFromText(value));
    }
    BmManager->SetMode(TMRUManager::rmAppend);
}

void TMainForm::SaveSettings(TIniFile& ini) const
{
    for (const SettingKey* key : inWriteOrder(SettingsTable())) {
        if (key->Type == SettingType::Section)
            key->Access.Save(*this, ini);
        else
            writeValue(ini, *key, key->Access.Current(*this));
    }
}

void TMainForm::SaveBookmarks(TIniFile& ini) const
{
    ini.EraseSection(Bookmarks);
    const QStringList items = BmManager->Strings();
    for (int i = 0; i < items.size(); ++i)
        ini.WriteString(Bookmarks, QStringLiteral("Item_%1").arg(i),
                        platform::fileNameAsText(items[i]));
}

// Every section goes into one profile, and the profile onto disk in one atomic replacement: the
// file holds the old settings or the new ones, never a part of each.
void TMainForm::SaveAll()
{
    TIniFile ini(SettingsFileName());
    SaveSettings(ini);
    SaveBookmarks(ini);
    FormPlacement->SaveFormPlacement(ini);
    try {
        ini.UpdateFile();
    } catch (const EIniFileError& error) {
        MessageDlg(error.Message(), mtError, mbOK);
    }
}
