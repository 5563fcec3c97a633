// TCustomQuickListView driven with real mouse and key events.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>

#include <stdexcept>
#include <utility>
#include <vector>

#include "browser/QuickListView.h"

namespace {

class QuickListView : public ::testing::Test {
protected:
    void SetUp() override
    {
        list.SetReadOnly(true);
        list.SetViewStyle(vsReport);
        list.InsertColumn(0, QStringLiteral("Name"), widgets::Align::Left, 150);
        Fill();
        list.OnItemIndexChange = [this](TCustomQuickListView& Sender, int index) {
            reports.emplace_back(index, Sender.RightClicked);
        };
        list.resize(300, 300);
        list.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    }

    void Fill()
    {
        for (int i = 0; i < 6; ++i)
            list.InsertItem(i, QStringLiteral("row %1").arg(i), -1, nullptr);
    }

    void Click(int row, Qt::MouseButton button)
    {
        QTest::mouseClick(list.CurrentView()->viewport(), button, {}, list.ItemRect(row).center());
    }

    TCustomQuickListView list;
    std::vector<std::pair<int, bool>> reports;  // row, RightClicked while it was reported
};

TEST_F(QuickListView, RightPressSelectsWithRightClickedThenLeftClickClearsIt)
{
    Click(2, Qt::RightButton);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], std::make_pair(2, true));
    EXPECT_FALSE(list.RightClicked);
    EXPECT_EQ(list.ItemIndex(), 2);
    Click(4, Qt::LeftButton);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1], std::make_pair(4, false));
    EXPECT_EQ(list.RememberedIndex, 4);
}

TEST_F(QuickListView, ClickingTheSelectedRowReportsNothing)
{
    Click(1, Qt::LeftButton);
    Click(1, Qt::LeftButton);
    EXPECT_EQ(reports.size(), 1u);
}

TEST_F(QuickListView, ArrowKeyMovesSelectionWithoutRightClicked)
{
    Click(1, Qt::LeftButton);
    list.RightClicked = true;
    QTest::keyClick(list.CurrentView(), Qt::Key_Down);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1], std::make_pair(2, false));
}

TEST_F(QuickListView, RefilledListReportsRowZeroAgain)
{
    list.SetItemIndex(0);
    list.ClearItems();
    EXPECT_EQ(list.RememberedIndex, -1);
    EXPECT_EQ(list.ItemIndex(), -1);
    Fill();
    list.SetItemIndex(0);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1].first, 0);
    list.SetItemIndex(-1);
    EXPECT_EQ(list.ItemIndex(), -1);
}

TEST_F(QuickListView, ClickEventAndPopupMenu)
{
    int clicks = 0;
    list.OnClick = [&](TCustomQuickListView&) { ++clicks; };
    QMenu menu;
    menu.addAction(QStringLiteral("Open"));
    list.PopupMenu = &menu;
    Click(3, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(menu.isVisible());
    Click(3, Qt::RightButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(menu.isVisible());
    menu.close();
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(0, 0), QPoint(0, 0));
    QApplication::sendEvent(list.CurrentView(), &menuKey);
    EXPECT_TRUE(menu.isVisible());
    menu.close();
}

TEST_F(QuickListView, ChangingEventVetoesTheSelection)
{
    list.OnChanging = [](TCustomQuickListView&, const widgets::ItemChange& pnmv, TItemChange Change,
                         bool& AllowChange) {
        if (Change == ctState && pnmv.item == 2)
            AllowChange = false;
    };
    std::vector<std::pair<int, TItemChange>> changes;
    list.OnChange = [&](TCustomQuickListView&, const widgets::ItemChange& pnmv,
                        TItemChange Change) { changes.emplace_back(pnmv.item, Change); };
    Click(1, Qt::LeftButton);
    Click(2, Qt::LeftButton);
    EXPECT_EQ(list.ItemIndex(), 1);
    EXPECT_EQ(reports.size(), 1u);
    list.SetItemCaption(3, QStringLiteral("renamed"));
    list.SetItemCaption(-1, QStringLiteral("ignored"));
    EXPECT_EQ(list.ItemText(3, 0), QStringLiteral("renamed"));
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes.back(), std::make_pair(3, ctText));
}

TEST_F(QuickListView, ViewStyleKeepsRowsButReadOnlyRecreates)
{
    list.SetItemIndex(2);
    list.SetViewStyle(vsList);
    EXPECT_EQ(list.ItemCount(), 6);
    EXPECT_EQ(list.ItemIndex(), 2);
    list.SetViewStyle(vsIcon);
    list.SetViewStyle(vsReport);
    EXPECT_EQ(list.ItemCount(), 6);
    list.SetReadOnly(false);
    EXPECT_EQ(list.ItemCount(), 0);
    EXPECT_EQ(list.ColumnCount(), 0);
    EXPECT_EQ(list.RememberedIndex, 2);
    Fill();
    list.SetReadOnly(false);
    EXPECT_EQ(list.ItemCount(), 6);
}

TEST_F(QuickListView, IconOptionsRecreateOnlyWhenChanged)
{
    list.IconOptions().SetWrapText(true);
    EXPECT_EQ(list.ItemCount(), 6);
    TqIconOptions other(&list);
    other.SetArrangement(iaLeft);  // recreates the shared owner once
    Fill();
    list.SetIconOptions(other);
    EXPECT_EQ(list.IconOptions().Arrangement(), iaLeft);
    EXPECT_EQ(list.ItemCount(), 0);
}

TEST(TqIconOptions, NeedsAnOwner)
{
    try {
        TqIconOptions options(nullptr);
        FAIL() << "no error without an owner";
    } catch (const std::invalid_argument& error) {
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
    list.SetSortType(stText);
    EXPECT_EQ(list.SortType(), stNone);
    EXPECT_EQ(list.ItemIndex(), -1);
    EXPECT_EQ(list.GetNextItem(-1, sdAll, isSelected), -1);
}

}  // namespace
