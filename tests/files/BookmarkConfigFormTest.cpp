// The bookmark dialog: its buttons work on its lines, and only OK hands them back.

#include "files/BookmarkConfigForm.h"

#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>

#include "widgets/MessageDialogs.h"
#include "widgets/RecentListManager.h"

namespace {

// The configure dialog over a list of bookmarks: the user's presses, then OK or Cancel.
struct BookmarkCase {
    const char* what;
    QStringList before;
    std::function<void(TBmCfgForm&)> presses;
    // Chooses how the dialog is closed, and is also the result expected from ConfigureBookmarks.
    bool ok;
    QStringList after;
    // Counted from 0; -1 when no line is selected.
    int selected;  // the dialog's line when it ended
};

// The responder's callback stands in for the user while ConfigureBookmarks shows the dialog: it
// presses the case's buttons, notes the selection and returns the dialog's result.
TEST(ConfigureBookmarks, UpDownAndDeleteWorkOnTheDialogsLinesUntilOk)
{
    const QStringList abc{"/a", "/b", "/c"};
    const BookmarkCase cases[] = {
        {"up from the top does nothing", abc, [](TBmCfgForm& f) { f.UpBtn->click(); }, true, abc,
         0},
        {"down moves the line and its selection",
         abc,
         [](TBmCfgForm& f) { f.DownBtn->click(); },
         true,
         {"/b", "/a", "/c"},
         1},
        {"down from the bottom does nothing",
         abc,
         [](TBmCfgForm& f) {
             // Down at row 2 must change neither the order nor the selection. The Up after it
             // proves both: it moves /c from row 2 to row 1, giving /a, /c, /b.
             f.BmListBox->setCurrentRow(2);
             f.DownBtn->click();
             f.UpBtn->click();
         },
         true,
         {"/a", "/c", "/b"},
         1},
        {"delete selects the line now at its place",
         abc,
         [](TBmCfgForm& f) { f.DeleteBtn->click(); },
         true,
         {"/b", "/c"},
         0},
        {"deleting the last line selects the one before",
         abc,
         [](TBmCfgForm& f) {
             // With row 2 gone only rows 0 and 1 are left, so the selection steps back to 1.
             f.BmListBox->setCurrentRow(2);
             f.DeleteBtn->click();
         },
         true,
         {"/a", "/b"},
         1},
        {"deleting the only line leaves no selection",
         {"/a"},
         [](TBmCfgForm& f) { f.DeleteBtn->click(); },
         true,
         {},
         -1},
        {"cancel keeps the list", abc, [](TBmCfgForm& f) { f.DeleteBtn->click(); }, false, abc, 0},
    };
    for (const BookmarkCase& c : cases) {
        SCOPED_TRACE(c.what);
        TRecentStrings bookmarks;
        bookmarks.SetMode(rmAppend);
        bookmarks.SetStrings(c.before);
        widgets::DialogResponder responder;
        // A value that currentRow() does not give, so a dialog that never opened fails even the
        // case that expects -1.
        int selected = -2;
        responder.onDialog = [&](QDialog& dialog) {
            auto& form = dynamic_cast<TBmCfgForm&>(dialog);
            EXPECT_EQ(form.windowTitle(), "Configure bookmarks");
            EXPECT_EQ(form.BmListBox->currentRow(), 0) << "the first line starts selected";
            c.presses(form);
            // Read inside the callback, while the form is sure to exist; after ConfigureBookmarks
            // returns it may be gone.
            selected = form.BmListBox->currentRow();
            return int(c.ok ? QDialog::Accepted : QDialog::Rejected);
        };
        EXPECT_EQ(ConfigureBookmarks(bookmarks), c.ok);
        EXPECT_EQ(bookmarks.Strings(), c.after);
        EXPECT_EQ(selected, c.selected);
    }
}

}  // namespace
