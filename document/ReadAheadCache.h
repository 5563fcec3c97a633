#pragma once
// The pictures beside the shown one, read on workers before they are asked for, so a step to
// the next or previous picture shows it without waiting for its decode; also the picture named
// on the command line, read while the window is built. Holds at most Budget pictures; a picture
// is handed out once, and only while its file has the size and time of change it had when it was
// read.

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "document/Document.h"

namespace document {

class ReadAheadCache {
public:
    static constexpr int Budget = 2;

    // One read's file, options and result, shared with the worker that reads it.
    struct Entry;

    ReadAheadCache() = default;
    ReadAheadCache(const ReadAheadCache&) = delete;
    ReadAheadCache& operator=(const ReadAheadCache&) = delete;
    // Drops what is held; running reads are cancelled, not waited for.
    ~ReadAheadCache() { clear(); }

    // Keeps the first Budget of neighbours read with options, starting the reads still missing;
    // drops everything else.
    void readAhead(const QStringList& neighbours, const LoadOptions& options);
    // One read handed out of the cache, done or still running on its worker; the load that took
    // it waits for it instead of reading the file a second time.
    class TakenRead {
    public:
        bool isDone() const;
        // Blocks until the read is done; then the picture, once, when there is one and its file
        // is unchanged since it was read.
        std::optional<ReadImage> picture();
        // Stops a read still running; picture then gives nothing.
        void cancel() const;

    private:
        friend class ReadAheadCache;
        explicit TakenRead(std::shared_ptr<Entry> entry) : entry_(std::move(entry)) {}
        std::shared_ptr<Entry> entry_;
    };

    // The read of fileName if one was started with options that serve options (a JPEG read to
    // fit a box at least as large); it leaves the cache either way.
    std::optional<TakenRead> take(const QString& fileName, const LoadOptions& options);
    void clear();
    // Holds what other held, which is left empty.
    void takeFrom(ReadAheadCache& other);
    // The files held or being read, in the order they were asked for.
    QStringList fileNames() const;

private:
    static void read(const std::shared_ptr<Entry>& entry);
    std::vector<std::shared_ptr<Entry>> entries_;
};

}  // namespace document
