#pragma once
// The file work behind copy, move, rename and delete, without any window: each call acts on one
// entry and says how it ended. Nothing is ever left half-written under a name the user sees: a
// copy is written beside its target under a hidden temporary name and put in place by a rename
// once it is whole, and a failure or a cancel removes the temporary file. A move within one file
// system is a rename; across file systems it copies, compares the copy byte for byte with the
// source, makes it durable, puts it in place and only then removes the source. Deleting to the
// trash uses the freedesktop trash (the user's own, or the one of the file's volume), so any file
// manager can restore the file.
//
// Every call may run on a worker thread; CancelRequest may be cancelled from any thread. Paths
// are text as platform/FileNames makes it and reach the system through encodeFileName.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "platform/FileStatus.h"

struct _GCancellable;

namespace platform {

// A request to stop the work in progress, shared by the thread that works and the one that asks
// it to stop.
class CancelRequest {
public:
    CancelRequest();
    ~CancelRequest();
    CancelRequest(const CancelRequest&) = delete;
    CancelRequest& operator=(const CancelRequest&) = delete;

    void cancel();
    bool isCancelled() const;
    _GCancellable* handle() const { return cancellable_; }

private:
    _GCancellable* cancellable_;
};

enum class FileStatus {
    Done,
    Cancelled,
    Failed,
    // The target exists and was not to be replaced; nothing changed.
    TargetExists,
    // The entry's volume keeps no trash; nothing changed.
    NoTrash,
    // A folder cannot be renamed onto another file system; the caller moves what it holds.
    OtherFileSystem,
};

struct FileResult {
    FileStatus status = FileStatus::Done;
    // Why it failed, in the system's words ("No space left on device").
    QString reason;

    bool done() const { return status == FileStatus::Done; }
};

enum class Overwrite { Refuse, Replace };

// The bytes of the current entry handled so far out of all it takes (a move across file systems
// counts its comparison too). Called on the working thread.
using Progress = std::function<void(qint64 done, qint64 total)>;

enum class EntryKind { Missing, File, Directory, SymbolicLink, Special };

// What the path names, a symbolic link not followed.
EntryKind entryKind(const QString& path);
// The size and time of last change of what the path names, a symbolic link followed.
struct EntryFacts {
    qint64 size = 0;
    QDateTime modified;
};
std::optional<EntryFacts> entryFacts(const QString& path);
// Whether both paths name one and the same file (also through a hard link or a letter case that
// the file system does not tell apart).
bool sameEntry(const QString& a, const QString& b);
// The bytes a copy (links followed) or a move (links as they are) of the entry handles, folders
// with all they hold.
qint64 treeSize(const QString& path, bool followLinks);
// The names in the folder, without "." and "..", sorted; empty when it cannot be read.
QStringList directoryEntries(const QString& folder);
// "name (2).ext", "name (3).ext", ... beside target: the first that does not exist.
QString collisionFreeName(const QString& target);

// Copies a file (a symbolic link is followed) to target.
FileResult copyFile(const QString& source, const QString& target, Overwrite overwrite,
                    CancelRequest& cancel, const Progress& progress);
// Moves a file, link or, within one file system, a folder to target.
FileResult moveFile(const QString& source, const QString& target, Overwrite overwrite,
                    CancelRequest& cancel, const Progress& progress);
// Gives the entry a new name; an existing target is never replaced.
FileResult renameFile(const QString& source, const QString& target);
// Moves the entry to the trash of its volume (or the user's own trash).
FileResult trashFile(const QString& path, CancelRequest& cancel);
// Deletes the entry for good: a folder with all it holds; links are removed, never followed.
FileResult deleteFile(const QString& path, CancelRequest& cancel);
FileResult makeDirectory(const QString& path);
// Removes the folder if it is empty; a folder that still holds something stays, without error.
FileResult removeEmptyDirectory(const QString& path);

}  // namespace platform
