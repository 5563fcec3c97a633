#include "widgets/ListView.h"

#include <QAbstractItemModel>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QStackedLayout>
#include <QTreeView>

#include <algorithm>
#include <numeric>
#include <vector>

#include "platform/ImageList.h"

namespace widgets {

namespace {

bool IsAltNavigation(const QKeyEvent& key)
{
    if (!(key.modifiers() & Qt::AltModifier))
        return false;
    switch (key.key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        return false;
    }
}

constexpr int SmallIconSide = 16;
constexpr int LargeIconSide = 32;

struct Row {
    QString text;
    QStringList subItems;      // sub-item 1 is subItems[0]
    unsigned setSubItems = 0;  // bit n: sub-item n has been set (else the callback answers)
    int image = -1;
    void* param = nullptr;
    unsigned marks = 0;  // Cut and DropHilited; selection and focus live in the selection model
};

struct Column {
    QString caption;
    Align align = Align::Left;
    int width = 0;
};

Qt::Alignment QtAlignment(Align align)
{
    switch (align) {
    case Align::Right:
        return Qt::AlignRight | Qt::AlignVCenter;
    case Align::Center:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case Align::Left:
        break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

// The rows a selection covers, ascending, each once.
std::vector<int> RowsOf(const QItemSelection& selection)
{
    std::vector<int> rows;
    for (const QItemSelectionRange& range : selection)
        for (int r = range.top(); r <= range.bottom(); ++r)
            rows.push_back(r);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

std::vector<int> Combine(const std::vector<int>& a, const std::vector<int>& b,
                         QItemSelectionModel::SelectionFlags command)
{
    std::vector<int> out;
    if (command & QItemSelectionModel::Select)
        std::set_union(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
    else if (command & QItemSelectionModel::Deselect)
        std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
    else if (command & QItemSelectionModel::Toggle)
        std::set_symmetric_difference(a.begin(), a.end(), b.begin(), b.end(),
                                      std::back_inserter(out));
    else
        out = a;
    return out;
}

// The two views, opened up to tell whether an in-place editor is open.
template <class View>
class EditAwareView : public View {
public:
    explicit EditAwareView(QWidget* parent) : View(parent) {}
    bool Editing() const { return this->state() == QAbstractItemView::EditingState; }
};

}  // namespace

// The row store, answered to the views on demand. Rows appended while redrawing is off are
// announced to the views in one step when it comes back on.
class RowModel : public QAbstractItemModel {
public:
    explicit RowModel(ListView& owner) : owner_(owner) {}

    std::vector<Row> rows;
    std::vector<Column> columns;
    const platform::ImageList* normalImages = nullptr;
    const platform::ImageList* smallImages = nullptr;
    bool largeIcons = false;
    bool editable = false;
    bool batching = false;
    bool resetting = false;  // the selection is dropped with the rows, without asking
    std::function<QString(void*, int)> subItemCallback;

    bool Valid(int item) const { return item >= 0 && item < static_cast<int>(rows.size()); }
    int Count() const { return static_cast<int>(rows.size()); }

    void Announce()
    {
        if (announced_ == Count())
            return;
        beginInsertRows({}, announced_, Count() - 1);
        announced_ = Count();
        endInsertRows();
    }

    int Insert(int index, Row row)
    {
        index = std::clamp(index, 0, Count());
        if (batching && index == Count()) {
            rows.push_back(std::move(row));
            return index;
        }
        Announce();
        beginInsertRows({}, index, index);
        rows.insert(rows.begin() + index, std::move(row));
        announced_ = Count();
        endInsertRows();
        return index;
    }

    void Remove(int item)
    {
        Announce();
        beginRemoveRows({}, item, item);
        rows.erase(rows.begin() + item);
        announced_ = Count();
        endRemoveRows();
    }

    void Clear()
    {
        resetting = true;
        beginResetModel();
        rows.clear();
        announced_ = 0;
        endResetModel();
        resetting = false;
    }

    // Rows nobody has been shown yet are reordered in place, without telling the views.
    void Reorder(const std::function<void(std::vector<RowRef>&)>& reorder)
    {
        if (announced_ > 0)
            Announce();
        std::vector<RowRef> order;
        order.reserve(rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i)
            order.push_back(RowRef{rows[i].param, static_cast<int>(i)});
        reorder(order);
        if (!IsPermutation(order))
            return;
        const bool shown = announced_ > 0;
        if (shown)
            emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        std::vector<Row> sorted;
        sorted.reserve(rows.size());
        std::vector<int> newPlace(rows.size());
        for (std::size_t i = 0; i < order.size(); ++i) {
            sorted.push_back(std::move(rows[static_cast<std::size_t>(order[i].row)]));
            newPlace[static_cast<std::size_t>(order[i].row)] = static_cast<int>(i);
        }
        rows = std::move(sorted);
        if (!shown)
            return;
        const QModelIndexList from = persistentIndexList();
        QModelIndexList to;
        to.reserve(from.size());
        for (const QModelIndex& index : from)
            to.push_back(
                createIndex(newPlace[static_cast<std::size_t>(index.row())], index.column()));
        changePersistentIndexList(from, to);
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    }

    bool IsPermutation(const std::vector<RowRef>& order) const
    {
        if (order.size() != rows.size())
            return false;
        std::vector<bool> seen(rows.size());
        for (const RowRef& ref : order) {
            if (!Valid(ref.row) || seen[static_cast<std::size_t>(ref.row)])
                return false;
            seen[static_cast<std::size_t>(ref.row)] = true;
        }
        return true;
    }

    void RowChanged(int item, int column, int role)
    {
        if (item < announced_)
            emit dataChanged(index(item, column), index(item, column), {role});
    }

    void InsertColumn(int at, Column column)
    {
        at = std::clamp(at, 0, static_cast<int>(columns.size()));
        const bool grows = !columns.empty();
        if (grows)
            beginInsertColumns({}, at, at);
        columns.insert(columns.begin() + at, std::move(column));
        if (grows)
            endInsertColumns();
        emit headerDataChanged(Qt::Horizontal, 0, columnCount({}) - 1);
    }

    void ClearColumns()
    {
        if (columns.size() > 1) {
            beginRemoveColumns({}, 1, static_cast<int>(columns.size()) - 1);
            columns.clear();
            endRemoveColumns();
        }
        columns.clear();
        emit headerDataChanged(Qt::Horizontal, 0, 0);
    }

    QString SubItemText(const Row& row, int subItem) const
    {
        if (subItem == 0)
            return row.text;
        if (subItem < 32 && (row.setSubItems & (1u << subItem)))
            return row.subItems[subItem - 1];
        return subItemCallback ? subItemCallback(row.param, subItem) : QString();
    }

    void SetSubItemText(int item, int subItem, const QString& text)
    {
        if (subItem >= 32)
            return;
        Row& row = rows[static_cast<std::size_t>(item)];
        while (row.subItems.size() < subItem)
            row.subItems.push_back(QString());
        row.subItems[subItem - 1] = text;
        row.setSubItems |= 1u << subItem;
        RowChanged(item, subItem, Qt::DisplayRole);
    }

    void IconsChanged()
    {
        if (announced_ > 0)
            emit dataChanged(index(0, 0), index(announced_ - 1, 0), {Qt::DecorationRole});
    }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override
    {
        if (parent.isValid() || row < 0 || row >= announced_ || column < 0 ||
            column >= columnCount({}))
            return {};
        return createIndex(row, column);
    }
    QModelIndex parent(const QModelIndex&) const override { return {}; }
    int rowCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : announced_;
    }
    int columnCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : std::max(1, static_cast<int>(columns.size()));
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        const Row& row = rows[static_cast<std::size_t>(index.row())];
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return SubItemText(row, index.column());
        case Qt::DecorationRole:
            return index.column() == 0 ? IconOf(row) : QVariant();
        case Qt::TextAlignmentRole:
            return index.column() < static_cast<int>(columns.size())
                       ? QVariant(
                             QtAlignment(columns[static_cast<std::size_t>(index.column())].align))
                       : QVariant();
        default:
            return {};
        }
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (!index.isValid() || index.column() != 0 || role != Qt::EditRole)
            return false;
        const QString text = value.toString();
        owner_.SetItemText(index.row(), 0, text);
        return rows[static_cast<std::size_t>(index.row())].text == text;
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
        if (editable && index.column() == 0)
            f |= Qt::ItemIsEditable;
        return f;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || section < 0 ||
            section >= static_cast<int>(columns.size()))
            return {};
        const Column& column = columns[static_cast<std::size_t>(section)];
        if (role == Qt::DisplayRole)
            return column.caption;
        if (role == Qt::TextAlignmentRole)
            return QVariant(QtAlignment(column.align));
        return {};
    }

private:
    QVariant IconOf(const Row& row) const
    {
        const platform::ImageList* images = largeIcons ? normalImages : smallImages;
        if (!images)
            return {};
        const QIcon icon = images->Icon(row.image);
        return icon.isNull() ? QVariant() : QVariant(icon);
    }

