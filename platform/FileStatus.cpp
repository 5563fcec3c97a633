#include "platform/FileStatus.h"

#include <QDir>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/FileNames.h"

namespace platform {

namespace {

bool statOf(const QString& path, struct stat& info)
{
    return !path.isEmpty() && ::stat(encodeFileName(path).constData(), &info) == 0;
}

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

bool entryIsDirectory(int folderFd, const dirent& entry)
{
    if (entry.d_type == DT_DIR)
        return true;
    if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN)
        return false;
    struct stat info;
    return fstatat(folderFd, entry.d_name, &info, 0) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

PathKind pathKind(const QString& path)
{
    struct stat info;
    if (!statOf(path, info))
        return PathKind::Missing;
    if (S_ISREG(info.st_mode))
        return PathKind::RegularFile;
    return S_ISDIR(info.st_mode) ? PathKind::Directory : PathKind::Other;
}

qint64 fileSize(const QString& path)
{
    struct stat info;
    return statOf(path, info) ? qint64(info.st_size) : -1;
}

QString currentDirectory()
{
    const std::unique_ptr<char, decltype(&std::free)> folder(::getcwd(nullptr, 0), &std::free);
    return folder ? decodeFileName(QByteArray(folder.get())) : QString();
}

bool setCurrentDirectory(const QString& folder)
{
    return !folder.isEmpty() && ::chdir(encodeFileName(folder).constData()) == 0;
}

QString absolutePath(const QString& path)
{
    // cleanPath works on the text alone, so the characters that stand for kept bytes stay.
    if (path.startsWith(u'/'))
        return QDir::cleanPath(path);
    return QDir::cleanPath(currentDirectory() + u'/' + path);
}

std::vector<FolderEntry> folderEntries(const QString& folder)
{
    std::vector<FolderEntry> entries;
    const QByteArray path = encodeFileName(folder.isEmpty() ? QStringLiteral(".") : folder);
    const std::unique_ptr<DIR, DirCloser> dir(opendir(path.constData()));
    if (!dir)
        return entries;
    const int folderFd = dirfd(dir.get());
    while (const dirent* entry = readdir(dir.get())) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        entries.push_back(
            {decodeFileName(QByteArray(entry->d_name)), entryIsDirectory(folderFd, *entry)});
    }
    return entries;
}

}  // namespace platform
