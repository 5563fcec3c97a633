// Loads off the user-interface thread: the result reaches the document on the loader's thread
// with the outcomes of the guarded load, a newer load or a cancel drops the running one's
// result, and the hourglass lasts exactly as long as a load runs.

#include "document/ImageLoader.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <stdexcept>

#include "tests/support/FileOpens.h"

namespace {

// A picture of one colour through Qt's writer.
void writePicture(const QString& path, int width, int height, const char* format)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    if (!image.save(path, format))
        throw std::runtime_error("cannot write " + path.toStdString());
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

using document::LoadOutcome;

// The pictures lie in a folder shared by the suite, so the large JPEG is encoded once and not per
// test; tests must leave these files as they are. Members are destroyed in reverse order, so the
// spies go before the loader they watch.
class ImageLoader : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder = std::make_unique<QTemporaryDir>();
        // Large enough that its decode is still running when the next request comes.
        writePicture(folder->filePath(QStringLiteral("large.jpg")), 4000, 3000, "JPEG");
        writePicture(folder->filePath(QStringLiteral("small.png")), 100, 50, "PNG");
        writeFile(folder->filePath(QStringLiteral("damaged.jpg")),
                  QByteArray("this is not a picture at all, just words").repeated(1000));
    }
    static void TearDownTestSuite() { folder.reset(); }

    void SetUp() override
    {
        // Connected without a context object, so the lambda runs in the thread that emits
        // OnChange. A queued call would arrive on this thread whoever had emitted it, and the
        // comparison would prove nothing.
        QObject::connect(&document->picture(), &TPicture::OnChange, [this] {
            changedOffThread |= QThread::currentThread() != qApp->thread();
            const QCursor* cursor = QGuiApplication::overrideCursor();
            hourglassAtChange = cursor && cursor->shape() == Qt::WaitCursor;
        });
    }

    static QString path(const char* name) { return folder->filePath(QLatin1String(name)); }

    void start(const char* name) { loader.start(document, path(name), {}); }

    // Waits for the result of the running load.
    bool waitForResult(int results = 1)
    {
        // qWaitFor keeps the event loop running, which the delivery to this thread needs. The
        // number is the total since the test began, as the spy keeps counting: a second load waits
        // for 2. After 20 seconds it returns false.
        return QTest::qWaitFor([&] { return finished.size() >= results; }, 20000);
    }

    // Lets every worker end and every delivery they posted arrive.
    static void drain()
    {
        // The order matters: events processed before the workers have ended could miss the
        // deliveries they post last.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }

    static std::unique_ptr<QTemporaryDir> folder;
    std::shared_ptr<document::Document> document = std::make_shared<document::Document>();
    document::ImageLoader loader{nullptr};
    QSignalSpy finished{&loader, &document::ImageLoader::finished};
    QSignalSpy cancelled{&loader, &document::ImageLoader::cancelled};
    bool changedOffThread = false;
    bool hourglassAtChange = false;
};

std::unique_ptr<QTemporaryDir> ImageLoader::folder;

// finished carries the outcome as its first argument and a message as its second.
LoadOutcome outcomeOf(const QList<QVariant>& arguments)
{
    return arguments.at(0).value<LoadOutcome>();
}

