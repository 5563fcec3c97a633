#pragma once
// A wake-up call between threads: an event counter in the kernel (eventfd). One thread sets it,
// another waits for its descriptor to become readable, in poll() or through a QSocketNotifier.
// The kernel orders the two, so what the setter wrote before set() is seen by the thread that
// wakes.

namespace platform {

class WakeUpEvent {
public:
    WakeUpEvent();
    ~WakeUpEvent();
    WakeUpEvent(const WakeUpEvent&) = delete;
    WakeUpEvent& operator=(const WakeUpEvent&) = delete;

    // False when the system had no descriptor to spare.
    bool isValid() const { return fd_ >= 0; }
    int descriptor() const { return fd_; }

    // Makes the descriptor readable until clear(); safe from any thread.
    void set() const;
    void clear() const;

private:
    int fd_;
};

}  // namespace platform
