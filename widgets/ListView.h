#pragma once
// A list control over a Qt item model, shown in one of four views: large icons, small icons, a
// list in columns, or a report with a column header. The report is a QTreeView, the others one
// QListView; both show the same model through one selection model, so switching the view keeps
// the rows, the selection and the focus. The model is the only copy of the rows: the views ask it
// for what they paint, and it sorts its own rows (the selection follows them).
//
// Every change of the selection, by mouse, key or code, is offered to allowSelectionChange for
// each row whose selection would flip, before it happens; one refusal keeps the selection. A move
// of the selection happens in two steps, so the rows that lose it are reported (selectionChanged)
// while no row has it yet, and then the rows that gain it.

#include <QList>
#include <QPersistentModelIndex>
#include <QStringListModel>
#include <QWidget>

#include <vector>

class QAbstractItemModel;
class QAbstractItemView;
class QItemSelection;
class QItemSelectionModel;
class QKeyEvent;
class QListView;
class QStackedLayout;
class QTreeView;

namespace widgets {

class VetoSelectionModel;

enum class View { Icon, SmallIcon, List, Report };
enum class Direction { Left, Right, Above, Below };
enum class Arrangement { Default, AlignLeft, AlignTop, AlignRight, AlignBottom, SnapToGrid };

class ListView : public QWidget {
    Q_OBJECT

public:
    explicit ListView(QWidget* parent = nullptr);
    ~ListView() override;

    // The rows to show; not owned (give the model this control as its parent). Null shows none.
    void setModel(QAbstractItemModel* model);
    QAbstractItemModel* model() const { return model_; }
    QItemSelectionModel* selectionModel() const;
    int rowCount() const;

    View view() const { return view_; }
    void setView(View view);
    // Lays the icons out again along one edge (icon views only).
    void arrange(Arrangement arrangement);
    // The view now shown: for focus and for driving it with the mouse.
    QAbstractItemView* currentView() const;

    // The row that has the focus, or -1.
    int currentRow() const;
    bool isRowSelected(int row) const;
    // The first selected row after `after` (-1: from the top), or -1.
    int nextSelectedRow(int after) const;
    // Selects the row and gives it the focus; with a single selection the other rows lose theirs.
    // -1 leaves no row selected and none focused.
    void selectRow(int row);
    // The row beside `row` in that direction as the current view lays the rows out, or -1.
    int neighbour(int row, Direction direction) const;
    void scrollToRow(int row, bool partialOk);
    // The row's rectangle in the coordinates of the current view's viewport.
    QRect rowRect(int row) const;

    int columnWidth(int column) const;
    void setColumnWidth(int column, int width);

    void setMultiSelect(bool on);
    // In-place editing of the first column where the model allows it.
    void setEditable(bool on);
    // Off: the selection is drawn only while the control has the focus.
    void setShowSelectionAlways(bool on);
    void setHeaderVisible(bool on);
    void setHeaderClickable(bool on);
    // Icon views: icons in columns from the left edge instead of rows from the top.
    void setAlignLeft(bool on);
    // Icon views: the icons are laid out again whenever the control is resized.
    void setAutoArrange(bool on);
    void setWrapLabels(bool on);
    void setBorder(bool on);
    bool isEditing() const;

signals:
    // The selection changed: the rows that lost it and the rows that gained it, each ascending.
    void selectionChanged(const QList<int>& deselected, const QList<int>& selected);
    // The model changed the first column of these rows (roles empty: every role).
    void rowsChanged(int first, int last, const QList<int>& roles);
    // The left button was released over the rows' area after a press there.
    void clicked();
    void doubleClicked();
    // The right button was released over the rows' area after a press there, or the menu key
    // was pressed; globalPos is where a popup menu belongs.
    void contextMenuRequested(const QPoint& globalPos);
    void headerClicked(int column);
    // The model is about to reorder its rows (a sort), and has done it.
    void rowsReordering();
    void rowsReordered();

protected:
    // May the row's selection flip? Asked for the rows that would lose it, then those that
    // would gain it; false keeps the selection as it is.
    virtual bool allowSelectionChange(int row);
    // Before the view handles a mouse button press on the rows' area.
    virtual void mousePressing(Qt::MouseButton button);
    // Before the view handles a key; true consumes it.
    virtual bool keyPressing(QKeyEvent& event);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend class VetoSelectionModel;

    // Asks allowSelectionChange for each row. A refusal during a mouse press also takes back
    // the move of the focus that the press made.
    bool allows(const std::vector<int>& lost, const std::vector<int>& gained);
    void forwardSelection(const QItemSelection& selected, const QItemSelection& deselected);
    void forwardDataChange(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                           const QList<int>& roles);
    void watchView(QAbstractItemView* view);
    void applyViewOptions();
    void applySelectionPalette();
    QModelIndex rowIndex(int row) const;

    QStringListModel noRows_;
    QAbstractItemModel* model_ = &noRows_;
    VetoSelectionModel* selection_ = nullptr;
    QStackedLayout* stack_ = nullptr;
    QTreeView* report_ = nullptr;
    QListView* list_ = nullptr;
    View view_ = View::Icon;
    bool multiSelect_ = false;
    bool showSelectionAlways_ = false;
    bool alignLeft_ = false;
    bool autoArrange_ = false;
    bool wrapLabels_ = true;
    bool pressInside_ = false;
    QPersistentModelIndex focusBeforePress_;
};

}  // namespace widgets