    ListView& owner_;
    int announced_ = 0;
};

// Asks the owner before every change of the selection, so a row's change of state can be vetoed.
class VetoSelectionModel : public QItemSelectionModel {
public:
    VetoSelectionModel(RowModel* model, ListView& owner) : QItemSelectionModel(model), owner_(owner)
    {}
    using QItemSelectionModel::select;
    void select(const QItemSelection& selection, SelectionFlags command) override
    {
        if (owner_.AllowSelection(selection, command.toInt()))
            QItemSelectionModel::select(selection, command);
    }

private:
    ListView& owner_;
};

ListView::ListView(QWidget* parent) : QWidget(parent), model_(std::make_unique<RowModel>(*this))
{
    selection_ = new VetoSelectionModel(model_.get(), *this);
    stack_ = new QStackedLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);
    report_ = new EditAwareView<QTreeView>(this);
    report_->setRootIsDecorated(false);
    report_->setUniformRowHeights(true);
    report_->setItemsExpandable(false);
    report_->setAllColumnsShowFocus(true);
    report_->setIconSize(QSize(SmallIconSide, SmallIconSide));
    report_->header()->setStretchLastSection(false);
    report_->header()->setSectionsMovable(false);
    list_ = new EditAwareView<QListView>(this);
    list_->setUniformItemSizes(true);
    list_->setMovement(QListView::Static);
    for (QAbstractItemView* view :
         {static_cast<QAbstractItemView*>(report_), static_cast<QAbstractItemView*>(list_)}) {
        view->setModel(model_.get());
        view->setSelectionModel(selection_);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->setTextElideMode(Qt::ElideRight);
        WatchView(view);
        stack_->addWidget(view);
    }
    connect(selection_, &QItemSelectionModel::selectionChanged, this, &ListView::SelectionChanged);
    connect(report_->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { ColumnClickNotify(column); });
    connect(report_->header(), &QHeaderView::sectionResized, this,
            [this](int column, int, int width) {
                if (column < static_cast<int>(model_->columns.size()))
                    model_->columns[static_cast<std::size_t>(column)].width = width;
            });
    setFocusPolicy(Qt::StrongFocus);
    SetHeaderClickable(true);
    ApplyViewOptions();
    ApplySelectionPalette();
}

