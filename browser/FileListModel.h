#pragma once
// The rows of the file list as a Qt item model: one row per listed file, four columns (name with
// the type's icon, size, type name, last change). A row is the file's TqFileData (owned by the
// list) and its icon; the size and date texts are made when a view asks for them, so a row costs
// only its facts. The model sorts its own rows, and the selection follows them.

#include <QAbstractTableModel>
#include <QString>

#include <array>
#include <vector>

#include "browser/FileData.h"

namespace platform {
class ImageList;
}

namespace browser {

struct FileRow {
    TqFileData* data = nullptr;
    int iconIndex = 0;  // into the model's image list
};

class FileListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    FileListModel(const platform::ImageList& icons, QObject* parent);

    // Every row at once, in this order; no row is selected afterwards.
    void setRows(std::vector<FileRow> rows);
    void clear();
    // The row's facts, or null outside the rows.
    TqFileData* fileData(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // The first column's EditRole is the row's shown name.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // The header texts (DisplayRole or EditRole).
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role) override;
    // By compareRows of the column; descending is the inverted order, with ".." and the folders
    // still first.
    void sort(int column, Qt::SortOrder order) override;

private:
    const platform::ImageList& icons_;
    std::vector<FileRow> rows_;
    std::array<QString, 4> captions_;
};

}  // namespace browser