TEST_F(ImageLoader, ALoadRunsOnAWorkerAndChangesTheDocumentOnItsOwnThread)
{
    start("large.jpg");
    // No event loop runs between start and waitForResult, so the result cannot arrive among these
    // checks, however fast the worker is.
    EXPECT_TRUE(loader.isLoading());
    EXPECT_EQ(loader.loadingFileName(), path("large.jpg"));
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    EXPECT_TRUE(document->fileInfo().FileName.isEmpty()) << "nothing changes before the result";
    ASSERT_TRUE(waitForResult());
    EXPECT_EQ(outcomeOf(finished.at(0)), LoadOutcome::Loaded);
    EXPECT_FALSE(loader.isLoading());
    EXPECT_EQ(document->picture().Width(), 4000);
    EXPECT_EQ(document->fileInfo().Format, ifJPEG);
    EXPECT_FALSE(changedOffThread);
    EXPECT_TRUE(hourglassAtChange);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(ImageLoader, FailedAndRefusedLoadsKeepTheGuardedLoadsOutcomes)
{
    start("small.png");
    ASSERT_TRUE(waitForResult());
    // The picture loaded before gives this load something to leave in place. The file exists but
    // cannot be decoded: the info then names it and still counts as empty.
    start("damaged.jpg");
    ASSERT_TRUE(waitForResult(2));
    EXPECT_EQ(outcomeOf(finished.at(1)), LoadOutcome::Failed);
    EXPECT_FALSE(finished.at(1).at(1).toString().isEmpty());
    EXPECT_TRUE(document->fileInfo().IsEmpty());
    EXPECT_EQ(document->fileInfo().FileName, path("damaged.jpg"));
    EXPECT_EQ(document->picture().Width(), 100) << "a failed load leaves the picture";
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // A missing file is refused without touching the document, so the info still names the damaged
    // one.
    start("missing.png");
    ASSERT_TRUE(waitForResult(3));
    EXPECT_EQ(outcomeOf(finished.at(2)), LoadOutcome::Refused);
    EXPECT_EQ(finished.at(2).at(1).toString(), QStringLiteral("File not found"));
    EXPECT_EQ(document->fileInfo().FileName, path("damaged.jpg")) << "untouched";
}

TEST_F(ImageLoader, ANewerLoadDropsTheRunningOnesResult)
{
    start("large.jpg");
    start("small.png");
    ASSERT_TRUE(waitForResult());
    // Lets the superseded worker run to its end; otherwise its late result could arrive after the
    // checks and go unnoticed.
    drain();
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(outcomeOf(finished.at(0)), LoadOutcome::Loaded);
    EXPECT_EQ(document->fileInfo().FileName, path("small.png"));
    EXPECT_EQ(document->picture().Width(), 100);
    EXPECT_EQ(cancelled.size(), 0) << "a newer load is no cancel";
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(ImageLoader, ACancelDropsTheResultAndTheHourglass)
{
    start("small.png");
    ASSERT_TRUE(waitForResult());
    start("large.jpg");
    loader.cancel();
    // Signal, state and cursor are settled inside cancel, without waiting for the worker to end.
    EXPECT_EQ(cancelled.size(), 1);
    EXPECT_FALSE(loader.isLoading());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    drain();
    EXPECT_EQ(finished.size(), 1);
    EXPECT_EQ(document->fileInfo().FileName, path("small.png"));
    EXPECT_EQ(document->picture().Width(), 100);
    loader.cancel();
    EXPECT_EQ(cancelled.size(), 1) << "nothing to cancel";
}

TEST_F(ImageLoader, WaitingDeliversTheResultAtOnceAndOnlyOnce)
{
    start("large.jpg");
    // Hands the result over inside the call, with no event loop running.
    loader.waitForDone();
    EXPECT_EQ(finished.size(), 1);
    EXPECT_EQ(document->picture().Width(), 4000);
    // A delivery that is still queued must find nothing left to do.
    drain();
    EXPECT_EQ(finished.size(), 1);
}

TEST_F(ImageLoader, ALoaderMayGoWhileItsWorkerRuns)
{
    // On the heap, so it can be destroyed in mid-load. That has to take the hourglass down and
    // keep the late result from the document, which the fixture holds alive.
    auto* early = new document::ImageLoader(nullptr);
    early->start(document, path("large.jpg"), {});
    delete early;
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    drain();
    EXPECT_TRUE(document->fileInfo().FileName.isEmpty());
}

}  // namespace

// Read-ahead: a start of a neighbour read ahead takes its picture in through the same delivery,
// and a neighbour whose file changed or that cannot be read loads as it would without it.
class ReadAhead : public ImageLoader {
protected:
    // These tests replace and delete files, so they work on copies. QFile::copy does not overwrite
    // and returns false if the target exists, so TearDown has to remove them again.
    void SetUp() override
    {
        ImageLoader::SetUp();
        ASSERT_TRUE(QFile::copy(path("small.png"), path("next.png")));
        writePicture(path("previous.png"), 30, 20, "PNG");
        ASSERT_TRUE(QFile::copy(path("damaged.jpg"), path("broken.jpg")));
    }
    void TearDown() override
    {
        // Waits for the workers first, so that no file is removed while it is being read.
        drain();
        for (const char* name : {"next.png", "previous.png", "broken.jpg"})
            QFile::remove(path(name));
    }

    // Returns when the reads are finished; tests that need one still running call the loader's own
    // readAhead.
    void readAhead(std::initializer_list<const char*> names)
    {
        QStringList paths;
        for (const char* name : names)
            paths.append(path(name));
        loader.readAhead(paths, {});
        drain();
    }
};

TEST_F(ReadAhead, AStepOntoANeighbourTakesItsPictureInWithoutARead)
{
    readAhead({"next.png", "previous.png", "small.png"});
    EXPECT_EQ(loader.readAheadFileNames(), QStringList({path("next.png"), path("previous.png")}))
        << "two pictures at most";
    start("next.png");
    EXPECT_TRUE(loader.isLoading()) << "delivered as any load is";
    // Starting takes the picture out of the list at once, before its result is delivered.
    EXPECT_EQ(loader.readAheadFileNames(), QStringList({path("previous.png")}));
    ASSERT_TRUE(waitForResult());
    EXPECT_EQ(outcomeOf(finished.at(0)), LoadOutcome::Loaded);
    EXPECT_EQ(document->fileInfo().FileName, path("next.png"));
    EXPECT_EQ(document->picture().Width(), 100);

    loader.dropReadAhead();
    EXPECT_TRUE(loader.readAheadFileNames().isEmpty());
}

TEST_F(ReadAhead, ANeighbourChangedOnDiskOrDamagedLoadsAsWithoutReadAhead)
{
    readAhead({"next.png", "broken.jpg"});
    // The new file is 64 wide, the one read ahead 100, so the width tells which content was used.
    QFile::remove(path("next.png"));
    writePicture(path("next.png"), 64, 48, "PNG");
    start("next.png");
    ASSERT_TRUE(waitForResult());
    EXPECT_EQ(document->picture().Width(), 64) << "the new content";

    start("broken.jpg");
    ASSERT_TRUE(waitForResult(2));
    EXPECT_EQ(outcomeOf(finished.at(1)), LoadOutcome::Failed);
    EXPECT_TRUE(document->fileInfo().IsEmpty());
    EXPECT_EQ(document->fileInfo().FileName, path("broken.jpg"));
}

TEST_F(ReadAhead, ALoadOfAFileStillReadAheadTakesThatReadAndReadsTheFileOnce)
{
    // Delivered when read, or waited for as the start-up waits for the picture it names.
    for (const bool wait : {false, true}) {
        SCOPED_TRACE(wait ? "waited for" : "delivered");
        // Counts from before the read-ahead, whose opening is the one expected; a second would
        // mean that the load read for itself.
        FileOpens opens(path("large.jpg"));
        // No drain here: the read should still be running when start follows.
        loader.readAhead({path("large.jpg")}, {});
        start("large.jpg");
        if (wait)
            loader.waitForDone();
        // finished counts on over both rounds, so the second needs 2.
        ASSERT_TRUE(waitForResult(wait ? 2 : 1));
        EXPECT_EQ(outcomeOf(finished.last()), LoadOutcome::Loaded);
        EXPECT_EQ(document->picture().Width(), 4000);
        drain();
        EXPECT_EQ(opens.count(), 1);
    }
}

// A JPEG read to fit a box serves a load asking for a box it holds: the read covers that fitted
// view too. A larger box, full size, or other options read the file again.
TEST_F(ReadAhead, AReadServesALoadWhoseBoxItsBoxHolds)
{
    auto fitting = [](QSize box) {
        document::LoadOptions options;
        options.FitInto = box;
        return options;
    };
    document::LoadOptions dithered = fitting(QSize(800, 600));
    dithered.Dither = false;
    // opens is the count after both calls: 1 if the read-ahead served the load, 2 if the load read
    // the file itself.
    struct Case {
        const char* label;
        document::LoadOptions read;
        document::LoadOptions load;
        int opens;
    };
    const Case cases[] = {
        {"the same box", fitting(QSize(800, 600)), fitting(QSize(800, 600)), 1},
        {"a smaller box", fitting(QSize(800, 600)), fitting(QSize(640, 600)), 1},
        {"a full read", {}, fitting(QSize(800, 600)), 1},
        {"a wider box", fitting(QSize(800, 600)), fitting(QSize(801, 600)), 2},
        {"full size", fitting(QSize(800, 600)), {}, 2},
        {"other options", fitting(QSize(800, 600)), dithered, 2},
    };
    // 640 x 600 is held by 800 x 600 although one side is equal, while 801 x 600 misses by one
    // pixel.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        FileOpens opens(path("large.jpg"));
        loader.readAhead({path("large.jpg")}, c.read);
        // The read is complete before the load starts, so the count rests on the options and not
        // on timing.
        drain();
        loader.start(document, path("large.jpg"), c.load);
        loader.waitForDone();
        drain();
        EXPECT_EQ(opens.count(), c.opens);
        // The width is that of the full picture, even where a fitted one was asked for.
        EXPECT_EQ(document->picture().Width(), 4000);
    }
}

TEST_F(ReadAhead, ACancelledLoadDropsTheReadItWaitedFor)
{
    // The load waits for the read-ahead already under way. Cancelling has to drop that read too,
    // or its picture would stay in the list; the fresh start below must then work as usual.
    loader.readAhead({path("large.jpg")}, {});
    start("large.jpg");
    loader.cancel();
    drain();
    EXPECT_TRUE(finished.isEmpty());
    EXPECT_TRUE(document->fileInfo().FileName.isEmpty());
    EXPECT_TRUE(loader.readAheadFileNames().isEmpty());

    start("large.jpg");
    ASSERT_TRUE(waitForResult());
    EXPECT_EQ(document->picture().Width(), 4000);
}
