// The list control over item models, driven with real mouse and key events (offscreen).

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAbstractTableModel>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeView>

#include <utility>
#include <vector>

#include "platform/ImageList.h"
#include "platform/ShellFileInfo.h"
#include "widgets/ListView.h"

namespace {

using widgets::Direction;
using widgets::ListView;
using widgets::View;

// Rows made up from their number, counting what the views ask for.
class NumberedRows : public QAbstractTableModel {
public:
    explicit NumberedRows(int rows) : rows_(rows) {}
    // Rows exist only below the invalid root index. Answering 0 for a valid parent keeps a tree
    // view from finding children under every row.
    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : rows_;
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : 2;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // Only requests for text are answered and counted. An invalid QVariant tells the view to
        // use its default for the other roles.
        if (role != Qt::DisplayRole)
            return {};
        ++texts;
        return QStringLiteral("%1:%2").arg(index.row()).arg(index.column());
    }
    // Mutable because data() is const in the model interface.
    mutable int texts = 0;

private:
    int rows_;
};

// The parent owns the model and the model owns its items, so with the view as parent they are
// freed together.
QStandardItemModel* textRows(int count, QObject* parent)
{
    auto* model = new QStandardItemModel(count, 1, parent);
    for (int i = 0; i < count; ++i)
        model->setItem(i, new QStandardItem(QStringLiteral("row %1").arg(i)));
    return model;
}

// The fixed size limits how many rows fit, and waiting for exposure ensures that mouse events and
// painting reach a real window. A fatal failure here leaves only this helper, not the calling
// test.
void show(ListView& view)
{
    view.resize(400, 300);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
}

// Rows of text in the report view, on screen.
void showReport(ListView& view, int rows)
{
    view.setModel(textRows(rows, &view));
    view.setView(View::Report);
    show(view);
}

// The event goes to the viewport of whichever view is current, at the centre of the row's
// rectangle, so the row has to be on screen.
void click(ListView& view, int row, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseClick(view.currentView()->viewport(), button, {}, view.rowRect(row).center());
}

