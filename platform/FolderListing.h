#pragma once
// A folder's entries read the way a list of many thousands of files needs: one pass of readdir
// gives every name with the type the folder records, the caller keeps the entries it wants by
// name and type alone, and only those are asked for their status, by name relative to the open
// folder and spread over a few threads. Names stay bytes until the caller decodes them
// (decodeFileName), so a name that is not UTF-8 is asked for under its own bytes.

#include <QByteArrayView>
#include <QString>

#include <dirent.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

// What the folder records an entry to be, before its status is asked: Unknown where the file
// system does not say, Link for a symbolic link to anything (or to nothing).
enum class EntryType { Unknown, File, Directory, Link, Other };

// The status of one kept entry, symbolic links followed.
struct EntryStatus {
    bool found = false;  // false when the entry went away after the listing or cannot be asked
    mode_t mode = 0;
    uid_t owner = 0;
    gid_t group = 0;
    std::int64_t size = 0;
    std::int64_t modified = 0;  // nanoseconds since 1970-01-01 00:00 UTC
};

class FolderListing {
public:
    // Opens folder (empty: the process's current folder); isOpen() says whether it could.
    explicit FolderListing(const QString& folder);
    ~FolderListing();
    FolderListing(const FolderListing&) = delete;
    FolderListing& operator=(const FolderListing&) = delete;

    bool isOpen() const { return folder_ != nullptr; }
    // The open folder's descriptor, for questions about its volume; -1 when it is not open.
    int descriptor() const;

    // Hands keep every entry but "." in the order the system lists them (".." included); the
    // entries it answers true for are kept, in that order. The name's bytes are valid during the
    // call only.
    void readEntries(const std::function<bool(QByteArrayView name, EntryType type)>& keep);
    std::size_t keptCount() const { return starts_.size(); }
    // The status of each kept entry, in keeping order. A long list is asked on a few threads; the
    // calling thread asks its share and runs betweenParts (if given) after each part, so it may
    // turn an event loop meanwhile.
    std::vector<EntryStatus> keptStatus(const std::function<void()>& betweenParts = {}) const;

private:
    struct FolderCloser {
        void operator()(DIR* folder) const;
    };

    std::unique_ptr<DIR, FolderCloser> folder_;
    std::vector<char> names_;          // the kept names' bytes, each closed by a zero byte
    std::vector<std::size_t> starts_;  // where each kept name starts in names_
};

}  // namespace platform
