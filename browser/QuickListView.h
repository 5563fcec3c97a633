#pragma once
// TCustomQuickListView: the program's list view. It keeps no rows of its own: a descendant gives
// it a model of its rows. It adds events for row changes and selection moves, plus a flag telling
// whether the current selection change comes from a right-button press, so that a row only
// right-clicked for its popup menu is not opened. TqIconOptions holds the icon arrangement
// settings.

#include <QPersistentModelIndex>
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
// The states a row can be searched by: the selection and the focus.
enum TItemState : unsigned { isNone = 0, isFocused = 1, isSelected = 2 };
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
    // Asked before a row's caption or selection changes; AllowChange starts true, false vetoes.
    using TqLVChangingEvent = std::function<void(TCustomQuickListView& Sender, int Item,
                                                 TItemChange Change, bool& AllowChange)>;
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

    // The next row after StartIndex (-1: from the beginning) in that direction that has all of
    // States, or -1.
    int GetNextItem(int StartIndex, TSearchDirection Direction, TItemStates States) const;
    // The first selected row, or -1.
    int ItemIndex() const;
    // Selects the row and gives it the focus; -1 leaves none selected.
    void SetItemIndex(int Value);
    int ItemCount() const { return rowCount(); }
    void MakeVisible(int Index, bool PartialOK);
    void Arrange(TListArrangement Code);
    // Deletes every row; the next selection is reported again.
    void ClearItems();
    bool IsEditing() const { return isEditing(); }
    // Sets the first-column text of the row through the model; nothing for row -1.
    void SetItemCaption(int Index, const QString& Text);

    // The row last reported through OnItemIndexChange; it follows its row through a sort.
    int RememberedIndex = -1;
    // True while the current selection change comes from a right-button press.
    bool RightClicked = false;

    TqLVChangingEvent OnChanging;
    TKeyEvent OnKeyDown;
    // Shown at the cursor after a right click; not owned.
    QMenu* PopupMenu = nullptr;

    // Gives the control a fresh window: the rows are gone and CreateWnd runs again.
    void RecreateWnd();

signals:
    void OnChange(TCustomQuickListView* Sender, int Item, TItemChange Change);
    // The selection moved to another row.
    void OnItemIndexChange(TCustomQuickListView* Sender, int newItemIndex);
    void OnClick(TCustomQuickListView* Sender);
    void OnDblClick(TCustomQuickListView* Sender);

protected:
    // Runs when the window is (re)created, after the styles are applied; descendants set up
    // their columns here.
    virtual void CreateWnd();
    // Descendants drop every row of their model here (ClearItems, RecreateWnd).
    virtual void clearRows();
    virtual bool AllowItemChange(int Item, TItemChange Change);
    virtual void ItemChanged(int Item, TItemChange Change);
    virtual void ColumnClicked(int Column);

    bool allowSelectionChange(int row) override;
    void mousePressing(Qt::MouseButton button) override;
    bool keyPressing(QKeyEvent& event) override;

private:
    void applyStyles();
    void setStyle(bool& Field, bool Value);
    void reportSelection(const QList<int>& deselected, const QList<int>& selected);
    void reportRowsChanged(int first, int last, const QList<int>& roles);

    TBorderStyle FBorderStyle = bsSingle;
    TViewStyle FViewStyle = vsIcon;
    bool FReadOnly = false;
    bool FMultiSelect = false;
    bool FHideSelection = true;
    bool FShowColumnHeaders = true;
    bool FColumnClick = true;
    TqIconOptions FIconOptions;
    QPersistentModelIndex rememberedDuringSort_;
};
