/*
 * Runs the folder watcher against real temporary folders and real time. Most tests start it
 * through startWatch, change the folder and then look at reportTimes, which holds one entry per
 * report in milliseconds since the clock was last started. Reports are handed to the test's own
 * thread, so they arrive while QTest::qWait or qWaitFor turns the event loop and stay pending
 * during sleep_for. Several tests rely on that difference to hold a report back on purpose.
 */
#include "browser/DirWatchThread.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "platform/FileNames.h"
#include "tests/support/ByteNames.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <utime.h>
#include <vector>

namespace {

using namespace std::chrono_literals;

// The file is closed on return, so creating, writing and closing it all lie behind the test's next
// step.
void writeFile(const QString& path, const QByteArray& bytes = "x")
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class DirWatchTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    // The watch counts every change made after Resume returns: the tests change the folder at
    // once.
    std::unique_ptr<TDirWatchThread> startWatch(const QString& directory, bool delayed = true,
                                                int waitTimeout = 300)
    {
        // Options are set before Resume, while the thread is not yet running. Many tests drop the
        // returned pointer with the watch still active, so the watcher's destructor has to end the
        // thread itself.
        auto watcher = std::make_unique<TDirWatchThread>(directory);
        watcher->SetDelayed(delayed);
        watcher->SetWaitTimeout(waitTimeout);
        QObject::connect(watcher.get(), &TDirWatchThread::OnDirChange,
                         [this] { reportTimes.push_back(clock.elapsed()); });
        watcher->Resume();
        // Started before the test makes its change, the clock never shows less than the time since
        // that change. Lower bounds such as 1000 ms therefore hold for a delay counted from the
        // change.
        clock.start();
        return watcher;
    }

    QString path(const QString& name) const { return folder.filePath(name); }

    QTemporaryDir folder;
    QElapsedTimer clock;
    std::vector<qint64> reportTimes;
};

TEST_F(DirWatchTest, BurstOfFiftyFilesGivesOneReportAboutASecondLater)
{
    const auto watcher = startWatch(folder.path());
    // Fifty pauses of 5 ms stretch the burst over at least 250 ms, so the changes reach the
    // watcher spread out and still have to be merged.
    for (int i = 0; i < 50; ++i) {
        writeFile(path(QStringLiteral("file%1.jpg").arg(i)));
        std::this_thread::sleep_for(5ms);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !reportTimes.empty(); }, 5000));
    EXPECT_GE(reportTimes.front(), 1000);
    EXPECT_LT(reportTimes.front(), 3000);
    // Waiting longer than the delay of about a second gives a surplus report for the same burst
    // time to show up.
    QTest::qWait(1500);
    EXPECT_EQ(reportTimes.size(), 1u);
}

TEST_F(DirWatchTest, SecondBurstTwoSecondsLaterGivesASecondReport)
{
    const auto watcher = startWatch(folder.path());
    writeFile(path(QStringLiteral("first.png")));
    QTest::qWait(2000);
    ASSERT_EQ(reportTimes.size(), 1u);
    // Restarting the clock makes the newest entry count from the second burst; the first entry
    // still belongs to the old start.
    clock.start();
    writeFile(path(QStringLiteral("second.png")));
    // Creating and renaming within one burst must also add up to a single report.
    QFile::rename(path(QStringLiteral("second.png")), path(QStringLiteral("third.png")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return reportTimes.size() == 2; }, 5000));
    EXPECT_GE(reportTimes.back(), 1000);
    QTest::qWait(1500);
    EXPECT_EQ(reportTimes.size(), 2u);
}

TEST_F(DirWatchTest, DeletingAndRewritingFilesAreReported)
{
    // The file exists before the watch starts, so its deletion is the one change that can cause
    // the first report.
    writeFile(path(QStringLiteral("old.gif")));
    const auto watcher = startWatch(folder.path() + u'/');
    EXPECT_EQ(watcher->Directory(), folder.path() + u'/');
    QFile::remove(path(QStringLiteral("old.gif")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return reportTimes.size() == 1; }, 5000));

    writeFile(path(QStringLiteral("keep.gif")));
    QTest::qWait(1500);
    // Creating keep.gif causes reports of its own. They are let through first and taken as the
    // baseline, so the one extra report must come from the append.
    const size_t before = reportTimes.size();
    QFile file(path(QStringLiteral("keep.gif")));
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("more");
    file.close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return reportTimes.size() == before + 1; }, 5000));
}

