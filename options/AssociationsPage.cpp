/*
 * Builds a checkable list with one row for each entry of fileTypes() and turns the rows' check
 * states into an AssociationMarks array and back. Row i, fileTypes()[i] and marks[i] stand for the
 * same type, so the rows must keep the order in which the constructor adds them. Both buttons go
 * through SetMarks, and nothing here reads or writes the file classes.
 */
#include "options/AssociationsPage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "options/NamedWidget.h"

namespace options {
namespace {

constexpr int LineHeight = 16;

// A push button in a dialog takes over the default role while it has the focus. With autoDefault
// off, Enter still goes to the dialog's own default button.
QPushButton* pageButton(const char* caption, const char* name, QWidget* parent)
{
    auto* button = named(new QPushButton(QString::fromLatin1(caption), parent), name);
    button->setAutoDefault(false);
    return button;
}

}  // namespace

AssociationsPage::AssociationsPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("AssociationsSheet"));
    FileTypesLB = named(new QListWidget(this), "FileTypesLB");
    FileTypesLB->setUniformItemSizes(true);
    for (const FileType& type : fileTypes()) {
        auto* line = new QListWidgetItem(type.line, FileTypesLB);
        line->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // A row gets its check box only once it has a check state, so one is set here although
        // SetMarks may replace it.
        line->setCheckState(Qt::Unchecked);
        line->setSizeHint(QSize(0, LineHeight));
    }
    MarkAllBtn = pageButton("&Mark All", "MarkAllBtn", this);
    UnmarkAllBtn = pageButton("&Unmark All", "UnmarkAllBtn", this);
    AssocInfoLabel = named(
        new QLabel(QStringLiteral("Here you can associate certain image files types with Tessella. "
                                  "Then you can open files of associated types with Tessella by "
                                  "double-clicking them on Windows Explorer."),
                   this),
        "AssocInfoLabel");
    AssocInfoLabel->setWordWrap(true);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(MarkAllBtn);
    buttons->addWidget(UnmarkAllBtn);
    buttons->addStretch(1);
    auto* row = new QHBoxLayout;
    row->addWidget(FileTypesLB, 1);
    row->addLayout(buttons);
    auto* column = new QVBoxLayout(this);
    column->addLayout(row, 1);
    column->addWidget(AssocInfoLabel);

    connect(MarkAllBtn, &QPushButton::clicked, this, [this] { MarkAllBtnClick(); });
    connect(UnmarkAllBtn, &QPushButton::clicked, this, [this] { UnmarkAllBtnClick(); });
}

void AssociationsPage::SetMarks(const AssociationMarks& marks)
{
    for (int i = 0; i < FileTypeCount; ++i)
        FileTypesLB->item(i)->setCheckState(marks[i] ? Qt::Checked : Qt::Unchecked);
}

AssociationMarks AssociationsPage::Marks() const
{
    AssociationMarks marks{};
    for (int i = 0; i < FileTypeCount; ++i)
        marks[i] = FileTypesLB->item(i)->checkState() == Qt::Checked;
    return marks;
}

void AssociationsPage::MarkAllBtnClick()
{
    // The array starts uninitialised, so fill must set every mark before SetMarks reads them.
    AssociationMarks all;
    all.fill(true);
    SetMarks(all);
}

// The empty braces make an array whose marks are all false.
void AssociationsPage::UnmarkAllBtnClick() { SetMarks({}); }

}  // namespace options
