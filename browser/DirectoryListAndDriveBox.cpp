/*
 * Implements a folder list and a volume combo box that can be linked, so that a change in one
 * moves the other. The list shows the path from "/" down to the current folder as indented rows,
 * followed by that folder's subfolders. The process's current directory is the common ground: the
 * list changes it, reads it back into FDirectory and rebuilds its rows from there. Picking a
 * volume goes through SetDrive to the list's ChangeDrive; opening a folder on another volume goes
 * from SetDirectory through the combo box and back into ChangeDrive before ChangeDir finishes the
 * move. Each widget holds a plain pointer to the other, which the destructors clear.
 */
#include "browser/DirectoryListAndDriveBox.h"

#include "browser/FileData.h"

#include <QAbstractItemDelegate>
#include <QKeyEvent>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>

#include "platform/FileNames.h"
#include "platform/FileStatus.h"

// Qt's resource initialiser has to be named outside any namespace.
static void initResources() { Q_INIT_RESOURCE(tessella_resources); }

namespace {

using platform::VolumeKind;

constexpr int KindRole = Qt::UserRole;
// Holds the name as the file system has it. The visible text may be recapitalised, so paths and
// look-ups must use this role instead.
constexpr int NameRole = Qt::UserRole + 1;
constexpr int BitmapSize = 16;

QPixmap loadItemBitmap(const QString& name)
{
    // Resources linked in from a static library are not registered by themselves; repeating the
    // call does no harm.
    initResources();
    QSvgRenderer renderer(QStringLiteral(":/folders/%1.svg").arg(name));
    QPixmap bitmap(BitmapSize, BitmapSize);
    bitmap.fill(Qt::transparent);
    QPainter painter(&bitmap);
    renderer.render(&painter);
    return bitmap;
}

bool hasLower(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLower(); });
}

bool hasUpper(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isUpper(); });
}

// Also sets the pen, so the delegates must call it before they draw their text.
void fillItem(QPainter* painter, const QStyleOptionViewItem& option)
{
    const bool selected = option.state & QStyle::State_Selected;
    painter->fillRect(option.rect,
                      option.palette.brush(selected ? QPalette::Highlight : QPalette::Base));
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
}

int centeredTop(const QRect& rect, int height) { return rect.top() + (rect.height() - height) / 2; }

// folder joined with name by one "/".
QString joined(const QString& folder, const QString& name)
{
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

// What a volume calls itself, by its own case rule.
QString shownVolumeName(const QString& text, const platform::Volume& volume)
{
    return volume.foldsCase ? DisplayText(text) : text;
}

class DirItemDelegate : public QAbstractItemDelegate {
public:
    explicit DirItemDelegate(TaDirListBox* list) : QAbstractItemDelegate(list), list_(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        fillItem(painter, option);
        const int row = index.row();
        const int indent = list_->itemIndent(row);
        const QPixmap& bitmap = list_->itemBitmap(row);
        painter->drawPixmap(option.rect.left() + indent, centeredTop(option.rect, bitmap.height()),
                            bitmap);
        const QRect text = option.rect.adjusted(bitmap.width() + indent + 4, 0, 0, 0);
        painter->setFont(option.font);
        painter->drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                          index.data(Qt::DisplayRole).toString());
    }

    // As wide as what paint draws, so a horizontal scroll bar appears only for long names.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const int row = index.row();
        // Must match the offsets in paint: indent, bitmap, then a gap of 4. With an indent of 14
        // and a 16-pixel bitmap the text starts at 34.
        const int textLeft = list_->itemIndent(row) + list_->itemBitmap(row).width() + 4;
        const int textWidth =
            option.fontMetrics.horizontalAdvance(index.data(Qt::DisplayRole).toString());
        return {textLeft + textWidth + 2, list_->ItemHeight()};
    }

private:
    TaDirListBox* list_;
};

class DriveItemDelegate : public QAbstractItemDelegate {
public:
    explicit DriveItemDelegate(TaDriveComboBox* box) : QAbstractItemDelegate(box), box_(box) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        fillItem(painter, option);
        const QPixmap& bitmap = box_->itemBitmap(index.row());
        painter->drawPixmap(option.rect.left() + 2, centeredTop(option.rect, bitmap.height()),
                            bitmap);
        const QRect text = option.rect.adjusted(bitmap.width() + 6, 0, 0, 0);
        painter->setFont(option.font);
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          index.data(Qt::DisplayRole).toString());
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        return {option.rect.width(), box_->ItemHeight()};
    }