ListView::~ListView()
{
    // The views go before the model they show, and send no more events here while they go.
    for (QAbstractItemView* view :
         {static_cast<QAbstractItemView*>(report_), static_cast<QAbstractItemView*>(list_)}) {
        view->removeEventFilter(this);
        view->viewport()->removeEventFilter(this);
    }
    delete report_;
    delete list_;
    delete selection_;
}

void ListView::WatchView(QAbstractItemView* view)
{
    view->setContextMenuPolicy(Qt::PreventContextMenu);
    view->installEventFilter(this);
    view->viewport()->installEventFilter(this);
}

int ListView::InsertColumn(int index, const QString& caption, Align align, int width)
{
    index = std::clamp(index, 0, ColumnCount());
    model_->InsertColumn(index, Column{caption, align, width});
    report_->header()->resizeSection(index, width);
    return index;
}

int ListView::ColumnCount() const { return static_cast<int>(model_->columns.size()); }

QString ListView::ColumnCaption(int column) const
{
    if (column < 0 || column >= ColumnCount())
        return {};
    return model_->columns[static_cast<std::size_t>(column)].caption;
}

void ListView::SetColumnCaption(int column, const QString& caption)
{
    if (column < 0 || column >= ColumnCount())
        return;
    model_->columns[static_cast<std::size_t>(column)].caption = caption;
    emit model_->headerDataChanged(Qt::Horizontal, column, column);
}

