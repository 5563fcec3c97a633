/*
 * Copies, moves, renames, trashes and deletes files through system calls and GIO, reporting each
 * outcome as a FileResult. A copy, or a file's move to another file system, goes through transfer:
 * checks, a copy under a temporary name beside the target, verification, then place, which gives
 * it the final name. The target's name therefore does not show a half-written file. Where a plain
 * rename can do a move, nothing is copied. Paths pass through encodeFileName on their way to the
 * system, so names that are not UTF-8 still reach their file.
 */
#include "platform/FileOperations.h"

#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// GLib names a structure member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

#include "platform/FileNames.h"

namespace platform {

namespace {

// unique_ptr skips its deleter for a null pointer, so these handles may be empty.
struct ObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
using FileHandle = std::unique_ptr<GFile, ObjectUnref>;

struct ErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
using ErrorHandle = std::unique_ptr<GError, ErrorFree>;

// A descriptor closed when it goes.
class Descriptor {
public:
    // Takes ownership of fd. A failed open may be passed in as it is: valid() then answers false
    // and nothing is closed.
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

private:
    int fd_;
};

// Bytes compared per step, 1 MiB; it also bounds how much is read between two looks at the cancel
// request.
constexpr qsizetype ChunkSize = 1 << 20;

const char* const SameFile = "The source and the destination are the same file";
const char* const CopyDiffers = "The copy differs from the original";

FileHandle fileOf(const QString& path)
{
    return FileHandle(g_file_new_for_path(encodeFileName(path).constData()));
}

QString systemReason(int error) { return QString::fromUtf8(g_strerror(error)); }

FileResult failure(int error) { return {FileStatus::Failed, systemReason(error)}; }

FileResult failure(const QString& reason) { return {FileStatus::Failed, reason}; }

// The system error a GIO error stands for; 0 when it stands for none in particular.
int errorNumberOf(const GError& error)
{
    // Error codes are numbered separately in each GLib domain, so a code from another domain would
    // match the wrong case below.
    if (error.domain != G_IO_ERROR)
        return 0;
    switch (error.code) {
    case G_IO_ERROR_NOT_FOUND:
        return ENOENT;
    case G_IO_ERROR_EXISTS:
        return EEXIST;
    case G_IO_ERROR_IS_DIRECTORY:
        return EISDIR;
    case G_IO_ERROR_NOT_DIRECTORY:
        return ENOTDIR;
    case G_IO_ERROR_NOT_EMPTY:
        return ENOTEMPTY;
    case G_IO_ERROR_FILENAME_TOO_LONG:
        return ENAMETOOLONG;
    // GIO uses this code for ELOOP, too many symbolic links on the way to a file, not for a hard
    // link limit.
    case G_IO_ERROR_TOO_MANY_LINKS:
        return ELOOP;
    case G_IO_ERROR_NO_SPACE:
        return ENOSPC;
    case G_IO_ERROR_INVALID_ARGUMENT:
        return EINVAL;
    case G_IO_ERROR_PERMISSION_DENIED:
        return EACCES;
    case G_IO_ERROR_READ_ONLY:
        return EROFS;
    case G_IO_ERROR_BUSY:
        return EBUSY;
    case G_IO_ERROR_TOO_MANY_OPEN_FILES:
        return EMFILE;
    case G_IO_ERROR_TIMED_OUT:
        return ETIMEDOUT;
    default:
        return 0;
    }
}

// The reason in the system's words; GIO's own message (which names the file it worked on, here
// perhaps the temporary one) only when no system error stands behind it.
FileResult resultOf(const GError& error)
{
    // Cancelling gets a status of its own, without a reason text, so callers can tell it from a
    // failure.
    if (g_error_matches(&error, G_IO_ERROR, G_IO_ERROR_CANCELLED))
        return {FileStatus::Cancelled, {}};
    const int number = errorNumberOf(error);
    return failure(number ? systemReason(number) : QString::fromUtf8(error.message));
}

// When this answers false, errno holds the reason and callers read it at once. With followLinks
// false a symbolic link is described itself, even one that points nowhere.
bool statOf(const QString& path, struct stat& info, bool followLinks)
{
    const QByteArray bytes = encodeFileName(path);
    return (followLinks ? ::stat(bytes.constData(), &info) : ::lstat(bytes.constData(), &info)) ==
           0;
}

// Both paths name one directory entry's file (a hard link, or a letter case the file system does
// not tell apart); a symbolic link and the file it points to are two.
bool sameInode(const QString& a, const QString& b)
{
    struct stat first {
    }, second{};
    // Inode numbers are unique within one device only, hence both comparisons. If either path
    // cannot be examined the answer is false.
    return statOf(a, first, false) && statOf(b, second, false) && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

QString folderOf(const QString& path)
{
    // "a.jpg" gives ".", "/a.jpg" gives "/" and "/p/a.jpg" gives "/p".
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0)
        return QStringLiteral(".");
    return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

// The two names are one entry that a file system which does not tell letter case apart spells
// either way.
bool onlyLetterCaseDiffers(const QString& a, const QString& b)
{
    // The text comparisons run first, so the file system is asked only about pairs such as
    // "/p/IMG.jpg" and "/p/img.jpg".
    return a != b && a.compare(b, Qt::CaseInsensitive) == 0 && folderOf(a) == folderOf(b) &&
           sameInode(a, b);
}

QString joined(const QString& folder, const QString& name)
{
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

// A hidden name beside target that nothing holds yet when it is made.
QString temporaryNameBeside(const QString& target)
{
    // The name lies in the target's own folder so that the later rename stays within one file
    // system. It is random but not checked here; transfer tries another when it is taken.
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QString name = QStringLiteral(".tessella-");
    for (int i = 0; i < 8; ++i)
        name += QLatin1Char(letters[QRandomGenerator::global()->bounded(36)]);
    return joined(folderOf(target), name);
}

// The result is ignored and errno may change, so callers form their own error before calling this.
void removeQuietly(const QString& path) { ::unlink(encodeFileName(path).constData()); }

// fsync needs an open descriptor, even for a folder; the caller passes O_DIRECTORY for that case.
bool syncPath(const QString& path, int flags)
{
    const Descriptor fd(::open(encodeFileName(path).constData(), flags | O_CLOEXEC));
    return fd.valid() && ::fsync(fd.get()) == 0;
}

// Renames from to to unless a name is there already; nothing when the file system has no such
// rename (the caller then finds its own way).
std::optional<FileResult> renameNoReplace(const QByteArray& from, const QByteArray& to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return FileResult{};
    if (errno == EEXIST)
        return FileResult{FileStatus::TargetExists, {}};
    if (errno != EINVAL)
        return failure(errno);
    return std::nullopt;
}

// Puts the finished temporary file in place under target.
FileResult place(const QString& temporary, const QString& target, Overwrite overwrite)
{
    const QByteArray from = encodeFileName(temporary);
    const QByteArray to = encodeFileName(target);
    if (overwrite == Overwrite::Replace) {
        // rename swaps the target in one step: other programs see the old file or the new one,
        // with no moment in between without a file.
        if (::rename(from.constData(), to.constData()) == 0)
            return {};
        return failure(errno);
    }
    if (std::optional<FileResult> renamed = renameNoReplace(from, to))
        return *renamed;
    // A file system without the no-replace rename: a hard link is made only where no name is.
    if (::link(from.constData(), to.constData()) == 0) {
        ::unlink(from.constData());
        return {};
    }
    if (errno == EEXIST)
        return {FileStatus::TargetExists, {}};
    // Reached when the hard link failed for another reason than a taken name. lstat also finds a
    // symbolic link that points nowhere, which counts as standing there.
    struct stat info {};
    if (::lstat(to.constData(), &info) == 0)
        return {FileStatus::TargetExists, {}};
    return ::rename(from.constData(), to.constData()) == 0 ? FileResult{} : failure(errno);
}

// Progress over both phases of a transfer. Moving 10 MB has a total of 20 MB: the copy reports 0
// to 10 with offset 0, the comparison 10 to 20 with offset 10.
struct CopyContext {
    const Progress* progress;
    qint64 offset;
    qint64 total;
};

// Has the signature GIO expects of a progress callback. GIO's own total is ignored, because it
// knows nothing of the comparison that follows in a move. An empty Progress function is allowed.
void reportCopy(goffset current, goffset, gpointer data)
{
    const auto* context = static_cast<CopyContext*>(data);
    if (*context->progress)
        (*context->progress)(context->offset + current, context->total);
}

// Follow treats a symbolic link as the file it points to, Keep as an entry of its own.
enum class Links { Follow, Keep };

// Compares the two files' bytes (or the two links' targets).
FileResult compareCopy(const QString& source, const QString& copy, Links links,
                       CancelRequest& cancel, CopyContext& context)
{
    struct stat info {};
    if (!statOf(source, info, links == Links::Follow))
        return failure(errno);
    if (S_ISLNK(info.st_mode)) {
        // readlink writes no terminating zero, so the lengths are compared before the bytes.
        std::vector<char> a(PATH_MAX + 1), b(PATH_MAX + 1);
        const ssize_t na = ::readlink(encodeFileName(source).constData(), a.data(), a.size());
        const ssize_t nb = ::readlink(encodeFileName(copy).constData(), b.data(), b.size());
        if (na < 0 || na != nb || std::memcmp(a.data(), b.data(), std::size_t(na)) != 0)
            return failure(QString::fromLatin1(CopyDiffers));
        return {};
    }
    const Descriptor a(::open(encodeFileName(source).constData(), O_RDONLY | O_CLOEXEC));
    const Descriptor b(::open(encodeFileName(copy).constData(), O_RDONLY | O_CLOEXEC));
    if (!a.valid() || !b.valid())
        return failure(errno);
    std::vector<char> left(ChunkSize), right(ChunkSize);
    qint64 compared = 0;
    for (;;) {
        if (cancel.isCancelled())
            return {FileStatus::Cancelled, {}};
        const ssize_t na = ::read(a.get(), left.data(), left.size());
        if (na < 0)
            return failure(errno);
        // read may return less than was asked for, so the copy is read until it matches the
        // source's chunk: for 1048576 bytes perhaps 600000, then 448576. A copy that ends early
        // leaves nb below na and fails the test after the loop.
        qsizetype nb = 0;
        while (nb < na) {
            const ssize_t n = ::read(b.get(), right.data() + nb, std::size_t(na - nb));
            if (n < 0)
                return failure(errno);
            if (n == 0)
                break;
            nb += n;
        }
        if (nb != na || std::memcmp(left.data(), right.data(), std::size_t(na)) != 0)
            return failure(QString::fromLatin1(CopyDiffers));
        // The source is at its end. One more read from the copy must give 0, otherwise the copy is
        // longer.
        if (na == 0) {
            char extra = 0;
            if (::read(b.get(), &extra, 1) != 0)
                return failure(QString::fromLatin1(CopyDiffers));
            return {};
        }
        compared += na;
        reportCopy(compared, 0, &context);
    }
}

// The checks before anything is written: what the source is, and what stands at target.
FileResult checkTransfer(const QString& source, const QString& target, Overwrite overwrite,
                         Links links)
{
    struct stat info {};
    if (!statOf(source, info, links == Links::Follow))
        return failure(errno);
    // With Follow the link has already been resolved, so a link can be seen here only with Keep.
    // Devices, pipes and sockets are turned away before GIO opens them.
    if (!S_ISREG(info.st_mode) && !(links == Links::Keep && S_ISLNK(info.st_mode)))
        return failure(S_ISDIR(info.st_mode) ? systemReason(EISDIR)
                                             : QStringLiteral("It is not a regular file"));
    // entryKind does not follow links, so a link to a folder is not a Directory here and goes on
    // to the checks below.
    switch (entryKind(target)) {
    case EntryKind::Missing:
        return {};
    case EntryKind::Directory:
        return failure(EISDIR);
    default:
        break;
    }
    // Asked before overwrite is looked at: Replace does not permit copying a file onto itself, nor
    // onto a link that leads to it.
    if (sameEntry(source, target))
        return failure(QString::fromLatin1(SameFile));
    if (overwrite == Overwrite::Refuse)
        return {FileStatus::TargetExists, {}};
    return {};
}

// Copies source beside target under a temporary name, checks the copy and puts it in place.
// A move also compares every byte and makes the copy durable before it is put in place.
FileResult transfer(const QString& source, const QString& target, Overwrite overwrite, Links links,
                    bool forMove, CancelRequest& cancel, const Progress& progress)
{
    if (FileResult checked = checkTransfer(source, target, overwrite, links); !checked.done())
        return checked;
    struct stat sourceInfo {};
    statOf(source, sourceInfo, links == Links::Follow);
    // A symbolic link has no bytes to count, so its size is 0 and the size check below skips it.
    const qint64 size = S_ISREG(sourceInfo.st_mode) ? qint64(sourceInfo.st_size) : 0;
    CopyContext context{&progress, 0, forMove ? 2 * size : size};

    const FileHandle from = fileOf(source);
    QString temporary;
    for (;;) {
        temporary = temporaryNameBeside(target);
        const FileHandle to = fileOf(temporary);
        GError* error = nullptr;
        // The copy keeps the original's times and permissions, as a file manager's copy does.
        const auto flags = GFileCopyFlags(
            G_FILE_COPY_ALL_METADATA |
            (links == Links::Keep ? G_FILE_COPY_NOFOLLOW_SYMLINKS : G_FILE_COPY_NONE));
        // Without an overwrite flag GIO refuses a name that exists, so a file already holding the
        // temporary name is not touched.
        if (g_file_copy(from.get(), to.get(), flags, cancel.handle(), reportCopy, &context, &error))
            break;
        const ErrorHandle owned(error);
        // The second test keeps the loop finite: an "exists" error while nothing holds the
        // temporary name has another cause and is returned.
        if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_EXISTS) &&
            entryKind(temporary) != EntryKind::Missing)
            continue;  // that name was taken meanwhile: another one
        removeQuietly(temporary);
        return resultOf(*error);
    }

    FileResult checked;
    struct stat copyInfo {};
    // From here a failure is stored in checked instead of returned, so that every path meets the
    // one clean-up below.
    if (!statOf(temporary, copyInfo, false))
        checked = failure(errno);
    else if (S_ISREG(copyInfo.st_mode) && qint64(copyInfo.st_size) != size)
        checked = failure(QString::fromLatin1(CopyDiffers));
    else if (forMove) {
        context.offset = size;
        checked = compareCopy(source, temporary, links, cancel, context);
        // The data must be on disk before the rename, since moveFile deletes the original
        // afterwards. A symbolic link has no data of its own to sync.
        if (checked.done() && S_ISREG(copyInfo.st_mode) && !syncPath(temporary, O_RDONLY))
            checked = failure(errno);
    }
    // The last point where cancelling has an effect; once place succeeds the target has changed
    // and the result is success.
    if (checked.done() && cancel.isCancelled())
        checked = {FileStatus::Cancelled, {}};
    if (checked.done())
        checked = place(temporary, target, overwrite);
    if (!checked.done()) {
        removeQuietly(temporary);
        return checked;
    }
    // Asks for the folder's new entry to reach the disk before moveFile removes the source.
    if (forMove)
        syncPath(folderOf(target), O_RDONLY | O_DIRECTORY);
    return {};
}

}  // namespace

CancelRequest::CancelRequest() : cancellable_(g_cancellable_new()) {}

CancelRequest::~CancelRequest() { g_object_unref(cancellable_); }

// GCancellable may be cancelled from another thread while a copy runs. It stays cancelled until
// reset, so a later copy given the same request ends as cancelled too.
void CancelRequest::cancel() { g_cancellable_cancel(cancellable_); }

bool CancelRequest::isCancelled() const { return g_cancellable_is_cancelled(cancellable_); }

EntryKind entryKind(const QString& path)
{
    // An entry that cannot be examined, whatever the reason, counts as Missing. Links are not
    // followed, so a dangling one is a SymbolicLink.
    struct stat info {};
    if (!statOf(path, info, false))
        return EntryKind::Missing;
    if (S_ISREG(info.st_mode))
        return EntryKind::File;
    if (S_ISDIR(info.st_mode))
        return EntryKind::Directory;
    if (S_ISLNK(info.st_mode))
        return EntryKind::SymbolicLink;
    return EntryKind::Special;
}

std::optional<EntryFacts> entryFacts(const QString& path)
{
    // Size and time are those of the file a link leads to; a dangling link gives nothing.
    struct stat info {};
    if (!statOf(path, info, true))
        return std::nullopt;
    // Whole milliseconds: 1 s and 500000000 ns give 1500.
    const qint64 msecs = qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000;
    return EntryFacts{qint64(info.st_size), QDateTime::fromMSecsSinceEpoch(msecs)};
}

bool sameEntry(const QString& a, const QString& b)
{
    // Follows links, unlike sameInode, so a symbolic link and its file count as the same here.
    struct stat first {
    }, second{};
    return statOf(a, first, true) && statOf(b, second, true) && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

qint64 treeSize(const QString& path, bool followLinks)
{
    struct stat info {};
    if (!statOf(path, info, followLinks))
        return 0;
    if (S_ISREG(info.st_mode))
        return info.st_size;
    if (!S_ISDIR(info.st_mode))
        return 0;
    qint64 total = 0;
    // Below the starting path links are not followed whatever the caller chose. A link back to a
    // parent folder thus cannot make the recursion endless, and links add 0.
    for (const QString& name : directoryEntries(path))
        total += treeSize(joined(path, name), false);
    return total;
}

QStringList directoryEntries(const QString& folder)
{
    QStringList names;
    for (const FolderEntry& entry : folderEntries(folder))
        names.append(entry.name);
    // Sorting gives an order that does not depend on how the file system lists the folder.
    names.sort();
    return names;
}

QString collisionFreeName(const QString& target)
{
    const QString folder = folderOf(target);
    const QString name = target.mid(target.lastIndexOf(u'/') + 1);
    // The last dot parts the extension: "a.tar.gz" becomes "a.tar (2).gz". A dot in first place
    // starts a hidden name instead, so ".profile" becomes ".profile (2)".
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString base = dot > 0 ? name.left(dot) : name;
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    for (int n = 2;; ++n) {
        const QString candidate =
            joined(folder, QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(extension));
        // The name is free at this moment but not reserved, so a caller that must not replace
        // anything still needs Overwrite::Refuse.
        if (entryKind(candidate) == EntryKind::Missing)
            return candidate;
    }
}

FileResult copyFile(const QString& source, const QString& target, Overwrite overwrite,
                    CancelRequest& cancel, const Progress& progress)
{
    // A link as source yields a copy of the file it leads to. The copy's size is checked, but its
    // bytes are compared only for a move.
    return transfer(source, target, overwrite, Links::Follow, false, cancel, progress);
}

FileResult moveFile(const QString& source, const QString& target, Overwrite overwrite,
                    CancelRequest& cancel, const Progress& progress)
{
    const EntryKind kind = entryKind(source);
    if (kind == EntryKind::Missing)
        return failure(ENOENT);
    const EntryKind standing = entryKind(target);
    if (standing != EntryKind::Missing) {
        if (source == target)
            return failure(QString::fromLatin1(SameFile));
        // Must come before the sameInode branch: both spellings are one entry there, and unlinking
        // the source would delete the file itself.
        if (onlyLetterCaseDiffers(source, target))
            return renameFile(source, target);
        // rename does nothing when both names are hard links to one file, so the source's name is
        // removed directly.
        if (sameInode(source, target)) {
            // Two names of one file: the move leaves the target's name.
            if (overwrite == Overwrite::Refuse)
                return {FileStatus::TargetExists, {}};
            return ::unlink(encodeFileName(source).constData()) == 0 ? FileResult{}
                                                                     : failure(errno);
        }
        // What is left here is a symbolic link and the file it leads to. Moving the link onto its
        // file would replace the contents with a link to itself.
        if (sameEntry(source, target))
            return failure(QString::fromLatin1(SameFile));
        if (standing == EntryKind::Directory && kind != EntryKind::Directory)
            return failure(EISDIR);
        if (overwrite == Overwrite::Refuse)
            return {FileStatus::TargetExists, {}};
    }

    const QByteArray from = encodeFileName(source);
    const QByteArray to = encodeFileName(target);
    const int renamed =
        overwrite == Overwrite::Replace
            ? ::rename(from.constData(), to.constData())
            : ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
    if (renamed == 0)
        return {};
    if (errno == EEXIST)
        return {FileStatus::TargetExists, {}};
    // EXDEV means the two paths lie on different file systems, the one error that leads on to
    // copying.
    if (errno != EXDEV)
        return failure(errno);
    // Folders are not copied here; the separate status tells the caller why the move did not
    // happen.
    if (kind == EntryKind::Directory)
        return {FileStatus::OtherFileSystem, {}};
    // The source's folder must let the source go before anything is copied.
    if (::faccessat(AT_FDCWD, encodeFileName(folderOf(source)).constData(), W_OK | X_OK,
                    AT_EACCESS) != 0)
        return failure(errno);
    // Keep makes a link arrive as a link, just as a rename would have moved it.
    if (FileResult copied =
            transfer(source, target, overwrite, Links::Keep, true, cancel, progress);
        !copied.done())
        return copied;
    // The source goes only after the copy is in place. If this fails both files remain, and the
    // message says so.
    if (::unlink(from.constData()) != 0)
        return failure(QStringLiteral("The copy is in place, but the original could not be "
                                      "removed: %1")
                           .arg(systemReason(errno)));
    return {};
}

FileResult renameFile(const QString& source, const QString& target)
{
    if (entryKind(source) == EntryKind::Missing)
        return failure(ENOENT);
    // Already has that name: a success here, whereas moveFile reports the same case as a failure.
    if (source == target)
        return {};
    const QByteArray from = encodeFileName(source);
    const QByteArray to = encodeFileName(target);
    // Only the letter case changes on a file system that does not tell it apart: the one entry
    // takes its new spelling.
    if (onlyLetterCaseDiffers(source, target))
        return ::rename(from.constData(), to.constData()) == 0 ? FileResult{} : failure(errno);
    if (std::optional<FileResult> renamed = renameNoReplace(from, to))
        return *renamed;
    // For file systems where renameNoReplace gave no answer: the target is looked up first, then a
    // plain rename follows.
    if (entryKind(target) != EntryKind::Missing)
        return {FileStatus::TargetExists, {}};
    return ::rename(from.constData(), to.constData()) == 0 ? FileResult{} : failure(errno);
}

FileResult trashFile(const QString& path, CancelRequest& cancel)
{
    if (entryKind(path) == EntryKind::Missing)
        return failure(ENOENT);
    GError* error = nullptr;
    if (g_file_trash(fileOf(path).get(), cancel.handle(), &error))
        return {};
    const ErrorHandle owned(error);
    // Having no trash for this place gets its own status, so callers can tell it from a trash that
    // failed.
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_NOT_SUPPORTED))
        return {FileStatus::NoTrash, QString::fromUtf8(error->message)};
    return resultOf(*error);
}

