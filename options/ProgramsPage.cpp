/*
 * Keeps the run-with programs as rows of a two-column list while the user edits them. LoadPrograms
 * splits the entries into rows and ProgramEntries joins the rows into entries again, so in between
 * the rows themselves are the only store. The buttons for editing, moving and deleting act on the
 * selected row and do nothing without one, while adding needs no selection. Row order is entry
 * order, which is why moving a row changes the resulting list.
 */
#include "options/ProgramsPage.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "options/NamedWidget.h"
#include "options/ProgDataForm.h"
#include "options/ProgramList.h"

namespace options {
namespace {

constexpr int NameColumn = 0;
constexpr int CommandLineColumn = 1;

// Auto-default is switched off so that Enter, with the focus on one of these buttons, reaches the
// dialog's default button instead of clicking this one.
QPushButton* pageButton(const QString& caption, const char* name, QWidget* parent)
{
    auto* button = named(new QPushButton(caption, parent), name);
    button->setAutoDefault(false);
    return button;
}

void setProgram(QTreeWidgetItem& item, const QString& name, const QString& commandLine)
{
    item.setText(NameColumn, name);
    item.setText(CommandLineColumn, commandLine);
}

}  // namespace

ProgramsPage::ProgramsPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ProgramsSheet"));
    ProgramsListView = named(new QTreeWidget(this), "ProgramsListView");
    ProgramsListView->setColumnCount(2);
    ProgramsListView->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Command line")});
    ProgramsListView->setColumnWidth(NameColumn, 90);
    ProgramsListView->setColumnWidth(CommandLineColumn, 160);
    // The header takes no clicks and its columns stay in place, so the user can change the row
    // order only with the Up and Down buttons.
    ProgramsListView->header()->setSectionsClickable(false);
    ProgramsListView->header()->setSectionsMovable(false);
    ProgramsListView->setRootIsDecorated(false);
    ProgramsListView->setUniformRowHeights(true);
    // selectedItem relies on this: at most one row can be selected, so the first one it finds is
    // the only one.
    ProgramsListView->setSelectionMode(QAbstractItemView::SingleSelection);
    ProgramsListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    ProgramsListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ProgramsListView->setAllColumnsShowFocus(true);

    ProgAddBtn = pageButton(QStringLiteral("Add..."), "ProgAddBtn", this);
    ProgEditBtn = pageButton(QStringLiteral("Edit..."), "ProgEditBtn", this);
    ProgUpBtn = pageButton(QStringLiteral("&Up"), "ProgUpBtn", this);
    ProgDownBtn = pageButton(QStringLiteral("&Down"), "ProgDownBtn", this);
    DeleteBtn = pageButton(QStringLiteral("Delete"), "DeleteBtn", this);
    ProgsLabel = new QLabel(
        QStringLiteral("Here you can define programs you use for image manipulation etc. These "
                       "programs appear in 'Run With' pop-up menu."),
        this);
    named(ProgsLabel, "ProgsLabel");
    ProgsLabel->setWordWrap(true);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {ProgAddBtn, ProgEditBtn, ProgUpBtn, ProgDownBtn, DeleteBtn})
        buttons->addWidget(button);
    buttons->addStretch(1);
    auto* row = new QHBoxLayout;
    row->addWidget(ProgramsListView, 1);
    row->addLayout(buttons);
    auto* column = new QVBoxLayout(this);
    column->addLayout(row, 1);
    column->addWidget(ProgsLabel);

    connect(ProgAddBtn, &QPushButton::clicked, this, [this] { ProgAddBtnClick(); });
    connect(ProgEditBtn, &QPushButton::clicked, this, [this] { ProgEditBtnClick(); });
    connect(ProgUpBtn, &QPushButton::clicked, this, [this] { ProgUpBtnClick(); });
    connect(ProgDownBtn, &QPushButton::clicked, this, [this] { ProgDownBtnClick(); });
    connect(DeleteBtn, &QPushButton::clicked, this, [this] { ProgDeleteBtnClick(); });
}

void ProgramsPage::LoadPrograms(const QStringList& programList)
{
    // Clearing deletes the old items, so loading again replaces the list instead of adding to it.
    ProgramsListView->clear();
    for (const QString& entry : programList) {
        // Constructing an item with the list as its parent appends it as the last row and gives
        // the list ownership.
        auto* item = new QTreeWidgetItem(ProgramsListView);
        setProgram(*item, ProgramEntryName(entry), ProgramEntryCommandLine(entry));
    }
}

QStringList ProgramsPage::ProgramEntries() const
{
    QStringList entries;
    for (int row = 0; row < ProgramsListView->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = ProgramsListView->topLevelItem(row);
        entries.append(ProgramEntry(item->text(NameColumn), item->text(CommandLineColumn)));
    }
    return entries;
}

QTreeWidgetItem* ProgramsPage::selectedItem() const
{
    // The selection is asked, not the current item, because a row can stay current after the
    // selection was cleared.
    const QList<QTreeWidgetItem*> selected = ProgramsListView->selectedItems();
    return selected.isEmpty() ? nullptr : selected.constFirst();
}

void ProgramsPage::ProgAddBtnClick()
{
    QString name;
    QString commandLine;
    if (!EditProgramEntry(QStringLiteral("Add"), name, commandLine, this))
        return;
    // The new program goes to the end of the list, and the selection stays as it was.
    setProgram(*new QTreeWidgetItem(ProgramsListView), name, commandLine);
}

void ProgramsPage::ProgEditBtnClick()
{
    QTreeWidgetItem* item = selectedItem();
    if (!item)
        return;
    QString name = item->text(NameColumn);
    QString commandLine = item->text(CommandLineColumn);
    // The item is rewritten in place, so an edited program keeps its row and stays selected; after
    // Cancel its texts are untouched.
    if (EditProgramEntry(QStringLiteral("Edit"), name, commandLine, this))
        setProgram(*item, name, commandLine);
}

void ProgramsPage::ProgUpBtnClick() { moveSelected(-1); }

void ProgramsPage::ProgDownBtnClick() { moveSelected(1); }

void ProgramsPage::moveSelected(int offset)
{
    QTreeWidgetItem* item = selectedItem();
    if (!item)
        return;
    // topLevelItem returns null for a row outside the list, which covers both ends: Up on row 0
    // asks for row -1, and Down on row 2 of three asks for row 3.
    QTreeWidgetItem* neighbour =
        ProgramsListView->topLevelItem(ProgramsListView->indexOfTopLevelItem(item) + offset);
    if (!neighbour)
        return;
    // Painting is held back until both rows are rewritten, so the list never shows one program
    // twice.
    ProgramsListView->setUpdatesEnabled(false);
    ProgramsListView->clearSelection();
    // The items stay where they are and only their texts change places, so the selected row's
    // texts must be copied before they are overwritten. With rows A and B and A selected, Down
    // makes row 0 B and row 1 A.
    const QString name = item->text(NameColumn);
    const QString commandLine = item->text(CommandLineColumn);
    setProgram(*item, neighbour->text(NameColumn), neighbour->text(CommandLineColumn));
    setProgram(*neighbour, name, commandLine);
    // The selection follows the program to its new row, so pressing the same button again moves
    // the same program further.
    ProgramsListView->setCurrentItem(neighbour);
    ProgramsListView->setUpdatesEnabled(true);
}

void ProgramsPage::ProgDeleteBtnClick()
{
    // Deleted at once, without asking; no other program becomes selected.
    delete selectedItem();
    // With the selection empty, a second press gets null from selectedItem, and deleting null does
    // nothing.
    ProgramsListView->clearSelection();
}

}  // namespace options
