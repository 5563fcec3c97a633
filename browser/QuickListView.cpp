/*
 * Puts a set of style properties, item searches and change events on top of widgets::ListView. The
 * styles are held in fields here; most setters run RecreateWnd, which clears the rows, hands every
 * style to the widget and lets a derived class set up its columns in CreateWnd. The widget's
 * signals are connected in the constructor and passed on as the On... events. Selection changes
 * meet in ItemChanged, where RememberedIndex decides whether the item index has moved.
 */
#include "browser/QuickListView.h"

#include <QKeyEvent>
#include <QMenu>

#include <stdexcept>

namespace {

constexpr int DefaultWidth = 250;
constexpr int DefaultHeight = 150;

widgets::View listViewMode(TViewStyle Style)
{
    switch (Style) {
    case vsIcon:
        return widgets::View::Icon;
    case vsSmallIcon:
        return widgets::View::SmallIcon;
    case vsList:
        return widgets::View::List;
    // Leaves the switch for the return below, which also serves a value outside the enumeration.
    case vsReport:
        break;
    }
    return widgets::View::Report;
}

}  // namespace

// The setters call the owner without a check, so a null owner is refused here. The list passes
// itself while it is still being constructed, so the pointer may only be stored at this point.
TqIconOptions::TqIconOptions(TCustomQuickListView* AOwner) : FOwner(AOwner)
{
    if (!AOwner)
        throw std::invalid_argument("TqIconOptions - Invalid owner");
}

void TqIconOptions::SetArrangement(TIconArrangement Value)
{
    // An unchanged value must not go on, because RecreateWnd empties the list.
    if (Value == FArrangement)
        return;
    FArrangement = Value;
    FOwner->RecreateWnd();
}

void TqIconOptions::SetAutoArrange(bool Value)
{
    if (Value == FAutoArrange)
        return;
    FAutoArrange = Value;
    FOwner->RecreateWnd();
}

void TqIconOptions::SetWrapText(bool Value)
{
    if (Value == FWrapText)
        return;
    FWrapText = Value;
    FOwner->RecreateWnd();
}

// Goes through the setters, so each option that differs recreates the window once, three times at
// most. The owner is not copied.
void TqIconOptions::Assign(const TqIconOptions& Source)
{
    SetArrangement(Source.Arrangement());
    SetAutoArrange(Source.AutoArrange());
    SetWrapText(Source.WrapText());
}

TCustomQuickListView::TCustomQuickListView(QWidget* parent)
    : widgets::ListView(parent),
      FIconOptions(this)
{
    resize(DefaultWidth, DefaultHeight);
    connect(this, &ListView::selectionChanged, this, &TCustomQuickListView::reportSelection);
    connect(this, &ListView::rowsChanged, this, &TCustomQuickListView::reportRowsChanged);
    // Otherwise the next move of the selection would be reported twice, once for the row that
    // loses it, and a right click after a sort would open the file.
    connect(this, &ListView::rowsReordering, this,
            [this] { rememberedDuringSort_ = model()->index(RememberedIndex, 0); });
    // The persistent index follows its row through the sort: if remembered row 2 ends up at 5,
    // RememberedIndex becomes 5. With nothing remembered the index is invalid and the number stays
    // as it was.
    connect(this, &ListView::rowsReordered, this, [this] {
        if (rememberedDuringSort_.isValid())
            RememberedIndex = rememberedDuringSort_.row();
        rememberedDuringSort_ = QPersistentModelIndex();
    });
    // The lambda calls the virtual method at the time of the click, so an override in a derived
    // class is reached.
    connect(this, &ListView::headerClicked, this, [this](int column) { ColumnClicked(column); });
    connect(this, &ListView::clicked, this, [this] { emit OnClick(this); });
    connect(this, &ListView::doubleClicked, this, [this] { emit OnDblClick(this); });
    connect(this, &ListView::contextMenuRequested, this, [this](const QPoint& globalPos) {
        if (PopupMenu)
            PopupMenu->popup(globalPos);
    });
    // RecreateWnd would be of no use here: during this constructor its virtual calls reach only
    // the empty versions of this class. A derived class calls it from its own constructor.
    applyStyles();
}

TCustomQuickListView::~TCustomQuickListView() = default;

// Hands over all styles at once, so a new style field needs its line here to survive a recreation.
// FReadOnly and FHideSelection are the opposite of what the widget asks for and are negated.
void TCustomQuickListView::applyStyles()
{
    setBorder(FBorderStyle == bsSingle);
    setView(listViewMode(FViewStyle));
    setEditable(!FReadOnly);
    setMultiSelect(FMultiSelect);
    setShowSelectionAlways(!FHideSelection);
    setHeaderVisible(FShowColumnHeaders);
    setHeaderClickable(FColumnClick);
    setAlignLeft(FIconOptions.Arrangement() == iaLeft);
    setAutoArrange(FIconOptions.AutoArrange());
    setWrapLabels(FIconOptions.WrapText());
}

// The rows are gone afterwards and nothing here fills them again; that is left to the derived
// class or the caller.
void TCustomQuickListView::RecreateWnd()
{
    clearRows();
    applyStyles();
    CreateWnd();
}

void TCustomQuickListView::CreateWnd() {}
void TCustomQuickListView::clearRows() {}

void TCustomQuickListView::setStyle(bool& Field, bool Value)
{
    if (Field == Value)
        return;
    Field = Value;
    RecreateWnd();
}

void TCustomQuickListView::SetBorderStyle(TBorderStyle Value)
{
    if (Value == FBorderStyle)
        return;
    FBorderStyle = Value;
    RecreateWnd();
}