TEST(ListView, HundredThousandRowsInEveryViewAskOnlyForWhatIsPainted)
{
    constexpr int rows = 100'000;
    NumberedRows model(rows);
    ListView view;
    view.setModel(&model);
    show(view);
    // Report comes first and last, so returning to it from the icon views is measured as well.
    for (View mode : {View::Report, View::List, View::SmallIcon, View::Icon, View::Report}) {
        // Reset before the switch, so that text requested while changing the view counts too.
        model.texts = 0;
        view.setView(mode);
        view.scrollToRow(rows - 1, false);
        // Runs the event loop briefly, so that pending layout and painting happen before the
        // counter is read.
        QTest::qWait(1);
        EXPECT_EQ(view.rowCount(), rows);
        EXPECT_TRUE(view.currentView()->viewport()->rect().intersects(view.rowRect(rows - 1)));
        // One pass over all rows would ask for at least 100,000 texts, a hundred times this limit.
        EXPECT_LT(model.texts, 1'000) << "view " << static_cast<int>(mode);
    }
    view.selectRow(rows - 1);
    // The search starts after the given row, so -1 finds the first selected one.
    EXPECT_EQ(view.nextSelectedRow(-1), rows - 1);
    EXPECT_EQ(view.currentRow(), rows - 1);
}

TEST(ListView, SwitchingTheViewKeepsRowsSelectionAndFocus)
{
    ListView view;
    showReport(view, 20);
    // A real click sets selection, current row and keyboard focus together, and all three must
    // survive each switch.
    click(view, 7);
    ASSERT_EQ(view.nextSelectedRow(-1), 7);
    ASSERT_TRUE(view.currentView()->hasFocus());
    for (View mode : {View::List, View::Icon, View::SmallIcon, View::Report}) {
        view.setView(mode);
        EXPECT_EQ(view.rowCount(), 20);
        EXPECT_EQ(view.nextSelectedRow(-1), 7);
        EXPECT_EQ(view.currentRow(), 7);
        EXPECT_TRUE(view.currentView()->hasFocus());
    }
    view.setView(View::List);
    // Moves from row 7 to row 8 in the list view, so the report must take over a change made in
    // another view.
    QTest::keyClick(view.currentView(), Qt::Key_Down);
    view.setView(View::Report);
    EXPECT_EQ(view.nextSelectedRow(-1), 8);
    // No selected row follows 8, and the search from -1 found 8 first, so row 7 is no longer
    // selected.
    EXPECT_EQ(view.nextSelectedRow(8), -1);
}

TEST(ListView, NeighboursInTheIconGrid)
{
    ListView view;
    view.setModel(textRows(40, &view));
    view.setView(View::SmallIcon);
    show(view);
    QTest::qWait(1);
    const QRect first = view.rowRect(0);
    // How many icons fit beside each other depends on style and font, so the test compares
    // rectangles instead of expecting fixed row numbers.
    const int right = view.neighbour(0, Direction::Right);
    ASSERT_GE(right, 0);
    EXPECT_GT(view.rowRect(right).left(), first.left());
    EXPECT_EQ(view.rowRect(right).top(), first.top());
    const int below = view.neighbour(0, Direction::Below);
    ASSERT_GE(below, 0);
    EXPECT_GT(view.rowRect(below).top(), first.top());
    EXPECT_EQ(view.neighbour(right, Direction::Left), 0);
    // Row 0 sits in the top left corner, where -1 means that there is no neighbour.
    EXPECT_EQ(view.neighbour(0, Direction::Above), -1);
    EXPECT_EQ(view.neighbour(0, Direction::Left), -1);
    view.setView(View::Report);
    EXPECT_EQ(view.neighbour(3, Direction::Below), 4);
    EXPECT_EQ(view.neighbour(3, Direction::Above), 2);
    // The report has one row per line, so nothing lies to the right. Row 39 is the last of the 40.
    EXPECT_EQ(view.neighbour(3, Direction::Right), -1);
    EXPECT_EQ(view.neighbour(39, Direction::Below), -1);
}

// Refuses the selection of one row and records what it was asked and told.
class VetoingListView : public ListView {
public:
    VetoingListView()
    {
        // Connected in the constructor, so no change is missed. The lambda asks for the selected
        // row while the signal is being sent, which records the state a listener would see.
        connect(this, &ListView::selectionChanged, this,
                [this](const QList<int>& lost, const QList<int>& gained) {
                    reports.push_back({lost, gained, nextSelectedRow(-1)});
                });
    }
    struct Report {
        QList<int> lost, gained;
        // The value -1 means that no row was selected when the report arrived.
        int selectedWhenTold;
    };
    // -2 refuses nothing: it is no row number and also differs from -1, which stands for no row.
    int refused = -2;
    std::vector<int> asked;
    std::vector<Report> reports;

protected:
    // Asked for the row about to lose the selection as well as for the one about to gain it, so
    // either can stop the change.
    bool allowSelectionChange(int row) override
    {
        asked.push_back(row);
        return row != refused;
    }
};

TEST(ListView, RefusedRowKeepsTheSelectionAndAMoveReportsTheLosingRowFirst)
{
    VetoingListView view;
    showReport(view, 6);
    click(view, 1);
    view.refused = 3;
    view.asked.clear();
    view.reports.clear();
    click(view, 3);
    EXPECT_EQ(view.nextSelectedRow(-1), 1);
    // Row 1 was asked to give up the selection and agreed, then row 3 was refused. Both answers
    // come before anything changes, which is why there is no report.
    EXPECT_EQ(view.asked, (std::vector<int>{1, 3}));
    EXPECT_TRUE(view.reports.empty());
    view.selectRow(3);
    EXPECT_EQ(view.nextSelectedRow(-1), 1);
    EXPECT_EQ(view.currentRow(), 1) << "a refused selection keeps the focus too";

    view.asked.clear();
    QTest::keyClick(view.currentView(), Qt::Key_Down);
    EXPECT_EQ(view.nextSelectedRow(-1), 2);
    EXPECT_EQ(view.asked, (std::vector<int>{1, 2}));
    // A move arrives as two reports. At the first the old row is gone and nothing is selected, at
    // the second the new row is.
    ASSERT_EQ(view.reports.size(), 2u);
    EXPECT_EQ(view.reports[0].lost, QList<int>{1});
    EXPECT_TRUE(view.reports[0].gained.isEmpty());
    EXPECT_EQ(view.reports[0].selectedWhenTold, -1);
    EXPECT_EQ(view.reports[1].gained, QList<int>{2});
    EXPECT_EQ(view.reports[1].selectedWhenTold, 2);

    // Now the row that would lose the selection refuses, so clearing with -1 has no effect until
    // the refusal is lifted.
    view.refused = 2;
    view.selectRow(-1);
    EXPECT_EQ(view.nextSelectedRow(-1), 2);
    view.refused = -2;
    view.selectRow(-1);
    EXPECT_EQ(view.nextSelectedRow(-1), -1);
    EXPECT_EQ(view.currentRow(), -1);
}

TEST(ListView, RowsDroppedByTheModelAreNeitherAskedNorReported)
{
    VetoingListView view;
    QStandardItemModel* model = textRows(3, &view);
    view.setModel(model);
    view.selectRow(1);
    // If the view asked about row 1, this would refuse. Rows the model has already removed cannot
    // be kept, so no question may come.
    view.refused = 1;
    view.asked.clear();
    view.reports.clear();
    model->clear();
    EXPECT_EQ(view.rowCount(), 0);
    EXPECT_TRUE(view.asked.empty());
    EXPECT_TRUE(view.reports.empty());
    EXPECT_EQ(view.nextSelectedRow(-1), -1);
}

TEST(ListView, HeaderClicksAndColumnWidths)
{
    ListView view;
    auto* model = new QStandardItemModel(3, 2, &view);
    model->setHorizontalHeaderLabels({QStringLiteral("A"), QStringLiteral("B")});
    view.setModel(model);
    view.setView(View::Report);
    view.setColumnWidth(0, 80);
    view.setColumnWidth(1, 40);
    show(view);
    EXPECT_EQ(view.columnWidth(1), 40);
    std::vector<int> clicks;
    QObject::connect(&view, &ListView::headerClicked,
                     [&](int column) { clicks.push_back(column); });
    // Mouse events for a header belong to its viewport. The cast relies on the report view being a
    // QTreeView.
    QWidget* header = qobject_cast<QTreeView*>(view.currentView())->header()->viewport();
    // Column 0 covers x from 0 to 79 and column 1 the next 40 pixels, so x = 100 hits column 1.
    QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(80 + 20, 5));
    EXPECT_EQ(clicks, std::vector<int>{1});
    view.setHeaderClickable(false);
    // This would hit column 0, but the list of clicks must stay as it was.
    QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(10, 5));
    EXPECT_EQ(clicks, std::vector<int>{1});
    model->sort(0, Qt::DescendingOrder);
    EXPECT_EQ(view.columnWidth(0), 80) << "a sort keeps the widths";
}

