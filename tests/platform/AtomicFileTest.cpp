/*
 * Checks that replacing a file's contents either succeeds completely or leaves the old file as it
 * was, on real files in a folder made for each test. Paths are built as bytes, decoded for the
 * calls under test and read back through the same bytes, so a name altered on the way would show
 * as a missing or extra file.
 */
#include "platform/AtomicFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileNames.h"
#include "tests/support/ByteNames.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolder.h"

namespace {

using platform::decodeFileName;

mode_t modeOf(const QByteArray& path)
{
    struct stat info {};
    EXPECT_EQ(::stat(path.constData(), &info), 0);
    // The mask keeps the permission bits and drops the file type: a regular file's st_mode of
    // 0100640 gives 0640.
    return info.st_mode & 07777;
}

class AtomicFile : public testing::Test {
protected:
    void SetUp() override
    {
        folderBytes = bytenames::bytesOf(folder.Path()) + "/d" + bytenames::Latin1Cafe;
        bytenames::makeFolder(folderBytes);
    }

    TempFolder folder;
    QByteArray folderBytes;
};

TEST_F(AtomicFile, WritesUnderTheNamesOwnBytesKeepsTheModeAndLeavesNothingBeside)
{
    const QByteArray file = folderBytes + "/\xff.ini";
    QString error;
    ASSERT_TRUE(platform::replaceFileContents(decodeFileName(file), "first", &error))
        << error.toStdString();
    EXPECT_EQ(bytenames::readFile(file), "first");
    // A newly created file would usually get another mode, so 0640 after the second write shows
    // that the mode was carried over.
    ASSERT_EQ(::chmod(file.constData(), 0640), 0);
    ASSERT_TRUE(platform::replaceFileContents(decodeFileName(file), "second", &error))
        << error.toStdString();
    EXPECT_EQ(bytenames::readFile(file), "second");
    EXPECT_EQ(modeOf(file), mode_t(0640));
    EXPECT_EQ(bytenames::entries(folderBytes), QList<QByteArray>{"\xff.ini"});
    EXPECT_TRUE(platform::canReplaceFile(decodeFileName(file)));
}

TEST_F(AtomicFile, FollowsALinkToTheFileItNamesEvenAMissingOne)
{
    // The target is relative and does not exist yet, so the write has to look it up from the
    // link's folder and create it there.
    ASSERT_EQ(::symlink("target\xff", (folderBytes + "/link\xe9").constData()), 0);
    const QString link = decodeFileName(folderBytes + "/link\xe9");
    ASSERT_TRUE(platform::replaceFileContents(link, "through the link"));
    EXPECT_EQ(bytenames::readFile(folderBytes + "/target\xff"), "through the link");
    struct stat info {};
    ASSERT_EQ(::lstat((folderBytes + "/link\xe9").constData(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the link stays a link";
}

TEST_F(AtomicFile, ARefusedWriteSaysWhyAndLeavesTheOldFileAlone)
{
    const QByteArray file = folderBytes + "/\xff.ini";
    bytenames::writeFile(file, "old");
    const QString name = decodeFileName(file);
    // Only the folder is closed: the file itself stays writable, but nothing can be created,
    // renamed or removed beside it.
    ASSERT_EQ(::chmod(folderBytes.constData(), 0555), 0);
    {
        const ScopedPermissionChecks checks;
        QString error;
        EXPECT_FALSE(platform::canReplaceFile(name));
        EXPECT_FALSE(platform::replaceFileContents(name, "new", &error));
        EXPECT_FALSE(error.isEmpty());
    }
    // Without write permission the folder could not be emptied when the test ends.
    ASSERT_EQ(::chmod(folderBytes.constData(), 0755), 0);
    EXPECT_EQ(bytenames::readFile(file), "old");
    EXPECT_EQ(bytenames::entries(folderBytes), QList<QByteArray>{"\xff.ini"});

    QString error;
    EXPECT_FALSE(platform::replaceFileContents(decodeFileName(folderBytes), "data", &error));
    EXPECT_EQ(error, QStringLiteral("Filename refers to a directory"));
}

}  // namespace