FileResult deleteFile(const QString& path, CancelRequest& cancel)
{
    // Links are not followed, so a link to a folder is removed as a link and the folder's contents
    // stay.
    const EntryKind kind = entryKind(path);
    if (kind == EntryKind::Missing)
        return failure(ENOENT);
    if (kind == EntryKind::Directory) {
        for (const QString& name : directoryEntries(path)) {
            if (cancel.isCancelled())
                return {FileStatus::Cancelled, {}};
            // Contents go before the folder, since only an empty folder can be deleted. The first
            // failure or cancel ends the work; what was deleted until then stays deleted.
            if (FileResult inner = deleteFile(joined(path, name), cancel); !inner.done())
                return inner;
        }
    }
    GError* error = nullptr;
    if (g_file_delete(fileOf(path).get(), nullptr, &error))
        return {};
    const ErrorHandle owned(error);
    return resultOf(*error);
}

FileResult makeDirectory(const QString& path)
{
    // The process's umask narrows these permissions. Parent folders are not made, so a missing one
    // is a failure.
    if (::mkdir(encodeFileName(path).constData(), 0777) == 0)
        return {};
    // A folder that is already there counts as made; a file of that name is a failure.
    if (errno == EEXIST && isDirectory(path))
        return {};
    return failure(errno);
}

FileResult removeEmptyDirectory(const QString& path)
{
    // A folder that still holds something is left in place and counts as success. POSIX allows
    // either error number for that case.
    if (::rmdir(encodeFileName(path).constData()) == 0 || errno == ENOTEMPTY || errno == EEXIST)
        return {};
    return failure(errno);
}

}  // namespace platform
