#pragma once
// TQuickFileList: the files of one folder whose names fit a mask list and whose attributes pass
// a filter, in four columns (name with the type's icon, size, type name, last change). It sorts
// by any column in either direction and marks the sort column's header with "+" or "-", rescans
// by itself when its watcher thread reports a change, and keeps its column widths in the
// settings file. Each row carries a TqFileData; a row keeps the file's name on disk (its bytes,
// through decodeFileName) beside the name it shows, and every path is built from the name on disk.

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

#include "browser/FileData.h"
#include "browser/FileListModel.h"
#include "browser/ObjectList.h"
#include "browser/QuickListView.h"
#include "platform/ShellFileInfo.h"

class TDirWatchThread;
class TIniFile;

namespace browser {
class WriteAccess;
struct ListedName;
}  // namespace browser

namespace platform {
struct EntryStatus;
}

class TQuickFileList : public TCustomQuickListView {
    Q_OBJECT

public:
    // Allow starts true; false cancels the rescan of this report.
    using TDirWatchBeforeUpdateEvent = std::function<void(TQuickFileList& Sender, bool& Allow)>;

    explicit TQuickFileList(QWidget* parent = nullptr);
    ~TQuickFileList() override;

    // After the owner has set the properties: writes the captions and lists the process's current
    // folder (which starts the first watcher).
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
    // The first row whose file has exactly this name on disk; failing that, the first whose shown
    // name is exactly it, then the first whose shown name equals it without regard to case; -1 if
    // none.
    int IndexOfName(const QString& FileName) const;
    // The row's name on disk becomes NewName and its shown name NewName as a person reads it
    // (platform::displayFileName); size, type, date and place stay.
    void RenameItem(int Index, const QString& NewName);

    void Sort(TqColumn Column);
    void UpdateColumnCaptions();
    void SetColumnCaption(TqColumn Column, const QString& Text);
    int GetColumnWidth(TqColumn Column) const { return columnWidth(Column); }
    void SetColumnWidth(TqColumn Column, int Width) { setColumnWidth(Column, Width); }
    // The four widths in Section, keys "clName", "clSize", "clType", "clDate". Save erases the
    // section first. A null settings object reads the defaults and writes nothing.
    void LoadColumnWidths(const TIniFile* Ini, const QString& Section);
    void SaveColumnWidths(TIniFile* Ini, const QString& Section);

    void StopWatch();
    void RestartWatch();
    void DirChanged();

    TDirWatchBeforeUpdateEvent OnDirWatchBeforeUpdate;

signals:
    // A header click has sorted the rows.
    void OnSort(TQuickFileList* Sender, TqColumn Column);
    // The rescan of a watcher report is done.
    void OnDirWatchAfterUpdate(TQuickFileList* Sender);

protected:
    void CreateWnd() override;
    void clearRows() override;
    void ColumnClicked(int Column) override;
    // The type of one file; the file list asks once per extension and scan.
    virtual platform::FileTypeInfo queryFileType(const QString& Path);
    // Whether the volume that holds Folder folds letter case; asked once per scan. Only there
    // are all-capital names shown with capital initials: elsewhere a name shows as on disk.
    virtual bool namesFoldCase(const QString& Folder) const;

private:
    void scanFolder(const QString& folder);
    void addRow(const QString& folder, const browser::WriteAccess& access,
                const browser::ListedName& listed, const platform::EntryStatus& status);
    platform::FileTypeInfo fileTypeOf(const QString& folder, const QString& name);

    QString FDirectory;
    QStringList FMasks;
    TqFileTypes FFileTypes = fileTypeSet({ftArchive, ftReadonly});
    bool FDisplayDirectory = false;
    bool FDisplayParentDir = false;
    TqColumn FSortColumn = clName;
    bool FDrawSortSign = true;
    bool FDirWatchEnable = true;
    bool FScanning = false;
    bool foldsCase_ = false;  // of the folder the running scan lists
    QString FColumnCaptions[4];
    TObjList<TqFileData> FDataList;
    browser::FileListModel* fileRows_;
    // The rows of the scan that runs, shown when it ends.
    std::vector<browser::FileRow> scannedRows_;
    platform::FileTypeInfo FFolderInfo;
    QHash<QString, platform::FileTypeInfo> FExtensionCache;
    QString extension_;  // reused from file to file
    std::unique_ptr<TDirWatchThread> FWatcher;
};
