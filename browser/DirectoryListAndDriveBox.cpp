#include "browser/DirectoryListAndDriveBox.h"

#include "browser/QuickFileList.h"

#include <QAbstractItemDelegate>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>

// Qt's resource initialiser has to be named outside any namespace.
static void InitResources() { Q_INIT_RESOURCE(tessella_resources); }

namespace {

using platform::VolumeKind;

constexpr int KindRole = Qt::UserRole;
constexpr int NameRole = Qt::UserRole + 1;
constexpr int BitmapSize = 16;

QPixmap LoadItemBitmap(const QString& name)
{
    InitResources();
    QSvgRenderer renderer(QStringLiteral(":/folders/%1.svg").arg(name));
    QPixmap bitmap(BitmapSize, BitmapSize);
    bitmap.fill(Qt::transparent);
    QPainter painter(&bitmap);
    renderer.render(&painter);
    return bitmap;
}

bool HasLower(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLower(); });
}

bool HasUpper(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isUpper(); });
}

void FillItem(QPainter* painter, const QStyleOptionViewItem& option)
{
    const bool selected = option.state & QStyle::State_Selected;
    painter->fillRect(option.rect,
                      option.palette.brush(selected ? QPalette::Highlight : QPalette::Base));
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
}

int CenteredTop(const QRect& rect, int height) { return rect.top() + (rect.height() - height) / 2; }

