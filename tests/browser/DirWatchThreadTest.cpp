#include "browser/DirWatchThread.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <utime.h>
#include <vector>

namespace {

using namespace std::chrono_literals;

void WriteFile(const QString& path, const QByteArray& bytes = "x")
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class DirWatchTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    std::unique_ptr<TDirWatchThread> StartWatch(const QString& directory, bool delayed = true)
    {
        auto watcher = std::make_unique<TDirWatchThread>(directory);
        watcher->SetDelayed(delayed);
        watcher->SetOnDirChange(
            [this](TDirWatchThread&) { reportTimes.push_back(clock.elapsed()); });
        watcher->Resume();
        // Give the thread time to set up its watch before the test changes anything.
        QTest::qWait(200);
        clock.start();
        return watcher;
    }

    QString Path(const QString& name) const { return folder.filePath(name); }

    QTemporaryDir folder;
    QElapsedTimer clock;
    std::vector<qint64> reportTimes;
};

TEST_F(DirWatchTest, BurstOfFiftyFilesGivesOneReportAboutASecondLater)
{
    const auto watcher = StartWatch(folder.path());
    for (int i = 0; i < 50; ++i) {
        WriteFile(Path(QStringLiteral("file%1.jpg").arg(i)));
        std::this_thread::sleep_for(5ms);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !reportTimes.empty(); }, 5000));
    EXPECT_GE(reportTimes.front(), 1000);
    EXPECT_LT(reportTimes.front(), 3000);
    QTest::qWait(1500);
    EXPECT_EQ(reportTimes.size(), 1u);
}

TEST_F(DirWatchTest, SecondBurstTwoSecondsLaterGivesASecondReport)
{
    const auto watcher = StartWatch(folder.path());
    WriteFile(Path(QStringLiteral("first.png")));
    QTest::qWait(2000);
    ASSERT_EQ(reportTimes.size(), 1u);
    clock.start();
    WriteFile(Path(QStringLiteral("second.png")));
    QFile::rename(Path(QStringLiteral("second.png")), Path(QStringLiteral("third.png")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return reportTimes.size() == 2; }, 5000));
    EXPECT_GE(reportTimes.back(), 1000);
    QTest::qWait(1500);
    EXPECT_EQ(reportTimes.size(), 2u);
}

TEST_F(DirWatchTest, DeletingAndRewritingFilesAreReported)
{
    WriteFile(Path(QStringLiteral("old.gif")));
    const auto watcher = StartWatch(folder.path() + u'/');
    EXPECT_EQ(watcher->Directory(), folder.path() + u'/');
    QFile::remove(Path(QStringLiteral("old.gif")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return reportTimes.size() == 1; }, 5000));

    WriteFile(Path(QStringLiteral("keep.gif")));
    QTest::qWait(1500);
    const size_t before = reportTimes.size();
    QFile file(Path(QStringLiteral("keep.gif")));
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("more");
    file.close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return reportTimes.size() == before + 1; }, 5000));
}

TEST_F(DirWatchTest, NewLastWriteTimeIsReported)
{
    WriteFile(Path(QStringLiteral("stamp.bmp")));
    QTest::qWait(50);
    const auto watcher = StartWatch(folder.path());
    ASSERT_EQ(::utime(QFile::encodeName(Path(QStringLiteral("stamp.bmp"))).constData(), nullptr),
              0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return reportTimes.size() == 1; }, 5000));
}

TEST_F(DirWatchTest, SubfolderAndAttributeOnlyChangesGiveNoReport)
{
    WriteFile(Path(QStringLiteral("image.jpg")));
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("existing")));
    QTest::qWait(50);
    const auto watcher = StartWatch(folder.path());

    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("sub")));
    WriteFile(Path(QStringLiteral("sub/inner.jpg")));
    WriteFile(Path(QStringLiteral("existing/inner.jpg")));
    ASSERT_TRUE(QDir(folder.path()).rename(QStringLiteral("existing"), QStringLiteral("renamed")));
    ASSERT_EQ(::chmod(QFile::encodeName(Path(QStringLiteral("image.jpg"))).constData(), 0400), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(Path(QStringLiteral("renamed"))).constData(), 0700), 0);
    // A new access time only (touch -a).
    const timespec accessOnly[2] = {{0, UTIME_NOW}, {0, UTIME_OMIT}};
    ASSERT_EQ(::utimensat(AT_FDCWD,
                          QFile::encodeName(Path(QStringLiteral("image.jpg"))).constData(),
                          accessOnly, 0),
              0);
    QTest::qWait(2000);
    EXPECT_TRUE(reportTimes.empty());
}

TEST_F(DirWatchTest, NonDelayedModeReportsAtOnce)
{
    const auto watcher = StartWatch(folder.path(), false);
    WriteFile(Path(QStringLiteral("now.png")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !reportTimes.empty(); }, 5000));
    EXPECT_LT(reportTimes.front(), 900);
}

TEST_F(DirWatchTest, MissingFolderEndsTheThreadSilently)
{
    const auto watcher = StartWatch(Path(QStringLiteral("missing")));
    EXPECT_TRUE(watcher->wait(2000));
    EXPECT_TRUE(reportTimes.empty());
    const auto emptyPath = StartWatch(QString());
    EXPECT_TRUE(emptyPath->wait(2000));
}

TEST_F(DirWatchTest, TheRootKeepsItsSeparatorAndIsWatched)
{
    const auto watcher = StartWatch(QStringLiteral("/"));
    EXPECT_FALSE(watcher->wait(500));
    EXPECT_TRUE(watcher->isRunning());
}

TEST_F(DirWatchTest, DeletedFolderEndsTheWatch)
{
    QTemporaryDir parent;
    const QString watched = parent.filePath(QStringLiteral("watched"));
    ASSERT_TRUE(QDir().mkdir(watched));
    const auto watcher = StartWatch(watched);
    ASSERT_TRUE(QDir(watched).removeRecursively());
    EXPECT_TRUE(QTest::qWaitFor([&] { return watcher->isFinished(); }, 3000));
}

TEST_F(DirWatchTest, ReportNotYetHandledCompletesWhenStopped)
{
    auto watcher = StartWatch(folder.path());
    WriteFile(Path(QStringLiteral("late.jpg")));
    // The user-interface thread is busy while the report is handed over.
    std::this_thread::sleep_for(2000ms);
    ASSERT_TRUE(reportTimes.empty());
    watcher->Stop();
    EXPECT_EQ(reportTimes.size(), 1u);
    EXPECT_TRUE(watcher->isFinished());
    watcher.reset();
}

TEST_F(DirWatchTest, OwnerMayFreeTheWatcherFromInsideTheReport)
{
    auto* watcher = new TDirWatchThread(folder.path());
    bool freed = false;
    watcher->SetOnDirChange([&](TDirWatchThread& sender) {
        delete &sender;
        freed = true;
    });
    watcher->Resume();
    QTest::qWait(200);
    WriteFile(Path(QStringLiteral("gone.jpg")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return freed; }, 5000));
}

TEST_F(DirWatchTest, StoppingAnIdleWatcherReturnsWithinItsWaitTimeout)
{
    auto watcher = StartWatch(folder.path());
    QElapsedTimer stopping;
    stopping.start();
    watcher->Stop();
    EXPECT_TRUE(watcher->isFinished());
    EXPECT_LT(stopping.elapsed(), 2000);
    const TDirWatchThread neverStarted(folder.path());
    EXPECT_FALSE(neverStarted.isRunning());
}

}  // namespace