private:
    TaDriveComboBox* box_;
};

}  // namespace

// A name with both cases, such as "iPhone", is taken as deliberate and returned unchanged. Names
// in a single case, or without cased letters, go to CapitalizeWords.
QString DisplayText(const QString& name)
{
    if (hasLower(name) && hasUpper(name))
        return name;
    // The square brackets among the separators occur in the text that VolumeLabelText builds.
    return CapitalizeWords(name, QStringLiteral(" /[\\]"));
}

// ---------------------------------------------------------------------------------------------
// TaDirListBox

TaDirListBox::TaDirListBox(QWidget* parent) : QListWidget(parent)
{
    resize(145, height());
    setSelectionMode(QAbstractItemView::SingleSelection);
    // A view does not own its delegate; the parent passed here is what frees it with the list.
    setItemDelegate(new DirItemDelegate(this));
    // The order matters: updateItemHeight measures a loaded bitmap, and BuildList reads the
    // FDirectory that takeCurrentDirectory sets.
    LoadBitmaps();
    updateItemHeight();
    takeCurrentDirectory();
    BuildList();
}

TaDirListBox::~TaDirListBox()
{
    // The combo box may outlive the list, and would otherwise call ChangeDrive through a dangling
    // pointer.
    if (FDriveCombo)
        FDriveCombo->FDirList = nullptr;
}

QString TaDirListBox::drive() const { return platform::drivePart(FDirectory); }

void TaDirListBox::LoadBitmaps()
{
    FOpenedBmp = loadItemBitmap(QStringLiteral("openfolder"));
    FCurrentBmp = loadItemBitmap(QStringLiteral("currentfolder"));
    FClosedBmp = loadItemBitmap(QStringLiteral("closedfolder"));
}

void TaDirListBox::updateItemHeight()
{
    // Keeps at least one free pixel between bitmaps: with 16-pixel bitmaps a row is never lower
    // than 17.
    FItemHeight = std::max(fontMetrics().height(), FOpenedBmp.height() + 1);
    // The delegate's sizeHint returns FItemHeight, so the rows must be laid out again when it
    // changes.
    doItemsLayout();
}

void TaDirListBox::changeEvent(QEvent* event)
{
    QListWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        updateItemHeight();
}

void TaDirListBox::takeCurrentDirectory()
{
    FDirectory = platform::currentDirectory();
    // Remembers the last folder per volume, so that ChangeDrive can return to it.
    volumeFolders_.insert(drive(), FDirectory);
}

void TaDirListBox::appendFolder(const QString& name, DirItemKind kind, bool foldsCase)
{
    const QString shown = platform::displayFileName(name);
    auto* item = new QListWidgetItem(foldsCase ? DisplayText(shown) : shown, this);
    item->setData(NameRole, name);
    item->setData(KindRole, static_cast<int>(kind));
}

bool TaDirListBox::namesFoldCase(const QString& folder) const
{
    return platform::namesFoldCase(folder);
}

// Each name is shown by the case rule of the volume it is written on: a folder's name lives in
// its parent folder, so the ancestors may follow other rules than the subfolders.
void TaDirListBox::BuildList()
{
    setUpdatesEnabled(false);
    clear();
    FVolumeCaseSensitive = !namesFoldCase(FDirectory);
    // For "/home/docs/pics" the rows are "/" (0), home (1), docs (2) and pics (3, Current), with
    // subfolders from row 4. GetItemPath and itemIndent rely on a path row's number being its
    // depth.
    const QStringList parts = FDirectory.split(u'/', Qt::SkipEmptyParts);
    if (parts.isEmpty()) {
        appendFolder(QStringLiteral("/"), DirItemKind::Current, false);
    } else {
        appendFolder(QStringLiteral("/"), DirItemKind::Ancestor, false);
        QString parent = QStringLiteral("/");
        for (qsizetype i = 0; i < parts.size(); ++i) {
            const bool last = i + 1 == parts.size();
            appendFolder(parts[i], last ? DirItemKind::Current : DirItemKind::Ancestor,
                         namesFoldCase(parent));
            parent = joined(parent, parts[i]);
        }
    }
    // Taken before the subfolders are added, while the current folder is still the last row.
    const int currentRow = count() - 1;
    for (const QString& name : ReadSubdirs(FDirectory))
        appendFolder(name, DirItemKind::Subfolder, !FVolumeCaseSensitive);
    setCurrentRow(currentRow);
    setUpdatesEnabled(true);
}

