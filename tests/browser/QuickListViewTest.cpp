// TCustomQuickListView driven with real mouse and key events.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QStringListModel>
#include <QTest>

#include <stdexcept>
#include <utility>
#include <vector>

#include "browser/QuickListView.h"

namespace {

// A descendant with rows of text, kept the way the file list keeps its own: in its model, dropped
// when the window is recreated.
class TextListView : public TCustomQuickListView {
public:
    // rows_ is already made here, because member initializers run before the constructor's body.
    // The list is its parent and frees it.
    TextListView() { setModel(rows_); }

    // Replaces all rows at once, so it serves for the first filling and for refilling alike.
    void fill(int count = 6)
    {
        QStringList texts;
        for (int i = 0; i < count; ++i)
            texts << QStringLiteral("row %1").arg(i);
        rows_->setStringList(texts);
    }
    QString text(int row) const { return rows_->index(row).data().toString(); }
    // Goes up with each recreation, so a test can tell a recreated window from rows that were
    // merely cleared.
    int windows = 0;

protected:
    void CreateWnd() override { ++windows; }
    void clearRows() override { rows_->setStringList({}); }

private:
    QStringListModel* rows_ = new QStringListModel(this);
};

class QuickListView : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes before fill, because a change of read-only recreates the window and would drop the
        // rows.
        list.SetReadOnly(true);
        list.SetViewStyle(vsReport);
        list.fill();
        QObject::connect(&list, &TCustomQuickListView::OnItemIndexChange,
                         [this](TCustomQuickListView* Sender, int index) {
                             // RightClicked is read inside the handler, as it holds only while the
                             // report runs.
                             reports.emplace_back(index, Sender->RightClicked);
                         });
        list.resize(300, 300);
        list.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    }

    // Sends a press and a release to the viewport at the middle of the row, so selection goes
    // through the view's own event handling. The row must be visible.
    void click(int row, Qt::MouseButton button, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(list.currentView()->viewport(), button, modifiers,
                          list.rowRect(row).center());
    }

    TextListView list;
    std::vector<std::pair<int, bool>> reports;  // row, RightClicked while it was reported
};

TEST_F(QuickListView, RightPressSelectsWithRightClickedThenLeftClickClearsIt)
{
    click(2, Qt::RightButton);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], std::make_pair(2, true));
    // The flag is already down again once the click is over, so code that needs it must read it
    // during the report.
    EXPECT_FALSE(list.RightClicked);
    EXPECT_EQ(list.ItemIndex(), 2);
    click(4, Qt::LeftButton);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1], std::make_pair(4, false));
    EXPECT_EQ(list.RememberedIndex, 4);
}

TEST_F(QuickListView, ClickingTheSelectedRowReportsNothing)
{
    click(1, Qt::LeftButton);
    click(1, Qt::LeftButton);
    EXPECT_EQ(reports.size(), 1u);
}

TEST_F(QuickListView, ArrowKeyMovesSelectionWithoutRightClicked)
{
    click(1, Qt::LeftButton);
    // Raised by hand, as if left over from an earlier click: the key press has to clear it before
    // the move is reported.
    list.RightClicked = true;
    QTest::keyClick(list.currentView(), Qt::Key_Down);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1], std::make_pair(2, false));
}

TEST_F(QuickListView, FirstArrowKeyAfterARefillSelectsTheFirstRow)
{
    list.ClearItems();
    list.fill();
    // Takes the focus away and gives it back, so the view gains it while no row is current. If
    // that alone made row 0 current, the Down key would go on to row 1 and the first row would be
    // skipped.
    list.clearFocus();
    list.currentView()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list.currentView()->hasFocus(); }));
    EXPECT_EQ(list.GetNextItem(-1, sdAll, isFocused), -1) << "no row has the focus yet";
    QTest::keyClick(list.currentView(), Qt::Key_Down);
    EXPECT_EQ(list.ItemIndex(), 0);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], std::make_pair(0, false));
}

TEST_F(QuickListView, RefilledListReportsRowZeroAgain)
{
    list.SetItemIndex(0);
    // Clearing also forgets the remembered row. Without that, selecting row 0 in the new rows
    // would look like no change and go unreported.
    list.ClearItems();
    EXPECT_EQ(list.RememberedIndex, -1);
    EXPECT_EQ(list.ItemIndex(), -1);
    list.fill();
    list.SetItemIndex(0);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1].first, 0);
    list.SetItemIndex(-1);
    EXPECT_EQ(list.ItemIndex(), -1);
}

