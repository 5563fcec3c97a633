#pragma once
// The pictures beside the shown one, read on workers before they are asked for, so a step to
// the next or previous picture shows it without waiting for its decode. Holds at most Budget
// pictures; a picture is handed out once, and only while its file has the size and time of
// change it had when it was read.

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

#include "document/Document.h"

namespace document {

class ReadAheadCache {
public:
    static constexpr int Budget = 2;

    ReadAheadCache() = default;
    ReadAheadCache(const ReadAheadCache&) = delete;
    ReadAheadCache& operator=(const ReadAheadCache&) = delete;
    // Drops what is held; running reads are cancelled, not waited for.
    ~ReadAheadCache() { clear(); }

    // Keeps the first Budget of neighbours read with options, starting the reads still missing;
    // drops everything else.
    void readAhead(const QStringList& neighbours, const LoadOptions& options);
    // The picture of fileName if it was read with options and its file is unchanged since; it
    // leaves the cache either way. A read still running is cancelled: the caller loads anew.
    std::optional<ReadImage> take(const QString& fileName, const LoadOptions& options);
    void clear();
    // Holds what other held, which is left empty.
    void takeFrom(ReadAheadCache& other);
    // The files held or being read, in the order they were asked for.
    QStringList fileNames() const;

    // One read's file, options and result, shared with the worker that reads it.
    struct Entry;

private:
    static void read(const std::shared_ptr<Entry>& entry);
    std::vector<std::shared_ptr<Entry>> entries_;
};

}  // namespace document