QStringList TaDirListBox::ReadSubdirs(const QString& folder) const
{
    QStringList names;
    for (const platform::FolderEntry& entry : platform::folderEntries(folder)) {
        if (entry.isDirectory && (FShowHiddenDirs || !entry.name.startsWith(u'.')))
            names.append(entry.name);
    }
    // Names that differ only in case are different folders here: both stay, in a fixed order.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        // Ignores case first and uses the exact comparison only to break ties, so "B" and "b" stay
        // next to each other with "B" first.
        const int folded = QString::compare(a, b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
    return names;
}

void TaDirListBox::Changed() { emit OnChange(this); }

void TaDirListBox::Reread()
{
    BuildList();
    Changed();
}

TaDirListBox::DirItemKind TaDirListBox::itemKind(int index) const
{
    const QListWidgetItem* entry = item(index);
    // A row without an item counts as a Subfolder, which lets itemIndent and itemBitmap answer for
    // it too.
    return entry ? static_cast<DirItemKind>(entry->data(KindRole).toInt()) : DirItemKind::Subfolder;
}

QString TaDirListBox::itemName(int index) const
{
    const QListWidgetItem* entry = item(index);
    return entry ? entry->data(NameRole).toString() : QString();
}

int TaDirListBox::itemIndent(int index) const
{
    // Subfolders share one indent, whatever their row. In "/home/docs/pics" the three slashes give
    // 3 * 4 + 6 = 18, just right of the current folder's 3 * 4 + 2 = 14.
    if (itemKind(index) == DirItemKind::Subfolder)
        return static_cast<int>(FDirectory.count(u'/')) * 4 + 6;
    return index * 4 + 2;
}

const QPixmap& TaDirListBox::itemBitmap(int index) const
{
    switch (itemKind(index)) {
    case DirItemKind::Ancestor:
        return FOpenedBmp;
    case DirItemKind::Current:
        return FCurrentBmp;
    case DirItemKind::Subfolder:
        break;
    }
    return FClosedBmp;
}

QString TaDirListBox::GetItemPath(int index) const
{
    if (index < 0 || index >= count())
        return {};
    // Row 0 is "/" whether it is an ancestor or the current folder, so it is settled before the
    // kind is looked at.
    if (index == 0)
        return QStringLiteral("/");
    switch (itemKind(index)) {
    case DirItemKind::Subfolder:
        return joined(FDirectory, itemName(index));
    case DirItemKind::Current:
        return FDirectory;
    case DirItemKind::Ancestor:
        break;
    }
    const QStringList parts = FDirectory.split(u'/', Qt::SkipEmptyParts);
    // An ancestor's row number equals the number of path parts to keep: row 2 under
    // "/home/docs/pics" gives "/home/docs".
    return u'/' + parts.first(index).join(u'/');
}

void TaDirListBox::OpenSelected()
{
    const int row = currentRow();
    if (row >= 0)
        SetDirectory(GetItemPath(row));
}

// Accepts an absolute path or one relative to FDirectory. An empty path or the current folder is
// ignored without a rebuild or a signal, so opening the Current row does nothing.
void TaDirListBox::SetDirectory(const QString& path)
{
    if (path.isEmpty() || path == FDirectory)
        return;
    const QString folder =
        platform::absolutePath(path.startsWith(u'/') ? path : joined(FDirectory, path));
    if (!platform::isDirectory(folder)) {
        // Receivers get the path as the caller gave it, not the absolute form; the list stays
        // where it was.
        emit OnDirError(this, path);
        return;
    }
    const QString volume = platform::drivePart(folder);
    if (volume != drive()) {
        // While this is set, ChangeDrive moves to the volume but neither rebuilds nor signals.
        // ChangeDir below does both once, so receivers don't see the volume's remembered folder as
        // a stop on the way.
        FChangingDrive = true;
        if (FDriveCombo) {
            // Going through the combo box updates its selection as well; its SetDrive calls this
            // list's ChangeDrive in turn.
            FDriveCombo->SetDrive(volume);
        } else {
            bool ok = true;
            ChangeDrive(volume, ok);
        }
        FChangingDrive = false;
    }
    ChangeDir(folder);
}

// Moves to the folder last used on the volume and reports through ok whether that worked. An
// unchanged drive returns at once with ok true, which also ends the round trip between the two
// widgets.
void TaDirListBox::ChangeDrive(const QString& drive, bool& ok)
{
    ok = true;
    if (drive == this->drive())
        return;
    if (!drive.isEmpty()) {
        const QString remembered = volumeFolders_.value(drive);
        // The remembered folder may have been removed since; the drive's own path then takes its
        // place.
        const QString target = platform::isDirectory(remembered) ? remembered : drive;
        // Goes round again only when the change failed and OnDriveError set retry. Without a
        // handler there is a single attempt, and retry starts as false on each round.
        for (;;) {
            ok = platform::setCurrentDirectory(target);
            bool retry = false;
            if (!ok && OnDriveError)
                OnDriveError(*this, drive, retry);
            if (ok || !retry)
                break;
        }
        // After a failure FDirectory and the remembered folders keep their values.
        if (ok)
            takeCurrentDirectory();
    }
    if (!FChangingDrive) {
        BuildList();
        Changed();
    }
}

bool TaDirListBox::ChangeDir(const QString& folder)
{
    // Other code may have moved the process elsewhere. Going back first means that a refused
    // change leaves it in the folder the list shows, if that still exists.
    if (platform::isDirectory(FDirectory))
        platform::setCurrentDirectory(FDirectory);
    if (!platform::setCurrentDirectory(folder))
        return false;
    // FDirectory is refreshed before the rows, and the rows before the signal, so receivers of
    // OnChange find the list already in its new state.
    takeCurrentDirectory();
    BuildList();
    Changed();
    return true;
}

void TaDirListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The base class goes first, so that its own handling of the click is done before OpenSelected
    // reads the current row and may rebuild the list.
    QListWidget::mouseDoubleClickEvent(event);
    OpenSelected();
}

