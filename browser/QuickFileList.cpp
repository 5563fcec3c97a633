/*
 * Lists a folder in a four-column view and keeps that list current. A scan runs in two passes: the
 * names and recorded types discard what they can, then the remaining entries are asked for their
 * status and become rows. FDataList owns the file data while the model's rows only point to it, so
 * the rows have to go before the data does. The scan turns the event loop as it works, and
 * FScanning keeps a second scan from starting inside the first. A watcher on the current folder
 * leads back to Rescan through DirChanged.
 */
#include "browser/QuickFileList.h"

#include <QApplication>
#include <QElapsedTimer>

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <vector>

#include "browser/DirWatchThread.h"
#include "browser/MaskSearch.h"
#include "platform/FileNames.h"
#include "platform/FileStatus.h"
#include "platform/FolderListing.h"
#include "platform/IniFile.h"
#include "platform/Volumes.h"

namespace {

constexpr int NameWidth = 150;
constexpr int SizeWidth = 60;
constexpr int TypeWidth = 130;
constexpr int DateWidth = 100;
// DefaultWidths, WidthKeys and FColumnCaptions are subscripted with a TqColumn, so their order
// must follow the values of that enumeration.
constexpr int DefaultWidths[] = {NameWidth, SizeWidth, TypeWidth, DateWidth};
const char* const WidthKeys[] = {"clName", "clSize", "clType", "clDate"};
constexpr TqColumn Columns[] = {clName, clSize, clType, clDate};
// How long a scan runs between two turns of the event loop, so the window keeps responding.
constexpr int ResponsiveMilliseconds = 10;

// Files of these types carry icons of their own, so the type is asked for each file.
bool askedPerFile(const QString& extension)
{
    // The entries are lower case and include the dot, which is the form fileTypeOf gives the
    // extension it passes in.
    static const std::array<QString, 6> perFile = {".exe", ".lnk", ".scr", ".ico", ".cur", ".ani"};
    return std::find(perFile.begin(), perFile.end(), extension) != perFile.end();
}

// The attributes are derived from Unix facts: a leading dot means hidden, except for the entries
// "." and "..", and a missing write permission means read-only.
std::uint32_t entryAttributes(const QString& name, const platform::EntryStatus& status,
                              bool writable)
{
    std::uint32_t attributes = S_ISDIR(status.mode) ? faDirectory : 0;
    if (name.startsWith(u'.') && name != u"." && name != u"..")
        attributes |= faHidden;
    if (!writable)
        attributes |= faReadOnly;
    return attributes;
}

// Turns the event loop when ResponsiveMilliseconds have passed since it last did; the clock is
// read once every few calls, as a call comes once per entry.
class ResponsiveLoop {
public:
    ResponsiveLoop() { sinceEvents_.start(); }

    void tick()
    {
        if (++calls_ % CallsPerClockReading == 0)
            turnWhenDue();
    }
    // Reads the clock on each call, unlike tick, so it suits callers that come by less often than
    // once per entry.
    void turnWhenDue()
    {
        if (sinceEvents_.elapsed() < ResponsiveMilliseconds)
            return;
        QCoreApplication::processEvents();
        // Restarted after the events have run, so the time they took does not count towards the
        // next interval.
        sinceEvents_.restart();
    }

private:
    static constexpr unsigned CallsPerClockReading = 64;
    QElapsedTimer sinceEvents_;
    unsigned calls_ = 0;
};

}  // namespace

namespace browser {

// Whether the user may write an entry, from its mode bits, decided without a system call per
// entry (a folder of 100,000 pictures is listed often). Access control lists are not consulted.
class WriteAccess {
public:
    // The first getgroups call only asks for the number of groups, the second fills the vector. If
    // the second fails with -1, max turns that into 0 and no supplementary group is kept. A
    // failing fstatvfs counts as a writable volume.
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

    // The first class that applies decides alone, as in the kernel's own check: the owner of a
    // file with mode 0464 gets false, even as a member of its group, which may write.
    bool writable(const platform::EntryStatus& status) const
    {
        if (readOnlyVolume_)
            return false;
        // The superuser is not bound by the mode bits, but a read-only volume stops even him, so
        // that test comes first.
        if (user_ == 0)
            return true;
        if (status.owner == user_)
            return status.mode & S_IWUSR;
        if (status.group == group_ ||
            std::find(groups_.begin(), groups_.end(), status.group) != groups_.end())
            return status.mode & S_IWGRP;
        return status.mode & S_IWOTH;
    }

private:
    uid_t user_;
    gid_t group_;
    bool readOnlyVolume_ = false;
    std::vector<gid_t> groups_;
};

// An entry the scan keeps after its name and recorded type: its name and whether that fits the
// masks.
struct ListedName {
    QString name;
    // Stays false for an entry recorded as a folder, because folders are not matched against the
    // masks.
    bool fits = false;
};

}  // namespace browser