TEST_F(DirWatchTest, NewLastWriteTimeIsReported)
{
    writeFile(path(QStringLiteral("stamp.bmp")));
    // The pause sets the later timestamp clearly apart from the one the write left.
    QTest::qWait(50);
    const auto watcher = startWatch(folder.path());
    ASSERT_EQ(::utime(QFile::encodeName(path(QStringLiteral("stamp.bmp"))).constData(), nullptr),
              0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return reportTimes.size() == 1; }, 5000));
}

// The touch is told from other attribute changes by the file's times, read through the bytes of
// the folder's name.
TEST_F(DirWatchTest, ATouchInAFolderWhoseNameIsNotUtf8IsReported)
{
    const QByteArray watched = bytenames::bytesOf(folder.path()) + '/' + bytenames::Latin1Cafe;
    bytenames::makeFolder(watched);
    // The byte FF never occurs in UTF-8, so the file's name, like the folder's, works only if its
    // bytes are kept as they are.
    bytenames::writeFile(watched + "/stamp\xff.bmp", "x");
    QTest::qWait(50);
    const auto watcher = startWatch(platform::decodeFileName(watched));
    ASSERT_EQ(::utime((watched + "/stamp\xff.bmp").constData(), nullptr), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return reportTimes.size() == 1; }, 5000));
}

// All the changes share one watch and one wait, so a single report from any of them fails the
// test.
TEST_F(DirWatchTest, SubfolderAndAttributeOnlyChangesGiveNoReport)
{
    writeFile(path(QStringLiteral("image.jpg")));
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("existing")));
    QTest::qWait(50);
    const auto watcher = startWatch(folder.path());

    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("sub")));
    writeFile(path(QStringLiteral("sub/inner.jpg")));
    writeFile(path(QStringLiteral("existing/inner.jpg")));
    ASSERT_TRUE(QDir(folder.path()).rename(QStringLiteral("existing"), QStringLiteral("renamed")));
    ASSERT_EQ(::chmod(QFile::encodeName(path(QStringLiteral("image.jpg"))).constData(), 0400), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(path(QStringLiteral("renamed"))).constData(), 0700), 0);
    // A new access time only (touch -a).
    const timespec accessOnly[2] = {{0, UTIME_NOW}, {0, UTIME_OMIT}};
    // UTIME_OMIT leaves the modification time as it was, which is what separates this from the
    // touch that must be reported.
    ASSERT_EQ(::utimensat(AT_FDCWD,
                          QFile::encodeName(path(QStringLiteral("image.jpg"))).constData(),
                          accessOnly, 0),
              0);
    QTest::qWait(2000);
    EXPECT_TRUE(reportTimes.empty());
}

TEST_F(DirWatchTest, NonDelayedModeReportsAtOnce)
{
    const auto watcher = startWatch(folder.path(), false);
    writeFile(path(QStringLiteral("now.png")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !reportTimes.empty(); }, 5000));
    // The bound lies below the 1000 ms that delayed mode takes at least, so a report that was
    // delayed after all would fail here.
    EXPECT_LT(reportTimes.front(), 900);
}

TEST_F(DirWatchTest, MissingFolderEndsTheThreadSilently)
{
    const auto watcher = startWatch(path(QStringLiteral("missing")));
    // A true result means the thread has ended by itself, without a stop request.
    EXPECT_TRUE(watcher->wait(2000));
    EXPECT_TRUE(reportTimes.empty());
    const auto emptyPath = startWatch(QString());
    EXPECT_TRUE(emptyPath->wait(2000));
}

TEST_F(DirWatchTest, TheRootKeepsItsSeparatorAndIsWatched)
{
    // Cutting the closing slash off "/" would leave an empty path, and an empty path ends the
    // thread at once, as the test above shows. Still running after 500 ms proves the root was
    // kept.
    const auto watcher = startWatch(QStringLiteral("/"));
    EXPECT_FALSE(watcher->wait(500));
    EXPECT_TRUE(watcher->isRunning());
}

TEST_F(DirWatchTest, DeletedFolderEndsTheWatch)
{
    QTemporaryDir parent;
    const QString watched = parent.filePath(QStringLiteral("watched"));
    ASSERT_TRUE(QDir().mkdir(watched));
    const auto watcher = startWatch(watched);
    ASSERT_TRUE(QDir(watched).removeRecursively());
    EXPECT_TRUE(QTest::qWaitFor([&] { return watcher->isFinished(); }, 3000));
}

TEST_F(DirWatchTest, ReportNotYetHandledCompletesWhenStopped)
{
    auto watcher = startWatch(folder.path());
    writeFile(path(QStringLiteral("late.jpg")));
    // The user-interface thread is busy while the report is handed over.
    std::this_thread::sleep_for(2000ms);
    // The report is due after about a second but cannot be delivered, because sleep_for turns no
    // event loop.
    ASSERT_TRUE(reportTimes.empty());
    // Stop has to let the pending report through while it waits for the thread; otherwise the two
    // threads would wait for each other.
    watcher->Stop();
    EXPECT_EQ(reportTimes.size(), 1u);
    EXPECT_TRUE(watcher->isFinished());
    watcher.reset();
}