int ListView::ColumnWidth(int column) const
{
    if (column < 0 || column >= ColumnCount())
        return 0;
    return model_->columns[static_cast<std::size_t>(column)].width;
}

void ListView::SetColumnWidth(int column, int width)
{
    if (column < 0 || column >= ColumnCount())
        return;
    width = std::max(0, width);
    model_->columns[static_cast<std::size_t>(column)].width = width;
    report_->header()->resizeSection(column, width);
}

void ListView::DeleteAllColumns() { model_->ClearColumns(); }

void ListView::ReserveItems(int count)
{
    model_->rows.reserve(static_cast<std::size_t>(std::max(0, count)));
}

int ListView::InsertItem(int index, const QString& text, int image, void* param)
{
    return model_->Insert(index, Row{text, {}, 0, image, param, 0});
}

int ListView::ItemCount() const { return model_->Count(); }

QString ListView::ItemText(int item, int subItem) const
{
    if (!model_->Valid(item) || subItem < 0)
        return {};
    return model_->SubItemText(model_->rows[static_cast<std::size_t>(item)], subItem);
}

void ListView::SetItemText(int item, int subItem, const QString& text)
{
    if (!model_->Valid(item) || subItem < 0)
        return;
    if (subItem > 0) {
        model_->SetSubItemText(item, subItem, text);
        return;
    }
    const unsigned state = StateOf(item);
    if (!AskChange(item, TextChange, state, state))
        return;
    model_->rows[static_cast<std::size_t>(item)].text = text;
    model_->RowChanged(item, 0, Qt::DisplayRole);
    NotifyChanged(item, TextChange, state, state);
}

int ListView::ItemImage(int item) const
{
    return model_->Valid(item) ? model_->rows[static_cast<std::size_t>(item)].image : -1;
}

void ListView::SetItemImage(int item, int image)
{
    if (!model_->Valid(item))
        return;
    const unsigned state = StateOf(item);
    if (!AskChange(item, ImageChange, state, state))
        return;
    model_->rows[static_cast<std::size_t>(item)].image = image;
    model_->RowChanged(item, 0, Qt::DecorationRole);
    NotifyChanged(item, ImageChange, state, state);
}

void* ListView::ItemParam(int item) const
{
    return model_->Valid(item) ? model_->rows[static_cast<std::size_t>(item)].param : nullptr;
}

void ListView::DeleteItem(int item)
{
    if (model_->Valid(item))
        model_->Remove(item);
}

void ListView::DeleteAllItems() { model_->Clear(); }

void ListView::SortItems(const std::function<int(void*, void*)>& compare)
{
    ReorderItems([&](std::vector<RowRef>& rows) {
        std::stable_sort(rows.begin(), rows.end(), [&](const RowRef& a, const RowRef& b) {
            return compare(a.param, b.param) < 0;
        });
    });
}

void ListView::ReorderItems(const std::function<void(std::vector<RowRef>&)>& reorder)
{
    model_->Reorder(reorder);
}

void ListView::SetSubItemCallback(std::function<QString(void*, int)> callback)
{
    model_->subItemCallback = std::move(callback);
}

unsigned ListView::StateOf(int item) const
{
    if (!model_->Valid(item))
        return 0;
    unsigned state = model_->rows[static_cast<std::size_t>(item)].marks;
    if (selection_->currentIndex().isValid() && selection_->currentIndex().row() == item)
        state |= Focused;
    if (selection_->isRowSelected(item, {}))
        state |= Selected;
    return state;
}

unsigned ListView::ItemState(int item, unsigned mask) const { return StateOf(item) & mask; }