void TaDirListBox::keyPressEvent(QKeyEvent* event)
{
    QListWidget::keyPressEvent(event);
    // Key_Return is the main key and Key_Enter the one on the keypad.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        OpenSelected();
}

// ---------------------------------------------------------------------------------------------
// TaDriveComboBox

TaDriveComboBox::TaDriveComboBox(QWidget* parent)
    : QComboBox(parent),
      FDrive(platform::drivePart(platform::currentDirectory()))
{
    setEditable(false);
    setIconSize({BitmapSize, BitmapSize});
    setItemDelegate(new DriveItemDelegate(this));
    // The bitmaps must be loaded before updateItemHeight measures one and BuildDriveList hands
    // them to the items.
    LoadBitmaps();
    updateItemHeight();
    BuildDriveList();
    // Not cut short although the drive equals FDrive: BuildDriveList leaves nothing selected, and
    // SetDrive returns early only when an item is selected.
    SetDrive(FDrive);
    // QComboBox emits activated for the user's choices only, so the setCurrentIndex calls in this
    // class don't come back through pickItem.
    connect(this, &QComboBox::activated, this, &TaDriveComboBox::pickItem);
}

TaDriveComboBox::~TaDriveComboBox()
{
    // Unlinks the list, whose SetDirectory then changes volumes by itself.
    if (FDirList)
        FDirList->FDriveCombo = nullptr;
}

void TaDriveComboBox::LoadBitmaps()
{
    FFloppyBmp = loadItemBitmap(QStringLiteral("floppy"));
    FFixedBmp = loadItemBitmap(QStringLiteral("fixed"));
    FNetworkBmp = loadItemBitmap(QStringLiteral("network"));
    FCdromBmp = loadItemBitmap(QStringLiteral("cdrom"));
    FRamBmp = loadItemBitmap(QStringLiteral("ram"));
}

const QPixmap& TaDriveComboBox::kindBitmap(VolumeKind kind) const
{
    switch (kind) {
    case VolumeKind::Removable:
        return FFloppyBmp;
    case VolumeKind::Remote:
        return FNetworkBmp;
    case VolumeKind::CdRom:
        return FCdromBmp;
    case VolumeKind::RamDisk:
        return FRamBmp;
    case VolumeKind::Fixed:
        break;
    }
    return FFixedBmp;
}

void TaDriveComboBox::updateItemHeight()
{
    FItemHeight = std::max(fontMetrics().height(), FFloppyBmp.height());
}