TEST_F(DirWatchTest, OwnerMayFreeTheWatcherFromInsideTheReport)
{
    // A raw pointer, because the handler deletes the watcher and a smart pointer would free it a
    // second time. After the report returns, the watcher must not touch its own members.
    auto* watcher = new TDirWatchThread(folder.path());
    bool freed = false;
    QObject::connect(watcher, &TDirWatchThread::OnDirChange, [&](TDirWatchThread* sender) {
        delete sender;
        freed = true;
    });
    watcher->Resume();
    writeFile(path(QStringLiteral("gone.jpg")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return freed; }, 5000));
}

TEST_F(DirWatchTest, ReportAfterTheStopRequestIsDropped)
{
    auto watcher = startWatch(folder.path());
    writeFile(path(QStringLiteral("late.jpg")));
    std::this_thread::sleep_for(2000ms);  // the report waits for this thread
    // Unlike Stop, which delivers a pending report, Terminate discards it. The event loop turns
    // for 300 ms afterwards to give the report its chance to arrive.
    watcher->Terminate();
    QTest::qWait(300);
    EXPECT_TRUE(reportTimes.empty());
    EXPECT_TRUE(watcher->wait(5000));
}

TEST_F(DirWatchTest, StopFromInsideTheReportEndsTheWatch)
{
    auto watcher = std::make_unique<TDirWatchThread>(folder.path());
    int reports = 0;
    QObject::connect(watcher.get(), &TDirWatchThread::OnDirChange, [&](TDirWatchThread* sender) {
        ++reports;
        // Stop is called here while the thread's report is still being handled, so it must not
        // wait for that handler to return.
        sender->Stop();
    });
    watcher->Resume();
    writeFile(path(QStringLiteral("one.jpg")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return reports == 1; }, 5000));
    EXPECT_TRUE(watcher->isFinished());
    writeFile(path(QStringLiteral("two.jpg")));
    QTest::qWait(1500);
    EXPECT_EQ(reports, 1);
}

// A stop request wakes the thread from its wait: Stop returns long before a wait of 10 s ends,
// and the owner's next watch, on another folder, sees a change made right after it starts.
TEST_F(DirWatchTest, StopDoesNotWaitOutTheWaitTimeout)
{
    constexpr int LongWait = 10000;
    auto watcher = startWatch(folder.path(), true, LongWait);
    // Gives the thread time to enter its long wait, so that Stop really has to wake it.
    QTest::qWait(100);
    QElapsedTimer stopping;
    stopping.start();
    watcher->Stop();
    EXPECT_LT(stopping.elapsed(), LongWait);
    EXPECT_TRUE(watcher->isFinished());

    QTemporaryDir other;
    watcher = startWatch(other.path());
    // The old folder is changed as well: a first watch that was still alive would add a second
    // report to the one expected.
    writeFile(path(QStringLiteral("old folder.jpg")));
    writeFile(other.filePath(QStringLiteral("new folder.jpg")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !reportTimes.empty(); }, 5000));
    QTest::qWait(1500);
    EXPECT_EQ(reportTimes.size(), 1u);

    // Covers destroying a watcher whose thread never ran, which must not wait for an end that
    // cannot come.
    const TDirWatchThread neverStarted(folder.path());
    EXPECT_FALSE(neverStarted.isRunning());
}

}  // namespace

namespace {

int openInotifyDescriptors()
{
    int count = 0;
    // The entries are links to kernel objects with no path on disk, which Qt treats as broken
    // links and lists only with QDir::System. Their targets read like "anon_inode:inotify", and Qt
    // may put a folder in front, hence the search for a part of the text.
    for (const QFileInfo& entry : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System))
        count += entry.symLinkTarget().contains(QLatin1String("inotify")) ? 1 : 0;
    return count;
}

}  // namespace

// A watch that is dropped closes its notification behind its owner's back (the close can wait
// for the kernel), but it does close it: folders changed again and again leave none open.
TEST_F(DirWatchTest, DroppedWatchesCloseTheirNotifications)
{
    // Other parts of the process may hold inotify descriptors too, so the test compares with this
    // count and not with zero.
    const int before = openInotifyDescriptors();
    for (int i = 0; i < 20; ++i) {
        auto watcher = startWatch(folder.path());
        watcher->Stop();
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return openInotifyDescriptors() == before; }, 10000))
        << openInotifyDescriptors() - before << " left open";
}
