#include "browser/DirWatchThread.h"

#include "platform/DirectoryNotification.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaObject>

#include <condition_variable>
#include <cstdint>
#include <mutex>

struct TDirWatchThread::Shared {
    std::mutex lock;
    std::condition_variable changed;
    bool terminated = false;
    std::uint64_t posted = 0;   // reports sent to the user-interface thread
    std::uint64_t handled = 0;  // reports whose handler has returned there

    void MarkHandled(std::uint64_t ticket)
    {
        {
            const std::lock_guard guard(lock);
            handled = ticket;
        }
        changed.notify_all();
    }
};

namespace {

// A drive root keeps its separator; any other folder loses a trailing one.
QString WatchedPath(const QString& directory)
{
    if (directory.size() > 1 && directory.endsWith(u'/'))
        return directory.chopped(1);
    return directory;
}

}  // namespace

TDirWatchThread::TDirWatchThread(const QString& Directory)
    : FDirectory(Directory),
      FShared(std::make_shared<Shared>())
{}

TDirWatchThread::~TDirWatchThread() { Stop(); }

void TDirWatchThread::Terminate()
{
    {
        const std::lock_guard guard(FShared->lock);
        FShared->terminated = true;
    }
    FShared->changed.notify_all();
}

bool TDirWatchThread::Terminated() const
{
    const std::lock_guard guard(FShared->lock);
    return FShared->terminated;
}

void TDirWatchThread::Stop()
{
    // A report in flight completes before the request; the watcher never waits on this thread
    // once the request is set, so the wait below cannot deadlock.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    Terminate();
    wait();
}

void TDirWatchThread::run()
{
    const auto notification = platform::DirNotification::Watch(WatchedPath(FDirectory));
    if (!notification)
        return;
    bool pending = false;
    bool expired = false;
    QElapsedTimer sinceFirstChange;
    while (!Terminated()) {
        if (notification->WaitForChange(FWaitTimeout) && !pending) {
            sinceFirstChange.start();
            pending = true;
        }
        if (FDelayed && pending && sinceFirstChange.elapsed() > FDelay)
            expired = true;
        if (((!FDelayed && pending) || expired) && FOnDirChange) {
            HandOver();
            pending = false;
            expired = false;
        }
        if (!notification->Rearm())
            break;
    }
}

// Posts the report to the user-interface thread and blocks until its handler has returned or
// the terminate request is set.
void TDirWatchThread::HandOver()
{
    std::uint64_t ticket = 0;
    {
        const std::lock_guard guard(FShared->lock);
        ticket = ++FShared->posted;
    }
    QMetaObject::invokeMethod(
        this, [this, ticket] { RunReport(ticket); }, Qt::QueuedConnection);
    std::unique_lock guard(FShared->lock);
    FShared->changed.wait(guard, [&] { return FShared->handled >= ticket || FShared->terminated; });
}

void TDirWatchThread::RunReport(std::uint64_t ticket)
{
    // The handler may free this object: hold on to what is needed after it returns.
    const std::shared_ptr<Shared> shared = FShared;
    const TDirChangeEvent handler = FOnDirChange;
    if (!Terminated() && handler)
        handler(*this);
    shared->MarkHandled(ticket);
}
