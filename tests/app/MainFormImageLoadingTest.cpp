// The main window's loads run off the user-interface thread: a newer request or Escape drops the
// running load, and what the window shows and says stays that of the last load that ended.

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QThreadPool>

#include <functional>

#include "browser/QuickFileList.h"
#include "display/CodecImagePanel.h"
#include "tests/app/ViewFixture.h"

using namespace apptest;

namespace {

class ImageLoading : public ViewFixture {
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        // Large enough that its load still runs when the next request comes.
        writePicture(picture("b-large.jpg"), 4000, 3000, ifJPEG);
        openWindowOn({"a-small.png"});
        select(0);
        ASSERT_EQ(shown(), picture("a-small.png"));
    }

    // Selects a row as the keyboard does, without waiting for its picture.
    void request(int row) const { list()->SetItemIndex(row); }

    // Every worker ends and every result it posted arrives.
    static void drain()
    {
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }

    // The window's caption, status and picture are those of a-small.png.
    void expectSmallShown() const
    {
        EXPECT_EQ(form->windowTitle(), "Tessella - " + picture("a-small.png"));
        EXPECT_EQ(status(0).section(',', 0, 0), QString("%1x12").arg(widthOf("a-small.png")));
        EXPECT_EQ(image()->Picture()->Width(), widthOf("a-small.png"));
    }
};

}  // namespace

TEST_F(ImageLoading, ANewerRequestDropsTheRunningLoadAndItsResultNeverShows)
{
    request(1);
    EXPECT_TRUE(image()->Loader().isLoading());
    EXPECT_EQ(form->windowTitle(), "Tessella - " + picture("a-small.png")) << "until it is in";
    request(0);
    settle();
    drain();
    expectSmallShown();
    EXPECT_EQ(list()->ItemIndex(), 0);
}

TEST_F(ImageLoading, EscapeCancelsTheLoadAndKeepsWhatWasShown)
{
    request(1);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(list()->currentView(), &escape);
    EXPECT_FALSE(image()->Loader().isLoading());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the hourglass goes with the load";
    drain();
    expectSmallShown();
    EXPECT_TRUE(form->isVisible()) << "the Escape that stops a load closes nothing";
    // The row stays where the user put it; choosing it again loads it.
    EXPECT_EQ(list()->ItemIndex(), 1);
    clickRow(1);
    EXPECT_EQ(shown(), picture("b-large.jpg"));
    EXPECT_EQ(status(0).section(',', 0, 0), "4000x3000");
}

// What the user does to the list or the file while its picture loads stays as if done once the
// picture showed: the selection where the user left it, the file under its new name, and the
// view closed when the file went.
TEST_F(ImageLoading, ASelectionMovedWithoutALoadOrClearedByARescanStaysAsTheUserLeftIt)
{
    struct Case {
        const char* what;
        std::function<void()> meanwhile;
        int selected;
    };
    const Case cases[] = {
        {"moved with Ctrl held",
         [this] {
             hold(Qt::Key_Control);
             request(0);
             release(Qt::Key_Control);
         },
         0},
        {"cleared by a rescan", [this] { list()->Rescan(); }, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        select(0);
        request(1);
        ASSERT_TRUE(image()->Loader().isLoading());
        c.meanwhile();
        settle();
        EXPECT_EQ(shown(), picture("b-large.jpg"));
        EXPECT_EQ(list()->ItemIndex(), c.selected);
    }
}

TEST_F(ImageLoading, TheLoadingFileRenamedShowsUnderItsNewNameAndDeletedClosesTheView)
{
    request(1);
    ASSERT_TRUE(image()->Loader().isLoading());
    responder.onDialog = [](QDialog& box) {
        box.findChild<QLineEdit*>("Edit")->setText("c-large.jpg");
        return int(QDialog::Accepted);
    };
    emit part<QMenu>("FileListMenu")->aboutToShow();
    command("RenameItem")->trigger();
    EXPECT_EQ(shown(), picture("c-large.jpg"));
    EXPECT_EQ(status(0).section(',', 0, 0), "4000x3000");
    EXPECT_EQ(list()->ItemIndex(), 1);
    EXPECT_EQ(list()->GetFileData(1)->diskName, "c-large.jpg");

    clickRow(0);
    request(1);
    ASSERT_TRUE(image()->Loader().isLoading());
    type(Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_FALSE(QFile::exists(picture("c-large.jpg")));
    EXPECT_FALSE(hasImage()) << "as when the shown file is deleted";
    EXPECT_EQ(form->windowTitle(), "Tessella");
}
