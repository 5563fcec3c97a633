#pragma once
// The options dialog's Programs page: the run-with programs in a list of name and command line,
// with the buttons that add, edit, move and delete them. The page works on its own copy; the
// dialog hands the entries back to the program list only when it is confirmed.

#include <QStringList>
#include <QWidget>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace options {

class ProgramsPage : public QWidget {
    Q_OBJECT

public:
    explicit ProgramsPage(QWidget* parent = nullptr);

    // One item per entry, in order, with the entry's name and command line trimmed.
    void LoadPrograms(const QStringList& programList);
    // The entries the items make, in order.
    QStringList ProgramEntries() const;

    QTreeWidget* ProgramsListView = nullptr;
    QPushButton* ProgAddBtn = nullptr;
    QPushButton* ProgEditBtn = nullptr;
    QPushButton* ProgUpBtn = nullptr;
    QPushButton* ProgDownBtn = nullptr;
    QPushButton* DeleteBtn = nullptr;
    QLabel* ProgsLabel = nullptr;

private:
    void ProgAddBtnClick();
    void ProgEditBtnClick();
    void ProgUpBtnClick();
    void ProgDownBtnClick();
    void ProgDeleteBtnClick();

    QTreeWidgetItem* selectedItem() const;
    // Exchanges the selected program with its neighbour offset rows away, which becomes the
    // selected one; nothing happens at either end of the list.
    void moveSelected(int offset);
};

}  // namespace options