TEST(ListView, ColoursFollowThePaletteAndSelectionHidesWithoutFocus)
{
    ListView view;
    QPalette colours = view.palette();
    colours.setColor(QPalette::Text, Qt::darkRed);
    colours.setColor(QPalette::Base, Qt::yellow);
    view.setPalette(colours);
    const QPalette shown = view.currentView()->palette();
    EXPECT_EQ(shown.color(QPalette::Active, QPalette::Text), QColor(Qt::darkRed));
    // Without focus the highlight takes the background colour, which makes the selection
    // invisible.
    EXPECT_EQ(shown.color(QPalette::Inactive, QPalette::Highlight), QColor(Qt::yellow));
    view.setShowSelectionAlways(true);
    // The palette is fetched again because the one above is a copy from before the change.
    EXPECT_NE(view.currentView()->palette().color(QPalette::Inactive, QPalette::Highlight),
              QColor(Qt::yellow));
}

TEST(ShellInfo, TypesByNameWithIconsInTheSharedList)
{
    // The folder does not exist, so the type has to come from the name alone, and the upper-case
    // extension must count like the lower-case one.
    const platform::FileTypeInfo jpeg = platform::fileTypeInfo(QStringLiteral("/nowhere/a.JPG"));
    const platform::FileTypeInfo png = platform::fileTypeInfo(QStringLiteral("b.png"));
    const platform::FileTypeInfo folder = platform::folderTypeInfo();
    const platform::FileTypeInfo unknown = platform::fileTypeInfo(QStringLiteral("c.qqqzz"));
    EXPECT_FALSE(jpeg.typeName.isEmpty());
    EXPECT_NE(jpeg.typeName, png.typeName);
    // For an unknown extension the type name is the extension in capitals followed by "file", with
    // icon 0.
    EXPECT_EQ(unknown.typeName, QStringLiteral("QQQZZ file"));
    EXPECT_EQ(unknown.iconIndex, 0);
    EXPECT_EQ(platform::fileTypeInfo(QStringLiteral("other.jpg")).iconIndex, jpeg.iconIndex);
    const platform::ImageList& images = platform::systemImageList();
    for (int index : {jpeg.iconIndex, png.iconIndex, folder.iconIndex, unknown.iconIndex}) {
        // Fatal, so that an index beyond the list is never used to fetch an icon.
        ASSERT_LT(index, images.count());
        EXPECT_FALSE(images.icon(index).pixmap(16, 16).isNull()) << index;
    }
}

}  // namespace