void ListView::SetItemState(int item, unsigned state, unsigned mask)
{
    model_->Announce();
    if (item == -1) {
        SetEveryItemState(state, mask);
        return;
    }
    if (!model_->Valid(item))
        return;
    const QModelIndex index = model_->index(item, 0);
    if (mask & Selected) {
        const bool select = state & Selected;
        if (select != static_cast<bool>(StateOf(item) & Selected)) {
            QItemSelectionModel::SelectionFlags command = QItemSelectionModel::Rows;
            command |= !select        ? QItemSelectionModel::Deselect
                       : multiSelect_ ? QItemSelectionModel::Select
                                      : QItemSelectionModel::ClearAndSelect;
            selection_->select(index, command);
        }
    }
    if (mask & Focused) {
        if (state & Focused)
            selection_->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        else if (StateOf(item) & Focused)
            selection_->setCurrentIndex({}, QItemSelectionModel::NoUpdate);
    }
    const unsigned marks = mask & (Cut | DropHilited);
    unsigned& stored = model_->rows[static_cast<std::size_t>(item)].marks;
    const unsigned wanted = (stored & ~marks) | (state & marks);
    if (marks && wanted != stored) {
        const unsigned before = StateOf(item);
        const unsigned after = (before & ~marks) | (state & marks);
        if (!AskChange(item, StateChange, before, after))
            return;
        stored = wanted;
        model_->RowChanged(item, 0, Qt::DisplayRole);
        NotifyChanged(item, StateChange, before, after);
    }
}

void ListView::SetEveryItemState(unsigned state, unsigned mask)
{
    if (ItemCount() == 0)
        return;
    if ((mask & Selected) && (multiSelect_ || !(state & Selected))) {
        const QItemSelection all(model_->index(0, 0), model_->index(ItemCount() - 1, 0));
        selection_->select(all, QItemSelectionModel::Rows |
                                    ((state & Selected) ? QItemSelectionModel::Select
                                                        : QItemSelectionModel::Deselect));
    }
    if ((mask & Focused) && !(state & Focused))
        selection_->setCurrentIndex({}, QItemSelectionModel::NoUpdate);
    if (mask & (Cut | DropHilited))
        for (int item = 0; item < ItemCount(); ++item)
            SetItemState(item, state, mask & (Cut | DropHilited));
}

int ListView::GetNextItem(int start, Direction direction, unsigned states) const
{
    const auto fits = [&](int item) { return (StateOf(item) & states) == states; };
    if (direction != Direction::All) {
        for (int item = StepInDirection(start, direction); item >= 0;
             item = StepInDirection(item, direction))
            if (fits(item))
                return item;
        return -1;
    }
    if (states & Focused) {
        const QModelIndex current = selection_->currentIndex();
        return current.isValid() && current.row() > start && fits(current.row()) ? current.row()
                                                                                 : -1;
    }
    if (states & Selected) {
        for (int item : RowsOf(selection_->selection()))
            if (item > start && fits(item))
                return item;
        return -1;
    }
    for (int item = std::max(0, start + 1); item < ItemCount(); ++item)
        if (fits(item))
            return item;
    return -1;
}

int ListView::StepInDirection(int item, Direction direction) const
{
    if (!model_->Valid(item))
        return -1;
    if (view_ == View::Report) {
        const int next = direction == Direction::Above   ? item - 1
                         : direction == Direction::Below ? item + 1
                                                         : -1;
        return model_->Valid(next) ? next : -1;
    }
    model_->Announce();
    const QRect cell = list_->visualRect(model_->index(item, 0));
    const int dx = cell.width() + list_->spacing();
    const int dy = cell.height() + list_->spacing();
    QPoint target = cell.center();
    switch (direction) {
    case Direction::Above:
        target.ry() -= dy;
        break;
    case Direction::Below:
        target.ry() += dy;
        break;
    case Direction::Left:
        target.rx() -= dx;
        break;
    case Direction::Right:
        target.rx() += dx;
        break;
    case Direction::All:
        break;
    }
    const QModelIndex next = list_->indexAt(target);
    return next.isValid() && next.row() != item ? next.row() : -1;
}

void ListView::EnsureVisible(int item, bool partialOk)
{
    if (!model_->Valid(item))
        return;
    model_->Announce();
    QAbstractItemView* view = CurrentView();
    const QModelIndex index = model_->index(item, 0);
    if (partialOk && view->viewport()->rect().intersects(view->visualRect(index)))
        return;
    view->scrollTo(index, QAbstractItemView::EnsureVisible);
}