void TCustomQuickListView::SetReadOnly(bool Value) { setStyle(FReadOnly, Value); }
void TCustomQuickListView::SetMultiSelect(bool Value) { setStyle(FMultiSelect, Value); }
void TCustomQuickListView::SetHideSelection(bool Value) { setStyle(FHideSelection, Value); }
void TCustomQuickListView::SetShowColumnHeaders(bool Value) { setStyle(FShowColumnHeaders, Value); }
void TCustomQuickListView::SetColumnClick(bool Value) { setStyle(FColumnClick, Value); }

// Unlike the other style setters, this one switches the widget directly, so the rows stay. Only
// the two icon views are arranged anew.
void TCustomQuickListView::SetViewStyle(TViewStyle Value)
{
    if (Value == FViewStyle)
        return;
    FViewStyle = Value;
    setView(listViewMode(Value));
    if (Value == vsIcon || Value == vsSmallIcon)
        arrange(FIconOptions.Arrangement() == iaLeft ? widgets::Arrangement::AlignLeft
                                                     : widgets::Arrangement::AlignTop);
}

int TCustomQuickListView::GetNextItem(int StartIndex, TSearchDirection Direction,
                                      TItemStates States) const
{
    // A state that is not asked for is not tested, so with no states given every row fits.
    const auto fits = [&](int row) {
        return (!(States & isSelected) || isRowSelected(row)) &&
               (!(States & isFocused) || currentRow() == row);
    };
    if (Direction != sdAll) {
        // Subscripted with Direction, so the order must follow the values of TSearchDirection; the
        // same holds for the table in Arrange and TListArrangement.
        static constexpr widgets::Direction directions[] = {
            widgets::Direction::Left, widgets::Direction::Right, widgets::Direction::Above,
            widgets::Direction::Below};
        for (int row = neighbour(StartIndex, directions[Direction]); row >= 0;
             row = neighbour(row, directions[Direction]))
            if (fits(row))
                return row;
        return -1;
    }
    // At most one row has the focus, so no search is needed: with the focus on row 4, a StartIndex
    // of 3 can find it and a StartIndex of 4 gives -1.
    if (States & isFocused)
        return currentRow() > StartIndex && fits(currentRow()) ? currentRow() : -1;
    if (States & isSelected)
        return nextSelectedRow(StartIndex);
    // A StartIndex of -1 begins at row 0; in an empty list 0 < 0 fails and the answer is -1.
    const int next = std::max(0, StartIndex + 1);
    return next < ItemCount() ? next : -1;
}

int TCustomQuickListView::ItemIndex() const { return GetNextItem(-1, sdAll, isSelected); }

void TCustomQuickListView::SetItemIndex(int Value) { selectRow(Value); }

void TCustomQuickListView::MakeVisible(int Index, bool PartialOK) { scrollToRow(Index, PartialOK); }

void TCustomQuickListView::Arrange(TListArrangement Code)
{
    static constexpr widgets::Arrangement arrangements[] = {
        widgets::Arrangement::AlignBottom, widgets::Arrangement::AlignLeft,
        widgets::Arrangement::AlignRight,  widgets::Arrangement::AlignTop,
        widgets::Arrangement::Default,     widgets::Arrangement::SnapToGrid};
    arrange(arrangements[Code]);
}

void TCustomQuickListView::ClearItems()
{
    clearRows();
    // Without this, selecting the row of the same number after a refill would not count as a
    // change of index.
    RememberedIndex = -1;
}

void TCustomQuickListView::SetItemCaption(int Index, const QString& Text)
{
    // The range is tested first, so OnChanging is asked only about rows that exist.
    if (Index < 0 || Index >= ItemCount() || !AllowItemChange(Index, ctText))
        return;
    model()->setData(model()->index(Index, 0), Text, Qt::EditRole);
}

bool TCustomQuickListView::AllowItemChange(int Item, TItemChange Change)
{
    bool allow = true;
    if (OnChanging)
        OnChanging(*this, Item, Change, allow);
    return allow;
}

void TCustomQuickListView::ItemChanged(int Item, TItemChange Change)
{
    emit OnChange(this, Item, Change);
    if (Change == ctState && Item != RememberedIndex) {
        RememberedIndex = Item;
        emit OnItemIndexChange(this, Item);
        // Reset after the event, so a handler of OnItemIndexChange can still see that the right
        // button caused the change.
        RightClicked = false;
    }
}

void TCustomQuickListView::ColumnClicked(int) {}

void TCustomQuickListView::reportSelection(const QList<int>& deselected, const QList<int>& selected)
{
    // The rows losing the selection come first. In a move from 2 to 5, row 2 equals
    // RememberedIndex and raises only OnChange, then row 5 raises OnItemIndexChange as well.
    for (int row : deselected)
        ItemChanged(row, ctState);
    for (int row : selected)
        ItemChanged(row, ctState);
}

void TCustomQuickListView::reportRowsChanged(int first, int last, const QList<int>& roles)
{
    // By Qt's convention an empty list of roles means that all of them may have changed.
    const bool text = roles.isEmpty() || roles.contains(Qt::DisplayRole);
    const bool image = roles.isEmpty() || roles.contains(Qt::DecorationRole);
    for (int row = first; row <= last; ++row) {
        if (text)
            ItemChanged(row, ctText);
        if (image)
            ItemChanged(row, ctImage);
    }
}

bool TCustomQuickListView::allowSelectionChange(int row) { return AllowItemChange(row, ctState); }

void TCustomQuickListView::mousePressing(Qt::MouseButton button)
{
    RightClicked = button == Qt::RightButton;
}

bool TCustomQuickListView::keyPressing(QKeyEvent& event)
{
    // Cleared before the handler runs, so a selection moved by key is not taken for a right click.
    // The key counts as handled only if a handler is set and answers true.
    RightClicked = false;
    return OnKeyDown && OnKeyDown(*this, event);
}