void TaDriveComboBox::changeEvent(QEvent* event)
{
    QComboBox::changeEvent(event);
    if (event->type() != QEvent::FontChange)
        return;
    updateItemHeight();
    BuildDriveList();
    // Rebuilding cleared the selection. selectDrive restores it without the ChangeDrive call and
    // the OnChange signal that SetDrive would bring.
    selectDrive(FDrive);
}

// Volumes that fold case store their labels in capitals: those are lower-cased before the
// capital initials are given; any other label stays as it is.
QString TaDriveComboBox::VolumeLabelText(const platform::Volume& volume)
{
    // Lower-casing matters because DisplayText leaves mixed-case text alone: a label stored as
    // "Backup" would otherwise bypass CapitalizeWords.
    return QStringLiteral("[%1]").arg(volume.foldsCase ? volume.label.toLower() : volume.label);
}

QString TaDriveComboBox::NetworkNameText(const platform::Volume& volume)
{
    // A remote volume without a network name falls back to its bracketed label.
    if (volume.networkName.isEmpty())
        return VolumeLabelText(volume);
    return volume.foldsCase ? volume.networkName.toLower() : volume.networkName;
}

// The mount point is a folder of the volumes around it and shows as it is; what the volume calls
// itself follows its own case rule.
QString TaDriveComboBox::volumeText(const platform::Volume& volume)
{
    const QString mountPoint = platform::displayFileName(volume.mountPoint);
    switch (volume.kind) {
    case VolumeKind::Removable:
        // Only the mount point, so that the medium is not touched.
        return mountPoint;
    case VolumeKind::Remote:
        return QStringLiteral("%1 %2").arg(mountPoint,
                                           shownVolumeName(NetworkNameText(volume), volume));
    case VolumeKind::Fixed:
    case VolumeKind::CdRom:
    case VolumeKind::RamDisk:
        break;
    }
    return QStringLiteral("%1 %2").arg(mountPoint,
                                       shownVolumeName(VolumeLabelText(volume), volume));
}

void TaDriveComboBox::BuildDriveList()
{
    clear();
    for (const platform::Volume& volume : platform::mountedVolumes()) {
        addItem(kindBitmap(volume.kind), volumeText(volume));
        // The visible text also carries the label, so the bare mount point is stored for itemDrive
        // and for the search in selectDrive.
        setItemData(count() - 1, volume.mountPoint, NameRole);
        setItemData(count() - 1, static_cast<int>(volume.kind), KindRole);
    }
    // Adding to an empty box selects the first item; nothing is selected until SetDrive.
    setCurrentIndex(-1);
}

QString TaDriveComboBox::itemDrive(int index) const { return itemData(index, NameRole).toString(); }

VolumeKind TaDriveComboBox::itemKind(int index) const
{
    return static_cast<VolumeKind>(itemData(index, KindRole).toInt());
}

const QPixmap& TaDriveComboBox::itemBitmap(int index) const { return kindBitmap(itemKind(index)); }

void TaDriveComboBox::selectDrive(const QString& drive)
{
    // Searches for the exact mount point, case included. A drive that is not in the list leaves
    // the selection as it is.
    const int index = findData(drive, NameRole);
    if (index >= 0)
        setCurrentIndex(index);
}

// Selects the drive, then asks the linked list to follow, and takes the choice back if the list
// cannot. FDrive is set before that call, so code reached from ChangeDrive already sees the new
// drive.
void TaDriveComboBox::SetDrive(const QString& drive)
{
    const QString previous = FDrive;
    if (currentIndex() >= 0 && drive == FDrive)
        return;
    FDrive = drive;
    if (drive.isEmpty())
        setCurrentIndex(-1);
    else
        selectDrive(drive);
    bool ok = true;
    if (FDirList)
        FDirList->ChangeDrive(FDrive, ok);
    if (!ok) {
        // The list stayed on its old folder, so the box returns to the drive it had before.
        FDrive = previous;
        selectDrive(previous);
    }
    // Also sent after a refused change, when FDrive holds the previous drive again; receivers
    // should read the drive rather than assume a new one.
    emit OnChange(this);
}

// Links both directions at once. The former list is released first, so it no longer calls this
// box; a null list just unlinks.
void TaDriveComboBox::SetDirList(TaDirListBox* list)
{
    if (FDirList)
        FDirList->FDriveCombo = nullptr;
    FDirList = list;
    if (FDirList)
        FDirList->FDriveCombo = this;
}

void TaDriveComboBox::pickItem(int index)
{
    if (index >= 0)
        SetDrive(itemDrive(index));
}
