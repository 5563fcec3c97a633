/*
 * Answers questions about paths by handing their encoded bytes to stat, getcwd and chdir. The
 * status queries share statOf, which folds an empty path and a failed call into one answer that
 * each caller turns into its own value for nothing. folderEntries goes through FolderListing
 * instead and spends a status call only where the recorded type leaves open whether the entry is a
 * folder.
 */
#include "platform/FileStatus.h"

#include <QDir>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

#include "platform/FileNames.h"
#include "platform/FolderListing.h"

namespace platform {

namespace {

bool statOf(const QString& path, struct stat& info)
{
    return !path.isEmpty() && ::stat(encodeFileName(path).constData(), &info) == 0;
}

}  // namespace

PathKind pathKind(const QString& path)
{
    struct stat info;
    // Any failure counts as missing, such as a link whose target is gone or a parent folder that
    // may not be searched.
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

std::optional<FileStamp> fileStamp(const QString& path)
{
    struct stat info;
    if (!statOf(path, info))
        return std::nullopt;
    return FileStamp{qint64(info.st_size),
                     qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

QString currentDirectory()
{
    // With a null buffer getcwd allocates one as long as the path needs, so it must be released
    // with free.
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
    // Only links and entries of unrecorded type are asked what they are.
    std::vector<std::size_t> asked;
    FolderListing listing(folder);
    listing.readEntries([&](QByteArrayView name, EntryType type) {
        if (name == "..")
            return false;
        entries.push_back({decodeFileName(name), type == EntryType::Directory});
        const bool ask = type == EntryType::Link || type == EntryType::Unknown;
        if (ask)
            asked.push_back(entries.size() - 1);
        return ask;
    });
    // The status comes in keeping order, the order in which asked was filled, so status[i] belongs
    // to entries[asked[i]]. A link to nothing is not found and stays a non-folder.
    const std::vector<EntryStatus> status = listing.keptStatus();
    for (std::size_t i = 0; i < asked.size(); ++i)
        entries[asked[i]].isDirectory = status[i].found && S_ISDIR(status[i].mode);
    return entries;
}

}  // namespace platform
