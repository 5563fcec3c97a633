/*
 * Fills a temporary file next to the target and renames it over the target at commit. The
 * constructor resolves links, creates the file and may copy the old content in; the writer then
 * uses write or the descriptor, and commit ends the work. Without a commit the destructor discards
 * the temporary file and the target stays untouched.
 */
#include "codeclib/ReplaceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "codeclib/Format.h"

namespace codeclib {

namespace {

// O_EXCL with a random name; the mode 0666 lets the umask decide, as for any new file.
int createUnique(const std::string& base, std::string& name)
{
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".tmp%08x", static_cast<unsigned>(random()));
        name = base + suffix;
        const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Only a name already taken is worth another try; any other error would come back with a
        // new name too.
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

void writeAll(int fd, const unsigned char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t done = ::write(fd, data, size);
        if (done < 0 && errno == EINTR)
            continue;
        // A write may take fewer bytes than asked, so the loop advances by what was taken; no
        // progress counts as failure.
        if (done <= 0)
            fail(ErrWrite);
        data += done;
        size -= static_cast<std::size_t>(done);
    }
}

// Copies the target into the temporary file; false when there is no target to copy.
bool copyOld(const std::string& path, int to)
{
    const int from = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (from < 0) {
        if (errno == ENOENT)
            return false;
        fail(ErrOpen);
    }
    unsigned char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            ::close(from);
            fail(ErrRead);
        }
        if (got == 0)
            break;
        // The source descriptor has no owning object, so it is closed here before the exception
        // goes on.
        try {
            writeAll(to, buffer, static_cast<std::size_t>(got));
        } catch (...) {
            ::close(from);
            throw;
        }
    }
    ::close(from);
    return true;
}

// A symbolic link stays a link: the file it points to is the one replaced.
std::string finalTarget(const char* path)
{
    char resolved[PATH_MAX];
    struct stat link {};
    // Resolving first puts the temporary file in the real target's directory, and rename works
    // only within one file system.
    if (::lstat(path, &link) == 0 && S_ISLNK(link.st_mode) && ::realpath(path, resolved))
        return resolved;
    return path;
}

}  // namespace

ReplacingFile::ReplacingFile(const char* path, StartWith start) : path_(finalTarget(path))
{
    fd_ = createUnique(path_, temp_);
    if (fd_ < 0)
        fail(ErrCreate);
    struct stat old {};
    // An existing target's permission bits carry over to its replacement.
    if (::stat(path_.c_str(), &old) == 0)
        ::fchmod(fd_, old.st_mode & 07777);
    try {
        if (start == StartWith::OldContent) {
            startedFromOld_ = copyOld(path_, fd_);
            // Copying leaves the offset at the end; writers start at the beginning and must seek
            // to append.
            if (::lseek(fd_, 0, SEEK_SET) < 0)
                fail(ErrWrite);
        }
    } catch (...) {
        ::close(fd_);
        ::unlink(temp_.c_str());
        // The destructor does not run for a constructor that throws, hence the cleanup by hand.
        throw;
    }
}

ReplacingFile::~ReplacingFile()
{
    if (fd_ >= 0) {
        ::close(fd_);
        ::unlink(temp_.c_str());
    }
}

void ReplacingFile::write(std::span<const unsigned char> bytes)
{
    writeAll(fd_, bytes.data(), bytes.size());
}

void ReplacingFile::commit()
{
    const bool flushed = ::fsync(fd_) == 0;
    const bool closed = ::close(fd_) == 0;
    // Marks the descriptor as gone, so that the destructor neither closes it again nor unlinks the
    // name.
    fd_ = -1;
    if (!flushed || !closed || ::rename(temp_.c_str(), path_.c_str()) != 0) {
        ::unlink(temp_.c_str());
        fail(ErrWrite);
    }
}

}  // namespace codeclib
