// The file commands and bookmarks of the main window, worked through its menus, keys and
// dialogs on real files: what the list, the view and the caption show afterwards, and where
// every file is.

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include "browser/DirectoryListAndDriveBox.h"
#include "browser/QuickFileList.h"
#include "tests/app/ViewFixture.h"
#include "tests/support/FileTrees.h"

using namespace apptest;

namespace {

// What the user does in the dialogs of one command: the name typed into the input box (null
// presses Cancel), the folder chosen in the folder browser (null presses Cancel).
struct DialogAnswers {
    // Null and empty differ here: only a null string cancels, so a default-constructed member
    // means Cancel.
    QString name;
    QString folder;
    // What the dialogs showed: the input box's caption, the browser's title and starting folder.
    QStringList captions;
    QString openedAt;

    // Serves as the responder's dialog handler. A QFileDialog is taken for the folder browser and
    // any other dialog for the input box.
    int operator()(QDialog& dialog)
    {
        // Recorded before any cancelling, so the captions also show which dialogs appeared, and in
        // what order, when the user backs out.
        captions << dialog.windowTitle();
        if (auto* browser = dynamic_cast<QFileDialog*>(&dialog)) {
            // Read before setDirectory below changes it: this is the folder the program offered.
            openedAt = browser->directory().absolutePath();
            if (folder.isNull())
                return QDialog::Rejected;
            browser->setDirectory(folder);
            return QDialog::Accepted;
        }
        if (name.isNull())
            return QDialog::Rejected;
        dialog.findChild<QLineEdit*>("Edit")->setText(name);
        return QDialog::Accepted;
    }
};

class FileCommands : public ViewFixture {
protected:
    // Takes the names from the rows' file data, in row order, joined by commas; an empty list
    // gives an empty string.
    QString listed() const
    {
        QStringList names;
        for (int row = 0; row < list()->ItemCount(); ++row)
            names << list()->GetFileData(row)->diskName;
        return names.join(u',');
    }
    // Passed by reference, so that the test can read afterwards what the dialogs showed and can
    // assign new answers without installing them again. The object must outlive every dialog it
    // answers.
    void answer(DialogAnswers& answers) { responder.onDialog = std::ref(answers); }
    // Emits only the signal that comes before the menu is shown; opening the menu itself would
    // wait for the user.
    void popUp() { emit part<QMenu>("FileListMenu")->aboutToShow(); }
    QStringList entriesOf(const char* menu)
    {
        QStringList texts;
        for (const QAction* item : part<QMenu>(menu)->actions())
            texts << (item->isSeparator() ? QStringLiteral("-") : item->text());
        return texts;
    }
};

TEST_F(FileCommands, DeleteSelectsTheNextFileWithoutShowingItAndClosesTheView)
{
    struct Case {
        const char* what;
        QStringList files;
        int row;
        Qt::KeyboardModifiers modifiers;
        const char* question;
        const char* remaining;
        // The row selected afterwards. Deleting row 1 of three leaves 1, where c.png has moved up;
        // deleting the last of two falls back to 0; with no file left it is -1.
        int selected;
    } cases[] = {
        {"to the trash",
         {"a.png", "b.png", "c.png"},
         1,
         Qt::NoModifier,
         "Are you sure you want to move 'b.png' to the trash?",
         "a.png,c.png",
         1},
        {"for good with Shift",
         {"a.png", "b.png", "c.png"},
         1,
         Qt::ShiftModifier,
         "Are you sure you want to permanently delete 'b.png'?",
         "a.png,c.png",
         1},
        {"the last file",
         {"a.png", "b.png"},
         1,
         Qt::ShiftModifier,
         "Are you sure you want to permanently delete 'b.png'?",
         "a.png",
         0},
        {"the only file",
         {"a.png"},
         0,
         Qt::ShiftModifier,
         "Are you sure you want to permanently delete 'a.png'?",
         "",
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous window goes before its folder is emptied, so each case starts with a new
        // window on its own files.
        form.reset();
        testfiles::emptyFolder(pictures);
        openWindowOn(c.files);
        clickRow(c.row);
        const QString deleted = picture(c.files[c.row]);
        ASSERT_EQ(shown(), deleted);
        // The responder keeps its messages across the cases, so the new question is found by
        // counting from here.
        const size_t boxes = responder.messages().size();
        type(Qt::Key_Delete, c.modifiers);
        ASSERT_EQ(responder.messages().size(), boxes + 1);
        EXPECT_EQ(responder.messages().back().text, c.question);
        EXPECT_EQ(listed(), c.remaining);
        EXPECT_EQ(list()->ItemIndex(), c.selected);
        EXPECT_FALSE(hasImage()) << "the deleted file's view is closed, the next is not shown";
        EXPECT_EQ(form->windowTitle(), "Tessella");
        EXPECT_FALSE(testfiles::exists(deleted));
        EXPECT_TRUE(list()->DirWatchEnable()) << "the list watches its folder again";
        // Checks both directions: a plain Delete must have put the file in the trash, and
        // Shift+Delete must have left nothing there.
        EXPECT_EQ(!testfiles::takeFromUserTrash(deleted).isNull(), c.modifiers == Qt::NoModifier);
    }
}

TEST_F(FileCommands, WithNothingSelectedOrTheFileGoneTheCommandSaysFileNotFound)
{
    openWindowOn({"a.png", "b.png"});
    type(Qt::Key_Delete);
    EXPECT_EQ(responder.messageTexts(), QStringList{"File not found!"});
    EXPECT_EQ(listed(), "a.png,b.png");

    popUp();
    EXPECT_FALSE(command("DeleteItem")->isEnabled()) << "no row, no file commands";
    select(0);
    // The commands are enabled or disabled as the popup is about to show, so the new selection
    // takes effect only with another popUp().
    popUp();
    EXPECT_TRUE(command("DeleteItem")->isEnabled());
    // The file vanishes behind the list's back while its command is still enabled, so the command
    // itself has to notice.
    QFile::remove(picture("a.png"));
    command("RenameItem")->trigger();
    EXPECT_EQ(responder.messageTexts(), QStringList({"File not found!", "File not found!"}));
}

TEST_F(FileCommands, EnterShowsTheSelectedFile)
{
    openWindowOn({"a.png", "b.png", "c.png"});
    clickRow(0);
    // With Ctrl held the selection moves without showing the file, as the check on a.png confirms.
    // Enter therefore has something new to show.
    hold(Qt::Key_Control);
    select(2);
    release(Qt::Key_Control);
    ASSERT_EQ(shown(), picture("a.png"));
    type(Qt::Key_Return);
    EXPECT_EQ(shown(), picture("c.png"));
}

TEST_F(FileCommands, RenamingTheViewedImageRenamesItsRowInPlaceAndTheCaption)
{
    openWindowOn({"a.png", "b.png", "c.png"});
    clickRow(0);
    EXPECT_TRUE(command("FileRenameItem")->isEnabled()) << "an image is open";
    DialogAnswers answers{"z z.png", {}, {}, {}};
    answer(answers);
    command("FileRenameItem")->trigger();
    EXPECT_EQ(answers.captions, QStringList{"Rename file"});
    EXPECT_EQ(listed(), "z z.png,b.png,c.png") << "the row keeps its place";
    EXPECT_EQ(form->windowTitle(), "Tessella - " + picture("z z.png"));
    EXPECT_TRUE(hasImage());
    EXPECT_TRUE(QFile::exists(picture("z z.png")));

    // Renaming onto an existing file must be refused and leave both files, both rows and the
    // caption alone.
    DialogAnswers onto{"b.png", {}, {}, {}};
    answer(onto);
    command("FileRenameItem")->trigger();
    EXPECT_EQ(responder.messageTexts().last(),
              "Cannot rename 'z z.png': A file named \"b.png\" exists already.");
    EXPECT_EQ(listed(), "z z.png,b.png,c.png");
    EXPECT_EQ(form->windowTitle(), "Tessella - " + picture("z z.png"));
    EXPECT_EQ(list()->GetFileData(1)->diskName, "b.png");
}

TEST_F(FileCommands, ACopyLeavesListAndViewAndTheFolderIsOfferedNextTime)
{
    testfiles::RamFolder elsewhere;
    openWindowOn({"a.png", "b.png"});
    clickRow(0);
    DialogAnswers answers{{}, elsewhere.path(), {}, {}};
    answer(answers);
    command("FileCopyToItem")->trigger();
    EXPECT_EQ(answers.captions, QStringList{"Select folder you want copy file a.png to:"});
    EXPECT_EQ(testfiles::readFile(elsewhere.path() + "/a.png"),
              testfiles::readFile(picture("a.png")));
    EXPECT_EQ(listed(), "a.png,b.png");
    EXPECT_EQ(shown(), picture("a.png"));

    // The handler refers to this same object, so the assignment clears what was recorded and makes
    // the next dialog cancel. The starting folder is still noted before that.
    answers = {{}, {}, {}, {}};
    command("FileCopyToItem")->trigger();
    EXPECT_EQ(answers.openedAt, elsewhere.path()) << "the last destination is offered";
}

TEST_F(FileCommands, MoveWithCtrlAsksForANewNameFirst)
{
    testfiles::RamFolder elsewhere;
    openWindowOn({"a.png", "b.png", "c.png"});
    clickRow(1);
    const QByteArray bytes = testfiles::readFile(picture("b.png"));
    // A leading dash and a line break are valid in a file name here, and must survive the prompt,
    // the title and the move unchanged.
    DialogAnswers answers{"-moved\nb.png", elsewhere.path(), {}, {}};
    answer(answers);
    hold(Qt::Key_Control);
    command("FileMoveToItem")->trigger();
    release(Qt::Key_Control);
    // The name is asked for first, and the folder prompt already uses the new one.
    EXPECT_EQ(
        answers.captions,
        QStringList({"Move b.png as:", "Select folder you want move file -moved\nb.png to:"}));
    EXPECT_EQ(testfiles::readFile(elsewhere.path() + "/-moved\nb.png"), bytes);
    EXPECT_EQ(listed(), "a.png,c.png");
    // Row 1 is now c.png, selected but not shown, just as after a deletion.
    EXPECT_EQ(list()->ItemIndex(), 1);
    EXPECT_FALSE(hasImage());
}

TEST_F(FileCommands, CancellingAPromptChangesNothing)
{
    testfiles::RamFolder elsewhere;
    openWindowOn({"a.png"});
    select(0);
    // The name is null but a folder is set: if the command went on after the first Cancel, the
    // file would end up in elsewhere and the last check would find it.
    DialogAnswers cancelName{{}, elsewhere.path(), {}, {}};
    answer(cancelName);
    hold(Qt::Key_Control);
    command("MoveBrowseItem")->trigger();
    release(Qt::Key_Control);
    DialogAnswers cancelFolder{{}, {}, {}, {}};
    answer(cancelFolder);
    command("MoveBrowseItem")->trigger();
    // The earlier command ended at the name prompt, so no folder is remembered and the browser
    // starts at home.
    EXPECT_EQ(cancelFolder.openedAt, QDir::homePath()) << "no destination was taken";
    EXPECT_EQ(listed(), "a.png");
    EXPECT_TRUE(testfiles::listing(elsewhere.path()).isEmpty());
}

TEST_F(FileCommands, BookmarksAreHeldOnceInOrderWithAcceleratorsUpToA)
{
    openWindowOn({"a.png"});
    QStringList folders;
    for (int i = 0; i < 10; ++i) {
        // The ampersand in the names tests the menu texts: it must be doubled there, or it would
        // mark an accelerator.
        folders << dir.path() + QStringLiteral("/f&%1").arg(i);
        QDir().mkpath(folders.back());
    }
    auto* dirList = part<TaDirListBox>("DirListBox");
    // Adds f&0, f&1 and f&0 again. The repeated folder must not appear twice but move behind f&1,
    // which gives the order expected below.
    for (const QString& folder : folders.mid(0, 2) + folders.mid(0, 1)) {
        dirList->SetDirectory(folder);
        command("AddBMItem")->trigger();
    }
    QStringList expected{"&Add bookmark", "&Configure...", "-",
                         "&1 " + QString(folders[1]).replace("&", "&&"),
                         "&2 " + QString(folders[0]).replace("&", "&&")};
    EXPECT_EQ(entriesOf("BookmarksMenu"), expected) << "re-adding moves the entry to the end";
    // Eight more folders bring the total to ten. Entries one to nine use their digit as
    // accelerator, and the tenth uses A.
    for (const QString& folder : folders.mid(2)) {
        dirList->SetDirectory(folder);
        command("AddBMItem")->trigger();
    }
    EXPECT_EQ(entriesOf("BookmarksMenu").last(), "&A " + QString(folders[9]).replace("&", "&&"));
    EXPECT_FALSE(command("AddBMItem")->isEnabled()) << "ten bookmarks are the most";

    // Stands in for a user who deletes one bookmark in the configuration dialog and accepts.
    responder.onDialog = [](QDialog& dialog) {
        dialog.findChild<QPushButton*>("DeleteBtn")->click();
        return int(QDialog::Accepted);
    };
    command("ConfigureBMItem")->trigger();
    EXPECT_TRUE(command("AddBMItem")->isEnabled());
    // Two commands, one separator and the nine bookmarks that remain.
    EXPECT_EQ(entriesOf("BookmarksMenu").size(), 2 + 1 + 9);
}

TEST_F(FileCommands, ABookmarkEntryTurnsTheBrowserThereOrSaysTheFolderIsGone)
{
    openWindowOn({"a.png"});
    const QString kept = dir.path() + "/kept", gone = dir.path() + "/gone";
    for (const QString& folder : {kept, gone}) {
        QDir().mkpath(folder);
        part<TaDirListBox>("DirListBox")->SetDirectory(folder);
        command("AddBMItem")->trigger();
    }
    part<TaDirListBox>("DirListBox")->SetDirectory(pictures);
    QDir(gone).removeRecursively();
    const QList<QAction*> items = part<QMenu>("BookmarksMenu")->actions();
    // Entries 0 to 2 are the two commands and the separator, so the bookmarks start at 3: kept,
    // then gone.
    items[3]->trigger();
    EXPECT_EQ(AddBackslash(list()->Directory()), AddBackslash(kept));
    items[4]->trigger();
    EXPECT_EQ(responder.messageTexts(), QStringList{"Folder not found!"});
    EXPECT_EQ(responder.messages().back().type, mtWarning);
    EXPECT_EQ(entriesOf("BookmarksMenu").size(), 5) << "the bookmark stays";
}

TEST_F(FileCommands, ThePopupsSubmenusOfferTheBookmarksAsDestinations)
{
    testfiles::RamFolder elsewhere;
    openWindowOn({"a.png", "b.png"});
    const QString shelf = dir.path() + "/shelf";
    QDir().mkpath(shelf);
    popUp();
    // Without bookmarks there is a single separator; the second appears only together with the
    // entries it closes off.
    EXPECT_EQ(entriesOf("CopyToItem"), QStringList({"&Browse...", "-", "&Configure Bookmarks..."}));
    for (const QString& folder : {shelf, elsewhere.path()}) {
        part<TaDirListBox>("DirListBox")->SetDirectory(folder);
        command("AddBMItem")->trigger();
    }
    part<TaDirListBox>("DirListBox")->SetDirectory(pictures);
    select(0);
    // Two popups in a row would show the bookmarks twice if the submenu were extended instead of
    // rebuilt.
    for (int open = 0; open < 2; ++open) {
        popUp();
        EXPECT_EQ(entriesOf("MoveToItem"), QStringList({"&Browse...", "-", shelf, elsewhere.path(),
                                                        "-", "&Configure Bookmarks..."}))
            << "rebuilt, not added to, at every popup";
    }
    // Index 2 is the first bookmark, after Browse and the separator: shelf. Index 3, used for the
    // move below, is elsewhere.
    part<QMenu>("CopyToItem")->actions()[2]->trigger();
    EXPECT_TRUE(QFile::exists(shelf + "/a.png"));
    EXPECT_EQ(listed(), "a.png,b.png");
    part<QMenu>("MoveToItem")->actions()[3]->trigger();
    EXPECT_TRUE(QFile::exists(elsewhere.path() + "/a.png"));
    EXPECT_EQ(listed(), "b.png");

    // Every answer is null, so the browser is cancelled and only its starting folder matters.
    DialogAnswers browse{{}, {}, {}, {}};
    answer(browse);
    command("CopyBrowseItem")->trigger();
    EXPECT_EQ(browse.openedAt, elsewhere.path()) << "a bookmark destination is the last one";
}

}  // namespace
