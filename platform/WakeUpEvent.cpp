#include "platform/WakeUpEvent.h"

#include <cerrno>
#include <cstdint>
#include <sys/eventfd.h>
#include <unistd.h>

namespace platform {

WakeUpEvent::WakeUpEvent() : fd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

WakeUpEvent::~WakeUpEvent()
{
    if (fd_ >= 0)
        ::close(fd_);
}

// The counter cannot overflow in practice (2^64 - 2 sets without a clear); a full counter would
// stay readable, which is all a wake-up needs.
void WakeUpEvent::set() const
{
    const std::uint64_t one = 1;
    while (::write(fd_, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

void WakeUpEvent::clear() const
{
    std::uint64_t count = 0;
    while (::read(fd_, &count, sizeof count) < 0 && errno == EINTR) {
    }
}

}  // namespace platform