QRect ListView::ItemRect(int item) const
{
    if (!model_->Valid(item))
        return {};
    model_->Announce();
    return CurrentView()->visualRect(model_->index(item, 0));
}

void ListView::SetViewMode(View view)
{
    const bool hadFocus = CurrentView()->hasFocus();
    view_ = view;
    ApplyViewOptions();
    if (hadFocus)
        CurrentView()->setFocus();
}

void ListView::Arrange(Arrangement arrangement)
{
    if (view_ == View::Report || view_ == View::List)
        return;
    // Qt's list view has no anchoring to the right or bottom edge: those arrange like left and top.
    if (arrangement == Arrangement::AlignLeft || arrangement == Arrangement::AlignRight)
        list_->setFlow(QListView::TopToBottom);
    else if (arrangement == Arrangement::AlignTop || arrangement == Arrangement::AlignBottom)
        list_->setFlow(QListView::LeftToRight);
    list_->doItemsLayout();
}

void ListView::SetImageLists(const platform::ImageList* normal, const platform::ImageList* small)
{
    model_->normalImages = normal;
    model_->smallImages = small;
    model_->IconsChanged();
}

void ListView::SetRedraw(bool on)
{
    model_->batching = !on;
    if (on)
        model_->Announce();
    report_->setUpdatesEnabled(on);
    list_->setUpdatesEnabled(on);
}

void ListView::SetMultiSelect(bool on)
{
    multiSelect_ = on;
    const auto mode =
        on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection;
    report_->setSelectionMode(mode);
    list_->setSelectionMode(mode);
}

void ListView::SetEditLabels(bool on)
{
    model_->editable = on;
    const auto triggers =
        on ? QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed
           : QAbstractItemView::NoEditTriggers;
    report_->setEditTriggers(triggers);
    list_->setEditTriggers(triggers);
}

void ListView::SetShowSelectionAlways(bool on)
{
    showSelectionAlways_ = on;
    ApplySelectionPalette();
}

void ListView::SetShowColumnHeaders(bool on) { report_->setHeaderHidden(!on); }

void ListView::SetHeaderClickable(bool on) { report_->header()->setSectionsClickable(on); }

void ListView::SetAlignLeft(bool on)
{
    alignLeft_ = on;
    ApplyViewOptions();
}

void ListView::SetAutoArrange(bool on)
{
    autoArrange_ = on;
    ApplyViewOptions();
}

void ListView::SetWrapLabels(bool on)
{
    wrapLabels_ = on;
    ApplyViewOptions();
}

void ListView::SetBorder(bool on)
{
    const auto shape = on ? QFrame::StyledPanel : QFrame::NoFrame;
    report_->setFrameShape(shape);
    list_->setFrameShape(shape);
}

bool ListView::IsEditing() const
{
    if (view_ == View::Report)
        return static_cast<const EditAwareView<QTreeView>*>(report_)->Editing();
    return static_cast<const EditAwareView<QListView>*>(list_)->Editing();
}

QAbstractItemView* ListView::CurrentView() const
{
    if (view_ == View::Report)
        return report_;
    return list_;
}

void ListView::ApplyViewOptions()
{
    const bool icons = view_ == View::Icon;
    if (model_->largeIcons != icons) {
        model_->largeIcons = icons;
        model_->IconsChanged();
    }
    if (view_ != View::Report) {
        list_->setViewMode(icons ? QListView::IconMode : QListView::ListMode);
        list_->setMovement(QListView::Static);
        list_->setWrapping(true);
        list_->setUniformItemSizes(true);
        list_->setWordWrap(icons && wrapLabels_);
        const int side = icons ? LargeIconSide : SmallIconSide;
        list_->setIconSize(QSize(side, side));
        SetListFlow();
        list_->setResizeMode(autoArrange_ || view_ == View::List ? QListView::Adjust
                                                                 : QListView::Fixed);
    }
    stack_->setCurrentWidget(CurrentView());
    setFocusProxy(CurrentView());
}

void ListView::SetListFlow()
{
    const bool columnsFirst = view_ == View::List || alignLeft_;
    list_->setFlow(columnsFirst ? QListView::TopToBottom : QListView::LeftToRight);
}

