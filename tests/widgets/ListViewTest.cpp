// The list control: rows in every view, sorting, state queries, the veto of a change.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QHeaderView>
#include <QTest>
#include <QTreeView>

#include <vector>

#include "platform/ImageList.h"
#include "platform/ShellFileInfo.h"
#include "widgets/ListView.h"

namespace {

using widgets::Direction;
using widgets::ItemChange;
using widgets::ListView;
using widgets::View;

// Records the notifications and vetoes the changes of one row.
class RecordingListView : public ListView {
public:
    int vetoedItem = -2;
    std::vector<ItemChange> asked;
    std::vector<ItemChange> changed;
    std::vector<int> columnClicks;

protected:
    bool ItemChanging(const ItemChange& change) override
    {
        asked.push_back(change);
        return change.item != vetoedItem;
    }
    void ItemChangedNotify(const ItemChange& change) override { changed.push_back(change); }
    void ColumnClickNotify(int column) override { columnClicks.push_back(column); }
};

std::intptr_t ParamValue(void* param) { return reinterpret_cast<std::intptr_t>(param); }
void* Param(std::intptr_t value) { return reinterpret_cast<void*>(value); }

void FillNumbered(ListView& view, int count)
{
    view.SetRedraw(false);
    view.ReserveItems(count);
    for (int i = 0; i < count; ++i)
        view.InsertItem(i, QString::number(i), 0, Param(i));
    view.SetRedraw(true);
}

TEST(ListView, HundredThousandRowsInEveryView)
{
    constexpr int rows = 100'000;
    ListView view;
    view.InsertColumn(0, QStringLiteral("Name"), widgets::Align::Left, 150);
    view.InsertColumn(1, QStringLiteral("Size"), widgets::Align::Right, 60);
    view.SetSubItemCallback([](void* param, int subItem) {
        return QStringLiteral("%1:%2").arg(ParamValue(param)).arg(subItem);
    });
    view.SetImageLists(&platform::SystemImageList(), &platform::SystemImageList());
    view.resize(400, 300);
    view.show();
    FillNumbered(view, rows);
    ASSERT_EQ(view.ItemCount(), rows);
    // Descending by parameter.
    view.SortItems(
        [](void* a, void* b) { return static_cast<int>(ParamValue(b) - ParamValue(a)); });
    EXPECT_EQ(view.ItemText(0, 0), QString::number(rows - 1));
    EXPECT_EQ(view.ItemText(rows - 1, 1), QStringLiteral("0:1"));
    for (View mode : {View::Report, View::List, View::SmallIcon, View::Icon, View::Report}) {
        view.SetViewMode(mode);
        view.EnsureVisible(rows - 1, false);
        QTest::qWait(1);
        EXPECT_EQ(view.ItemCount(), rows);
        EXPECT_TRUE(view.CurrentView()->viewport()->rect().intersects(view.ItemRect(rows - 1)));
    }
    view.SetItemState(rows - 1, widgets::Selected, widgets::Selected);
    EXPECT_EQ(view.GetNextItem(-1, Direction::All, widgets::Selected), rows - 1);
}

TEST(ListView, SwitchingViewKeepsRowsSelectionAndTexts)
{
    ListView view;
    view.InsertColumn(0, QStringLiteral("Name"), widgets::Align::Left, 100);
    FillNumbered(view, 20);
    view.SetItemState(7, widgets::Selected | widgets::Focused,
                      widgets::Selected | widgets::Focused);
    view.SetViewMode(View::Report);
    view.SetViewMode(View::List);
    EXPECT_EQ(view.ItemCount(), 20);
    EXPECT_EQ(view.ItemText(7, 0), QStringLiteral("7"));
    EXPECT_EQ(view.GetNextItem(-1, Direction::All, widgets::Selected), 7);
    EXPECT_EQ(view.GetNextItem(-1, Direction::All, widgets::Focused), 7);
    view.SetViewMode(View::Report);
    EXPECT_EQ(view.ItemState(7, widgets::Selected | widgets::Focused),
              widgets::Selected | widgets::Focused);
}

TEST(ListView, SortKeepsSelectionWithItsRowAndEqualRowsInOrder)
{
    ListView view;
    FillNumbered(view, 6);
    view.SetItemState(1, widgets::Selected, widgets::Selected);
    // Odd parameters first; within each class the insertion order stays.
    view.SortItems([](void* a, void* b) {
        return static_cast<int>((ParamValue(b) & 1) - (ParamValue(a) & 1));
    });
    const QStringList expected = {"1", "3", "5", "0", "2", "4"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(view.ItemText(i, 0), expected[i]);
    EXPECT_EQ(view.GetNextItem(-1, Direction::All, widgets::Selected), 0);
}

TEST(ListView, NextItemByStateAndDirection)
{
    ListView view;
    view.SetMultiSelect(true);
    view.SetViewMode(View::Report);
    FillNumbered(view, 10);
    view.SetItemState(2, widgets::Selected, widgets::Selected);
    view.SetItemState(6, widgets::Selected, widgets::Selected);
    view.SetItemState(4, widgets::Cut, widgets::Cut);
    EXPECT_EQ(view.GetNextItem(-1, Direction::All, widgets::Selected), 2);
    EXPECT_EQ(view.GetNextItem(2, Direction::All, widgets::Selected), 6);
    EXPECT_EQ(view.GetNextItem(6, Direction::All, widgets::Selected), -1);
    EXPECT_EQ(view.GetNextItem(-1, Direction::All, widgets::Cut), 4);
    EXPECT_EQ(view.GetNextItem(-1, Direction::All, 0), 0);
    EXPECT_EQ(view.GetNextItem(9, Direction::All, 0), -1);
    EXPECT_EQ(view.GetNextItem(3, Direction::Below, widgets::Selected), 6);
    EXPECT_EQ(view.GetNextItem(3, Direction::Above, widgets::Selected), 2);
    EXPECT_EQ(view.GetNextItem(3, Direction::Left, 0), -1);
    view.SetItemState(-1, 0, widgets::Selected);
    EXPECT_EQ(view.GetNextItem(-1, Direction::All, widgets::Selected), -1);
}

TEST(ListView, NeighboursInTheIconGrid)
{
    ListView view;
    view.SetViewMode(View::SmallIcon);
    view.resize(400, 300);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    FillNumbered(view, 40);
    QTest::qWait(1);
    const QRect first = view.ItemRect(0);
    const int right = view.GetNextItem(0, Direction::Right, 0);
    ASSERT_GE(right, 0);
    EXPECT_GT(view.ItemRect(right).left(), first.left());
    EXPECT_EQ(view.ItemRect(right).top(), first.top());
    const int below = view.GetNextItem(0, Direction::Below, 0);
    ASSERT_GE(below, 0);
    EXPECT_GT(view.ItemRect(below).top(), first.top());
    EXPECT_EQ(view.GetNextItem(right, Direction::Left, 0), 0);
    EXPECT_EQ(view.GetNextItem(0, Direction::Above, 0), -1);
    EXPECT_EQ(view.GetNextItem(0, Direction::Left, 0), -1);
}

TEST(ListView, VetoedStateChangeLeavesSelection)
{
    RecordingListView view;
    FillNumbered(view, 5);
    view.SetItemState(1, widgets::Selected, widgets::Selected);
    view.vetoedItem = 3;
    view.SetItemState(3, widgets::Selected, widgets::Selected);
    EXPECT_EQ(view.GetNextItem(-1, Direction::All, widgets::Selected), 1);
    view.SetItemState(2, widgets::Selected, widgets::Selected);
    EXPECT_EQ(view.GetNextItem(-1, Direction::All, widgets::Selected), 2);
    // The move from 1 to 2 was asked for both rows and notified in order: 1 loses, 2 gains.
    ASSERT_GE(view.changed.size(), 3u);
    const ItemChange& lost = view.changed[view.changed.size() - 2];
    const ItemChange& gained = view.changed.back();
    EXPECT_EQ(lost.item, 1);
    EXPECT_EQ(lost.changed, widgets::StateChange);
    EXPECT_TRUE(lost.oldState & widgets::Selected);
    EXPECT_FALSE(lost.newState & widgets::Selected);
    EXPECT_EQ(gained.item, 2);
    EXPECT_TRUE(gained.newState & widgets::Selected);
    EXPECT_EQ(ParamValue(gained.param), 2);
}

TEST(ListView, VetoedTextChangeKeepsText)
{
    RecordingListView view;
    FillNumbered(view, 3);
    view.vetoedItem = 1;
    view.SetItemText(1, 0, QStringLiteral("renamed"));
    view.SetItemText(2, 0, QStringLiteral("renamed"));
    EXPECT_EQ(view.ItemText(1, 0), QStringLiteral("1"));
    EXPECT_EQ(view.ItemText(2, 0), QStringLiteral("renamed"));
    ASSERT_FALSE(view.changed.empty());
    EXPECT_EQ(view.changed.back().changed, widgets::TextChange);
    EXPECT_EQ(view.changed.back().item, 2);
}

TEST(ListView, ClearingRowsAsksNothing)
{
    RecordingListView view;
    FillNumbered(view, 3);
    view.SetItemState(1, widgets::Selected, widgets::Selected);
    view.asked.clear();
    view.changed.clear();
    view.vetoedItem = 1;
    view.DeleteAllItems();
    EXPECT_EQ(view.ItemCount(), 0);
    EXPECT_TRUE(view.asked.empty());
    EXPECT_TRUE(view.changed.empty());
}

TEST(ListView, ColumnsAndHeaderClicks)
{
    RecordingListView view;
    view.InsertColumn(0, QStringLiteral("A"), widgets::Align::Left, 80);
    view.InsertColumn(1, QStringLiteral("B"), widgets::Align::Right, 40);
    view.SetViewMode(View::Report);
    view.resize(300, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_EQ(view.ColumnCount(), 2);
    EXPECT_EQ(view.ColumnWidth(1), 40);
    view.SetColumnWidth(1, 70);
    EXPECT_EQ(view.ColumnWidth(1), 70);
    view.SetColumnCaption(1, QStringLiteral("B+"));
    EXPECT_EQ(view.ColumnCaption(1), QStringLiteral("B+"));
    auto* tree = qobject_cast<QTreeView*>(view.CurrentView());
    ASSERT_NE(tree, nullptr);
    QWidget* header = tree->header()->viewport();
    QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(80 + 30, 5));
    ASSERT_EQ(view.columnClicks.size(), 1u);
    EXPECT_EQ(view.columnClicks[0], 1);
    view.SetHeaderClickable(false);
    QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(10, 5));
    EXPECT_EQ(view.columnClicks.size(), 1u);
}

TEST(ShellInfo, TypesByNameWithIconsInTheSharedList)
{
    const platform::FileTypeInfo jpeg = platform::FileInfo(QStringLiteral("/nowhere/a.JPG"));
    const platform::FileTypeInfo png = platform::FileInfo(QStringLiteral("b.png"));
    const platform::FileTypeInfo folder = platform::FolderInfo();
    const platform::FileTypeInfo unknown = platform::FileInfo(QStringLiteral("c.qqqzz"));
    EXPECT_FALSE(jpeg.typeName.isEmpty());
    EXPECT_NE(jpeg.typeName, png.typeName);
    EXPECT_EQ(unknown.typeName, QStringLiteral("QQQZZ file"));
    EXPECT_EQ(unknown.iconIndex, 0);
    EXPECT_EQ(platform::FileInfo(QStringLiteral("other.jpg")).iconIndex, jpeg.iconIndex);
    const platform::ImageList& images = platform::SystemImageList();
    for (int index : {jpeg.iconIndex, png.iconIndex, folder.iconIndex, unknown.iconIndex}) {
        ASSERT_LT(index, images.Count());
        EXPECT_FALSE(images.Icon(index).pixmap(16, 16).isNull()) << index;
    }
}

}  // namespace

namespace {

TEST(ListView, ColoursFollowThePaletteAndSelectionHidesWithoutFocus)
{
    ListView view;
    QPalette colours = view.palette();
    colours.setColor(QPalette::Text, Qt::darkRed);
    colours.setColor(QPalette::Base, Qt::yellow);
    view.setPalette(colours);
    const QPalette shown = view.CurrentView()->palette();
    EXPECT_EQ(shown.color(QPalette::Active, QPalette::Text), QColor(Qt::darkRed));
    EXPECT_EQ(shown.color(QPalette::Inactive, QPalette::Highlight), QColor(Qt::yellow));
    view.SetShowSelectionAlways(true);
    EXPECT_NE(view.CurrentView()->palette().color(QPalette::Inactive, QPalette::Highlight),
              QColor(Qt::yellow));
}

}  // namespace
