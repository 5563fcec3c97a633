#include "browser/QuickListView.h"

#include <QKeyEvent>
#include <QMenu>

#include <stdexcept>

using widgets::ItemChange;

namespace {

constexpr int DefaultWidth = 250;
constexpr int DefaultHeight = 150;

unsigned ListStates(TItemStates States)
{
    unsigned out = 0;
    if (States & isCut)
        out |= widgets::Cut;
    if (States & isDropHilited)
        out |= widgets::DropHilited;
    if (States & isFocused)
        out |= widgets::Focused;
    if (States & isSelected)
        out |= widgets::Selected;
    return out;
}

widgets::Direction ListDirection(TSearchDirection Direction)
{
    switch (Direction) {
    case sdLeft:
        return widgets::Direction::Left;
    case sdRight:
        return widgets::Direction::Right;
    case sdAbove:
        return widgets::Direction::Above;
    case sdBelow:
        return widgets::Direction::Below;
    case sdAll:
        break;
    }
    return widgets::Direction::All;
}

widgets::View ListViewMode(TViewStyle Style)
{
    switch (Style) {
    case vsIcon:
        return widgets::View::Icon;
    case vsSmallIcon:
        return widgets::View::SmallIcon;
    case vsList:
        return widgets::View::List;
    case vsReport:
        break;
    }
    return widgets::View::Report;
}

// The change kind of a notification mask; false for a mask that is not exactly one kind.
bool ChangeKind(unsigned Mask, TItemChange& Change)
{
    switch (Mask) {
    case widgets::TextChange:
        Change = ctText;
        return true;
    case widgets::ImageChange:
        Change = ctImage;
        return true;
    case widgets::StateChange:
        Change = ctState;
        return true;
    default:
        return false;
    }
}

}  // namespace

TqIconOptions::TqIconOptions(TCustomQuickListView* AOwner) : FOwner(AOwner)
{
    if (!AOwner)
        throw std::invalid_argument("TqIconOptions - Invalid owner");
}

void TqIconOptions::SetArrangement(TIconArrangement Value)
{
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
    setFocusPolicy(Qt::StrongFocus);
    ApplyStyles();
}

TCustomQuickListView::~TCustomQuickListView() = default;

void TCustomQuickListView::ApplyStyles()
{
    SetBorder(FBorderStyle == bsSingle);
    SetViewMode(ListViewMode(FViewStyle));
    SetEditLabels(!FReadOnly);
    ListView::SetMultiSelect(FMultiSelect);
    SetShowSelectionAlways(!FHideSelection);
    ListView::SetShowColumnHeaders(FShowColumnHeaders);
    SetHeaderClickable(FColumnClick);
    SetAlignLeft(FIconOptions.Arrangement() == iaLeft);
    SetAutoArrange(FIconOptions.AutoArrange());
    SetWrapLabels(FIconOptions.WrapText());
}

void TCustomQuickListView::RecreateWnd()
{
    DeleteAllItems();
    DeleteAllColumns();
    ApplyStyles();
    CreateWnd();
}

void TCustomQuickListView::CreateWnd() {}

void TCustomQuickListView::SetStyle(bool& Field, bool Value)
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

void TCustomQuickListView::SetReadOnly(bool Value) { SetStyle(FReadOnly, Value); }
void TCustomQuickListView::SetMultiSelect(bool Value) { SetStyle(FMultiSelect, Value); }
void TCustomQuickListView::SetHideSelection(bool Value) { SetStyle(FHideSelection, Value); }
void TCustomQuickListView::SetShowColumnHeaders(bool Value) { SetStyle(FShowColumnHeaders, Value); }
void TCustomQuickListView::SetColumnClick(bool Value) { SetStyle(FColumnClick, Value); }

void TCustomQuickListView::SetViewStyle(TViewStyle Value)
{
    if (Value == FViewStyle)
        return;
    FViewStyle = Value;
    SetViewMode(ListViewMode(Value));
    if (Value == vsIcon || Value == vsSmallIcon)
        ListView::Arrange(FIconOptions.Arrangement() == iaLeft ? widgets::Arrangement::AlignLeft
                                                               : widgets::Arrangement::AlignTop);
}

int TCustomQuickListView::GetNextItem(int StartIndex, TSearchDirection Direction,
                                      TItemStates States) const
{
    return ListView::GetNextItem(StartIndex, ListDirection(Direction), ListStates(States));
}

int TCustomQuickListView::ItemIndex() const { return GetNextItem(-1, sdAll, isSelected); }

void TCustomQuickListView::SetItemIndex(int Value)
{
    const unsigned both = widgets::Selected | widgets::Focused;
    // -1 leaves no row selected or focused.
    SetItemState(Value, Value < 0 ? 0 : both, both);
}

void TCustomQuickListView::MakeVisible(int Index, bool PartialOK)
{
    EnsureVisible(Index, PartialOK);
}

void TCustomQuickListView::Arrange(TListArrangement Code)
{
    static constexpr widgets::Arrangement arrangements[] = {
        widgets::Arrangement::AlignBottom, widgets::Arrangement::AlignLeft,
        widgets::Arrangement::AlignRight,  widgets::Arrangement::AlignTop,
        widgets::Arrangement::Default,     widgets::Arrangement::SnapToGrid};
    ListView::Arrange(arrangements[Code]);
}

void TCustomQuickListView::ClearItems()
{
    DeleteAllItems();
    RememberedIndex = -1;
}

void TCustomQuickListView::SetItemCaption(int Index, const QString& Text)
{
    if (Index != -1)
        SetItemText(Index, 0, Text);
}

bool TCustomQuickListView::AllowItemChange(const ItemChange& pnmv, unsigned Mask)
{
    bool allow = true;
    TItemChange change;
    if (ChangeKind(Mask, change) && OnChanging)
        OnChanging(*this, pnmv, change, allow);
    return allow;
}

void TCustomQuickListView::ItemChanged(const ItemChange& pnmv, unsigned Mask)
{
    TItemChange change;
    if (!ChangeKind(Mask, change))
        return;
    if (OnChange)
        OnChange(*this, pnmv, change);
    if (change == ctState && pnmv.item != RememberedIndex) {
        RememberedIndex = pnmv.item;
        if (OnItemIndexChange)
            OnItemIndexChange(*this, pnmv.item);
        RightClicked = false;
    }
}

void TCustomQuickListView::ColumnClicked(int) {}

bool TCustomQuickListView::ItemChanging(const ItemChange& change)
{
    return AllowItemChange(change, change.changed);
}

void TCustomQuickListView::ItemChangedNotify(const ItemChange& change)
{
    ItemChanged(change, change.changed);
}

void TCustomQuickListView::ColumnClickNotify(int column) { ColumnClicked(column); }

void TCustomQuickListView::ClickNotify()
{
    if (OnClick)
        OnClick(*this);
}

void TCustomQuickListView::DoubleClickNotify()
{
    if (OnDblClick)
        OnDblClick(*this);
}

void TCustomQuickListView::RightClickNotify(const QPoint& globalPos)
{
    if (PopupMenu)
        PopupMenu->popup(globalPos);
}

void TCustomQuickListView::MousePressing(Qt::MouseButton button)
{
    RightClicked = button == Qt::RightButton;
}

bool TCustomQuickListView::KeyPressing(QKeyEvent* event)
{
    RightClicked = false;
    return OnKeyDown && OnKeyDown(*this, *event);
}
