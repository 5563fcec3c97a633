#include "platform/DirectoryNotification.h"

#include <QDeadlineTimer>

#include <array>
#include <cerrno>
#include <cstdint>
#include <system_error>
#include <thread>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileNames.h"

namespace platform {

namespace {

constexpr std::uint32_t NameAndWriteEvents =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MODIFY | IN_CLOSE_WRITE;

// IN_ATTRIB is asked for only to see new last-write times (touch); other attribute changes are
// dropped when the event is read.
constexpr std::uint32_t WatchedEvents =
    NameAndWriteEvents | IN_ATTRIB | IN_ONLYDIR | IN_EXCL_UNLINK;

// An attribute event carries no detail. Setting the last-write time to now (touch) stamps the
// change time with the same instant, while chmod, chown or an access-time update leave the
// last-write time behind the change time; an explicit older date given to touch is not seen.
bool lastWriteTimeChanged(const QString& folder, const char* name)
{
    struct stat st {};
    const QByteArray path = encodeFileName(folder) + '/' + name;
    if (::lstat(path.constData(), &st) != 0)
        return false;
    return st.st_mtim.tv_sec == st.st_ctim.tv_sec && st.st_mtim.tv_nsec == st.st_ctim.tv_nsec;
}

bool eventCounts(const inotify_event& event, const QString& folder)
{
    if (event.mask & IN_Q_OVERFLOW)
        return true;
    if (event.mask & IN_ISDIR)
        return false;
    if (event.mask & NameAndWriteEvents)
        return true;
    return (event.mask & IN_ATTRIB) && event.len > 0 && lastWriteTimeChanged(folder, event.name);
}

}  // namespace

std::unique_ptr<DirectoryNotification> DirectoryNotification::watch(const QString& folder)
{
    if (folder.isEmpty())
        return nullptr;
    const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0)
        return nullptr;
    if (inotify_add_watch(fd, encodeFileName(folder).constData(), WatchedEvents) < 0) {
        ::close(fd);
        return nullptr;
    }
    std::unique_ptr<DirectoryNotification> notification(new DirectoryNotification(fd, folder));
    return notification->cancelled_.isValid() ? std::move(notification) : nullptr;
}

DirectoryNotification::DirectoryNotification(int fd, QString folder)
    : fd_(fd),
      folder_(std::move(folder))
{}

// Closing an inotify descriptor waits for the kernel's grace period, at times 10-20 ms: the close
// runs on a thread of its own, so whoever drops a watch (the list changing folders, on the
// user-interface thread) does not wait for it.
DirectoryNotification::~DirectoryNotification()
{
    try {
        std::thread([fd = fd_] { ::close(fd); }).detach();
    } catch (const std::system_error&) {
        ::close(fd_);
    }
}

bool DirectoryNotification::waitForChange(int timeoutMs)
{
    // Events that do not count may wake the poll; keep waiting out the rest of the time then.
    const QDeadlineTimer deadline(timeoutMs);
    while (!lost_) {
        std::array<pollfd, 2> fds = {{{fd_, POLLIN, 0}, {cancelled_.descriptor(), POLLIN, 0}}};
        const int ready =
            ::poll(fds.data(), fds.size(), static_cast<int>(deadline.remainingTime()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0 || fds[1].revents != 0)
            return false;
        if (consumeEvents())
            return true;
        if (deadline.hasExpired())
            return false;
    }
    return false;
}

bool DirectoryNotification::consumeEvents()
{
    alignas(inotify_event) std::array<char, 16384> buffer;
    bool changed = false;
    for (;;) {
        const ssize_t length = ::read(fd_, buffer.data(), buffer.size());
        if (length < 0 && errno == EINTR)
            continue;
        if (length <= 0)
            return changed;
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
            if (event->mask & IN_IGNORED)
                lost_ = true;
            changed = eventCounts(*event, folder_) || changed;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}

}  // namespace platform
