#include "browser/QuickFileList.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "browser/DirWatchThread.h"
#include "browser/MaskSearch.h"
#include "platform/IniFile.h"

namespace {

constexpr int NameWidth = 150;
constexpr int SizeWidth = 60;
constexpr int TypeWidth = 130;
constexpr int DateWidth = 100;
constexpr int ReservedRows = 1000;
constexpr int DefaultWidths[] = {NameWidth, SizeWidth, TypeWidth, DateWidth};
const char* const WidthKeys[] = {"clName", "clSize", "clType", "clDate"};
// How long a scan runs between two turns of the event loop, so the window keeps responding.
constexpr int ResponsiveMilliseconds = 10;

// Files of these types carry icons of their own, so the type is asked for each file.
bool AskedPerFile(const QString& extension)
{
    static const std::array<QString, 6> perFile = {".exe", ".lnk", ".scr", ".ico", ".cur", ".ani"};
    return std::find(perFile.begin(), perFile.end(), extension) != perFile.end();
}

bool ContainsLowerCase(const QString& name)
{
    for (QChar c : name) {
        if (c.unicode() >= 0x80)
            return QLocale().toUpper(name) != name;
        if (c >= u'a' && c <= u'z')
            return true;
    }
    return false;
}

char16_t UpperUnit(QChar c)
{
    const char16_t unit = c.unicode();
    if (unit < 0x80)
        return unit >= u'a' && unit <= u'z' ? static_cast<char16_t>(unit - 0x20) : unit;
    return c.toUpper().unicode();
}

// The upper-case forms compared character by character by code.
int CompareUpperCase(const QString& a, const QString& b)
{
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t ca = UpperUnit(a[i]);
        const char16_t cb = UpperUnit(b[i]);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

template <class T>
int Order(T a, T b)
{
    return a < b ? -1 : a > b ? 1 : 0;
}

int CompareByColumn(const TqFileData& a, const TqFileData& b, TqColumn Column)
{
    switch (Column) {
    case clName:
        return CompareUpperCase(a.Name, b.Name);
    case clSize:
        return Order(a.Size(), b.Size());
    case clType:
        return Order(QString::compare(a.TypeName, b.TypeName, Qt::CaseSensitive), 0);
    case clDate:
        return Order(b.LastWriteTime, a.LastWriteTime);
    }
    return 0;
}

bool IsParentEntry(const TqFileData& Data) { return Data.IsFolder() && Data.Name == u".."; }

constexpr std::size_t SortPrefixLength = 12;

// What a sort compares of one row. The keys of all rows sit in one array, so sorting 100,000 rows
// reads them from there instead of chasing every row's data; only rows whose texts agree in the
// whole prefix are compared in full.
struct SortKey {
    int group = 0;         // 0 the parent folder "..", 1 a folder, 2 a file
    bool textCut = false;  // the text is longer than the prefix
    std::array<char16_t, SortPrefixLength> text{};
    std::uint64_t number = 0;
    const TqFileData* data = nullptr;
    widgets::RowRef ref{};
};

SortKey MakeSortKey(const TqFileData& data, TqColumn Column, widgets::RowRef ref = {})
{
    SortKey key;
    key.data = &data;
    key.ref = ref;
    key.group = IsParentEntry(data) ? 0 : data.IsFolder() ? 1 : 2;
    const QString& text = Column == clName ? data.Name : data.TypeName;
    const bool upper = Column == clName;
    const std::size_t length = std::min(SortPrefixLength, static_cast<std::size_t>(text.size()));
    for (std::size_t i = 0; i < length; ++i) {
        const QChar c = text[static_cast<qsizetype>(i)];
        key.text[i] = upper ? UpperUnit(c) : c.unicode();
    }
    key.textCut = static_cast<std::size_t>(text.size()) > SortPrefixLength;
    // Time as an unsigned number in the same order.
    key.number = Column == clSize ? data.Size()
                                  : static_cast<std::uint64_t>(data.LastWriteTime) ^ (1ull << 63);
    return key;
}

int CompareSortKeys(const SortKey& a, const SortKey& b, TqColumn Column, bool Invert)
{
    if (a.group != b.group)
        return a.group < b.group ? -1 : 1;
    int order = 0;
    switch (Column) {
    case clName:
    case clType: {
        const auto [left, right] = std::mismatch(a.text.begin(), a.text.end(), b.text.begin());
        if (left != a.text.end())
            order = *left < *right ? -1 : 1;
        else if (a.textCut || b.textCut)
            order = CompareByColumn(*a.data, *b.data, Column);
        break;
    }
    case clSize:
        order = Order(a.number, b.number);
        break;
    case clDate:
        order = Order(b.number, a.number);
        break;
    }
    return Invert ? -order : order;
}

QString TimeFormatWithoutSeconds(const QLocale& locale)
{
    static const QRegularExpression seconds(QStringLiteral("[:.]?s+"));
    return locale.timeFormat(QLocale::ShortFormat).remove(seconds).trimmed();
}

}  // namespace

// Whether the user may write an entry, from its mode bits, decided without a system call per
// entry (a folder of 100,000 pictures is listed often). Access control lists are not consulted.
class WriteAccess {
public:
    explicit WriteAccess(int folder) : user_(geteuid()), group_(getegid())
    {
        struct statvfs volume;
        readOnlyVolume_ = fstatvfs(folder, &volume) == 0 && (volume.f_flag & ST_RDONLY);
        const int count = getgroups(0, nullptr);
        if (count > 0) {
            groups_.resize(static_cast<std::size_t>(count));
            groups_.resize(static_cast<std::size_t>(std::max(0, getgroups(count, groups_.data()))));
        }
    }

