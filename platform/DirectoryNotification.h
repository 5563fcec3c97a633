#pragma once
// Change notification on one folder (not its subfolders), over inotify. What counts as a change:
// a file created, deleted, renamed (moved in or out), written (modify, close after write), or
// given a new last-write time. Changes of subfolder entries and attribute-only changes
// (permissions, owner, access time) do not count.
//
// The watch is armed when it is made, so no change after watch() returns is missed. One thread
// waits on it; any thread may cancel it, which ends a pending wait at once.

#include <QString>

#include <memory>

#include "platform/WakeUpEvent.h"

namespace platform {

class DirectoryNotification {
public:
    // The watch on folder, or null when the folder does not exist or cannot be watched.
    static std::unique_ptr<DirectoryNotification> watch(const QString& folder);

    ~DirectoryNotification();
    DirectoryNotification(const DirectoryNotification&) = delete;
    DirectoryNotification& operator=(const DirectoryNotification&) = delete;

    // Waits at most timeoutMs for a change that counts. Answers true when one has arrived; every
    // event queued so far is consumed. Answers false at once after cancel().
    bool waitForChange(int timeoutMs);

    // Ends the wait that is pending, and every later one, at once; safe from any thread.
    void cancel() const { cancelled_.set(); }

    // Makes the watch ready for the next change; false once the watch is gone (the folder was
    // deleted or its file system unmounted), after which no change will ever be signalled.
    bool rearm() const { return !lost_; }

private:
    DirectoryNotification(int fd, QString folder);
    bool consumeEvents();

    int fd_;
    QString folder_;
    WakeUpEvent cancelled_;
    bool lost_ = false;
};

}  // namespace platform