TEST_F(QuickListView, ClickEventsAndPopupMenu)
{
    int clicks = 0;
    int doubleClicks = 0;
    QObject::connect(&list, &TCustomQuickListView::OnClick, [&] { ++clicks; });
    QObject::connect(&list, &TCustomQuickListView::OnDblClick, [&] { ++doubleClicks; });
    QMenu menu;
    menu.addAction(QStringLiteral("Open"));
    list.PopupMenu = &menu;
    click(3, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(menu.isVisible());
    // A right click opens the menu but is no OnClick, so the count stays at 1.
    click(3, Qt::RightButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(menu.isVisible());
    menu.close();
    // Stands for the menu key. It is sent to the view itself, since a keyboard request belongs to
    // the widget with the focus and not to a point in the viewport.
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(0, 0), QPoint(0, 0));
    QApplication::sendEvent(list.currentView(), &menuKey);
    EXPECT_TRUE(menu.isVisible());
    menu.close();
    QTest::mouseDClick(list.currentView()->viewport(), Qt::LeftButton, {},
                       list.rowRect(3).center());
    EXPECT_EQ(doubleClicks, 1);
}

// Everything one left click on another row reports, in order.
TEST_F(QuickListView, AClickReportsChangingChangeIndexThenClickInOrder)
{
    // Selects a row before the handlers are attached, so that the click under test has an old row
    // to leave.
    click(1, Qt::LeftButton);
    QStringList events;
    list.OnChanging = [&](TCustomQuickListView& Sender, int Item, TItemChange Change, bool&) {
        events << QStringLiteral("changing %1 %2 selected %3")
                      .arg(Item)
                      .arg(Change)
                      .arg(Sender.ItemIndex());
    };
    QObject::connect(&list, &TCustomQuickListView::OnChange,
                     [&](TCustomQuickListView* Sender, int Item, TItemChange Change) {
                         events << QStringLiteral("change %1 %2 selected %3")
                                       .arg(Item)
                                       .arg(Change)
                                       .arg(Sender->ItemIndex());
                     });
    QObject::connect(
        &list, &TCustomQuickListView::OnItemIndexChange,
        [&](TCustomQuickListView*, int row) { events << QStringLiteral("index %1").arg(row); });
    QObject::connect(&list, &TCustomQuickListView::OnClick, [&] { events << "click"; });
    click(4, Qt::LeftButton);
    // Both rows are asked first, while row 1 is still selected. The old row is then reported with
    // nothing selected, the new one with itself selected, and only after that come the index and
    // the click.
    EXPECT_EQ(events,
              (QStringList{"changing 1 2 selected 1", "changing 4 2 selected 1",
                           "change 1 2 selected -1", "change 4 2 selected 4", "index 4", "click"}));
}

TEST_F(QuickListView, ChangingEventVetoesTheSelectionAndTheCaption)
{
    list.OnChanging = [](TCustomQuickListView&, int Item, TItemChange Change, bool& AllowChange) {
        EXPECT_TRUE(AllowChange);
        if (Item == 2)
            AllowChange = false;
        (void)Change;
    };
    std::vector<std::pair<int, TItemChange>> changes;
    QObject::connect(&list, &TCustomQuickListView::OnChange,
                     [&](TCustomQuickListView*, int Item, TItemChange Change) {
                         changes.emplace_back(Item, Change);
                     });
    click(1, Qt::LeftButton);
    // The refusal holds back the focus along with the selection, so row 1 keeps both. The Down key
    // below would also lead to row 2 and is refused in the same way.
    click(2, Qt::LeftButton);
    EXPECT_EQ(list.ItemIndex(), 1);
    EXPECT_EQ(list.GetNextItem(-1, sdAll, isFocused), 1);
    EXPECT_EQ(reports.size(), 1u);
    QTest::keyClick(list.currentView(), Qt::Key_Down);
    EXPECT_EQ(list.ItemIndex(), 1);

    // Captions pass through the same question: row 3 is allowed, row 2 refused, and row -1 does
    // not exist and is ignored.
    list.SetItemCaption(3, QStringLiteral("renamed"));
    list.SetItemCaption(2, QStringLiteral("refused"));
    list.SetItemCaption(-1, QStringLiteral("ignored"));
    EXPECT_EQ(list.text(3), QStringLiteral("renamed"));
    EXPECT_EQ(list.text(2), QStringLiteral("row 2"));
    // Needed before back(), which is undefined on an empty vector. The last change is that of row
    // 3, so the other two captions reported nothing.
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes.back(), std::make_pair(3, ctText));
}