    bool Writable(const struct stat& info) const
    {
        if (readOnlyVolume_)
            return false;
        if (user_ == 0)
            return true;
        if (info.st_uid == user_)
            return info.st_mode & S_IWUSR;
        if (info.st_gid == group_ ||
            std::find(groups_.begin(), groups_.end(), info.st_gid) != groups_.end())
            return info.st_mode & S_IWGRP;
        return info.st_mode & S_IWOTH;
    }

private:
    uid_t user_;
    gid_t group_;
    bool readOnlyVolume_ = false;
    std::vector<gid_t> groups_;
};

namespace {

std::uint32_t EntryAttributes(const QString& name, const struct stat& info, bool writable)
{
    std::uint32_t attributes = S_ISDIR(info.st_mode) ? faDirectory : 0;
    if (name.startsWith(u'.') && name != u"." && name != u"..")
        attributes |= faHidden;
    if (!writable)
        attributes |= faReadOnly;
    return attributes;
}

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

}  // namespace

QString CapitalizeWords(const QString& text, const QString& Delimiters)
{
    const QLocale locale;
    QString out = locale.toLower(text);
    bool wordStart = true;
    for (qsizetype i = 0; i < out.size(); ++i) {
        if (Delimiters.contains(out[i])) {
            wordStart = true;
            continue;
        }
        if (!wordStart)
            continue;
        wordStart = false;
        const qsizetype length = out[i].isHighSurrogate() && i + 1 < out.size() ? 2 : 1;
        const QString upper = locale.toUpper(out.mid(i, length));
        out.replace(i, length, upper);
        i += upper.size() - 1;
    }
    return out;
}

QString DisplayName(const QString& DiskName)
{
    return ContainsLowerCase(DiskName) ? DiskName : CapitalizeWords(DiskName, QStringLiteral(" "));
}

QString SizeText(const TqFileData& Data)
{
    if (Data.IsFolder())
        return {};
    return QString::asprintf("%10llu", static_cast<unsigned long long>(Data.Size()));
}

QString DateText(const TqFileData& Data)
{
    const QLocale locale;
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(Data.LastWriteTime / 1'000'000);
    return locale.toString(local.date(), QLocale::ShortFormat) + QStringLiteral("  ") +
           locale.toString(local.time(), TimeFormatWithoutSeconds(locale));
}

bool AttributesAccepted(std::uint32_t Attributes, TqFileTypes FileTypes)
{
    if (FileTypes & (1u << ftAll))
        return true;
    static constexpr std::pair<std::uint32_t, TqFileType> classes[] = {{faArchive, ftArchive},
                                                                       {faReadOnly, ftReadonly},
                                                                       {faHidden, ftHidden},
                                                                       {faSystem, ftSystem},
                                                                       {faTemporary, ftTemporary}};
    for (const auto& [attribute, type] : classes)
        if ((Attributes & attribute) && !(FileTypes & (1u << type)))
            return false;
    return true;
}

int CompareRows(const TqFileData& a, const TqFileData& b, TqColumn Column, bool Invert)
{
    return CompareSortKeys(MakeSortKey(a, Column), MakeSortKey(b, Column), Column, Invert);
}

TQuickFileList::TQuickFileList(QWidget* parent)
    : TCustomQuickListView(parent),
      FColumnCaptions{QStringLiteral("Name"), QStringLiteral("Size"), QStringLiteral("Type"),
                      QStringLiteral("Modified")}
{
    SetReadOnly(true);
    SetHideSelection(false);
    SetViewStyle(vsReport);
    FMasks = {QStringLiteral("*.*")};
    FFolderInfo = platform::FolderInfo();
    SetImageLists(&platform::SystemImageList(), &platform::SystemImageList());
    SetSubItemCallback([this](void* param, int subItem) {
        return SubItemText(*static_cast<const TqFileData*>(param), subItem);
    });
    // The window with this class's columns, whatever the setters above have recreated.
    RecreateWnd();
}

TQuickFileList::~TQuickFileList() { StopWatch(); }

void TQuickFileList::Loaded()
{
    UpdateColumnCaptions();
    SetDirectory(QDir::currentPath());
}

void TQuickFileList::CreateWnd()
{
    for (TqColumn column : {clName, clSize, clType, clDate})
        InsertColumn(column, FColumnCaptions[column],
                     column == clSize ? widgets::Align::Right : widgets::Align::Left,
                     DefaultWidths[column]);
}

void TQuickFileList::SetDirectory(const QString& Path)
{
    QString folder = Path;
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    if (folder == FDirectory)
        return;
    FDirectory = folder;
    const bool watch = FDirWatchEnable;
    SetDirWatchEnable(false);
    Rescan();
    SetDirWatchEnable(watch);
}

void TQuickFileList::Rescan()
{
    if (FScanning)
        return;
    FScanning = true;
    ReserveItems(ReservedRows);
    SetRedraw(false);
    ClearItems();
    FDataList.Clear();
    FRowCounter = 0;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto finish = [this] {
        Sort(FSortColumn);
        SetRedraw(true);
        QApplication::restoreOverrideCursor();
        FExtensionCache.clear();
        FScanning = false;
    };
    try {
        ScanFolder();
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

void TQuickFileList::ScanFolder()
{
    // An empty Directory lists the process's current folder.
    const QByteArray path =
        QFile::encodeName(FDirectory.isEmpty() ? QStringLiteral(".") : FDirectory);
    const std::unique_ptr<DIR, DirCloser> dir(opendir(path.constData()));
    if (!dir)
        return;
    const int folder = dirfd(dir.get());
    const WriteAccess access(folder);
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    while (const dirent* entry = readdir(dir.get())) {
        ScanEntry(folder, access, *entry);
        if (sinceEvents.elapsed() >= ResponsiveMilliseconds) {
            QCoreApplication::processEvents();
            sinceEvents.restart();
        }
    }
}

void TQuickFileList::ScanEntry(int Folder, const WriteAccess& Access, const dirent& Entry)
{
    const char* raw = Entry.d_name;
    if (std::strcmp(raw, ".") == 0)
        return;
    const QString name = QFile::decodeName(raw);
    // The cheap tests first: most entries of a large folder are files that fit or not by name.
    const bool knownFolder = Entry.d_type == DT_DIR;
    if (knownFolder && !FDisplayDirectory)
        return;
    const bool fits = !knownFolder && NameFitsMaskList(name, &FMasks, true, false);
    if (Entry.d_type == DT_REG && !fits)
        return;
    struct stat info;
    if (fstatat(Folder, raw, &info, 0) != 0)
        return;
    const bool isFolder = S_ISDIR(info.st_mode);
    // Pipes, sockets and devices are no pictures, and opening a pipe would block.
    if (!isFolder && !S_ISREG(info.st_mode))
        return;
    if (isFolder ? !FDisplayDirectory || (!FDisplayParentDir && name == u"..") : !fits)
        return;
    const std::uint32_t attributes = EntryAttributes(name, info, Access.Writable(info));
    if (!AttributesAccepted(attributes, FFileTypes))
        return;
    auto data = std::make_unique<TqFileData>();
    data->Attributes = attributes;
    data->DiskName = name;
    data->Name = DisplayName(name);
    const auto size = static_cast<std::uint64_t>(isFolder ? 0 : info.st_size);
    data->SizeHigh = static_cast<std::uint32_t>(size >> 32);
    data->SizeLow = static_cast<std::uint32_t>(size);
    data->LastWriteTime = std::int64_t{info.st_mtim.tv_sec} * 1'000'000'000 + info.st_mtim.tv_nsec;
    const platform::FileTypeInfo type = isFolder ? FFolderInfo : FileTypeOf(name);
    data->TypeName = type.typeName.left(MaxTypeNameLength);
    AddRow(std::move(data), type.iconIndex);
}

platform::FileTypeInfo TQuickFileList::FileTypeOf(const QString& Name)
{
    // The extension is lower-cased into a buffer that is reused from file to file.
    const qsizetype dot = Name.lastIndexOf(u'.');
    const qsizetype length = dot < 0 ? 0 : Name.size() - dot;
    FExtension.resize(length);
    for (qsizetype i = 0; i < length; ++i)
        FExtension[i] = Name[dot + i].toLower();
    const QString& extension = FExtension;
    const bool perFile = AskedPerFile(extension);
    if (!perFile) {
        const auto cached = FExtensionCache.constFind(extension);
        if (cached != FExtensionCache.constEnd())
            return *cached;
    }
    const platform::FileTypeInfo type = QueryFileType(FDirectory + Name);
    FExtensionCache.insert(extension, type);
    return type;
}

platform::FileTypeInfo TQuickFileList::QueryFileType(const QString& Path)
{
    return platform::FileInfo(Path);
}

void TQuickFileList::AddRow(std::unique_ptr<TqFileData> Data, int IconIndex)
{
    TqFileData* row = Data.get();
    FDataList.Add(std::move(Data));
    InsertItem(FRowCounter++, row->Name, IconIndex, row);
}

QString TQuickFileList::SubItemText(const TqFileData& Data, int SubItem) const
{
    switch (SubItem) {
    case clSize:
        return SizeText(Data);
    case clType:
        return Data.TypeName;
    case clDate:
        return DateText(Data);
    default:
        return {};
    }
}

QString TQuickFileList::Mask() const { return FMasks.join(u';'); }

void TQuickFileList::SetMask(const QString& Value)
{
    SplitMaskList(Value, FMasks, true, false);
    Rescan();
}

void TQuickFileList::SetDisplayDirectory(bool Value)
{
    if (Value == FDisplayDirectory)
        return;
    FDisplayDirectory = Value;
    Rescan();
}

void TQuickFileList::SetDisplayParentDir(bool Value)
{
    if (Value == FDisplayParentDir)
        return;
    FDisplayParentDir = Value;
    if (FDisplayDirectory)
        Rescan();
}

void TQuickFileList::SetSortColumn(TqColumn Value)
{
    FSortColumn = Value;
    Sort(Value);
}

void TQuickFileList::SetDrawSortSign(bool Value)
{
    if (Value == FDrawSortSign)
        return;
    FDrawSortSign = Value;
    UpdateColumnCaptions();
}

void TQuickFileList::SetDirWatchEnable(bool Value)
{
    if (Value == FDirWatchEnable)
        return;
    FDirWatchEnable = Value;
    RestartWatch();
}

TqFileData* TQuickFileList::GetFileData(int Index) const
{
    if (Index == -1)
        return nullptr;
    return static_cast<TqFileData*>(ItemParam(Index));
}

int TQuickFileList::IndexOfName(const QString& FileName) const
{
    for (int i = 0; i < FileCount(); ++i)
        if (const TqFileData* data = GetFileData(i);
            data && (data->DiskName == FileName || data->Name == FileName))
            return i;
    for (int i = 0; i < FileCount(); ++i)
        if (const TqFileData* data = GetFileData(i);
            data && data->Name.compare(FileName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TQuickFileList::RenameItem(int Index, const QString& NewName)
{
    TqFileData* data = GetFileData(Index);
    if (!data)
        return;
    data->Name = NewName;
    data->DiskName = NewName;
    SetItemCaption(Index, NewName);
}

void TQuickFileList::Sort(TqColumn Column)
{
    const bool invert = InvertSort;
    ReorderItems([Column, invert](std::vector<widgets::RowRef>& rows) {
        std::vector<SortKey> keys;
        keys.reserve(rows.size());
        for (const widgets::RowRef& ref : rows)
            keys.push_back(MakeSortKey(*static_cast<const TqFileData*>(ref.param), Column, ref));
        std::stable_sort(keys.begin(), keys.end(), [&](const SortKey& a, const SortKey& b) {
            return CompareSortKeys(a, b, Column, invert) < 0;
        });
        for (std::size_t i = 0; i < rows.size(); ++i)
            rows[i] = keys[i].ref;
    });
    if (FDrawSortSign)
        UpdateColumnCaptions();
}

void TQuickFileList::UpdateColumnCaptions()
{
    for (TqColumn column : {clName, clSize, clType, clDate})
        SetColumnCaption(column, FColumnCaptions[column]);
}

void TQuickFileList::SetColumnCaption(TqColumn Column, const QString& Text)
{
    FColumnCaptions[Column] = Text;
    QString sign;
    if (FDrawSortSign && Column == FSortColumn)
        sign = InvertSort ? QStringLiteral("-") : QStringLiteral("+");
    ListView::SetColumnCaption(Column, Text + sign);
}

void TQuickFileList::ColumnClicked(int Column)
{
    if (Column < clName || Column > clDate)
        return;
    if (Column == FSortColumn)
        InvertSort = !InvertSort;
    SetSortColumn(static_cast<TqColumn>(Column));
    if (OnSort)
        OnSort(*this, FSortColumn);
}

void TQuickFileList::LoadColumnWidths(TIniFile* Ini, const QString& Section)
{
    for (TqColumn column : {clName, clSize, clType, clDate}) {
        const QString key = QString::fromLatin1(WidthKeys[column]);
        SetColumnWidth(column, Ini ? Ini->ReadInteger(Section, key, DefaultWidths[column])
                                   : DefaultWidths[column]);
    }
}

void TQuickFileList::SaveColumnWidths(TIniFile* Ini, const QString& Section)
{
    if (!Ini)
        return;
    Ini->EraseSection(Section);
    for (TqColumn column : {clName, clSize, clType, clDate})
        Ini->WriteInteger(Section, QString::fromLatin1(WidthKeys[column]), GetColumnWidth(column));
}

void TQuickFileList::StopWatch()
{
    if (!FWatcher)
        return;
    FWatcher->Stop();
    FWatcher.reset();
}

void TQuickFileList::RestartWatch()
{
    StopWatch();
    if (!FDirWatchEnable)
        return;
    FWatcher = std::make_unique<TDirWatchThread>(FDirectory);
    FWatcher->SetOnDirChange([this](TDirWatchThread&) { DirChanged(); });
    FWatcher->Resume();
}

void TQuickFileList::DirChanged()
{
    bool allow = true;
    if (OnDirWatchBeforeUpdate)
        OnDirWatchBeforeUpdate(*this, allow);
    if (!allow)
        return;
    Rescan();
    if (OnDirWatchAfterUpdate)
        OnDirWatchAfterUpdate(*this);
}
