/*
 * Checks file status, the current folder, absolute paths and folder entries on names that are not
 * valid UTF-8. SetUp builds the entries from raw bytes with POSIX calls, and the tests reach them
 * through decodeFileName, so a name that lost a byte in decoding or encoding would miss its entry.
 * The current folder belongs to the whole process, so it is saved before each test and put back
 * after it.
 */
#include "platform/FileStatus.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "platform/FileNames.h"
#include "tests/support/ByteNames.h"
#include "tests/support/QtPrinters.h"

namespace {

using platform::decodeFileName;
using platform::PathKind;

// A folder "café" in Latin-1 holding a file, a subfolder, a link to it and a pipe, each with a
// name that is not UTF-8 either.
class FileStatus : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        // The bytes are kept beside the decoded folder so that results can be compared with what
        // is really on disk.
        folderBytes = bytenames::bytesOf(temp.path()) + '/' + bytenames::Latin1Cafe;
        bytenames::makeFolder(folderBytes);
        bytenames::writeFile(folderBytes + "/\xff.png", "twelve bytes");
        bytenames::makeFolder(folderBytes + "/sub\xe9");
        ASSERT_EQ(::symlink("sub\xe9", (folderBytes + "/link\xff").constData()), 0);
        ASSERT_EQ(::mkfifo((folderBytes + "/pipe\xe9").constData(), 0600), 0);
        folder = decodeFileName(folderBytes);
        saved = platform::currentDirectory();
    }
    // Runs before temp is destroyed, so the process has left the folder by the time that is
    // removed.
    void TearDown() override { ASSERT_TRUE(platform::setCurrentDirectory(saved)); }

    QTemporaryDir temp;
    QByteArray folderBytes;
    QString folder, saved;
};

TEST_F(FileStatus, KindsAndSizesAreAskedThroughTheNamesBytes)
{
    // Names are appended to folderBytes, so the empty one asks about the folder itself. The link
    // counts as a Directory because it is followed, and the pipe exists although it is neither
    // file nor folder.
    struct Case {
        const char* name;
        PathKind kind;
    } cases[] = {{"", PathKind::Directory},         {"/\xff.png", PathKind::RegularFile},
                 {"/sub\xe9", PathKind::Directory}, {"/link\xff", PathKind::Directory},
                 {"/pipe\xe9", PathKind::Other},    {"/\xfe.png", PathKind::Missing}};
    for (const Case& c : cases) {
        // Printed as hex because the names are not valid text.
        SCOPED_TRACE(QByteArray(c.name).toHex().toStdString());
        const QString path = decodeFileName(folderBytes + c.name);
        EXPECT_EQ(platform::pathKind(path), c.kind);
        EXPECT_EQ(platform::pathExists(path), c.kind != PathKind::Missing);
    }
    EXPECT_EQ(platform::fileSize(decodeFileName(folderBytes + "/\xff.png")), 12);
    EXPECT_EQ(platform::fileSize(decodeFileName(folderBytes + "/\xfe.png")), -1);
    EXPECT_EQ(platform::pathKind(QString()), PathKind::Missing);
}

TEST_F(FileStatus, TheCurrentFolderKeepsItsBytesBothWays)
{
    ASSERT_TRUE(platform::setCurrentDirectory(folder));
    // With a null buffer getcwd allocates the result, which is copied into current and then freed.
    char* system = ::getcwd(nullptr, 0);
    ASSERT_NE(system, nullptr);
    const QByteArray current(system);
    std::free(system);
    // Compared with getcwd and not with folderBytes, because the system's answer has links in the
    // path resolved.
    EXPECT_EQ(platform::encodeFileName(platform::currentDirectory()), current);
    EXPECT_EQ(current.right(4), bytenames::Latin1Cafe.right(4));

    // A relative name, which works only because the current folder was set above.
    ASSERT_TRUE(platform::setCurrentDirectory(decodeFileName("sub\xe9")));
    EXPECT_TRUE(platform::currentDirectory().endsWith(decodeFileName("/sub\xe9")));
    EXPECT_FALSE(platform::setCurrentDirectory(decodeFileName("/no\xff/such")));
    EXPECT_FALSE(platform::setCurrentDirectory(QString()));
}

TEST_F(FileStatus, AbsolutePathsResolveDotsAsTextAndKeepTheBytes)
{
    ASSERT_TRUE(platform::setCurrentDirectory(folder));
    const QString here = platform::currentDirectory();
    EXPECT_EQ(platform::absolutePath(decodeFileName("sub\xe9/../\xff.png")),
              here + decodeFileName("/\xff.png"));
    // No folder of this name exists, so the dots must be resolved as text without asking the disk.
    EXPECT_EQ(platform::absolutePath(folder + QStringLiteral("/./sub\u00e9x/..")), folder);
    // The doubled slash collapses, ".." takes away "b" and the slash at the end goes, leaving
    // "/a/c".
    EXPECT_EQ(platform::absolutePath(QStringLiteral("/a//b/../c/")), QStringLiteral("/a/c"));
}

TEST_F(FileStatus, FolderEntriesGiveEveryNameBackAsItsBytesAndTellFolders)
{
    std::vector<platform::FolderEntry> listed = platform::folderEntries(folder);
    QList<QByteArray> names;
    for (const platform::FolderEntry& entry : listed) {
        names << platform::encodeFileName(entry.name);
        // The link is expected to be a directory too, since it leads to the subfolder.
        const bool folderLike = entry.name.startsWith(u"sub") || entry.name.startsWith(u"link");
        EXPECT_EQ(entry.isDirectory, folderLike) << names.last().toHex().toStdString();
    }
    // A folder is read in no fixed order, so the names are sorted before the comparison.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, bytenames::entries(folderBytes));
    EXPECT_EQ(names.size(), 4);
    EXPECT_TRUE(platform::folderEntries(folder + decodeFileName("/\xfe")).empty());
}

}  // namespace
