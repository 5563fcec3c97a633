// The picture named on the command line is read from the start-up on, before the window exists:
// the window's first load takes that read instead of reading the file again, and what the window
// then shows and says is what a load shows. Anything else on the command line starts no read.

#include <QThreadPool>

#include "app/CommandLinePicture.h"
#include "browser/QuickFileList.h"
#include "display/CodecImagePanel.h"
#include "document/ReadAheadCache.h"
#include "tests/app/ViewFixture.h"
#include "tests/support/FileOpens.h"

using namespace apptest;

namespace {

class StartupRead : public ViewFixture {
protected:
    // The window as the program entry starts it: the read first, then the window, while the
    // read runs or once it is done.
    void startWith(const QStringList& parameters, bool readDoneFirst = false)
    {
        const app::StartOptions options = app::startOptions(parameters);
        ASSERT_NE(options.pictureRead, nullptr);
        ASSERT_EQ(options.pictureRead->fileNames(), QStringList({parameters.first()}));
        if (readDoneFirst)
            QThreadPool::globalInstance()->waitForDone();
        form = std::make_unique<TMainForm>(options);
    }

    // What the window shows and says, as a user reads it.
    QStringList screen() const
    {
        return {shown(),
                status(0),
                status(1),
                status(2),
                QString::number(image()->Picture()->Width()),
                list()->Directory()};
    }
};

}  // namespace

TEST_F(StartupRead, TheWindowsFirstLoadTakesTheReadAndShowsWhatALoadShows)
{
    // Large enough that its read still runs while the window is built.
    writePicture(picture("photo.jpg"), 4000, 3000, ifJPEG);
    form = create({picture("photo.jpg"), "/ds"});
    const QStringList loaded = screen();
    ASSERT_EQ(loaded.first(), picture("photo.jpg"));
    form.reset();

    // The panel's colour, which a load's options hold, and the window's placement, which sets
    // the box the picture is read to fit, come from the settings file and the command line. A
    // read done before the window keeps its open apart from any other: a second read would count.
    const std::pair<QByteArray, QStringList> starts[] = {
        {QByteArray(), {"/ds"}},
        {"[Common]\nBkColor=$0080FF\n", {"/ds"}},
        {"[Placement]\nNormPos=10,10,610,410\n", {"/ds"}},
        {"[Placement]\nShowCmd=3\nNormPos=10,10,610,410\n", {"/ds"}},
        {"[Placement]\nNormPos=10,10,610,410\n", {"/ds", "/m"}},
    };
    for (const auto& [settings, switches] : starts) {
        for (const bool readDoneFirst : {true, false}) {
            SCOPED_TRACE(settings.toStdString() + switches.join(' ').toStdString() +
                         (readDoneFirst ? " read done" : " read running"));
            writeIni(settings);
            FileOpens opens(picture("photo.jpg"));
            startWith(QStringList{picture("photo.jpg")} + switches, readDoneFirst);
            EXPECT_EQ(screen(), loaded);
            EXPECT_EQ(opens.count(), 1) << "the file is read once";
            form.reset();
        }
    }
}

TEST_F(StartupRead, ADamagedPictureStillGivesTheFailedLoadState)
{
    writeDamaged(picture("damaged.jpg"));
    startWith({picture("damaged.jpg"), "/ds"});
    EXPECT_EQ(shown(), picture("damaged.jpg"));
    EXPECT_EQ(status(0), "Error loading image");
    EXPECT_FALSE(hasImage());
    EXPECT_NE(AddBackslash(list()->Directory()), AddBackslash(pictures)) << "the folder stays";
}

TEST_F(StartupRead, AFolderAMissingFileOrNoArgumentStartsNoRead)
{
    for (const QStringList& parameters :
         {QStringList{pictures}, QStringList{picture("missing.jpg")}, QStringList{"/ds"},
          QStringList{}}) {
        SCOPED_TRACE(parameters.join(' ').toStdString());
        EXPECT_EQ(app::startOptions(parameters).pictureRead, nullptr);
    }
}
