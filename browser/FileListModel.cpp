/*
 * Feeds the file list's rows to Qt views and keeps selections attached to their rows when the
 * order changes. Rows arrive as a whole through setRows, and each view request reads the
 * pointed-to facts afresh. Sorting leaves the facts where they are: sortOrder yields a
 * permutation, which is applied first to the rows and then to the persistent indexes. The rows
 * hold plain pointers, so the facts must stay alive until the rows are replaced or cleared.
 */
#include "browser/FileListModel.h"

#include <QIcon>

#include "platform/ImageList.h"

namespace browser {

namespace {

constexpr int ColumnCount = 4;

// Shared by cells and headers, so a caption lines up with the texts below it.
Qt::Alignment columnAlignment(int column)
{
    return (column == clSize ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

}  // namespace

FileListModel::FileListModel(const platform::ImageList& icons, QObject* parent)
    : QAbstractTableModel(parent),
      icons_(icons)
{}

void FileListModel::setRows(std::vector<FileRow> rows)
{
    // The reset invalidates every index held by views, so none can point into the old rows.
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

void FileListModel::clear() { setRows({}); }

TqFileData* FileListModel::fileData(int row) const
{
    return row >= 0 && row < rowCount() ? rows_[static_cast<std::size_t>(row)].data : nullptr;
}

int FileListModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells have no children in a flat table.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int FileListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant FileListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const FileRow& row = rows_[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        switch (index.column()) {
        case clName:
            return row.data->Name;
        case clSize:
            return SizeText(*row.data);
        case clType:
            return row.data->TypeName;
        case clDate:
            return DateText(*row.data);
        default:
            return {};
        }
    case Qt::DecorationRole:
        return index.column() == clName ? QVariant(icons_.icon(row.iconIndex)) : QVariant();
    case Qt::TextAlignmentRole:
        return QVariant(columnAlignment(index.column()));
    default:
        return {};
    }
}

bool FileListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.column() != clName || role != Qt::EditRole)
        return false;
    // Writes through to the shared facts; diskName keeps the old name and the row keeps its place
    // until the next sort.
    rows_[static_cast<std::size_t>(index.row())].data->Name = value.toString();
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return {};
    if (role == Qt::DisplayRole)
        return captions_[static_cast<std::size_t>(section)];
    if (role == Qt::TextAlignmentRole)
        return QVariant(columnAlignment(section));
    return {};
}

bool FileListModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                                  int role)
{
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount ||
        (role != Qt::DisplayRole && role != Qt::EditRole))
        return false;
    captions_[static_cast<std::size_t>(section)] = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}

void FileListModel::sort(int column, Qt::SortOrder order)
{
    // The column check comes before the cast to TqColumn; it also turns away -1, Qt's value for no
    // sort column.
    if (column < clName || column > clDate || rows_.empty())
        return;
    std::vector<const TqFileData*> facts;
    facts.reserve(rows_.size());
    for (const FileRow& row : rows_)
        facts.push_back(row.data);
    const std::vector<int> places =
        sortOrder(facts, static_cast<TqColumn>(column), order == Qt::DescendingOrder);
    // Must precede any change to the rows: selections and views save their persistent indexes on
    // this signal, while the old row numbers still hold.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<FileRow> sorted;
    sorted.reserve(rows_.size());
    // The inverse of places, from old row to new: places {2, 0, 1} gives newPlace {1, 2, 0}, so
    // old row 0 is now row 1.
    std::vector<int> newPlace(rows_.size());
    for (std::size_t i = 0; i < places.size(); ++i) {
        const auto from = static_cast<std::size_t>(places[i]);
        sorted.push_back(rows_[from]);
        newPlace[from] = static_cast<int>(i);
    }
    rows_ = std::move(sorted);
    // Read only after the signal above, so that it includes indexes the listeners have just made.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& index : before)
        after.push_back(
            index.isValid()
                ? createIndex(newPlace[static_cast<std::size_t>(index.row())], index.column())
                : QModelIndex());
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

}  // namespace browser
