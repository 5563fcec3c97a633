#pragma once
// TQuickFileList: the files of one folder whose names fit a mask list and whose attributes pass
// a filter, in four columns (name with the type's icon, size, type name, last change). It sorts
// by any column in either direction and marks the sort column's header with "+" or "-", rescans
// by itself when its watcher thread reports a change, and keeps its column widths in the
// settings file. Each row carries a TqFileData; a row keeps the file's name on disk beside the
// name it shows, and every path is built from the name on disk.

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

#include "browser/ObjectList.h"
#include "browser/QuickListView.h"
#include "platform/ShellFileInfo.h"

class TDirWatchThread;
struct dirent;
class WriteAccess;
class TIniFile;

enum TqColumn { clName, clSize, clType, clDate };
enum TqFileType { ftArchive, ftReadonly, ftSystem, ftHidden, ftTemporary, ftAll };
using TqFileTypes = unsigned;  // bit (1 << TqFileType) per member
constexpr TqFileTypes FileTypeSet(std::initializer_list<TqFileType> types)
{
    TqFileTypes set = 0;
    for (TqFileType type : types)
        set |= 1u << type;
    return set;
}

// File attribute bits as the folder scan reports them. Hidden: the name starts with "." (not "."
// and ".." themselves); read-only: the user may not write the entry. Archive, system and
// temporary are never set on this platform.
constexpr std::uint32_t faReadOnly = 0x01;
constexpr std::uint32_t faHidden = 0x02;
constexpr std::uint32_t faSystem = 0x04;
constexpr std::uint32_t faDirectory = 0x10;
constexpr std::uint32_t faArchive = 0x20;
constexpr std::uint32_t faTemporary = 0x100;

constexpr int MaxTypeNameLength = 80;

// The facts of one row's file.
struct TqFileData {
    std::uint32_t Attributes = 0;
    QString Name;      // shown in the list (see CapitalizeWords)
    QString DiskName;  // the name on disk: build paths from this one
    std::uint32_t SizeHigh = 0;
    std::uint32_t SizeLow = 0;
    QString TypeName;                // at most MaxTypeNameLength characters
    std::int64_t LastWriteTime = 0;  // nanoseconds since 1970-01-01 00:00 UTC

    std::uint64_t Size() const { return (std::uint64_t{SizeHigh} << 32) | SizeLow; }
    bool IsFolder() const { return Attributes & faDirectory; }
};

// text lower-cased under the user's locale with the first character of every word upper-cased;
// a word is a run of characters that are not in Delimiters. 'MY CAT.BMP' -> 'My Cat.bmp'.
QString CapitalizeWords(const QString& text, const QString& Delimiters);
// The name as the list shows it: an all-capital name through CapitalizeWords (space as the only
// delimiter), any other name unchanged.
QString DisplayName(const QString& DiskName);
// The size in bytes right-aligned in ten characters; empty for a folder.
QString SizeText(const TqFileData& Data);
// The local date and time of the last change in the user's short formats, time without seconds,
// joined by two spaces.
QString DateText(const TqFileData& Data);
// Whether an entry with these attribute bits may be listed under FileTypes.
bool AttributesAccepted(std::uint32_t Attributes, TqFileTypes FileTypes);
// The sort order of two rows: ".." first, folders before files (both regardless of direction),
// then by the column, reversed when Invert.
int CompareRows(const TqFileData& a, const TqFileData& b, TqColumn Column, bool Invert);

class TQuickFileList : public TCustomQuickListView {
    Q_OBJECT

public:
    using TqSortEvent = std::function<void(TQuickFileList& Sender, TqColumn Column)>;
    using TDirWatchBeforeUpdateEvent = std::function<void(TQuickFileList& Sender, bool& Allow)>;
    using TDirWatchAfterUpdateEvent = std::function<void(TQuickFileList& Sender)>;

    explicit TQuickFileList(QWidget* parent = nullptr);
    ~TQuickFileList() override;

    // After the owner has set the properties: hands over the image lists, writes the captions and
    // lists the process's current folder (which starts the first watcher).
    void Loaded();

