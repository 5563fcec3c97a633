// The main window reads the shown picture's neighbours ahead: a step onto one shows it exactly
// as a load would, and another folder or sort drops what was read.

#include <QThreadPool>

#include "browser/DirectoryListAndDriveBox.h"
#include "browser/QuickFileList.h"
#include "display/CodecImagePanel.h"
#include "tests/app/ViewFixture.h"

using namespace apptest;

namespace {

class ReadAhead : public ViewFixture {
protected:
    // The window on the pictures, a shown.
    void openOn(const QStringList& names)
    {
        openWindowOn(names);
        select(0);
        drain();
    }

    // The read-ahead is started once the picture is in, and its reads end.
    static void drain()
    {
        QCoreApplication::processEvents();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }

    QStringList readAhead() const { return image()->Loader().readAheadFileNames(); }

    // What the window shows and says, as a user reads it.
    QStringList screen() const
    {
        return {form->windowTitle(),
                status(0),
                status(1),
                status(2),
                QString::number(list()->ItemIndex()),
                QString::number(image()->Picture()->Width())};
    }

    // Alt+Down from a with its neighbour read ahead or not.
    QStringList stepDown(bool fromReadAhead)
    {
        select(0);
        drain();
        EXPECT_EQ(readAhead().contains(picture("b.png")), true);
        if (!fromReadAhead)
            image()->Loader().dropReadAhead();
        type(Qt::Key_Down, Qt::AltModifier);
        settle();
        EXPECT_EQ(shown(), picture("b.png"));
        return screen();
    }
};

}  // namespace

TEST_F(ReadAhead, AStepOntoANeighbourReadAheadShowsItAsALoadDoes)
{
    openOn({"a.png", "b.png", "c.png"});
    EXPECT_EQ(readAhead(), QStringList({picture("b.png")}));
    const QStringList loaded = stepDown(false);
    const QStringList readAheadShown = stepDown(true);
    EXPECT_EQ(readAheadShown, loaded);
    EXPECT_EQ(readAheadShown.last(), QString::number(widthOf("b.png")));
    drain();
    EXPECT_EQ(readAhead(), QStringList({picture("c.png"), picture("a.png")}));
}

TEST_F(ReadAhead, AnotherSortOrFolderDropsWhatWasRead)
{
    openOn({"a.png", "b.png", "c.png"});
    ASSERT_FALSE(readAhead().isEmpty());
    command("bySizeItem")->trigger();
    EXPECT_TRUE(readAhead().isEmpty());

    select(1);
    drain();
    ASSERT_FALSE(readAhead().isEmpty());
    part<TaDirListBox>("DirListBox")->SetDirectory(pictures + QStringLiteral("/.."));
    EXPECT_TRUE(readAhead().isEmpty());
}

TEST_F(ReadAhead, ADamagedNeighbourShowsTheFailedLoadState)
{
    writeDamaged(picture("b.png"));
    openOn({"a.png", "c.png"});
    ASSERT_EQ(readAhead(), QStringList({picture("b.png")}));
    type(Qt::Key_Down, Qt::AltModifier);
    settle();
    EXPECT_EQ(shown(), picture("b.png"));
    EXPECT_EQ(status(0), "Error loading image");
    EXPECT_FALSE(hasImage());
}