TQuickFileList::TQuickFileList(QWidget* parent)
    : TCustomQuickListView(parent),
      FColumnCaptions{QStringLiteral("Name"), QStringLiteral("Size"), QStringLiteral("Type"),
                      QStringLiteral("Modified")},
      fileRows_(new browser::FileListModel(platform::systemImageList(), this))
{
    // The model has to be in place before the setters below, as a changed style runs RecreateWnd,
    // which calls clearRows and CreateWnd on it.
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
    // The watcher goes first, so that it cannot report a change to a list that is being taken
    // apart.
    StopWatch();
    // The model points into the data list, which goes with this object.
    fileRows_->clear();
}

void TQuickFileList::Loaded()
{
    UpdateColumnCaptions();
    SetDirectory(platform::currentDirectory());
}

// Runs at every RecreateWnd and puts back the default widths and the captions without a sort sign;
// the sign returns with the next UpdateColumnCaptions.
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
    // The slash is added before the comparison, so "/pics" and "/pics/" count as the same folder.
    // It also lets addRow's callees form a path as folder + name.
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    if (folder == FDirectory)
        return;
    FDirectory = folder;
    // A watcher is bound to the folder it was made for. Switching it off and back to its former
    // setting makes a new one for FDirectory; if watching was off, both calls return without doing
    // anything.
    const bool watch = FDirWatchEnable;
    SetDirWatchEnable(false);
    Rescan();
    SetDirWatchEnable(watch);
}

