#pragma once
// What the file system says about a path, asked through the path's bytes (encodeFileName), so a
// name that is not UTF-8 is found where Qt's QFileInfo, QDir and QFile would look for another one.
// The process's current folder and a folder's entries travel the same way.

#include <QString>

#include <optional>
#include <vector>

namespace platform {

// What a path names, symbolic links followed.
enum class PathKind { Missing, RegularFile, Directory, Other };

PathKind pathKind(const QString& path);
inline bool pathExists(const QString& path) { return pathKind(path) != PathKind::Missing; }
inline bool isRegularFile(const QString& path) { return pathKind(path) == PathKind::RegularFile; }
inline bool isDirectory(const QString& path) { return pathKind(path) == PathKind::Directory; }
// The size in bytes of what path names (links followed); -1 when it cannot be asked.
qint64 fileSize(const QString& path);

// What tells a changed file apart: its size and its time of change to the nanosecond.
struct FileStamp {
    qint64 size = -1;
    qint64 modifiedNs = 0;
    bool operator==(const FileStamp&) const = default;
};
// The stamp of what path names (links followed); nothing when it cannot be asked.
std::optional<FileStamp> fileStamp(const QString& path);

// The process's current folder as the system reports it (links resolved); empty when it cannot.
QString currentDirectory();
// Makes folder (absolute, or relative to the current folder) the process's current folder.
bool setCurrentDirectory(const QString& folder);
// path made absolute against the current folder, "." and ".." resolved as text (links are not).
QString absolutePath(const QString& path);

struct FolderEntry {
    QString name;              // decodeFileName of the bytes on disk
    bool isDirectory = false;  // a folder, or a symbolic link to one
};
// The entries of folder but "." and "..", in the order the system lists them; empty when the
// folder cannot be read.
std::vector<FolderEntry> folderEntries(const QString& folder);

}  // namespace platform
