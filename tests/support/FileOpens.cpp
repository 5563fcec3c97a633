/*
 * Watches one path with a non-blocking inotify descriptor and adds up the open events each time
 * the count is asked for.
 */
#include "tests/support/FileOpens.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <stdexcept>

#include "platform/FileNames.h"

FileOpens::FileOpens(const QString& path) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
    if (fd_ < 0 ||
        inotify_add_watch(fd_, platform::encodeFileName(path).constData(), IN_OPEN | IN_CLOSE) < 0)
        throw std::runtime_error("cannot watch " + path.toStdString());
}

FileOpens::~FileOpens() { ::close(fd_); }

int FileOpens::count()
{
    alignas(inotify_event) std::array<char, 4096> buffer{};
    // Reading drains the queue until it is empty, when the non-blocking read returns -1; count_
    // keeps the total between calls.
    for (ssize_t length; (length = ::read(fd_, buffer.data(), buffer.size())) > 0;) {
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
            count_ += (event->mask & IN_OPEN) != 0;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    return count_;
}
