// Bookmarks: folders the user keeps, jumped to from the Bookmarks menu and used as ready-made
// destinations in the list pop-up's "Copy to" and "Move to" submenus.

#include <QAction>
#include <QGuiApplication>
#include <QMenu>

#include "app/MainForm.h"
#include "browser/DirectoryListAndDriveBox.h"
#include "files/BookmarkConfigForm.h"
#include "platform/FileNames.h"
#include "platform/FileOperations.h"
#include "widgets/MessageDialogs.h"
#include "widgets/RecentListManager.h"

namespace {

// The bookmark entries of the Bookmarks menu carry this name, so a rebuild finds its own.
const QString BookmarkEntryName = QStringLiteral("BookmarkEntry");

// The folder as a menu shows it: a "&" in the path is a character, not an accelerator.
QString menuText(const QString& folder)
{
    // A folder shown as /pics/R&D becomes /pics/R&&D, which a menu draws with a single "&".
    return platform::displayFileName(folder).replace(u'&', QStringLiteral("&&"));
}

// "1" to "9" for the first nine entries, then "A", "B", ...
QChar acceleratorOf(int index)
{
    // Index 8 gives "9"; index 9 gives 'A' + (9 + 1 - 10), so the tenth entry gets "A".
    return index + 1 <= 9 ? QChar(u'1' + index) : QChar(u'A' + (index + 1 - 10));
}

}  // namespace

void TMainForm::connectBookmarks()
{
    connect(BmManager, &TMRUManager::Change, this, [this] { RebuildBookmarksMenu(); });
    connect(AddBMItem, &QAction::triggered, this, [this] { AddBMItemClick(); });
    // The command appears in the Bookmarks menu and in both pop-up submenus. buildCommands creates
    // these three actions disabled, so they are switched on here.
    for (QAction* item : {ConfigureBMItem, CopyConfigureBmItem, MoveConfigureBmItem}) {
        connect(item, &QAction::triggered, this, [this] { ConfigureBMItemClick(); });
        item->setEnabled(true);
    }
    UpdateAddBMItem();
}

// The limit of ten equals the capacity buildLayout gives BmManager, so the two numbers have to
// change together. With nine bookmarks the command is still on.
void TMainForm::UpdateAddBMItem() { AddBMItem->setEnabled(BmManager->Count() < 10); }

void TMainForm::AddBMItemClick()
{
    const QString folder = DirListBox->Directory();
    // An empty path, or a folder that no longer exists, adds nothing.
    if (!folder.isEmpty() && platform::isDirectory(folder))
        BmManager->Add(folder);
    UpdateAddBMItem();
}

void TMainForm::BmManagerClick(const QString& folder)
{
    if (platform::isDirectory(folder))
        DirListBox->SetDirectory(folder);
    else
        MessageDlg(QStringLiteral("Folder not found!"), mtWarning, mbOK);
}

void TMainForm::ConfigureBMItemClick()
{
    if (ConfigureBookmarks(BmManager->Recent()))
        UpdateAddBMItem();
}

void TMainForm::RebuildBookmarksMenu()
{
    auto* menu = findChild<QMenu*>(QStringLiteral("BookmarksMenu"));
    // actions() returns a copy of the list, so entries can be removed and deleted while the loop
    // runs. The separator carries the same name as the bookmarks and goes with them.
    for (QAction* entry : menu->actions()) {
        if (entry->objectName() == BookmarkEntryName) {
            menu->removeAction(entry);
            delete entry;
        }
    }
    const QStringList& folders = BmManager->Strings();
    if (!folders.isEmpty() && !menu->isEmpty())
        menu->addSeparator()->setObjectName(BookmarkEntryName);
    for (int index = 0; index < folders.size(); ++index) {
        const QString folder = folders[index];
        auto* entry = new QAction(
            QStringLiteral("&%1 %2").arg(acceleratorOf(index)).arg(menuText(folder)), menu);
        entry->setObjectName(BookmarkEntryName);
        entry->setStatusTip(platform::displayFileName(folder));
        entry->setData(index);
        // The entry keeps its own copy of the path, so it does not depend on the list's order when
        // clicked.
        connect(entry, &QAction::triggered, this, [this, folder] { BmManagerClick(folder); });
        menu->addAction(entry);
    }
}

void TMainForm::RebuildBookmarkSubmenus()
{
    const QStringList& folders = BmManager->Strings();
    for (auto [submenu, separator] : {std::pair{CopyToItem->menu(), CopyBmSeparatorItem},
                                      std::pair{MoveToItem->menu(), MoveBmSeparatorItem}}) {
        // Position 0 holds "Browse...". Whatever stands at position 1 is deleted until the fixed
        // separator moves up there, which clears the old bookmarks and the extra separator above
        // them.
        for (QAction* item = submenu->actions().value(1); item && item != separator;
             item = submenu->actions().value(1)) {
            submenu->removeAction(item);
            delete item;
        }
        // Inserting backwards at position 1 keeps the list's order: three folders go in as the
        // third, then the second above it, then the first above both.
        for (int index = int(folders.size()) - 1; index >= 0; --index) {
            auto* item = new QAction(menuText(folders[index]), submenu);
            item->setData(index);
            connect(item, &QAction::triggered, this, [this, item] { BookmarkItemClick(item); });
            submenu->insertAction(submenu->actions().value(1), item);
        }
        if (!folders.isEmpty())
            submenu->insertSeparator(submenu->actions().value(1));
    }
}

void TMainForm::BookmarkItemClick(QAction* item)
{
    // The item carries an index, not a path, so it is checked against the list as it is now.
    const int index = item->data().toInt();
    if (index < 0 || index >= BmManager->Count())
        return;
    // Both submenus share this handler; the item was created with its submenu as parent, and that
    // tells a move from a copy.
    const TFileOp operation = item->parent() == MoveToItem->menu() ? foMove : foCopy;
    const bool ctrl = QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier;
    DoFileOperation(QString(), operation, BmManager->Strings()[index], ctrl, false);
}
