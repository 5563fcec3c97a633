#include "platform/MappedFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <mutex>

#include "platform/FileNames.h"

namespace platform {

namespace {

// The live mappings, for the SIGBUS handler: it may only read lock-free atomics.
struct MappingSlot {
    std::atomic<bool> taken{false};
    std::atomic<std::uintptr_t> begin{0};  // 0 while the slot is not yet or no longer live
    std::atomic<std::uintptr_t> end{0};
    std::atomic<bool> changed{false};
};

constexpr int MappingSlots = 64;
std::array<MappingSlot, MappingSlots> mappings;
struct sigaction previousBusAction {};
std::uintptr_t pageSize = 4096;

// A SIGBUS the handler does not own is handled as it would have been without it.
void forwardBus(int signal, siginfo_t* info, void* context)
{
    if (previousBusAction.sa_flags & SA_SIGINFO) {
        previousBusAction.sa_sigaction(signal, info, context);
        return;
    }
    if (previousBusAction.sa_handler != SIG_DFL && previousBusAction.sa_handler != SIG_IGN) {
        previousBusAction.sa_handler(signal);
        return;
    }
    // The default action: a fault repeats when the handler returns and then ends the program; a
    // signal sent by another process is raised again (it arrives once this handler returns).
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(SIGBUS, &standard, nullptr);
    if (info->si_code <= 0)
        raise(SIGBUS);
}

// Puts zero pages over the rest of the mapping that holds the faulting address, from its page on:
// the file ends before that page now, so every page after it would fault too.
void onBus(int signal, siginfo_t* info, void* context)
{
    const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    for (MappingSlot& slot : mappings) {
        const std::uintptr_t begin = slot.begin.load(std::memory_order_acquire);
        const std::uintptr_t end = slot.end.load(std::memory_order_relaxed);
        if (begin == 0 || address < begin || address >= end)
            continue;
        const std::uintptr_t page = address & ~(pageSize - 1);
        void* zeros = mmap(reinterpret_cast<void*>(page), end - page, PROT_READ,
                           MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
        if (zeros == MAP_FAILED)
            break;
        slot.changed.store(true, std::memory_order_relaxed);
        return;
    }
    forwardBus(signal, info, context);
}

void installBusHandler()
{
    static std::once_flag once;
    std::call_once(once, [] {
        pageSize = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
        struct sigaction action {};
        action.sa_sigaction = onBus;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        sigaction(SIGBUS, &action, &previousBusAction);
    });
}

// A slot for the mapping [begin, end); -1 when every slot is taken.
int registerMapping(const void* begin, std::size_t size)
{
    installBusHandler();
    for (int i = 0; i < MappingSlots; ++i) {
        MappingSlot& slot = mappings[static_cast<std::size_t>(i)];
        bool expected = false;
        if (!slot.taken.compare_exchange_strong(expected, true))
            continue;
        const auto start = reinterpret_cast<std::uintptr_t>(begin);
        slot.changed.store(false, std::memory_order_relaxed);
        slot.end.store(start + size, std::memory_order_relaxed);
        slot.begin.store(start, std::memory_order_release);
        return i;
    }
    return -1;
}

void unregisterMapping(int index)
{
    MappingSlot& slot = mappings[static_cast<std::size_t>(index)];
    slot.begin.store(0, std::memory_order_release);
    slot.taken.store(false, std::memory_order_release);
}

std::int64_t modifiedNsOf(const struct stat& st)
{
    return std::int64_t(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
}

QString systemError() { return qt_error_string(errno); }

}  // namespace

MappedFile::MappedFile(const QString& path) : open_(openFile(path)) {}

bool MappedFile::openFile(const QString& path)
{
    const QByteArray name = encodeFileName(path);
    struct stat st {};
    // Judged before opening: opening a FIFO waits for a writer, opening a device may act on it.
    if (path.isEmpty() || ::stat(name.constData(), &st) != 0)
        return fail(path.isEmpty() ? QStringLiteral("No file name") : systemError());
    if (!S_ISREG(st.st_mode))
        return fail(QStringLiteral("Not a regular file"));
    fd_ = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd_ < 0)
        return fail(systemError());
    // The name may have been given to another file in between.
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))
        return fail(QStringLiteral("Not a regular file"));
    if (st.st_size > MaxSize)
        return fail(QStringLiteral("The file is larger than 1 GiB"));
    openedSize_ = st.st_size;
    modifiedNs_ = modifiedNsOf(st);
    // A size of 0 may still hide content (files of /proc and /sys), which only reading shows.
    return (st.st_size > 0 && map()) || readWhole();
}

MappedFile::~MappedFile()
{
    if (slot_ >= 0)
        unregisterMapping(slot_);
    if (mapping_)
        ::munmap(mapping_, mappingSize_);
    if (fd_ >= 0)
        ::close(fd_);
}

bool MappedFile::fail(const QString& reason)
{
    error_ = reason;
    return false;
}

bool MappedFile::map()
{
    const auto size = static_cast<std::size_t>(openedSize_);
    void* mapping = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd_, 0);
    if (mapping == MAP_FAILED)
        return false;
    const int slot = registerMapping(mapping, size);
    if (slot < 0) {
        ::munmap(mapping, size);
        return false;
    }
    mapping_ = mapping;
    mappingSize_ = size;
    slot_ = slot;
    data_ = static_cast<const std::uint8_t*>(mapping);
    size_ = size;
    return true;
}

bool MappedFile::readWhole()
{
    constexpr std::size_t Chunk = 1 << 16;
    std::size_t done = 0;
    for (;;) {
        if (done > static_cast<std::size_t>(MaxSize))
            return fail(QStringLiteral("The file is larger than 1 GiB"));
        if (copy_.size() < done + Chunk)
            copy_.resize(std::max(done + Chunk, static_cast<std::size_t>(openedSize_)));
        const ssize_t got = ::read(fd_, copy_.data() + done, copy_.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return fail(systemError());
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    copy_.resize(done);
    data_ = copy_.data();
    size_ = copy_.size();
    return true;
}

bool MappedFile::changed() const
{
    if (!open_)
        return false;
    if (slot_ >= 0 && mappings[static_cast<std::size_t>(slot_)].changed.load())
        return true;
    struct stat st {};
    if (::fstat(fd_, &st) != 0)
        return true;
    return st.st_size != openedSize_ || modifiedNsOf(st) != modifiedNs_;
}

QString MappedFile::changedText() { return QStringLiteral("The file changed while it was read"); }

}  // namespace platform
