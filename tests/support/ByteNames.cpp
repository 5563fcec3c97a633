/*
 * Passes file names to POSIX calls as the caller's raw bytes, without decoding them on the way.
 * Failed opens, writes, renames and folder creations go through expectDone, which records a
 * non-fatal test failure, so the helper returns and the test body runs on. The functions share no
 * state, and exists only answers without failing a test.
 */
#include "tests/support/ByteNames.h"

#include <QFile>
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace bytenames {

namespace {

void expectDone(bool done, const char* what, const QByteArray& path)
{
    // The path is shown in hex because its bytes may not be printable text.
    EXPECT_TRUE(done) << what << " " << path.toHex().constData() << ": " << std::strerror(errno);
}

}  // namespace

QByteArray bytesOf(const QString& asciiPath) { return QFile::encodeName(asciiPath); }

void writeFile(const QByteArray& path, const QByteArray& data)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    expectDone(fd >= 0, "open", path);
    if (fd < 0)
        return;
    expectDone(::write(fd, data.constData(), size_t(data.size())) == data.size(), "write", path);
    ::close(fd);
}

QByteArray readFile(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    expectDone(fd >= 0, "open", path);
    QByteArray data;
    char chunk[65536];
    // A failed open skips the loop, so the result is then an empty array.
    for (ssize_t got; fd >= 0 && (got = ::read(fd, chunk, sizeof chunk)) > 0;)
        data.append(chunk, got);
    if (fd >= 0)
        ::close(fd);
    return data;
}

void makeFolder(const QByteArray& path)
{
    expectDone(::mkdir(path.constData(), 0755) == 0, "mkdir", path);
}

void rename(const QByteArray& from, const QByteArray& to)
{
    expectDone(::rename(from.constData(), to.constData()) == 0, "rename", to);
}

bool exists(const QByteArray& path)
{
    // lstat does not follow links, so a dangling symbolic link counts as existing.
    struct stat info;
    return ::lstat(path.constData(), &info) == 0;
}

QList<QByteArray> entries(const QByteArray& folder)
{
    QList<QByteArray> names;
    DIR* dir = ::opendir(folder.constData());
    expectDone(dir != nullptr, "opendir", folder);
    while (dir) {
        const dirent* entry = ::readdir(dir);
        if (!entry)
            break;
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names << QByteArray(entry->d_name);
    }
    if (dir)
        ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace bytenames
