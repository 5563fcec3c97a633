#include "platform/FolderListing.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <system_error>
#include <thread>

#include "platform/FileNames.h"

namespace platform {

namespace {

// A part is what one thread asks before it takes the next: large enough that taking one costs
// nothing beside its system calls, small enough that the calling thread comes back to its event
// loop within a fraction of a millisecond.
constexpr std::size_t PartSize = 256;
// Each status is a system call of its own that spends its time in the kernel's name lookup, which
// runs in parallel. Asked on the calling thread alone, the status of a folder's files takes about
// as long as a plain listing of it, so the list's own work comes on top; three helpers bring the
// whole scan well below that, and more add little beside the picture decoders' threads.
constexpr std::size_t MostHelpers = 3;

EntryType typeOf(unsigned char recorded)
{
    switch (recorded) {
    case DT_REG:
        return EntryType::File;
    case DT_DIR:
        return EntryType::Directory;
    case DT_LNK:
        return EntryType::Link;
    case DT_UNKNOWN:
        return EntryType::Unknown;
    default:
        return EntryType::Other;
    }
}

EntryStatus statusOf(int folder, const char* name)
{
    struct stat info;
    if (fstatat(folder, name, &info, 0) != 0)
        return {};
    return {true,
            info.st_mode,
            info.st_uid,
            info.st_gid,
            std::int64_t{info.st_size},
            std::int64_t{info.st_mtim.tv_sec} * 1'000'000'000 + info.st_mtim.tv_nsec};
}

}  // namespace

void FolderListing::FolderCloser::operator()(DIR* folder) const { closedir(folder); }

FolderListing::FolderListing(const QString& folder)
    : folder_(opendir(encodeFileName(folder.isEmpty() ? QStringLiteral(".") : folder).constData()))
{}

FolderListing::~FolderListing() = default;

int FolderListing::descriptor() const { return folder_ ? dirfd(folder_.get()) : -1; }

void FolderListing::readEntries(
    const std::function<bool(QByteArrayView name, EntryType type)>& keep)
{
    if (!folder_)
        return;
    while (const dirent* entry = readdir(folder_.get())) {
        const QByteArrayView name(entry->d_name, qsizetype(std::strlen(entry->d_name)));
        if (name == ".")
            continue;
        if (!keep(name, typeOf(entry->d_type)))
            continue;
        starts_.push_back(names_.size());
        names_.insert(names_.end(), name.begin(), name.end());
        names_.push_back('\0');
    }
}

std::vector<EntryStatus> FolderListing::keptStatus(const std::function<void()>& betweenParts) const
{
    std::vector<EntryStatus> status(starts_.size());
    if (!folder_)
        return status;
    const int folder = descriptor();
    const std::size_t parts = (status.size() + PartSize - 1) / PartSize;
    std::atomic<std::size_t> nextPart{0};
    const auto askParts = [&](bool caller) {
        for (std::size_t part = nextPart++; part < parts; part = nextPart++) {
            const std::size_t end = std::min(status.size(), (part + 1) * PartSize);
            for (std::size_t i = part * PartSize; i < end; ++i)
                status[i] = statusOf(folder, names_.data() + starts_[i]);
            if (caller && betweenParts)
                betweenParts();
        }
    };
    // Each part is written by the one thread that took it; the helpers are joined before the
    // status is read.
    std::vector<std::jthread> helpers;
    // Read from the system once, not at every listing.
    static const std::size_t otherCores = std::max(1u, std::thread::hardware_concurrency()) - 1;
    const std::size_t helperCount = std::min({MostHelpers, parts > 0 ? parts - 1 : 0, otherCores});
    helpers.reserve(helperCount);
    try {
        for (std::size_t i = 0; i < helperCount; ++i)
            helpers.emplace_back(askParts, false);
    } catch (const std::system_error&) {
        // No more threads now (a process limit): the threads there are ask every part.
    }
    askParts(true);
    helpers.clear();
    return status;
}

}  // namespace platform