void TQuickFileList::Rescan()
{
    // Events handled during a scan, such as a watcher report, can lead back here.
    if (FScanning)
        return;
    FScanning = true;
    // The old picture stays on screen until the new rows are there.
    setUpdatesEnabled(false);
    // The rows hold plain pointers into FDataList, so they are dropped before the objects are
    // freed.
    ClearItems();
    FDataList.Clear();
    scannedRows_.clear();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Shared by the normal and the failing path: after an exception the rows gathered so far are
    // shown, and the cursor, the screen updates and FScanning are still put back.
    const auto finish = [this] {
        fileRows_->setRows(std::move(scannedRows_));
        // A moved-from vector has no specified content, so it is emptied explicitly for the next
        // scan.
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

// The names and the types the folder records sort out most entries, so only the others are asked
// for their status, on a few threads at once.
void TQuickFileList::scanFolder(const QString& folder)
{
    platform::FolderListing listing(folder);
    // Rescan has already removed the old rows, so a folder that cannot be opened shows as an empty
    // list.
    if (!listing.isOpen())
        return;
    // An empty Directory lists the process's current folder.
    foldsCase_ = namesFoldCase(folder.isEmpty() ? QStringLiteral(".") : folder);
    const browser::WriteAccess access(listing.descriptor());
    ResponsiveLoop events;
    MaskListMatcher masks(FMasks, true, false);
    std::vector<browser::ListedName> names;
    // The callback answers true exactly when it has added to names, so that names[i] and status[i]
    // below describe the same entry.
    listing.readEntries([&](QByteArrayView bytes, platform::EntryType type) {
        events.tick();
        const bool knownFolder = type == platform::EntryType::Directory;
        if (knownFolder && !FDisplayDirectory)
            return false;
        QString name = platform::decodeFileName(bytes);
        const bool fits = !knownFolder && masks.fits(name);
        // Only a certain file can be dropped for its name. An entry of any other recorded type,
        // such as a link, may turn out to be a folder, so it is kept and addRow decides from its
        // status.
        if (type == platform::EntryType::File && !fits)
            return false;
        names.push_back({std::move(name), fits});
        return true;
    });
    const std::vector<platform::EntryStatus> status =
        listing.keptStatus([&] { events.turnWhenDue(); });
    scannedRows_.reserve(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        events.tick();
        addRow(folder, access, names[i], status[i]);
    }
}

void TQuickFileList::addRow(const QString& folder, const browser::WriteAccess& access,
                            const browser::ListedName& listed, const platform::EntryStatus& status)
{
    if (!status.found)
        return;
    const QString& name = listed.name;
    const bool isFolder = S_ISDIR(status.mode);
    // Pipes, sockets and devices are no pictures, and opening a pipe would block.
    if (!isFolder && !S_ISREG(status.mode))
        return;
    // Folders are judged by the display settings and not by the masks: with "*.jpg" a folder
    // "holiday" is still listed when FDisplayDirectory is set.
    if (isFolder ? !FDisplayDirectory || (!FDisplayParentDir && name == u"..") : !listed.fits)
        return;
    const std::uint32_t attributes = entryAttributes(name, status, access.writable(status));
    if (!AttributesAccepted(attributes, FFileTypes))
        return;
    auto data = std::make_unique<TqFileData>();
    data->Attributes = attributes;
    data->diskName = name;
    const QString shown = platform::displayFileName(name);
    data->Name = foldsCase_ ? displayName(shown) : shown;
    const auto size = static_cast<std::uint64_t>(isFolder ? 0 : status.size);
    // The size is split into two 32-bit halves: 5,368,709,120 bytes give SizeHigh 1 and SizeLow
    // 1,073,741,824.
    data->SizeHigh = static_cast<std::uint32_t>(size >> 32);
    data->SizeLow = static_cast<std::uint32_t>(size);
    data->LastWriteTime = status.modified;
    const platform::FileTypeInfo type = isFolder ? FFolderInfo : fileTypeOf(folder, name);
    data->TypeName = type.typeName.left(MaxTypeNameLength);
    // The pointer is taken before the move below empties data; the object itself stays where it
    // is, so the row remains valid.
    scannedRows_.push_back(browser::FileRow{data.get(), type.iconIndex});
    FDataList.Add(std::move(data));
}

platform::FileTypeInfo TQuickFileList::fileTypeOf(const QString& folder, const QString& name)
{
    // The extension is lower-cased into a buffer that is reused from file to file.
    const qsizetype dot = name.lastIndexOf(u'.');
    // The extension runs from the last dot: "Photo.JPG" has its dot at 5 and a size of 9, so 4
    // characters, ".jpg". A name without a dot gives length 0, and such files share one cached
    // type within a scan.
    const qsizetype length = dot < 0 ? 0 : name.size() - dot;
    extension_.resize(length);
    for (qsizetype i = 0; i < length; ++i)
        extension_[i] = name[dot + i].toLower();
    // The types asked per file are never kept, so a kept type is the extension's.
    const auto cached = FExtensionCache.constFind(extension_);
    if (cached != FExtensionCache.constEnd())
        return *cached;
    const platform::FileTypeInfo type = queryFileType(folder + name);
    if (!askedPerFile(extension_))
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

// Gives back the parsed list, sorted and folded by SplitMaskList, so the text can differ from the
// one passed to SetMask.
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
    // The setting only affects the ".." row, which is absent anyway while folders are hidden.
    if (FDisplayDirectory)
        Rescan();
}

void TQuickFileList::SetSortColumn(TqColumn Value)
{
    // Stored before sorting, because Sort refreshes the captions and the sign goes to FSortColumn.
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
    // Each rule searches all rows before the next, looser one is tried: with the rows "A.JPG" and
    // "a.jpg", the name "a.jpg" finds row 1 although row 0 matches without regard to case.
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

// Changes only what the list holds; the file itself is not renamed here. The shown name goes
// through SetItemCaption, where OnChanging may refuse it, while the disk name is set regardless.
void TQuickFileList::RenameItem(int Index, const QString& NewName)
{
    TqFileData* data = GetFileData(Index);
    if (!data)
        return;
    data->diskName = NewName;
    SetItemCaption(Index, platform::displayFileName(NewName));
}

// Column is not stored, so the sign stays with FSortColumn; SetSortColumn changes both together.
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
    // Kept without the sign, so repeated calls do not pile signs up: "Name" shows as "Name+" and,
    // once inverted, as "Name-".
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
    // Only a second click on the same column turns the direction round. Another column takes over
    // the current one: from Name descending, a click on Size sorts Size descending.
    if (Column == FSortColumn)
        InvertSort = !InvertSort;
    SetSortColumn(static_cast<TqColumn>(Column));
    emit OnSort(this, FSortColumn);
}

void TQuickFileList::LoadColumnWidths(const TIniFile* Ini, const QString& Section)
{
    for (TqColumn column : Columns) {
        const QString key = QString::fromLatin1(WidthKeys[column]);
        // The default serves both a null Ini and, as ReadInteger's fallback, a key that is absent.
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
    // Connected before Resume starts the watcher, so its first report already finds the slot.
    connect(FWatcher.get(), &TDirWatchThread::OnDirChange, this, &TQuickFileList::DirChanged);
    FWatcher->Resume();
}

void TQuickFileList::DirChanged()
{
    // Without a handler the value stays true and the rescan goes ahead.
    bool allow = true;
    if (OnDirWatchBeforeUpdate)
        OnDirWatchBeforeUpdate(*this, allow);
    if (!allow)
        return;
    Rescan();
    emit OnDirWatchAfterUpdate(this);
}