void ListView::ApplySelectionPalette()
{
    QPalette colours = palette();
    if (!showSelectionAlways_) {
        colours.setColor(QPalette::Inactive, QPalette::Highlight,
                         colours.color(QPalette::Inactive, QPalette::Base));
        colours.setColor(QPalette::Inactive, QPalette::HighlightedText,
                         colours.color(QPalette::Inactive, QPalette::Text));
    }
    report_->setPalette(colours);
    list_->setPalette(colours);
}

bool ListView::AskChange(int item, unsigned changed, unsigned oldState, unsigned newState)
{
    return ItemChanging(ItemChange{item, changed, oldState, newState, ItemParam(item)});
}

void ListView::NotifyChanged(int item, unsigned changed, unsigned oldState, unsigned newState)
{
    ItemChangedNotify(ItemChange{item, changed, oldState, newState, ItemParam(item)});
}

bool ListView::AllowSelection(const QItemSelection& selection, unsigned command)
{
    const QItemSelectionModel::SelectionFlags flags =
        QItemSelectionModel::SelectionFlags::fromInt(static_cast<int>(command));
    if (flags == QItemSelectionModel::NoUpdate || model_->resetting)
        return true;
    const std::vector<int> before = RowsOf(selection_->selection());
    const std::vector<int> after =
        Combine((flags & QItemSelectionModel::Clear) ? std::vector<int>() : before,
                RowsOf(selection), flags);
    std::vector<int> changed;
    std::set_symmetric_difference(before.begin(), before.end(), after.begin(), after.end(),
                                  std::back_inserter(changed));
    for (int item : changed) {
        const unsigned state = StateOf(item);
        if (!AskChange(item, StateChange, state, state ^ Selected))
            return false;
    }
    return true;
}

void ListView::SelectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    for (int item : RowsOf(deselected)) {
        const unsigned state = StateOf(item);
        if (!(state & Selected))
            NotifyChanged(item, StateChange, state | Selected, state);
    }
    for (int item : RowsOf(selected)) {
        const unsigned state = StateOf(item);
        if (state & Selected)
            NotifyChanged(item, StateChange, state & ~Selected, state);
    }
}

void ListView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange)
        ApplySelectionPalette();
    QWidget::changeEvent(event);
}

bool ListView::eventFilter(QObject* watched, QEvent* event)
{
    const bool onViewport = watched == report_->viewport() || watched == list_->viewport();
    const bool onView = watched == report_ || watched == list_;
    if (onViewport) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            pressInside_ = true;
            MousePressing(mouse->button());
            break;
        }
        case QEvent::MouseButtonRelease: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (!pressInside_)
                break;
            pressInside_ = false;
            if (mouse->button() == Qt::LeftButton)
                ClickNotify();
            else if (mouse->button() == Qt::RightButton)
                RightClickNotify(mouse->globalPosition().toPoint());
            break;
        }
        case QEvent::MouseButtonDblClick:
            DoubleClickNotify();
            break;
        default:
            break;
        }
    } else if (onView && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (KeyPressing(key))
            return true;
        // Alt with a navigation key is a command of the window (such as Alt+Down for the next
        // file), never a move of the list's own selection, as in the system list control.
        if (IsAltNavigation(*key)) {
            key->ignore();
            return true;
        }
    } else if (onView && event->type() == QEvent::ContextMenu &&
               static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard) {
        // The menu key opens the popup at the focused row, or at the control's corner.
        QAbstractItemView* view = CurrentView();
        const QRect focused = view->visualRect(selection_->currentIndex());
        const QPoint at = focused.isValid() ? focused.bottomLeft() : QPoint(0, 0);
        RightClickNotify(view->viewport()->mapToGlobal(at));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool ListView::ItemChanging(const ItemChange&) { return true; }
void ListView::ItemChangedNotify(const ItemChange&) {}
void ListView::ColumnClickNotify(int) {}
void ListView::ClickNotify() {}
void ListView::DoubleClickNotify() {}
void ListView::RightClickNotify(const QPoint&) {}
void ListView::MousePressing(Qt::MouseButton) {}
bool ListView::KeyPressing(QKeyEvent*) { return false; }

}  // namespace widgets
