#pragma once
// TDirWatchThread: a worker thread that watches one folder (not its subfolders) and reports
// changes to its owner on the user-interface thread, at most once per delay window. Its owner
// creates it suspended, sets OnDirChange, resumes it, and later stops and frees it.

#include <QString>
#include <QThread>

#include <cstdint>
#include <functional>
#include <memory>

class TDirWatchThread : public QThread {
    Q_OBJECT

public:
    using TDirChangeEvent = std::function<void(TDirWatchThread& Sender)>;

    // Created suspended, with Delayed true, Delay 1000 ms and WaitTimeout 300 ms. A trailing "/"
    // on the folder is allowed. Must be created on the thread whose event loop runs the reports.
    explicit TDirWatchThread(const QString& Directory);
    // Stops the watch first (see Stop).
    ~TDirWatchThread() override;

    const QString& Directory() const { return FDirectory; }
    bool Delayed() const { return FDelayed; }
    int Delay() const { return FDelay; }
    int WaitTimeout() const { return FWaitTimeout; }
    // The setters and OnDirChange take effect only before Resume.
    void SetDelayed(bool Value) { FDelayed = Value; }
    void SetDelay(int Milliseconds) { FDelay = Milliseconds; }
    void SetWaitTimeout(int Milliseconds) { FWaitTimeout = Milliseconds; }
    void SetOnDirChange(TDirChangeEvent Handler) { FOnDirChange = std::move(Handler); }

    void Resume() { start(); }
    // Sets the terminate request; the watch notices it within one WaitTimeout.
    void Terminate();
    bool Terminated() const;
    // Runs the report being handed over (if one is), sets the terminate request and waits until
    // the thread has ended. Safe to call from inside OnDirChange: the watcher then stops waiting
    // for the report and ends. Reports that arrive after the request are dropped.
    void Stop();

protected:
    void run() override;

private:
    struct Shared;

    void HandOver();
    void RunReport(std::uint64_t ticket);

    QString FDirectory;
    bool FDelayed = true;
    int FDelay = 1000;
    int FWaitTimeout = 300;
    TDirChangeEvent FOnDirChange;
    // Lives as long as the last report posted to the user-interface thread, which may outlive
    // this object when the owner frees it from inside OnDirChange.
    std::shared_ptr<Shared> FShared;
};
