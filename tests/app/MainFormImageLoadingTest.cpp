// The main window's loads run off the user-interface thread: a newer request or Escape drops the
// running load, and what the window shows and says stays that of the last load that ended.

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QThreadPool>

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