class DirItemDelegate : public QAbstractItemDelegate {
public:
    explicit DirItemDelegate(TaDirListBox* list) : QAbstractItemDelegate(list), list_(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        FillItem(painter, option);
        const int row = index.row();
        const int indent = list_->ItemIndent(row);
        const QPixmap& bitmap = list_->ItemBitmap(row);
        painter->drawPixmap(option.rect.left() + indent, CenteredTop(option.rect, bitmap.height()),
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
        const int textLeft = list_->ItemIndent(row) + list_->ItemBitmap(row).width() + 4;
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
        FillItem(painter, option);
        const QPixmap& bitmap = box_->ItemBitmap(index.row());
        painter->drawPixmap(option.rect.left() + 2, CenteredTop(option.rect, bitmap.height()),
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

QString DisplayText(const QString& name)
{
    if (HasLower(name) && HasUpper(name))
        return name;
    return CapitalizeWords(name, QStringLiteral(" /[\\]"));
}

// ---------------------------------------------------------------------------------------------
// TaDirListBox

TaDirListBox::TaDirListBox(QWidget* parent) : QListWidget(parent)
{
    resize(145, height());
    setSelectionMode(QAbstractItemView::SingleSelection);
    setItemDelegate(new DirItemDelegate(this));
    LoadBitmaps();
    UpdateItemHeight();
    TakeCurrentDirectory();
    BuildList();
}

TaDirListBox::~TaDirListBox()
{
    if (FDriveCombo)
        FDriveCombo->FDirList = nullptr;
}

QString TaDirListBox::Drive() const { return platform::DrivePart(FDirectory); }

void TaDirListBox::LoadBitmaps()
{
    FOpenedBmp = LoadItemBitmap(QStringLiteral("openfolder"));
    FCurrentBmp = LoadItemBitmap(QStringLiteral("currentfolder"));
    FClosedBmp = LoadItemBitmap(QStringLiteral("closedfolder"));
}

void TaDirListBox::UpdateItemHeight()
{
    FItemHeight = std::max(fontMetrics().height(), FOpenedBmp.height() + 1);
    doItemsLayout();
}

void TaDirListBox::changeEvent(QEvent* event)
{
    QListWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        UpdateItemHeight();
}

void TaDirListBox::TakeCurrentDirectory()
{
    FDirectory = QDir::currentPath();
    FVolumeFolders.insert(Drive(), FDirectory);
}

void TaDirListBox::AddItem(const QString& name, TDirItemKind kind)
{
    auto* item = new QListWidgetItem(DisplayText(name), this);
    item->setData(NameRole, name);
    item->setData(KindRole, static_cast<int>(kind));
}

void TaDirListBox::BuildList()
{
    setUpdatesEnabled(false);
    clear();
    const QStringList parts = FDirectory.split(u'/', Qt::SkipEmptyParts);
    if (parts.isEmpty()) {
        AddItem(QStringLiteral("/"), TDirItemKind::dkCurrent);
    } else {
        AddItem(QStringLiteral("/"), TDirItemKind::dkAncestor);
        for (qsizetype i = 0; i + 1 < parts.size(); ++i)
            AddItem(parts[i], TDirItemKind::dkAncestor);
        AddItem(parts.last(), TDirItemKind::dkCurrent);
    }
    const int currentRow = count() - 1;
    for (const QString& name : ReadSubdirs(FDirectory))
        AddItem(name, TDirItemKind::dkSubfolder);
    setCurrentRow(currentRow);
    setUpdatesEnabled(true);
}

QStringList TaDirListBox::ReadSubdirs(const QString& folder) const
{
    QDir::Filters filters = QDir::Dirs | QDir::NoDotAndDotDot;
    if (FShowHiddenDirs)
        filters |= QDir::Hidden;
    QStringList names = QDir(folder).entryList(filters, QDir::NoSort);
    // Names that differ only in case are different folders here: both stay, in a fixed order.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int folded = QString::compare(a, b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
    return names;
}

void TaDirListBox::Changed()
{
    if (FOnChange)
        FOnChange(*this);
}

void TaDirListBox::Reread()
{
    BuildList();
    Changed();
}

TaDirListBox::TDirItemKind TaDirListBox::ItemKind(int index) const
{
    const QListWidgetItem* entry = item(index);
    return entry ? static_cast<TDirItemKind>(entry->data(KindRole).toInt())
                 : TDirItemKind::dkSubfolder;
}

QString TaDirListBox::ItemName(int index) const
{
    const QListWidgetItem* entry = item(index);
    return entry ? entry->data(NameRole).toString() : QString();
}

int TaDirListBox::ItemIndent(int index) const
{
    if (ItemKind(index) == TDirItemKind::dkSubfolder)
        return static_cast<int>(FDirectory.count(u'/')) * 4 + 6;
    return index * 4 + 2;
}

const QPixmap& TaDirListBox::ItemBitmap(int index) const
{
    switch (ItemKind(index)) {
    case TDirItemKind::dkAncestor:
        return FOpenedBmp;
    case TDirItemKind::dkCurrent:
        return FCurrentBmp;
    case TDirItemKind::dkSubfolder:
        break;
    }
    return FClosedBmp;
}

QString TaDirListBox::GetItemPath(int index) const
{
    if (index < 0 || index >= count())
        return {};
    if (index == 0)
        return QStringLiteral("/");
    switch (ItemKind(index)) {
    case TDirItemKind::dkSubfolder:
        return QDir(FDirectory).filePath(ItemName(index));
    case TDirItemKind::dkCurrent:
        return FDirectory;
    case TDirItemKind::dkAncestor:
        break;
    }
    const QStringList parts = FDirectory.split(u'/', Qt::SkipEmptyParts);
    return u'/' + parts.first(index).join(u'/');
}

void TaDirListBox::OpenSelected()
{
    const int row = currentRow();
    if (row >= 0)
        SetDirectory(GetItemPath(row));
}

void TaDirListBox::SetDirectory(const QString& path)
{
    if (path.isEmpty() || path == FDirectory)
        return;
    const QFileInfo folder(QDir(FDirectory), path);
    if (!folder.isDir()) {
        if (FOnDirError)
            FOnDirError(*this, path);
        return;
    }
    const QString drive = platform::DrivePart(folder.absoluteFilePath());
    if (drive != Drive()) {
        FChangingDrive = true;
        if (FDriveCombo) {
            FDriveCombo->SetDrive(drive);
        } else {
            bool ok = true;
            ChangeDrive(drive, ok);
        }
        FChangingDrive = false;
    }
    ChangeDir(folder.absoluteFilePath());
}

void TaDirListBox::ChangeDrive(const QString& drive, bool& ok)
{
    ok = true;
    if (drive == Drive())
        return;
    if (!drive.isEmpty()) {
        const QString remembered = FVolumeFolders.value(drive);
        const QString target = QFileInfo(remembered).isDir() ? remembered : drive;
        for (;;) {
            ok = QDir::setCurrent(target);
            bool retry = false;
            if (!ok && FOnDriveError)
                FOnDriveError(*this, drive, retry);
            if (ok || !retry)
                break;
        }
        if (ok)
            TakeCurrentDirectory();
    }
    if (!FChangingDrive) {
        BuildList();
        Changed();
    }
}

bool TaDirListBox::ChangeDir(const QString& folder)
{
    if (QFileInfo(FDirectory).isDir())
        QDir::setCurrent(FDirectory);
    if (!QDir::setCurrent(folder))
        return false;
    TakeCurrentDirectory();
    BuildList();
    Changed();
    return true;
}

void TaDirListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    QListWidget::mouseDoubleClickEvent(event);
    OpenSelected();
}

void TaDirListBox::keyPressEvent(QKeyEvent* event)
{
    QListWidget::keyPressEvent(event);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        OpenSelected();
}

// ---------------------------------------------------------------------------------------------
// TaDriveComboBox

TaDriveComboBox::TaDriveComboBox(QWidget* parent)
    : QComboBox(parent),
      FDrive(platform::DrivePart(QDir::currentPath()))
{
    setEditable(false);
    setIconSize({BitmapSize, BitmapSize});
    setItemDelegate(new DriveItemDelegate(this));
    LoadBitmaps();
    UpdateItemHeight();
    BuildDriveList();
    SetDrive(FDrive);
    connect(this, &QComboBox::activated, this, &TaDriveComboBox::PickItem);
}

TaDriveComboBox::~TaDriveComboBox()
{
    if (FDirList)
        FDirList->FDriveCombo = nullptr;
}

void TaDriveComboBox::LoadBitmaps()
{
    FFloppyBmp = LoadItemBitmap(QStringLiteral("floppy"));
    FFixedBmp = LoadItemBitmap(QStringLiteral("fixed"));
    FNetworkBmp = LoadItemBitmap(QStringLiteral("network"));
    FCdromBmp = LoadItemBitmap(QStringLiteral("cdrom"));
    FRamBmp = LoadItemBitmap(QStringLiteral("ram"));
}

const QPixmap& TaDriveComboBox::KindBitmap(VolumeKind kind) const
{
    switch (kind) {
    case VolumeKind::vkRemovable:
        return FFloppyBmp;
    case VolumeKind::vkRemote:
        return FNetworkBmp;
    case VolumeKind::vkCdRom:
        return FCdromBmp;
    case VolumeKind::vkRamDisk:
        return FRamBmp;
    case VolumeKind::vkFixed:
        break;
    }
    return FFixedBmp;
}

void TaDriveComboBox::UpdateItemHeight()
{
    FItemHeight = std::max(fontMetrics().height(), FFloppyBmp.height());
}

void TaDriveComboBox::changeEvent(QEvent* event)
{
    QComboBox::changeEvent(event);
    if (event->type() != QEvent::FontChange)
        return;
    UpdateItemHeight();
    BuildDriveList();
    SelectDrive(FDrive);
}

QString TaDriveComboBox::VolumeLabelText(const platform::Volume& volume)
{
    return QStringLiteral("[%1]").arg(volume.Label.toLower());
}

QString TaDriveComboBox::NetworkNameText(const platform::Volume& volume)
{
    if (volume.NetworkName.isEmpty())
        return VolumeLabelText(volume);
    return volume.NetworkName.toLower();
}

QString TaDriveComboBox::ItemText(const platform::Volume& volume)
{
    switch (volume.Kind) {
    case VolumeKind::vkRemovable:
        // Only the mount point, so that the medium is not touched.
        return volume.MountPoint;
    case VolumeKind::vkRemote:
        return QStringLiteral("%1 %2").arg(volume.MountPoint, NetworkNameText(volume));
    case VolumeKind::vkFixed:
    case VolumeKind::vkCdRom:
    case VolumeKind::vkRamDisk:
        break;
    }
    return QStringLiteral("%1 %2").arg(volume.MountPoint, VolumeLabelText(volume));
}

void TaDriveComboBox::BuildDriveList()
{
    clear();
    for (const platform::Volume& volume : platform::MountedVolumes()) {
        addItem(KindBitmap(volume.Kind), DisplayText(ItemText(volume)));
        setItemData(count() - 1, volume.MountPoint, NameRole);
        setItemData(count() - 1, static_cast<int>(volume.Kind), KindRole);
    }
    // Adding to an empty box selects the first item; nothing is selected until SetDrive.
    setCurrentIndex(-1);
}

QString TaDriveComboBox::ItemDrive(int index) const { return itemData(index, NameRole).toString(); }

VolumeKind TaDriveComboBox::ItemKind(int index) const
{
    return static_cast<VolumeKind>(itemData(index, KindRole).toInt());
}

const QPixmap& TaDriveComboBox::ItemBitmap(int index) const { return KindBitmap(ItemKind(index)); }

void TaDriveComboBox::SelectDrive(const QString& drive)
{
    const int index = findData(drive, NameRole);
    if (index >= 0)
        setCurrentIndex(index);
}

void TaDriveComboBox::SetDrive(const QString& drive)
{
    const QString previous = FDrive;
    if (currentIndex() >= 0 && drive == FDrive)
        return;
    FDrive = drive;
    if (drive.isEmpty())
        setCurrentIndex(-1);
    else
        SelectDrive(drive);
    bool ok = true;
    if (FDirList)
        FDirList->ChangeDrive(FDrive, ok);
    if (!ok) {
        FDrive = previous;
        SelectDrive(previous);
    }
    if (FOnChange)
        FOnChange(*this);
}

void TaDriveComboBox::SetDirList(TaDirListBox* list)
{
    if (FDirList)
        FDirList->FDriveCombo = nullptr;
    FDirList = list;
    if (FDirList)
        FDirList->FDriveCombo = this;
}

void TaDriveComboBox::PickItem(int index)
{
    if (index >= 0)
        SetDrive(ItemDrive(index));
}
