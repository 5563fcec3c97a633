#include "browser/DirWatchThread.h"

#include <QElapsedTimer>
#include <QMetaMethod>
#include <QSocketNotifier>

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "platform/DirectoryNotification.h"
#include "platform/WakeUpEvent.h"

// What the watcher and the user-interface thread share; the lock guards every field.
struct TDirWatchThread::Shared {
    std::mutex lock;
    std::condition_variable changed;
    bool terminated = false;
    bool finished = false;      // the thread function has returned
    std::uint64_t posted = 0;   // reports handed over
    std::uint64_t taken = 0;    // reports the user-interface thread has started to run
    std::uint64_t handled = 0;  // reports whose receivers have returned

    // Notifies under the lock: once a waiter sees the change, the notifying thread no longer
    // touches what is shared, so the owner may free it.
    template <typename Change>
    void update(Change change)
    {
        const std::lock_guard guard(lock);
        change();
        changed.notify_all();
    }
};

namespace {

// A drive root keeps its separator; any other folder loses a trailing one.
QString watchedPath(const QString& directory)
{
    if (directory.size() > 1 && directory.endsWith(u'/'))
        return directory.chopped(1);
    return directory;
}

}  // namespace

TDirWatchThread::TDirWatchThread(const QString& Directory)
    : FDirectory(Directory),
      shared_(std::make_shared<Shared>()),
      doorbell_(std::make_unique<platform::WakeUpEvent>())
{
    if (!doorbell_->isValid())
        return;
    doorbellNotifier_ = new QSocketNotifier(doorbell_->descriptor(), QSocketNotifier::Read, this);
    connect(doorbellNotifier_, &QSocketNotifier::activated, this, &TDirWatchThread::runReport);
}

TDirWatchThread::~TDirWatchThread() { Stop(); }

// The watch is armed here, on the owner's thread, so a change made right after Resume returns
// is seen however late the thread starts.
void TDirWatchThread::Resume()
{
    if (resumed_)
        return;
    resumed_ = true;
    reportsWanted_ = isSignalConnected(QMetaMethod::fromSignal(&TDirWatchThread::OnDirChange));
    if (doorbell_->isValid())
        notification_ = platform::DirectoryNotification::watch(watchedPath(FDirectory));
    start();
}

void TDirWatchThread::Terminate()
{
    shared_->update([this] { shared_->terminated = true; });
    if (notification_)
        notification_->cancel();
}

bool TDirWatchThread::Terminated() const
{
    const std::lock_guard guard(shared_->lock);
    return shared_->terminated;
}

void TDirWatchThread::Stop()
{
    // A report in flight completes before the request; the watcher never waits on this thread
    // once the request is set, so the waits below cannot deadlock.
    runReport();
    Terminate();
    if (isRunning() || isFinished()) {
        std::unique_lock guard(shared_->lock);
        shared_->changed.wait(guard, [this] { return shared_->finished; });
    }
    wait();
}

void TDirWatchThread::run()
{
    if (notification_)
        watch(*notification_);
    shared_->update([this] { shared_->finished = true; });
}

void TDirWatchThread::watch(platform::DirectoryNotification& notification)
{
    bool pending = false;
    bool expired = false;
    QElapsedTimer sinceFirstChange;
    while (!Terminated()) {
        if (notification.waitForChange(FWaitTimeout) && !pending) {
            sinceFirstChange.start();
            pending = true;
        }
        if (FDelayed && pending && sinceFirstChange.elapsed() > FDelay)
            expired = true;
        // Without a receiver nothing is reported and the change stays pending.
        if (((!FDelayed && pending) || expired) && reportsWanted_) {
            handOver();
            pending = false;
            expired = false;
        }
        if (!notification.rearm())
            break;
    }
}

// Rings the user-interface thread and blocks until its receivers have returned or the terminate
// request is set.
void TDirWatchThread::handOver()
{
    std::unique_lock guard(shared_->lock);
    const std::uint64_t ticket = ++shared_->posted;
    guard.unlock();
    doorbell_->set();
    guard.lock();
    shared_->changed.wait(guard, [&] { return shared_->handled >= ticket || shared_->terminated; });
}

// On the user-interface thread, when the doorbell rings or Stop finds a report waiting.
void TDirWatchThread::runReport()
{
    doorbell_->clear();
    // A receiver may free this object: hold on to what is needed after it returns.
    const std::shared_ptr<Shared> shared = shared_;
    std::uint64_t ticket = 0;
    bool dropped = false;
    {
        const std::lock_guard guard(shared->lock);
        if (shared->taken == shared->posted)
            return;
        ticket = shared->taken = shared->posted;
        dropped = shared->terminated;
    }
    if (!dropped)
        emit OnDirChange(this);
    shared->update([&] { shared->handled = ticket; });
}
