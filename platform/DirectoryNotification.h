#pragma once
// Change notification on one folder (not its subfolders), over inotify. What counts as a change:
// a file created, deleted, renamed (moved in or out), written (modify, close after write), or
// given a new last-write time. Changes of subfolder entries and attribute-only changes
// (permissions, owner, access time) do not count.

#include <QString>

#include <memory>

namespace platform {

class DirNotification {
public:
    // The watch on folder, or null when the folder does not exist or cannot be watched.
    static std::unique_ptr<DirNotification> Watch(const QString& folder);

    ~DirNotification();
    DirNotification(const DirNotification&) = delete;
    DirNotification& operator=(const DirNotification&) = delete;

    // Waits at most timeoutMs for a change that counts. Answers true when one has arrived; every
    // event queued so far is consumed.
    bool WaitForChange(int timeoutMs);

    // Makes the watch ready for the next change; false once the watch is gone (the folder was
    // deleted or its file system unmounted), after which no change will ever be signalled.
    bool Rearm() const;

private:
    DirNotification(int fd, QString folder);
    bool ConsumeEvents();

    int fd_;
    QString folder_;
    bool lost_ = false;
};

}  // namespace platform
