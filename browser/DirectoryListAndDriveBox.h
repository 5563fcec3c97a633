#pragma once
// The two folder-navigation controls of the browser pane. TaDirListBox shows the path of the
// current folder as a small tree ("/" and the ancestor folders, the current folder, then its
// subfolders) and walks the folders on a double click or Enter; it works on the process's
// current directory. TaDriveComboBox lists the mounted volumes (a volume's mount point stands
// where a drive letter stood) and moves a linked directory list to the folder last shown on the
// picked volume.

#include "platform/Volumes.h"

#include <QComboBox>
#include <QHash>
#include <QListWidget>
#include <QPixmap>
#include <QPointer>

#include <functional>

class TaDriveComboBox;

// The display form of a folder or volume name: a name with only lower-case or only upper-case
// letters gets capital initials (delimiters space, "/", "[", "\" and "]"), any other name stays.
// 'WINDOWS' gives 'Windows', 'system32' 'System32', '/ [data]' '/ [Data]'.
QString DisplayText(const QString& name);

class TaDirListBox : public QListWidget {
    Q_OBJECT

public:
    enum class DirItemKind { Ancestor, Current, Subfolder };

    // Drive is the mount point of the volume that could not be made current; Retry starts false.
    using TDriveErrorEvent =
        std::function<void(TaDirListBox& Sender, const QString& Drive, bool& Retry)>;

    explicit TaDirListBox(QWidget* parent = nullptr);
    ~TaDirListBox() override;

    // The shown folder as the system reports the current directory (no trailing "/" but for "/").
    const QString& Directory() const { return FDirectory; }
    // Moves the list to path (absolute, or relative to Directory); fires OnChange on success,
    // OnDirError when no such folder exists.
    virtual void SetDirectory(const QString& path);
    // The mount point of the volume that holds Directory.
    QString drive() const;

    bool ShowHiddenDirs() const { return FShowHiddenDirs; }
    void SetShowHiddenDirs(bool Value) { FShowHiddenDirs = Value; }
    // No folder carries a system attribute here; the switch is kept for its callers.
    bool ShowSystemDirs() const { return FShowSystemDirs; }
    void SetShowSystemDirs(bool Value) { FShowSystemDirs = Value; }
    // Volumes here keep letter case. Whether the volume of Directory tells names apart by case
    // (false on FAT, exFAT and the like, where all-capital names are shown with capital
    // initials); read again at every BuildList.
    bool CasePreserved() const { return true; }
    bool VolumeCaseSensitive() const { return FVolumeCaseSensitive; }
    bool ChangingDrive() const { return FChangingDrive; }
    TaDriveComboBox* DriveCombo() const { return FDriveCombo; }

    // Asked after each failed attempt to make a volume current; the attempt is repeated while
    // the handler sets Retry.
    TDriveErrorEvent OnDriveError;

    // BuildList, then Changed; after ShowHiddenDirs or ShowSystemDirs changed.
    void Reread();
    // Full path of an item; empty for an index at or past the end.
    QString GetItemPath(int index) const;
    void OpenSelected();
    // Makes the volume at mount point drive current, at the folder last shown on it.
    void ChangeDrive(const QString& drive, bool& ok);
    // Makes folder (absolute, or relative to Directory) current and rebuilds; false when the
    // folder cannot be made current (nothing changes then).
    bool ChangeDir(const QString& folder);
    virtual void BuildList();
    // The subfolder names of folder (decodeFileName of their bytes) in case-insensitive order.
    QStringList ReadSubdirs(const QString& folder) const;
    virtual void Changed();
    virtual void LoadBitmaps();

    // Item facts; an index outside the list answers a subfolder without a name.
    DirItemKind itemKind(int index) const;
    // The item's name on disk ("/" for the root); its text is the display form: U+FFFD for each
    // byte that is not UTF-8, and DisplayText where the volume that holds the name folds case.
    QString itemName(int index) const;
    // Left offset of the item's bitmap from the item's left edge, in pixels.
    int itemIndent(int index) const;
    const QPixmap& itemBitmap(int index) const;
    int ItemHeight() const { return FItemHeight; }

signals:
    // The items were rebuilt for a new or re-read folder.
    void OnChange(TaDirListBox* Sender);
    // Dir does not exist or cannot be made current.
    void OnDirError(TaDirListBox* Sender, const QString& Dir);

protected:
    // Whether the names inside folder fold case (platform::namesFoldCase).
    virtual bool namesFoldCase(const QString& folder) const;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend class TaDriveComboBox;

    void appendFolder(const QString& name, DirItemKind kind, bool foldsCase);
    void takeCurrentDirectory();
    void updateItemHeight();

    QString FDirectory;
    bool FShowHiddenDirs = false;
    bool FShowSystemDirs = false;
    bool FChangingDrive = false;
    bool FVolumeCaseSensitive = true;
    int FItemHeight = 16;
    QPointer<TaDriveComboBox> FDriveCombo;
    QPixmap FOpenedBmp, FCurrentBmp, FClosedBmp;
    // Each volume's last shown folder, where a change of volume returns to (mount point -> path).
    QHash<QString, QString> volumeFolders_;
};

class TaDriveComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit TaDriveComboBox(QWidget* parent = nullptr);
    ~TaDriveComboBox() override;

    // Mount point of the selected volume; at first the one holding the current directory.
    const QString& Drive() const { return FDrive; }
    // Selects the volume (an empty drive selects none) and hands it to the linked list; when the
    // list cannot make it current, the previous volume is selected again. Fires OnChange.
    void SetDrive(const QString& drive);
    TaDirListBox* DirList() const { return FDirList; }
    void SetDirList(TaDirListBox* list);

    virtual void LoadBitmaps();
    // Rebuilds the items from the volumes mounted now.
    virtual void BuildDriveList();

    QString itemDrive(int index) const;
    platform::VolumeKind itemKind(int index) const;
    const QPixmap& itemBitmap(int index) const;
    int ItemHeight() const { return FItemHeight; }

    // "[label]", the label in lower case on a volume that folds case; "[]" for a volume without
    // one.
    static QString VolumeLabelText(const platform::Volume& volume);
    // The network name (in lower case on a volume that folds case), or VolumeLabelText when there
    // is none.
    static QString NetworkNameText(const platform::Volume& volume);
    // The item text of a volume: its mount point as it is, then its label or network name, through
    // DisplayText on a volume that folds case.
    static QString volumeText(const platform::Volume& volume);

signals:
    // SetDrive has run (whether or not the volume could be made current).
    void OnChange(TaDriveComboBox* Sender);

protected:
    void changeEvent(QEvent* event) override;

private:
    friend class TaDirListBox;

    const QPixmap& kindBitmap(platform::VolumeKind kind) const;
    void selectDrive(const QString& drive);
    void updateItemHeight();
    void pickItem(int index);

    QString FDrive;
    QPointer<TaDirListBox> FDirList;
    int FItemHeight = 16;
    QPixmap FFloppyBmp, FFixedBmp, FNetworkBmp, FCdromBmp, FRamBmp;
};
