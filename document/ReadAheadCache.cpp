#include "document/ReadAheadCache.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <utility>

#include "document/WorkerQueue.h"
#include "platform/FileNames.h"

namespace document {

namespace {

// What tells a changed file apart: its size and its time of change to the nanosecond.
struct FileStamp {
    qint64 size = -1;
    qint64 seconds = 0;
    qint64 nanoseconds = 0;
    bool operator==(const FileStamp&) const = default;
};

std::optional<FileStamp> stampOf(const QString& fileName)
{
    struct stat facts {};
    if (::stat(platform::encodeFileName(fileName).constData(), &facts) != 0)
        return std::nullopt;
    return FileStamp{facts.st_size, facts.st_mtim.tv_sec, facts.st_mtim.tv_nsec};
}

}  // namespace

// The worker writes the result under the mutex and says so on done; the cache and a load that
// took the read look at it under the same mutex.
struct ReadAheadCache::Entry {
    QString fileName;
    LoadOptions options;
    std::atomic<bool> cancelled = false;

    std::mutex mutex;
    std::condition_variable done;
    bool read = false;
    std::optional<FileStamp> stamp;
    std::optional<ReadImage> image;
};

void ReadAheadCache::readAhead(const QStringList& neighbours, const LoadOptions& options)
{
    const QStringList wanted = neighbours.mid(0, Budget);
    std::erase_if(entries_, [&](const std::shared_ptr<Entry>& entry) {
        const bool keep = wanted.contains(entry->fileName) && entry->options == options;
        if (!keep)
            entry->cancelled = true;
        return !keep;
    });
    for (const QString& fileName : wanted) {
        if (!fileNames().contains(fileName)) {
            auto entry = std::make_shared<Entry>();
            entry->fileName = fileName;
            entry->options = options;
            entries_.push_back(entry);
            startOnWorker([entry] { read(entry); });
        }
    }
}

void ReadAheadCache::read(const std::shared_ptr<Entry>& entry)
{
    const std::optional<FileStamp> before = stampOf(entry->fileName);
    std::optional<ReadImage> image;
    // A file that cannot be read is not kept: its load gives the failure as it always does.
    if (before) {
        try {
            image = ReadImageFile(entry->fileName, entry->options, &entry->cancelled);
        } catch (...) {
        }
    }
    // Changed while it was read: what was read may be neither the old file nor the new one.
    if (stampOf(entry->fileName) != before)
        image.reset();
    const std::lock_guard lock(entry->mutex);
    entry->stamp = before;
    entry->image = std::move(image);
    entry->read = true;
    entry->done.notify_all();
}

std::optional<ReadAheadCache::TakenRead> ReadAheadCache::take(const QString& fileName,
                                                              const LoadOptions& options)
{
    const auto found = std::ranges::find(entries_, fileName, &Entry::fileName);
    if (found == entries_.end())
        return std::nullopt;
    const std::shared_ptr<Entry> entry = *found;
    entries_.erase(found);
    if (entry->options != options) {
        entry->cancelled = true;
        return std::nullopt;
    }
    return TakenRead(entry);
}

bool ReadAheadCache::TakenRead::isDone() const
{
    const std::lock_guard lock(entry_->mutex);
    return entry_->read;
}

std::optional<ReadImage> ReadAheadCache::TakenRead::picture()
{
    std::optional<ReadImage> image;
    std::optional<FileStamp> stamp;
    {
        std::unique_lock lock(entry_->mutex);
        entry_->done.wait(lock, [this] { return entry_->read; });
        image = std::move(entry_->image);
        stamp = entry_->stamp;
    }
    if (!image || !stamp || stampOf(entry_->fileName) != stamp)
        return std::nullopt;
    return image;
}

void ReadAheadCache::TakenRead::cancel() const { entry_->cancelled = true; }

void ReadAheadCache::clear()
{
    for (const std::shared_ptr<Entry>& entry : entries_)
        entry->cancelled = true;
    entries_.clear();
}

void ReadAheadCache::takeFrom(ReadAheadCache& other)
{
    clear();
    entries_ = std::exchange(other.entries_, {});
}

QStringList ReadAheadCache::fileNames() const
{
    QStringList names;
    for (const std::shared_ptr<Entry>& entry : entries_)
        names.append(entry->fileName);
    return names;
}

}  // namespace document
