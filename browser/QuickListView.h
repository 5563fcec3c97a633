#pragma once
// TCustomQuickListView: the program's list view. It keeps no rows of its own (descendants fill
// the list control directly, each row carrying a parameter and an image index) and adds events
// for row changes and selection moves, plus a flag telling whether the current selection change
// comes from a right-button press, so that a row only right-clicked for its popup menu is not
// opened. TqIconOptions holds the icon arrangement settings.

#include <QString>

#include <functional>

#include "widgets/BorderStyle.h"
#include "widgets/ListView.h"

class QMenu;
class TCustomQuickListView;

enum TIconArrangement { iaTop, iaLeft };

class TqIconOptions {
public:
    // Throws std::invalid_argument "TqIconOptions - Invalid owner" without an owner.
    explicit TqIconOptions(TCustomQuickListView* AOwner);

    TIconArrangement Arrangement() const { return FArrangement; }
    bool AutoArrange() const { return FAutoArrange; }
    bool WrapText() const { return FWrapText; }
    // Each setter recreates the owner's window when the value changes.
    void SetArrangement(TIconArrangement Value);
    void SetAutoArrange(bool Value);
    void SetWrapText(bool Value);
    // Copies the three values through the setters.
    void Assign(const TqIconOptions& Source);

private:
    TCustomQuickListView* FOwner;
    TIconArrangement FArrangement = iaTop;
    bool FAutoArrange = false;
    bool FWrapText = true;
};

enum TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };
enum TSortType { stNone, stData, stText, stBoth };
enum TSearchDirection { sdLeft, sdRight, sdAbove, sdBelow, sdAll };
enum TItemState : unsigned {
    isNone = 0,
    isCut = 1,
    isDropHilited = 2,
    isFocused = 4,
    isSelected = 8
};
using TItemStates = unsigned;  // bits of TItemState
enum TListArrangement {
    arAlignBottom,
    arAlignLeft,
    arAlignRight,
    arAlignTop,
    arDefault,
    arSnapToGrid
};
enum TItemChange { ctText, ctImage, ctState };

class TCustomQuickListView : public widgets::ListView {
    Q_OBJECT

public:
    using TqLVChangingEvent =
        std::function<void(TCustomQuickListView& Sender, const widgets::ItemChange& pnmv,
                           TItemChange Change, bool& AllowChange)>;
    using TqLVChangeEvent = std::function<void(
        TCustomQuickListView& Sender, const widgets::ItemChange& pnmv, TItemChange Change)>;
    using TqLVItemIndexChangeEvent =
        std::function<void(TCustomQuickListView& Sender, int newItemIndex)>;
    using TNotifyEvent = std::function<void(TCustomQuickListView& Sender)>;
    // Answer true to consume the key.
    using TKeyEvent = std::function<bool(TCustomQuickListView& Sender, QKeyEvent& Key)>;

    explicit TCustomQuickListView(QWidget* parent = nullptr);
    ~TCustomQuickListView() override;

    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);
    TViewStyle ViewStyle() const { return FViewStyle; }
    // Keeps every row: the view changes in place.
    void SetViewStyle(TViewStyle Value);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);
    bool MultiSelect() const { return FMultiSelect; }
    void SetMultiSelect(bool Value);
    bool HideSelection() const { return FHideSelection; }
    void SetHideSelection(bool Value);
    bool ShowColumnHeaders() const { return FShowColumnHeaders; }
    void SetShowColumnHeaders(bool Value);
    bool ColumnClick() const { return FColumnClick; }
    void SetColumnClick(bool Value);
    // Accepted and ignored: the descendants sort the rows themselves.
    TSortType SortType() const { return stNone; }
    void SetSortType(TSortType) {}
    TqIconOptions& IconOptions() { return FIconOptions; }
    void SetIconOptions(const TqIconOptions& Value) { FIconOptions.Assign(Value); }

    int GetNextItem(int StartIndex, TSearchDirection Direction, TItemStates States) const;
    int ItemIndex() const;
    void SetItemIndex(int Value);
    int ItemCount() const { return ListView::ItemCount(); }
    void MakeVisible(int Index, bool PartialOK);
    void Arrange(TListArrangement Code);
    // Deletes every row; the next selection is reported again.
    void ClearItems();
    bool IsEditing() const { return ListView::IsEditing(); }
    void SetItemCaption(int Index, const QString& Text);

    int RememberedIndex = -1;
    // True while the current selection change comes from a right-button press.
    bool RightClicked = false;

    TqLVChangingEvent OnChanging;
    TqLVChangeEvent OnChange;
    TqLVItemIndexChangeEvent OnItemIndexChange;
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TKeyEvent OnKeyDown;
    // Shown at the cursor after a right click; not owned.
    QMenu* PopupMenu = nullptr;

    // Gives the control a fresh window: every row and column is gone and CreateWnd runs again.
    void RecreateWnd();

protected:
    // Runs when the window is (re)created, after the styles are applied; descendants insert
    // their columns here.
    virtual void CreateWnd();
    virtual bool AllowItemChange(const widgets::ItemChange& pnmv, unsigned Mask);
    virtual void ItemChanged(const widgets::ItemChange& pnmv, unsigned Mask);
    virtual void ColumnClicked(int Column);

    bool ItemChanging(const widgets::ItemChange& change) final;
    void ItemChangedNotify(const widgets::ItemChange& change) final;
    void ColumnClickNotify(int column) final;
    void ClickNotify() override;
    void DoubleClickNotify() override;
    void RightClickNotify(const QPoint& globalPos) override;
    void MousePressing(Qt::MouseButton button) override;
    bool KeyPressing(QKeyEvent* event) override;

private:
    void ApplyStyles();
    void SetStyle(bool& Field, bool Value);

    TBorderStyle FBorderStyle = bsSingle;
    TViewStyle FViewStyle = vsIcon;
    bool FReadOnly = false;
    bool FMultiSelect = false;
    bool FHideSelection = true;
    bool FShowColumnHeaders = true;
    bool FColumnClick = true;
    TqIconOptions FIconOptions;
};
