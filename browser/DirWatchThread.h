#pragma once
// TDirWatchThread: a worker thread that watches one folder (not its subfolders) and reports
// changes to its owner on the user-interface thread, at most once per delay window. Its owner
// creates it suspended, connects OnDirChange, resumes it, and later stops and frees it.
//
// Stopping never waits for a timeout: the stop request wakes the thread from its wait at once,
// and a report the thread is handing over runs first.

#include <QString>
#include <QThread>

#include <memory>

class QSocketNotifier;

namespace platform {
class DirectoryNotification;
class WakeUpEvent;
}  // namespace platform

class TDirWatchThread : public QThread {
    Q_OBJECT

public:
    // Created suspended, with Delayed true, Delay 1000 ms and WaitTimeout 300 ms. A trailing "/"
    // on the folder is allowed. Must be created on the thread whose event loop runs the reports.
    explicit TDirWatchThread(const QString& Directory);
    // Stops the watch first (see Stop).
    ~TDirWatchThread() override;

    const QString& Directory() const { return FDirectory; }
    bool Delayed() const { return FDelayed; }
    int Delay() const { return FDelay; }
    int WaitTimeout() const { return FWaitTimeout; }
    // The setters and the connections to OnDirChange take effect only before Resume.
    void SetDelayed(bool Value) { FDelayed = Value; }
    void SetDelay(int Milliseconds) { FDelay = Milliseconds; }
    void SetWaitTimeout(int Milliseconds) { FWaitTimeout = Milliseconds; }

    // Arms the watch on Directory, so every change from now on counts, and starts the thread.
    // Only the first call does anything.
    void Resume();
    // Sets the terminate request and wakes the thread; it ends without waiting out its
    // WaitTimeout.
    void Terminate();
    bool Terminated() const;
    // Runs the report being handed over (if one is), sets the terminate request and waits until
    // the thread has ended. Safe to call from inside OnDirChange: the watcher then stops waiting
    // for the report and ends. Reports that arrive after the request are dropped.
    void Stop();

signals:
    // A report, on the thread that created the watcher; the watcher waits until every receiver
    // has returned. A receiver may free the watcher.
    void OnDirChange(TDirWatchThread* Sender);

protected:
    void run() override;

private:
    struct Shared;

    void watch(platform::DirectoryNotification& notification);
    void handOver();
    void runReport();

    QString FDirectory;
    bool FDelayed = true;
    int FDelay = 1000;
    int FWaitTimeout = 300;
    // Lives as long as the last report being run, which may outlive this object when a receiver
    // frees it.
    std::shared_ptr<Shared> shared_;
    // The watcher rings it to hand a report over; the user-interface thread answers it.
    std::unique_ptr<platform::WakeUpEvent> doorbell_;
    QSocketNotifier* doorbellNotifier_ = nullptr;
    std::unique_ptr<platform::DirectoryNotification> notification_;
    bool resumed_ = false;
    bool reportsWanted_ = false;
};
