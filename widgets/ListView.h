#pragma once
// A list control over one row store: every row has a text, sub-item texts, an image index and an
// opaque parameter, and is shown in one of four views (large icons, small icons, list, report
// with columns). Switching the view keeps every row, the selection and the focus. The store is
// the only copy of the rows; the views ask for what they paint, so 100,000 rows cost only their
// texts.
//
// Descendants react to the control's notifications by overriding the protected hooks: a row's
// text, image or state about to change (may veto), changed, a column header clicked, a click and
// a right click, and mouse and key presses before the control handles them.

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QAbstractItemView;
class QItemSelection;
class QKeyEvent;
class QListView;
class QStackedLayout;
class QTreeView;

namespace platform {
class ImageList;
}

namespace widgets {

class RowModel;
class VetoSelectionModel;

enum class View { Icon, SmallIcon, List, Report };
enum class Align { Left, Right, Center };
enum class Direction { All, Above, Below, Left, Right };
enum class Arrangement { Default, AlignLeft, AlignTop, AlignRight, AlignBottom, SnapToGrid };

// Row state bits.
enum State : unsigned { Focused = 1, Selected = 2, Cut = 4, DropHilited = 8 };
// What a change notification is about; a notification carries exactly one of these.
enum Change : unsigned { TextChange = 1, ImageChange = 2, StateChange = 8 };

// A row as a reordering sees it.
struct RowRef {
    void* param;
    int row;  // its place before the reordering
};

// The record of one change notification.
struct ItemChange {
    int item = -1;
    unsigned changed = 0;   // one Change bit
    unsigned oldState = 0;  // State bits before the change (state changes)
    unsigned newState = 0;  // and after it
    void* param = nullptr;  // the row's parameter
};

class ListView : public QWidget {
    Q_OBJECT

public:
    explicit ListView(QWidget* parent = nullptr);
    ~ListView() override;

    // Columns (shown in the report view).
    int InsertColumn(int index, const QString& caption, Align align, int width);
    int ColumnCount() const;
    QString ColumnCaption(int column) const;
    void SetColumnCaption(int column, const QString& caption);
    int ColumnWidth(int column) const;
    void SetColumnWidth(int column, int width);
    void DeleteAllColumns();

    // Rows. Indexes outside the store are ignored by setters and answer empty values.
    void ReserveItems(int count);
    // Inserts a row at index (clamped to the store) and answers where it went.
    int InsertItem(int index, const QString& text, int image, void* param);
    int ItemCount() const;
    QString ItemText(int item, int subItem) const;
    // Sub-item 0 is the row's text; setting it, or the image, notifies as a text or image change
    // and may be vetoed. Setting another sub-item does not notify.
    void SetItemText(int item, int subItem, const QString& text);
    int ItemImage(int item) const;
    void SetItemImage(int item, int image);
    void* ItemParam(int item) const;
    void DeleteItem(int item);
    void DeleteAllItems();
    // Orders the rows by compare(paramA, paramB) < 0; rows that compare equal keep their order.
    // Selection and focus stay with their rows.
    void SortItems(const std::function<int(void*, void*)>& compare);
    // Hands the rows, in their order, to reorder, which may only permute them, and puts the rows
    // in the order it leaves; a result that is no permutation changes nothing. For sorts that
    // compare keys of their own rather than calling back per comparison.
    void ReorderItems(const std::function<void(std::vector<RowRef>& rows)>& reorder);
    // Answers the texts of sub-items (1 and up) that were never set, when they are asked for
    // (painting, ItemText). Cheaper than setting texts for rows nobody looks at.
    void SetSubItemCallback(std::function<QString(void* param, int subItem)> callback);

    // The state bits of mask that the row has.
    unsigned ItemState(int item, unsigned mask) const;
    // Sets the bits of mask to those of state; item -1 means every row. Selecting a row in single
    // selection takes the selection from the others. State changes notify and may be vetoed.
    void SetItemState(int item, unsigned state, unsigned mask);
    // The next row after start (-1: from the beginning) in direction that has all the states, or
    // -1.
    int GetNextItem(int start, Direction direction, unsigned states) const;
    void EnsureVisible(int item, bool partialOk);
    // The row's rectangle in the coordinates of the current view's viewport.
    QRect ItemRect(int item) const;

    View ViewMode() const { return view_; }
    void SetViewMode(View view);
    void Arrange(Arrangement arrangement);
    // The lists are shared: the control never destroys them. normal serves the icon view, small
    // the others.
    void SetImageLists(const platform::ImageList* normal, const platform::ImageList* small);
    // Off: changes are collected and the control keeps its last picture; on: one update.
    void SetRedraw(bool on);

    // Style options.
    void SetMultiSelect(bool on);
    bool MultiSelect() const { return multiSelect_; }
    void SetEditLabels(bool on);
    void SetShowSelectionAlways(bool on);
    void SetShowColumnHeaders(bool on);
    void SetHeaderClickable(bool on);
    void SetAlignLeft(bool on);
    void SetAutoArrange(bool on);
    void SetWrapLabels(bool on);
    void SetBorder(bool on);
    bool IsEditing() const;

    // The view now shown (for focus handling and for tests that drive it with the mouse).
    QAbstractItemView* CurrentView() const;

protected:
    // A row's text, image or selection (or its cut or drop-highlight mark) is about to change;
    // false vetoes the change. A move of the focus alone is not notified.
    virtual bool ItemChanging(const ItemChange& change);
    // After the change; when the selection moves, the row that loses it comes first.
    virtual void ItemChangedNotify(const ItemChange& change);
    // A column header was clicked (only while headers are clickable).
    virtual void ColumnClickNotify(int column);
    // The left button was released over the rows' area after a press there.
    virtual void ClickNotify();
    virtual void DoubleClickNotify();
    // The right button was released over the rows' area, or the menu key was pressed; globalPos
    // is where a popup menu belongs.
    virtual void RightClickNotify(const QPoint& globalPos);
    // Before the control handles a mouse button press.
    virtual void MousePressing(Qt::MouseButton button);
    // Before the control handles a key; answering true consumes the key.
    virtual bool KeyPressing(QKeyEvent* event);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend class RowModel;
    friend class VetoSelectionModel;

    bool AskChange(int item, unsigned changed, unsigned oldState, unsigned newState);
    void NotifyChanged(int item, unsigned changed, unsigned oldState, unsigned newState);
    bool AllowSelection(const QItemSelection& selection, unsigned command);
    void SelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void ApplyViewOptions();
    void ApplySelectionPalette();
    void WatchView(QAbstractItemView* view);
    void SetListFlow();
    unsigned StateOf(int item) const;
    void SetEveryItemState(unsigned state, unsigned mask);
    int StepInDirection(int item, Direction direction) const;

    std::unique_ptr<RowModel> model_;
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
};

}  // namespace widgets
