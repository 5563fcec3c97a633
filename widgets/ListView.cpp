/*
 * Puts a veto of the owner between Qt's item views and the selection they share, and turns Qt's
 * index ranges into plain row numbers. Mouse and key events reach eventFilter before the view; it
 * notes the focus at a press and then lets the view act. The view's request lands in the selection
 * model, which works out the rows that would flip, asks ListView::allows, and applies or drops the
 * request. Applied changes come back through forwardSelection as ascending rows. Display settings
 * are kept in fields and pushed to the views by applyViewOptions and applySelectionPalette, so
 * they can change in any order. The constructor calls setModel before anything that needs
 * selection_.
 */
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
#include <iterator>
#include <vector>

namespace widgets {

namespace {

constexpr int SmallIconSide = 16;
constexpr int LargeIconSide = 32;

// Alt with a navigation key is a command of the window (such as Alt+Down for the next file),
// never a move of the list's own selection.
bool isAltNavigation(const QKeyEvent& key)
{
    // Further modifiers do not matter: Alt+Shift+Down counts as well, while Down without Alt stays
    // a move within the list.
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

// The rows a selection covers, ascending, each once.
std::vector<int> rowsOf(const QItemSelection& selection)
{
    // A selection may hold its ranges in any order, and several ranges can cover different columns
    // of one row. Sorting and removing repeats gives the form that the set algorithms below
    // require: ranges 5-6, 2-3 and again 2-3 become 2, 3, 5, 6.
    std::vector<int> rows;
    for (const QItemSelectionRange& range : selection)
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.push_back(row);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

// The selected rows after applying command with rows to the selected rows before.
std::vector<int> selectedAfter(const std::vector<int>& before, const std::vector<int>& rows,
                               QItemSelectionModel::SelectionFlags command)
{
    // Clear can be combined with the other flags, so it is applied first: ClearAndSelect starts
    // from no rows and ends with exactly the given ones.
    const std::vector<int> kept =
        command & QItemSelectionModel::Clear ? std::vector<int>() : before;
    // With 1, 2 selected and 2, 3 given, Select yields 1, 2, 3, Deselect yields 1 and Toggle
    // yields 1, 3. A command with none of these flags leaves what Clear kept.
    std::vector<int> after;
    if (command & QItemSelectionModel::Select)
        std::set_union(kept.begin(), kept.end(), rows.begin(), rows.end(),
                       std::back_inserter(after));
    else if (command & QItemSelectionModel::Deselect)
        std::set_difference(kept.begin(), kept.end(), rows.begin(), rows.end(),
                            std::back_inserter(after));
    else if (command & QItemSelectionModel::Toggle)
        std::set_symmetric_difference(kept.begin(), kept.end(), rows.begin(), rows.end(),
                                      std::back_inserter(after));
    else
        after = kept;
    return after;
}

// Both lists must be ascending without repeats, as rowsOf and selectedAfter return them.
std::vector<int> without(const std::vector<int>& rows, const std::vector<int>& removed)
{
    std::vector<int> out;
    std::set_difference(rows.begin(), rows.end(), removed.begin(), removed.end(),
                        std::back_inserter(out));
    return out;
}

// The rows a selection command takes the selection from, and those it gives it to.
struct Flip {
    std::vector<int> lost, gained;
};

// Predicts the effect of a command without touching the model. With rows 2, 3 selected,
// ClearAndSelect on 3, 5 gives lost 2 and gained 5; row 3 stays selected, so nobody is asked about
// it.
Flip flipOf(const QItemSelection& before, const QItemSelection& change,
            QItemSelectionModel::SelectionFlags command)
{
    const std::vector<int> was = rowsOf(before);
    const std::vector<int> will = selectedAfter(was, rowsOf(change), command);
    return Flip{without(was, will), without(will, was)};
}

// The two views, opened up to tell whether an in-place editor is open, and keeping the rows
// without a focused row until one is given it.
template <class View>
class RowsView : public View {
public:
    explicit RowsView(QWidget* parent) : View(parent) {}
    // The view's state() is protected, so it can be read only from a derived class;
    // ListView::isEditing casts to this type to get here.
    bool editing() const { return this->state() == QAbstractItemView::EditingState; }

protected:
    // Qt gives the first row the focus when the view gets the focus without a current row; here
    // a row gets it only from the user or the program, so that the first arrow key after a
    // refill selects the first row rather than the second.
    void focusInEvent(QFocusEvent* event) override
    {
        // This must be read before the base handler runs, because that handler may set a current
        // row itself. A row that was already current keeps the focus.
        const bool hadCurrent = this->currentIndex().isValid();
        View::focusInEvent(event);
        if (!hadCurrent && this->currentIndex().isValid())
            this->selectionModel()->clearCurrentIndex();
    }
};

}  // namespace

// Offers every change of the selection, and every move of the focus that selects, to the owner
// first. A refused change leaves both the selection and the focus as they were.
class VetoSelectionModel : public QItemSelectionModel {
public:
    VetoSelectionModel(QAbstractItemModel* model, ListView& owner)
        : QItemSelectionModel(model, &owner),
          owner_(owner)
    {}

    using QItemSelectionModel::select;
    // The views' requests and the base class's own calls, such as clearSelection, end here, so
    // this one override covers them. A refusal returns before anything is changed or signalled.
    void select(const QItemSelection& selection, SelectionFlags command) override
    {
        const Flip flip = flipOf(this->selection(), selection, command);
        if (!approved_ && !owner_.allows(flip.lost, flip.gained))
            return;
        // A change that both takes and gives rows is split, so the base class signals twice.
        // Moving from row 1 to row 3 first deselects 1, reported while nothing is selected, and
        // the second call then selects 3. A change in one direction needs no first step.
        if (!flip.lost.empty() && !flip.gained.empty()) {
            QItemSelection lost;
            for (int row : flip.lost)
                lost.select(model()->index(row, 0), model()->index(row, 0));
            // The ranges name column 0 alone; the Rows flag widens them to whole rows, so no other
            // column stays selected.
            QItemSelectionModel::select(lost, Deselect | Rows);
        }
        QItemSelectionModel::select(selection, command);
    }

    void setCurrentIndex(const QModelIndex& index, SelectionFlags command) override
    {
        // The question comes before the base call because that call would move the focus even if
        // its inner select were refused. NoUpdate moves the focus without selecting, so there is
        // nothing to ask; ListView::allows relies on this when it puts the focus back.
        if (command != NoUpdate) {
            const Flip flip = flipOf(selection(), QItemSelection(index, index), command);
            if (!owner_.allows(flip.lost, flip.gained))
                return;
        }
        // The base class calls select() for the same rows. The flag tells it that the owner has
        // already agreed, so the owner is not asked twice for one move.
        approved_ = true;
        QItemSelectionModel::setCurrentIndex(index, command);
        approved_ = false;
    }

private:
    ListView& owner_;
    bool approved_ = false;
};

// Both views must exist before setModel and the setters run, since these write to report_ and
// list_ without checking them. The setters are called with the default values so that the Qt views
// agree with the fields from the start.
ListView::ListView(QWidget* parent) : QWidget(parent)
{
    stack_ = new QStackedLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);
    report_ = new RowsView<QTreeView>(this);
    report_->setRootIsDecorated(false);
    report_->setUniformRowHeights(true);
    report_->setItemsExpandable(false);
    report_->setAllColumnsShowFocus(true);
    report_->setIconSize(QSize(SmallIconSide, SmallIconSide));
    report_->header()->setStretchLastSection(false);
    report_->header()->setSectionsMovable(false);
    report_->header()->setSortIndicatorShown(false);
    list_ = new RowsView<QListView>(this);
    list_->setUniformItemSizes(true);
    list_->setMovement(QListView::Static);
    for (QAbstractItemView* view :
         {static_cast<QAbstractItemView*>(report_), static_cast<QAbstractItemView*>(list_)}) {
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->setTextElideMode(Qt::ElideRight);
        watchView(view);
        stack_->addWidget(view);
    }
    connect(report_->header(), &QHeaderView::sectionClicked, this, &ListView::headerClicked);
    // Null installs the empty built-in model, so model_ and selection_ are non-null from here on
    // and the other methods use them unchecked.
    setModel(nullptr);
    setFocusPolicy(Qt::StrongFocus);
    setMultiSelect(false);
    setEditable(false);
    setHeaderClickable(true);
    applyViewOptions();
    applySelectionPalette();
}

ListView::~ListView()
{
    // The views go first and send no more events here while they go.
    for (QAbstractItemView* view :
         {static_cast<QAbstractItemView*>(report_), static_cast<QAbstractItemView*>(list_)}) {
        view->removeEventFilter(this);
        view->viewport()->removeEventFilter(this);
    }
    // Left to the QWidget destructor, the views would be deleted after noRows_ and the other
    // members are gone. Deleting them here lets them go while the model and the selection still
    // exist.
    delete report_;
    delete list_;
}

void ListView::watchView(QAbstractItemView* view)
{
    // This policy makes Qt deliver right-button presses and releases as plain mouse events, which
    // eventFilter needs in order to ask for the menu on release.
    view->setContextMenuPolicy(Qt::PreventContextMenu);
    // Keys and the menu key arrive at the view itself, mouse buttons at its viewport, so both are
    // watched.
    view->installEventFilter(this);
    view->viewport()->installEventFilter(this);
}

// Selection and focus start empty after this call, even when the same model is set again, because
// a new selection model is made.
void ListView::setModel(QAbstractItemModel* model)
{
    // Dropping the old connections first keeps a model that is set twice from being forwarded
    // twice. The built-in model was never connected.
    if (model_ != &noRows_)
        disconnect(model_, nullptr, this, nullptr);
    model_ = model ? model : &noRows_;
    // The old selection model stays alive until both views have let go of it.
    VetoSelectionModel* previous = selection_;
    selection_ = new VetoSelectionModel(model_, *this);
    for (QAbstractItemView* view :
         {static_cast<QAbstractItemView*>(report_), static_cast<QAbstractItemView*>(list_)}) {
        view->setModel(model_);
        // This has to follow setModel, which gives the view a fresh selection model of its own; in
        // the other order the shared one would be replaced.
        view->setSelectionModel(selection_);
    }
    delete previous;
    connect(selection_, &QItemSelectionModel::selectionChanged, this, &ListView::forwardSelection);
    if (model_ == &noRows_)
        return;
    connect(model_, &QAbstractItemModel::dataChanged, this, &ListView::forwardDataChange);
    connect(model_, &QAbstractItemModel::layoutAboutToBeChanged, this, &ListView::rowsReordering);
    connect(model_, &QAbstractItemModel::layoutChanged, this, &ListView::rowsReordered);
}

// The pointer is good until the next setModel, which deletes the selection model it replaces.
QItemSelectionModel* ListView::selectionModel() const { return selection_; }

int ListView::rowCount() const { return model_->rowCount(); }

// The range check for the methods that take a row: -1 or a row past the end gives an invalid
// index, which callers treat as no row. The index is in column 0, which stands for the whole row.
QModelIndex ListView::rowIndex(int row) const
{
    return row >= 0 && row < rowCount() ? model_->index(row, 0) : QModelIndex();
}

void ListView::setView(View view)
{
    // The focus is read before view_ changes, since currentView() depends on it. The old view is
    // about to be hidden, so the focus is handed to the new one afterwards.
    const bool hadFocus = currentView()->hasFocus();
    view_ = view;
    applyViewOptions();
    if (hadFocus)
        currentView()->setFocus();
}

void ListView::arrange(Arrangement arrangement)
{
    if (view_ == View::Report || view_ == View::List)
        return;
    // Qt's list view has no anchoring to the right or bottom edge: those arrange like left and top.
    if (arrangement == Arrangement::AlignLeft || arrangement == Arrangement::AlignRight)
        list_->setFlow(QListView::TopToBottom);
    else if (arrangement == Arrangement::AlignTop || arrangement == Arrangement::AlignBottom)
        list_->setFlow(QListView::LeftToRight);
    // Default and SnapToGrid come here with the flow unchanged. A flow set above lasts until
    // applyViewOptions runs again, which takes it from alignLeft_.
    list_->doItemsLayout();
}

QAbstractItemView* ListView::currentView() const
{
    if (view_ == View::Report)
        return report_;
    return list_;
}

int ListView::currentRow() const
{
    const QModelIndex current = selection_->currentIndex();
    return current.isValid() ? current.row() : -1;
}

bool ListView::isRowSelected(int row) const
{
    const QModelIndex index = rowIndex(row);
    return index.isValid() && selection_->isSelected(index);
}

// Calling it with -1 and then with each result visits the selected rows in ascending order.
int ListView::nextSelectedRow(int after) const
{
    int next = -1;
    for (const QItemSelectionRange& range : selection_->selection()) {
        // Ranges are unordered, so each offers its first row past `after` and the smallest wins.
        // For ranges 7-9 and 2-4 with after 3 the candidates are 7 and 4, giving 4; with after 4
        // the second range offers 5, which lies beyond its end, so 7 is returned.
        const int candidate = std::max(range.top(), after + 1);
        if (candidate <= range.bottom() && (next < 0 || candidate < next))
            next = candidate;
    }
    return next;
}

void ListView::selectRow(int row)
{
    const QModelIndex index = rowIndex(row);
    if (!index.isValid()) {
        selection_->clearSelection();
        // Clearing goes through the veto. If a row refused, the selection is still there and the
        // focus stays with it.
        if (selection_->selection().isEmpty())
            selection_->clearCurrentIndex();
        return;
    }
    // With multiple selection the row is added to those already selected. Either way the owner can
    // refuse, and then neither selection nor focus changes.
    const auto command =
        multiSelect_ ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect;
    selection_->setCurrentIndex(index, command | QItemSelectionModel::Rows);
}

int ListView::neighbour(int row, Direction direction) const
{
    const QModelIndex index = rowIndex(row);
    if (!index.isValid())
        return -1;
    // The report is a single column of rows: Left and Right have no neighbour, nor has Above at
    // the first row or Below at the last.
    if (view_ == View::Report) {
        const int next = direction == Direction::Above   ? row - 1
                         : direction == Direction::Below ? row + 1
                                                         : -1;
        return rowIndex(next).isValid() ? next : -1;
    }
    // Here the neighbour is found by geometry, so it follows the flow and wrapping in use. From
    // the cell's centre the target moves by one cell plus the spacing: an 80 by 60 cell at 0,0
    // without spacing has its centre at 39,29, and Below looks at 39,89, inside the next cell
    // down.
    const QRect cell = list_->visualRect(index);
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
    }
    const QModelIndex next = list_->indexAt(target);
    // A point that hits empty space, or still hits the starting row, means there is no neighbour.
    return next.isValid() && next.row() != row ? next.row() : -1;
}

void ListView::scrollToRow(int row, bool partialOk)
{
    const QModelIndex index = rowIndex(row);
    if (!index.isValid())
        return;
    QAbstractItemView* view = currentView();
    // One visible pixel is enough for partialOk; without it the view scrolls until the row is
    // shown as far as possible.
    if (partialOk && view->viewport()->rect().intersects(view->visualRect(index)))
        return;
    view->scrollTo(index, QAbstractItemView::EnsureVisible);
}

QRect ListView::rowRect(int row) const
{
    const QModelIndex index = rowIndex(row);
    return index.isValid() ? currentView()->visualRect(index) : QRect();
}

// Widths live in the report's header, so they can be read and set while another view is shown.
int ListView::columnWidth(int column) const { return report_->header()->sectionSize(column); }

void ListView::setColumnWidth(int column, int width)
{
    // A negative width is taken as 0.
    report_->header()->resizeSection(column, std::max(0, width));
}

void ListView::setMultiSelect(bool on)
{
    // Kept as well as passed on, because selectRow chooses between adding and replacing by it.
    multiSelect_ = on;
    const auto mode =
        on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection;
    report_->setSelectionMode(mode);
    list_->setSelectionMode(mode);
}

void ListView::setEditable(bool on)
{
    const auto triggers =
        on ? QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed
           : QAbstractItemView::NoEditTriggers;
    report_->setEditTriggers(triggers);
    list_->setEditTriggers(triggers);
}

void ListView::setShowSelectionAlways(bool on)
{
    showSelectionAlways_ = on;
    applySelectionPalette();
}

void ListView::setHeaderVisible(bool on) { report_->setHeaderHidden(!on); }

void ListView::setHeaderClickable(bool on) { report_->header()->setSectionsClickable(on); }

void ListView::setAlignLeft(bool on)
{
    alignLeft_ = on;
    applyViewOptions();
}

void ListView::setAutoArrange(bool on)
{
    autoArrange_ = on;
    applyViewOptions();
}

void ListView::setWrapLabels(bool on)
{
    wrapLabels_ = on;
    applyViewOptions();
}

void ListView::setBorder(bool on)
{
    const auto shape = on ? QFrame::StyledPanel : QFrame::NoFrame;
    report_->setFrameShape(shape);
    list_->setFrameShape(shape);
}

bool ListView::isEditing() const
{
    // The casts hold because the constructor creates both views as RowsView.
    if (view_ == View::Report)
        return static_cast<const RowsView<QTreeView>*>(report_)->editing();
    return static_cast<const RowsView<QListView>*>(list_)->editing();
}

// Rebuilds the list view's settings from the fields, then brings the right view to the front. For
// the report the list settings are left alone; setView calls this again when the list view is
// needed.
void ListView::applyViewOptions()
{
    if (view_ != View::Report) {
        const bool icons = view_ == View::Icon;
        // QListView ties some defaults, such as movement, flow and wrapping, to its mode, so those
        // are set explicitly after it.
        list_->setViewMode(icons ? QListView::IconMode : QListView::ListMode);
        list_->setMovement(QListView::Static);
        list_->setWrapping(true);
        list_->setUniformItemSizes(true);
        list_->setWordWrap(icons && wrapLabels_);
        const int side = icons ? LargeIconSide : SmallIconSide;
        list_->setIconSize(QSize(side, side));
        // The List view runs in columns and is laid out again on resize whatever alignLeft_ and
        // autoArrange_ say; those two settings matter to the icon views.
        const bool columnsFirst = view_ == View::List || alignLeft_;
        list_->setFlow(columnsFirst ? QListView::TopToBottom : QListView::LeftToRight);
        list_->setResizeMode(autoArrange_ || view_ == View::List ? QListView::Adjust
                                                                 : QListView::Fixed);
    }
    stack_->setCurrentWidget(currentView());
    // Giving the control the focus passes it to the view on display, so the proxy must change
    // along with the stack.
    setFocusProxy(currentView());
}

void ListView::applySelectionPalette()
{
    // Starting from the control's own palette, not the views' altered one, lets the normal
    // highlight return when the option is switched on.
    QPalette colours = palette();
    if (!showSelectionAlways_) {
        // The selection is hidden by painting it in the colours of unselected rows; the rows stay
        // selected in the model.
        colours.setColor(QPalette::Inactive, QPalette::Highlight,
                         colours.color(QPalette::Inactive, QPalette::Base));
        colours.setColor(QPalette::Inactive, QPalette::HighlightedText,
                         colours.color(QPalette::Inactive, QPalette::Text));
    }
    report_->setPalette(colours);
    list_->setPalette(colours);
}

bool ListView::allows(const std::vector<int>& lost, const std::vector<int>& gained)
{
    // Asking stops at the first refusal, so a later row may not be asked at all. The focus is put
    // back with NoUpdate, which raises no new question.
    for (const std::vector<int>* rows : {&lost, &gained})
        for (int row : *rows)
            if (!allowSelectionChange(row)) {
                // The press moved the focus before it asked to select.
                if (pressInside_ && selection_->currentIndex() != focusBeforePress_)
                    selection_->setCurrentIndex(focusBeforePress_, QItemSelectionModel::NoUpdate);
                return false;
            }
    return true;
}

// Runs after the model has changed, so isRowSelected gives the new state. The lists are checked
// against it because Qt reports cells, not rows.
void ListView::forwardSelection(const QItemSelection& selected, const QItemSelection& deselected)
{
    // A row whose columns changed only in part keeps its selection.
    QList<int> lost;
    for (int row : rowsOf(deselected))
        if (!isRowSelected(row))
            lost.append(row);
    QList<int> gained;
    for (int row : rowsOf(selected))
        if (isRowSelected(row))
            gained.append(row);
    if (!lost.isEmpty() || !gained.isEmpty())
        emit selectionChanged(lost, gained);
}

void ListView::forwardDataChange(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                 const QList<int>& roles)
{
    // A change of columns 0 to 2 in rows 4 to 6 is passed on as rows 4 to 6; one that starts at
    // column 1, or lies below a parent item, is not.
    if (topLeft.column() == 0 && !topLeft.parent().isValid())
        emit rowsChanged(topLeft.row(), bottomRight.row(), roles);
}

void ListView::changeEvent(QEvent* event)
{
    // The views hold their own copy of the colours, so it is rebuilt when the control's palette
    // changes. Setting the views' palettes does not send this event back to the control.
    if (event->type() == QEvent::PaletteChange)
        applySelectionPalette();
    QWidget::changeEvent(event);
}

bool ListView::eventFilter(QObject* watched, QEvent* event)
{
    const bool onViewport = watched == report_->viewport() || watched == list_->viewport();
    const bool onView = watched == report_ || watched == list_;
    if (onViewport) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            pressInside_ = true;
            // Recorded before the view sees the press, since the view moves the focus first and
            // asks to select afterwards. The persistent index still names the same item if the
            // rows are reordered meanwhile.
            focusBeforePress_ = selection_->currentIndex();
            mousePressing(static_cast<QMouseEvent*>(event)->button());
            break;
        case QEvent::MouseButtonRelease: {
            // Qt sends the second press of a double click as MouseButtonDblClick, so pressInside_
            // is false at the second release. A double click therefore emits clicked once, then
            // doubleClicked.
            if (!pressInside_)
                break;
            pressInside_ = false;
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton)
                emit clicked();
            else if (mouse->button() == Qt::RightButton)
                emit contextMenuRequested(mouse->globalPosition().toPoint());
            break;
        }
        case QEvent::MouseButtonDblClick:
            emit doubleClicked();
            break;
        default:
            break;
        }
    } else if (onView && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // The subclass comes first, so it can also take the Alt combinations handled next.
        if (keyPressing(*key))
            return true;
        if (isAltNavigation(*key)) {
            // Returning true keeps the key from the view, and ignoring it lets Qt offer it to the
            // parent widgets, where the window's command can pick it up.
            key->ignore();
            return true;
        }
    } else if (onView && event->type() == QEvent::ContextMenu &&
               static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard) {
        // The menu key opens the popup at the focused row, or at the control's corner.
        QAbstractItemView* view = currentView();
        // Without a focused row the rectangle is invalid and the viewport's top left corner is
        // used.
        const QRect focused = view->visualRect(selection_->currentIndex());
        const QPoint at = focused.isValid() ? focused.bottomLeft() : QPoint(0, 0);
        emit contextMenuRequested(view->viewport()->mapToGlobal(at));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// By default no selection change is refused and no key is consumed; subclasses override these
// hooks to step in.
bool ListView::allowSelectionChange(int) { return true; }
void ListView::mousePressing(Qt::MouseButton) {}
bool ListView::keyPressing(QKeyEvent&) { return false; }

}  // namespace widgets
