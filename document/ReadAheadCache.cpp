/*
 * Reads pictures on workers ahead of demand and hands each result to one load. Cache and worker
 * share an Entry: the worker fills it under the entry's mutex and signals done, and a TakenRead
 * waits for that. The list entries_ has no lock, so calls on one cache must not overlap. Dropping
 * an entry only sets its cancelled flag; the worker's own shared_ptr keeps it alive until the read
 * ends.
 */
#include "document/ReadAheadCache.h"

#include <algorithm>
#include <utility>

#include "document/FileRead.h"
#include "document/WorkerQueue.h"
#include "platform/FileStatus.h"

namespace document {

// The read and the stamp its file had when it began; a load that took the read compares it.
struct ReadAheadCache::Entry : FileRead {
    using FileRead::FileRead;

    std::optional<platform::FileStamp> stamp;
};

void ReadAheadCache::readAhead(const QStringList& neighbours, const LoadOptions& options)
{
    const QStringList wanted = neighbours.mid(0, Budget);
    std::erase_if(entries_, [&](const std::shared_ptr<Entry>& entry) {
        // Keeping a read needs equal options, while take also accepts options that merely serve
        // the request.
        const bool keep = wanted.contains(entry->fileName) && entry->options == options;
        if (!keep)
            entry->cancelled = true;
        return !keep;
    });
    for (const QString& fileName : wanted) {
        // The names are collected afresh for each file, so a neighbour listed twice starts one
        // read.
        if (!fileNames().contains(fileName)) {
            auto entry = std::make_shared<Entry>(fileName, options);
            entries_.push_back(entry);
            startOnWorker([entry] { read(entry); });
        }
    }
}

void ReadAheadCache::read(const std::shared_ptr<Entry>& entry)
{
    const std::optional<platform::FileStamp> before = platform::fileStamp(entry->fileName);
    std::optional<ReadImage> image;
    // A file that cannot be read is not kept: its load gives the failure as it always does.
    if (before) {
        try {
            image = ReadImageFile(entry->fileName, entry->options, &entry->cancelled);
        } catch (...) {
        }
    }
    // Changed while it was read: what was read may be neither the old file nor the new one.
    if (platform::fileStamp(entry->fileName) != before)
        image.reset();
    // Locked only after the file work, so isDone never waits for a decode.
    const std::lock_guard lock(entry->mutex);
    entry->stamp = before;
    entry->image = std::move(image);
    // Set even when there is no image; otherwise picture would wait forever for a failed read.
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
    if (!entry->options.serves(options)) {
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
    std::optional<platform::FileStamp> stamp;
    {
        std::unique_lock lock(entry_->mutex);
        entry_->done.wait(lock, [this] { return entry_->read; });
        image = std::move(entry_->image);
        stamp = entry_->stamp;
    }
    // The worker compared the stamps when its read ended; the file may have changed between then
    // and this call.
    if (!image || !stamp || platform::fileStamp(entry_->fileName) != stamp)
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
    // Emptying other keeps its destructor from cancelling the reads that moved here.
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
