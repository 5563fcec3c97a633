/*
 * Lets the user reorder and delete bookmarks in a modal list. ConfigureBookmarks fills one line
 * per folder, runs the form and, on OK, writes the remaining folders back in row order; the
 * buttons change only the list widget, so Cancel has nothing to undo. A line shows a readable name
 * but carries the real folder under FolderRole, and that is what is written back.
 */
#include "files/BookmarkConfigForm.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "files/DialogPlacement.h"
#include "platform/FileNames.h"
#include "widgets/MessageDialogs.h"
#include "widgets/RecentListManager.h"

namespace {

// The folder itself; the line shows it as a person reads it.
constexpr int FolderRole = Qt::UserRole;

QPushButton* makeButton(QWidget* parent, const QString& caption, const char* name)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    // An auto-default button takes over Enter when it has the focus; without this, Enter on Up or
    // Down would not reach OK.
    button->setAutoDefault(false);
    return button;
}

}  // namespace

TBmCfgForm::TBmCfgForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      BmListBox(new QListWidget(this)),
      OKBtn(makeButton(this, QStringLiteral("OK"), "OKBtn")),
      CancelBtn(makeButton(this, QStringLiteral("Cancel"), "CancelBtn")),
      UpBtn(makeButton(this, QStringLiteral("&Up"), "UpBtn")),
      DownBtn(makeButton(this, QStringLiteral("&Down"), "DownBtn")),
      DeleteBtn(makeButton(this, QStringLiteral("Delete"), "DeleteBtn"))
{
    setObjectName(QStringLiteral("BmCfgForm"));
    setWindowTitle(QStringLiteral("Configure bookmarks"));
    BmListBox->setObjectName(QStringLiteral("BmListBox"));
    BmListBox->setMinimumSize(320, 180);
    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(UpBtn, &QPushButton::clicked, this, &TBmCfgForm::UpBtnClick);
    connect(DownBtn, &QPushButton::clicked, this, &TBmCfgForm::DownBtnClick);
    connect(DeleteBtn, &QPushButton::clicked, this, &TBmCfgForm::DeleteBtnClick);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {OKBtn, CancelBtn})
        buttons->addWidget(button);
    buttons->addSpacing(16);
    for (QPushButton* button : {UpBtn, DownBtn, DeleteBtn})
        buttons->addWidget(button);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(BmListBox, 1);
    layout->addLayout(buttons);
    // The size hint comes from the filled layout, and centring needs the final size, so these two
    // steps stay last.
    setFixedSize(sizeHint());
    files::centreOnScreen(*this);
}

void TBmCfgForm::UpBtnClick()
{
    // Stops at the top row, and also when nothing is selected, where the row is -1.
    if (BmListBox->currentRow() > 0)
        moveSelected(-1);
}

void TBmCfgForm::DownBtnClick()
{
    const int row = BmListBox->currentRow();
    if (row >= 0 && row < BmListBox->count() - 1)
        moveSelected(1);
}

void TBmCfgForm::DeleteBtnClick()
{
    const int row = BmListBox->currentRow();
    if (row < 0)
        return;
    delete BmListBox->takeItem(row);
    // Deleting row 2 of three lines selects min(2, 1) = 1, the new last line; an emptied list
    // gives -1, no selection.
    BmListBox->setCurrentRow(std::min(row, BmListBox->count() - 1));
}

void TBmCfgForm::moveSelected(int step)
{
    // Taking the item out changes the current row, so the row is read first and selected again at
    // the end. Moving row 1 down, the removal shifts row 2 up to 1, and inserting at 2 puts the
    // line behind it.
    const int row = BmListBox->currentRow();
    QListWidgetItem* item = BmListBox->takeItem(row);
    BmListBox->insertItem(row + step, item);
    BmListBox->setCurrentRow(row + step);
}

bool ConfigureBookmarks(TRecentStrings& bookmarks)
{
    TBmCfgForm form;
    for (const QString& folder : bookmarks.Strings()) {
        auto* line = new QListWidgetItem(platform::displayFileName(folder), form.BmListBox);
        line->setData(FolderRole, folder);
    }
    form.BmListBox->setCurrentRow(0);
    if (widgets::runModal(form) != QDialog::Accepted)
        return false;
    QStringList folders;
    for (int row = 0; row < form.BmListBox->count(); ++row)
        folders.append(form.BmListBox->item(row)->data(FolderRole).toString());
    bookmarks.SetStrings(folders);
    return true;
}
