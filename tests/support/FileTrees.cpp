/*
 * Builds, reads and clears real files and folders for tests, with paths turned into bytes by the
 * platform layer where plain system calls are used. The three folder classes each own a
 * QTemporaryDir; two of them empty it by hand first, and the volume is unmounted first. That order
 * holds because a destructor's body runs before its members are destroyed. The trash lookup builds
 * on the same listing and reading helpers.
 */
#include "tests/support/FileTrees.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileNames.h"
#include "platform/FileOperations.h"

namespace testfiles {

QString nameOf(const QByteArray& bytes) { return platform::decodeFileName(bytes); }

void writeFile(const QString& path, const QByteArray& data)
{
    const int fd = ::open(platform::encodeFileName(path).constData(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << path.toStdString();
    ASSERT_EQ(::write(fd, data.constData(), std::size_t(data.size())), data.size());
    ::close(fd);
}

QByteArray readFile(const QString& path)
{
    const int fd = ::open(platform::encodeFileName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    // Starting from "" makes the array empty but not null, so an empty file can be told from one
    // that could not be opened.
    QByteArray data("");
    char buffer[65536];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        data.append(buffer, n);
    ::close(fd);
    return data;
}

bool exists(const QString& path)
{
    return platform::entryKind(path) != platform::EntryKind::Missing;
}

QStringList listing(const QString& folder) { return platform::directoryEntries(folder); }

QByteArray pattern(qsizetype size, int seed)
{
    QByteArray data(size, Qt::Uninitialized);
    // The odd multiplier gives different seeds different starting states, and seed + 1 keeps seed
    // 0 from starting at zero. The bytes depend only on size and seed, so a test can build the
    // expected data again.
    quint32 state = 2654435761u * quint32(seed + 1);
    for (qsizetype i = 0; i < size; ++i) {
        state = state * 1664525u + 1013904223u;
        // The top byte is taken because the low bits of such a generator repeat after short
        // periods.
        data[i] = char(state >> 24);
    }
    return data;
}

void emptyFolder(const QString& folder)
{
    ::chmod(platform::encodeFileName(folder).constData(), 0755);
    platform::CancelRequest never;
    for (const QString& name : listing(folder)) {
        const QString path = folder + u'/' + name;
        // A subfolder without write or search permission could not be emptied, so its mode is
        // opened up before the delete. Only direct children get this treatment.
        if (platform::entryKind(path) == platform::EntryKind::Directory)
            ::chmod(platform::encodeFileName(path).constData(), 0755);
        platform::deleteFile(path, never);
    }
}

QByteArray takeFromUserTrash(const QString& original)
{
    const QString trash =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Trash";
    for (const QString& record : listing(trash + QStringLiteral("/info"))) {
        const QString info = trash + QStringLiteral("/info/") + record;
        const QByteArray text = readFile(info);
        const qsizetype start = text.indexOf("\nPath=");
        if (start < 0)
            continue;
        const qsizetype end = text.indexOf('\n', start + 1);
        // The 6 skips "\nPath=", newline included. The value is percent-encoded, so it is decoded
        // to bytes before it is compared with the original's bytes.
        if (QByteArray::fromPercentEncoding(text.mid(start + 6, end - start - 6)) !=
            platform::encodeFileName(original))
            continue;
        // The 10 is the length of ".trashinfo": the record "a.txt.trashinfo" belongs to the file
        // "a.txt".
        const QString file = trash + QStringLiteral("/files/") + record.chopped(10);
        const QByteArray bytes = readFile(file);
        ::unlink(platform::encodeFileName(file).constData());
        ::unlink(platform::encodeFileName(info).constData());
        return bytes;
    }
    return {};
}

RamFolder::RamFolder() : dir_(QStringLiteral("/dev/shm/tessella-test-XXXXXX")) {}

RamFolder::~RamFolder()
{
    if (dir_.isValid())
        emptyFolder(dir_.path());
}

ScratchFolder::~ScratchFolder()
{
    if (dir_.isValid())
        emptyFolder(dir_.path());
}

ScratchVolume::ScratchVolume(Kind kind, int kilobytes)
{
    const QString mountPoint = path();
    // On an early return mounted_ stays false, which is how the caller learns that there is no
    // volume.
    if (!dir_.isValid() || !QDir().mkdir(mountPoint))
        return;
    const QByteArray where = mountPoint.toLocal8Bit();
    if (kind == Tmpfs) {
        const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k";
        mounted_ = ::mount("tmpfs", where.constData(), "tmpfs", 0, options.constData()) == 0;
        return;
    }
    const QString image = dir_.path() + QStringLiteral("/volume.img");
    const auto run = [](const QString& program, const QStringList& arguments) {
        QProcess process;
        process.start(program, arguments);
        return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit &&
               process.exitCode() == 0;
    };
    // Each step needs the one before it, and && stops at the first that fails: size the image
    // file, format it, then mount it through a loop device.
    mounted_ = run(QStringLiteral("truncate"),
                   {QStringLiteral("-s"), QStringLiteral("%1K").arg(kilobytes), image}) &&
               run(QStringLiteral("mkfs.ext2"), {QStringLiteral("-q"), image}) &&
               run(QStringLiteral("mount"),
                   {QStringLiteral("-o"), QStringLiteral("loop"), image, mountPoint});
    // A fresh ext2 root is not writable for everyone; 01777 gives it the mode of a shared
    // temporary folder.
    if (mounted_)
        ::chmod(where.constData(), 01777);
}

ScratchVolume::~ScratchVolume()
{
    // The unmount must come before dir_ removes the tree, or the removal would run into a live
    // mount point. MNT_DETACH works even while files on the volume are open.
    if (mounted_)
        ::umount2(path().toLocal8Bit().constData(), MNT_DETACH);
}

}  // namespace testfiles
