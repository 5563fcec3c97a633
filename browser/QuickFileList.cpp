#include "browser/QuickFileList.h"

#include <QApplication>
#include <QElapsedTimer>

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
#include "platform/FileNames.h"
#include "platform/FileStatus.h"
#include "platform/IniFile.h"
#include "platform/Volumes.h"

namespace {

constexpr int NameWidth = 150;
constexpr int SizeWidth = 60;
constexpr int TypeWidth = 130;
constexpr int DateWidth = 100;
constexpr int ReservedRows = 1000;
constexpr int DefaultWidths[] = {NameWidth, SizeWidth, TypeWidth, DateWidth};
const char* const WidthKeys[] = {"clName", "clSize", "clType", "clDate"};
constexpr TqColumn Columns[] = {clName, clSize, clType, clDate};
// How long a scan runs between two turns of the event loop, so the window keeps responding.
constexpr int ResponsiveMilliseconds = 10;

// Files of these types carry icons of their own, so the type is asked for each file.
bool askedPerFile(const QString& extension)
{
    static const std::array<QString, 6> perFile = {".exe", ".lnk", ".scr", ".ico", ".cur", ".ani"};
    return std::find(perFile.begin(), perFile.end(), extension) != perFile.end();
}

std::uint32_t entryAttributes(const QString& name, const struct stat& info, bool writable)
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

namespace browser {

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