TEST_F(QuickListView, ViewStyleKeepsRowsButReadOnlyRecreates)
{
    list.SetItemIndex(2);
    const int windows = list.windows;
    for (TViewStyle style : {vsList, vsIcon, vsSmallIcon, vsReport}) {
        list.SetViewStyle(style);
        EXPECT_EQ(list.ItemCount(), 6);
        EXPECT_EQ(list.ItemIndex(), 2);
    }
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_EQ(list.windows, windows);
    // The fixture set this to true, so it is a change and recreates the window. The rows go, but
    // RememberedIndex keeps 2, where ClearItems would have set it to -1.
    list.SetReadOnly(false);
    EXPECT_EQ(list.ItemCount(), 0);
    EXPECT_EQ(list.windows, windows + 1);
    EXPECT_EQ(list.RememberedIndex, 2);
    list.fill();
    // The same value again does nothing, so the rows stay.
    list.SetReadOnly(false);
    EXPECT_EQ(list.ItemCount(), 6);
}

TEST_F(QuickListView, IconOptionsRecreateOnlyWhenChanged)
{
    // Wrapping is already on, so setting it leaves the rows alone.
    list.IconOptions().SetWrapText(true);
    EXPECT_EQ(list.ItemCount(), 6);
    TqIconOptions other(&list);
    other.SetArrangement(iaLeft);  // recreates the shared owner once
    list.fill();
    const int windows = list.windows;
    // The list's own options still have another arrangement, although the owner was recreated
    // through other. Taking them over is therefore a change and recreates the window once more.
    list.SetIconOptions(other);
    EXPECT_EQ(list.IconOptions().Arrangement(), iaLeft);
    EXPECT_EQ(list.ItemCount(), 0);
    EXPECT_EQ(list.windows, windows + 1);
}

TEST_F(QuickListView, NextItemByStatesAndDirection)
{
    list.SetMultiSelect(true);
    list.fill(10);
    click(2, Qt::LeftButton);
    // Adds row 6 to the selection and moves the focus there, so rows 2 and 6 are selected but only
    // 6 is focused.
    click(6, Qt::LeftButton, Qt::ControlModifier);
    // The search begins behind the given row, so -1 begins at the top, and it does not wrap round:
    // nothing follows row 6.
    EXPECT_EQ(list.GetNextItem(-1, sdAll, isSelected), 2);
    EXPECT_EQ(list.GetNextItem(2, sdAll, isSelected), 6);
    EXPECT_EQ(list.GetNextItem(6, sdAll, isSelected), -1);
    EXPECT_EQ(list.GetNextItem(-1, sdAll, isFocused), 6);
    // All the given states must hold at once, so row 2, selected but not focused, is passed over.
    EXPECT_EQ(list.GetNextItem(-1, sdAll, isFocused | isSelected), 6);
    EXPECT_EQ(list.GetNextItem(6, sdAll, isFocused), -1);
    EXPECT_EQ(list.GetNextItem(-1, sdAll, isNone), 0);
    EXPECT_EQ(list.GetNextItem(9, sdAll, isNone), -1);
    EXPECT_EQ(list.GetNextItem(3, sdBelow, isSelected), 6);
    // Searches upwards from row 3 and finds 2. In the report style a row has no neighbour to its
    // left, so sdLeft finds nothing.
    EXPECT_EQ(list.GetNextItem(3, sdAbove, isSelected), 2);
    EXPECT_EQ(list.GetNextItem(3, sdLeft, isNone), -1);
    list.SetItemIndex(-1);
    EXPECT_EQ(list.ItemIndex(), -1);
}

TEST(TqIconOptions, NeedsAnOwner)
{
    try {
        TqIconOptions options(nullptr);
        FAIL() << "no error without an owner";
    } catch (const std::invalid_argument& error) {
        // The text is compared as well, so a change of wording in the constructor fails here.
        EXPECT_STREQ(error.what(), "TqIconOptions - Invalid owner");
    }
}

TEST(TCustomQuickListView, DefaultsAndIgnoredSortType)
{
    TCustomQuickListView list;
    EXPECT_EQ(list.width(), 250);
    EXPECT_EQ(list.height(), 150);
    EXPECT_EQ(list.ViewStyle(), vsIcon);
    EXPECT_EQ(list.BorderStyle(), bsSingle);
    EXPECT_TRUE(list.HideSelection());
    EXPECT_EQ(list.RememberedIndex, -1);
    // The setter accepts the value but sorting by it is not taken up, so the type stays stNone.
    list.SetSortType(stText);
    EXPECT_EQ(list.SortType(), stNone);
    EXPECT_EQ(list.ItemCount(), 0);
    EXPECT_EQ(list.ItemIndex(), -1);
    EXPECT_EQ(list.GetNextItem(-1, sdAll, isSelected), -1);
    // Row 0 does not exist in an empty list, so selecting it or scrolling to it must do nothing.
    list.SetItemIndex(0);
    list.MakeVisible(0, false);
    EXPECT_EQ(list.ItemIndex(), -1);
}

}  // namespace