    const QString& Directory() const { return FDirectory; }
    // Lists the folder (a "/" is appended); nothing happens when it is already listed.
    void SetDirectory(const QString& Path);
    // Rebuilds every row from the folder; no row is selected afterwards. Does nothing while a
    // scan runs (the request is dropped).
    void Rescan();
    bool Scanning() const { return FScanning; }

    QString Mask() const;
    // Parses the mask text and rescans, also when the text is unchanged.
    void SetMask(const QString& Value);
    TqFileTypes FileTypes() const { return FFileTypes; }
    // Takes effect at the next rescan.
    void SetFileTypes(TqFileTypes Value) { FFileTypes = Value; }
    bool DisplayDirectory() const { return FDisplayDirectory; }
    void SetDisplayDirectory(bool Value);
    bool DisplayParentDir() const { return FDisplayParentDir; }
    void SetDisplayParentDir(bool Value);
    TqColumn SortColumn() const { return FSortColumn; }
    // Stores the column and sorts by it, also when it is unchanged.
    void SetSortColumn(TqColumn Value);
    // Setting it directly does not re-sort.
    bool InvertSort = false;
    bool DrawSortSign() const { return FDrawSortSign; }
    void SetDrawSortSign(bool Value);
    bool DirWatchEnable() const { return FDirWatchEnable; }
    void SetDirWatchEnable(bool Value);

    int FileCount() const { return FDataList.Count(); }
    // The row's data, or null for row -1 or a row without data.
    TqFileData* GetFileData(int Index) const;
    // The first row whose file has exactly this name (on disk or shown); failing that, the first
    // whose shown name equals it without regard to case; -1 if none.
    int IndexOfName(const QString& FileName) const;
    // The row's shown name and name on disk become NewName; size, type, date and place stay.
    void RenameItem(int Index, const QString& NewName);

    void Sort(TqColumn Column);
    void UpdateColumnCaptions();
    void SetColumnCaption(TqColumn Column, const QString& Text);
    int GetColumnWidth(TqColumn Column) const { return ColumnWidth(Column); }
    void SetColumnWidth(TqColumn Column, int Width) { ListView::SetColumnWidth(Column, Width); }
    // The four widths in Section, keys "clName", "clSize", "clType", "clDate". Save erases the
    // section first. A null settings object reads the defaults and writes nothing.
    void LoadColumnWidths(TIniFile* Ini, const QString& Section);
    void SaveColumnWidths(TIniFile* Ini, const QString& Section);

    void StopWatch();
    void RestartWatch();
    void DirChanged();

    TqSortEvent OnSort;
    TDirWatchBeforeUpdateEvent OnDirWatchBeforeUpdate;
    TDirWatchAfterUpdateEvent OnDirWatchAfterUpdate;

protected:
    void CreateWnd() override;
    void ColumnClicked(int Column) override;
    // The type of one file; the file list asks once per extension and scan.
    virtual platform::FileTypeInfo QueryFileType(const QString& Path);

private:
    void ScanFolder();
    void ScanEntry(int Folder, const WriteAccess& Access, const dirent& Entry);
    void AddRow(std::unique_ptr<TqFileData> Data, int IconIndex);
    platform::FileTypeInfo FileTypeOf(const QString& Name);
    QString SubItemText(const TqFileData& Data, int SubItem) const;

    QString FDirectory;
    QStringList FMasks;
    TqFileTypes FFileTypes = FileTypeSet({ftArchive, ftReadonly});
    bool FDisplayDirectory = false;
    bool FDisplayParentDir = false;
    TqColumn FSortColumn = clName;
    bool FDrawSortSign = true;
    bool FDirWatchEnable = true;
    bool FScanning = false;
    QString FColumnCaptions[4];
    TObjList<TqFileData> FDataList;
    int FRowCounter = 0;
    platform::FileTypeInfo FFolderInfo;
    QHash<QString, platform::FileTypeInfo> FExtensionCache;
    QString FExtension;
    std::unique_ptr<TDirWatchThread> FWatcher;
};