    bool writable(const struct stat& info) const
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

}  // namespace browser

TQuickFileList::TQuickFileList(QWidget* parent)
    : TCustomQuickListView(parent),
      FColumnCaptions{QStringLiteral("Name"), QStringLiteral("Size"), QStringLiteral("Type"),
                      QStringLiteral("Modified")},
      fileRows_(new browser::FileListModel(platform::systemImageList(), this))
{
    setModel(fileRows_);
    SetReadOnly(true);
    SetHideSelection(false);
    SetViewStyle(vsReport);
    FMasks = {QStringLiteral("*.*")};
    FFolderInfo = platform::folderTypeInfo();
    // The window with this class's columns, whatever the setters above have recreated.
    RecreateWnd();
}

TQuickFileList::~TQuickFileList()
{
    StopWatch();
    // The model points into the data list, which goes with this object.
    fileRows_->clear();
}

void TQuickFileList::Loaded()
{
    UpdateColumnCaptions();
    SetDirectory(platform::currentDirectory());
}

void TQuickFileList::CreateWnd()
{
    for (TqColumn column : Columns) {
        fileRows_->setHeaderData(column, Qt::Horizontal, FColumnCaptions[column], Qt::DisplayRole);
        setColumnWidth(column, DefaultWidths[column]);
    }
}

void TQuickFileList::clearRows() { fileRows_->clear(); }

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
    // The old picture stays on screen until the new rows are there.
    setUpdatesEnabled(false);
    ClearItems();
    FDataList.Clear();
    scannedRows_.clear();
    scannedRows_.reserve(ReservedRows);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto finish = [this] {
        fileRows_->setRows(std::move(scannedRows_));
        scannedRows_.clear();
        Sort(FSortColumn);
        setUpdatesEnabled(true);
        QApplication::restoreOverrideCursor();
        FExtensionCache.clear();
        FScanning = false;
    };
    try {
        scanFolder(FDirectory);
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

void TQuickFileList::scanFolder(const QString& folder)
{
    // An empty Directory lists the process's current folder.
    const QString listed = folder.isEmpty() ? QStringLiteral(".") : folder;
    const std::unique_ptr<DIR, DirCloser> dir(
        opendir(platform::encodeFileName(listed).constData()));
    if (!dir)
        return;
    foldsCase_ = namesFoldCase(listed);
    const int folderFd = dirfd(dir.get());
    const browser::WriteAccess access(folderFd);
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    while (const dirent* entry = readdir(dir.get())) {
        scanEntry(folder, folderFd, access, *entry);
        if (sinceEvents.elapsed() >= ResponsiveMilliseconds) {
            QCoreApplication::processEvents();
            sinceEvents.restart();
        }
    }
}

void TQuickFileList::scanEntry(const QString& folder, int folderFd,
                               const browser::WriteAccess& access, const dirent& entry)
{
    const char* raw = entry.d_name;
    if (std::strcmp(raw, ".") == 0)
        return;
    const QString name = platform::decodeFileName(QByteArray(raw));
    // The cheap tests first: most entries of a large folder are files that fit or not by name.
    const bool knownFolder = entry.d_type == DT_DIR;
    if (knownFolder && !FDisplayDirectory)
        return;
    const bool fits = !knownFolder && NameFitsMaskList(name, &FMasks, true, false);
    if (entry.d_type == DT_REG && !fits)
        return;
    struct stat info;
    if (fstatat(folderFd, raw, &info, 0) != 0)
        return;
    const bool isFolder = S_ISDIR(info.st_mode);
    // Pipes, sockets and devices are no pictures, and opening a pipe would block.
    if (!isFolder && !S_ISREG(info.st_mode))
        return;
    if (isFolder ? !FDisplayDirectory || (!FDisplayParentDir && name == u"..") : !fits)
        return;
    const std::uint32_t attributes = entryAttributes(name, info, access.writable(info));
    if (!AttributesAccepted(attributes, FFileTypes))
        return;
    auto data = std::make_unique<TqFileData>();
    data->Attributes = attributes;
    data->diskName = name;
    const QString shown = platform::displayFileName(name);
    data->Name = foldsCase_ ? displayName(shown) : shown;
    const auto size = static_cast<std::uint64_t>(isFolder ? 0 : info.st_size);
    data->SizeHigh = static_cast<std::uint32_t>(size >> 32);
    data->SizeLow = static_cast<std::uint32_t>(size);
    data->LastWriteTime = std::int64_t{info.st_mtim.tv_sec} * 1'000'000'000 + info.st_mtim.tv_nsec;
    const platform::FileTypeInfo type = isFolder ? FFolderInfo : fileTypeOf(folder, name);
    data->TypeName = type.typeName.left(MaxTypeNameLength);
    scannedRows_.push_back(browser::FileRow{data.get(), type.iconIndex});
    FDataList.Add(std::move(data));
}

platform::FileTypeInfo TQuickFileList::fileTypeOf(const QString& folder, const QString& name)
{
    // The extension is lower-cased into a buffer that is reused from file to file.
    const qsizetype dot = name.lastIndexOf(u'.');
    const qsizetype length = dot < 0 ? 0 : name.size() - dot;
    extension_.resize(length);
    for (qsizetype i = 0; i < length; ++i)
        extension_[i] = name[dot + i].toLower();
    if (!askedPerFile(extension_)) {
        const auto cached = FExtensionCache.constFind(extension_);
        if (cached != FExtensionCache.constEnd())
            return *cached;
    }
    const platform::FileTypeInfo type = queryFileType(folder + name);
    FExtensionCache.insert(extension_, type);
    return type;
}

platform::FileTypeInfo TQuickFileList::queryFileType(const QString& Path)
{
    return platform::fileTypeInfo(Path);
}

bool TQuickFileList::namesFoldCase(const QString& Folder) const
{
    return platform::namesFoldCase(Folder);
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

TqFileData* TQuickFileList::GetFileData(int Index) const { return fileRows_->fileData(Index); }

// The name on disk is asked first: two names that are not UTF-8 may show alike ("caf\uFFFD").
int TQuickFileList::IndexOfName(const QString& FileName) const
{
    const auto firstRow = [this](const auto& matches) {
        for (int i = 0; i < FileCount(); ++i)
            if (const TqFileData* data = GetFileData(i); data && matches(*data))
                return i;
        return -1;
    };
    int row = firstRow([&](const TqFileData& data) { return data.diskName == FileName; });
    if (row < 0)
        row = firstRow([&](const TqFileData& data) { return data.Name == FileName; });
    if (row < 0)
        row = firstRow([&](const TqFileData& data) {
            return data.Name.compare(FileName, Qt::CaseInsensitive) == 0;
        });
    return row;
}

void TQuickFileList::RenameItem(int Index, const QString& NewName)
{
    TqFileData* data = GetFileData(Index);
    if (!data)
        return;
    data->diskName = NewName;
    SetItemCaption(Index, platform::displayFileName(NewName));
}

void TQuickFileList::Sort(TqColumn Column)
{
    fileRows_->sort(Column, InvertSort ? Qt::DescendingOrder : Qt::AscendingOrder);
    if (FDrawSortSign)
        UpdateColumnCaptions();
}

void TQuickFileList::UpdateColumnCaptions()
{
    for (TqColumn column : Columns)
        SetColumnCaption(column, FColumnCaptions[column]);
}

void TQuickFileList::SetColumnCaption(TqColumn Column, const QString& Text)
{
    FColumnCaptions[Column] = Text;
    QString sign;
    if (FDrawSortSign && Column == FSortColumn)
        sign = InvertSort ? QStringLiteral("-") : QStringLiteral("+");
    fileRows_->setHeaderData(Column, Qt::Horizontal, Text + sign, Qt::DisplayRole);
}

void TQuickFileList::ColumnClicked(int Column)
{
    if (Column < clName || Column > clDate)
        return;
    if (Column == FSortColumn)
        InvertSort = !InvertSort;
    SetSortColumn(static_cast<TqColumn>(Column));
    emit OnSort(this, FSortColumn);
}

void TQuickFileList::LoadColumnWidths(const TIniFile* Ini, const QString& Section)
{
    for (TqColumn column : Columns) {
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
    for (TqColumn column : Columns)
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
    connect(FWatcher.get(), &TDirWatchThread::OnDirChange, this, &TQuickFileList::DirChanged);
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
    emit OnDirWatchAfterUpdate(this);
}
