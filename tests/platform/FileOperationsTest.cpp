// Copy, move, rename, trash and delete of real files on two file systems (the temporary folder's
// disk and the RAM disk), with awkward names, collisions, read-only folders, a full volume and a
// cancel half-way; after each, every byte is where the user expects it and nothing half-written
// is left anywhere.

#include "platform/FileOperations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileNames.h"
#include "tests/support/FileTrees.h"
#include "tests/support/TempFolder.h"

using namespace platform;
using namespace testfiles;

namespace {

// Names a user may well have: blanks, a line break, a leading dash, a ";", bytes that are not
// UTF-8.
const QByteArray AwkwardNames[] = {"plain.png",       "with  spaces .png", "line\nbreak.png",
                                   "-rf.png",         "semi;colon.png",    "caf\xe9 \xff.png",
                                   "\xe6\x97\xa5.png"};

// Where the files of one test come from and go to. The destination on the same file system is the
// subfolder "to" of the source, so SetUp has to create it and sourceFiles has to leave it out.
struct Folders {
    ScratchFolder disk;
    RamFolder ram;
    QString source() const { return disk.path(); }
    // The same file system as the source, or another one.
    QString destination(bool otherFileSystem) const
    {
        return otherFileSystem ? ram.path() : disk.path() + QStringLiteral("/to");
    }
};

// The parameter chooses the destination. With false it lies on the source's file system, where a
// move can be a plain rename; with true it lies on the RAM disk, where a move has to copy the
// bytes and then remove the original. The helpers from and to hide the difference, so one test
// body serves both.
class FileOperations : public testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folders.disk.isValid());
        ASSERT_TRUE(folders.ram.isValid());
        ASSERT_TRUE(QDir().mkdir(folders.disk.path() + QStringLiteral("/to")));
    }
    bool crossing() const { return GetParam(); }
    QString from(const QByteArray& name) const { return folders.source() + u'/' + nameOf(name); }
    QString to(const QByteArray& name) const
    {
        return folders.destination(crossing()) + u'/' + nameOf(name);
    }
    QStringList sourceFiles() const
    {
        QStringList names = listing(folders.source());
        names.removeOne(QStringLiteral("to"));
        return names;
    }

    Folders folders;
    // Stays uncancelled in the tests that pass it; the test that cancels uses requests of its own.
    CancelRequest cancel;
};

// Becomes the end of each test's name, so a failure tells which pair of file systems it happened
// on.
std::string fileSystems(const testing::TestParamInfo<bool>& info)
{
    return info.param ? "OntoTheRamDisk" : "WithinTheDisk";
}

TEST_P(FileOperations, CopyAndMoveKeepEveryByteOfAwkwardNames)
{
    int seed = 0;
    for (const QByteArray& name : AwkwardNames) {
        SCOPED_TRACE(name.toStdString());
        // Every file gets its own length and seed, 300000 bytes with seed 0, then 300001 with seed
        // 1, so contents that ended up under the wrong name would be noticed.
        const QByteArray bytes = pattern(300000 + seed, seed);
        ++seed;
        writeFile(from(name), bytes);
        ASSERT_TRUE(copyFile(from(name), to(name), Overwrite::Refuse, cancel, {}).done());
        EXPECT_EQ(readFile(to(name)), bytes);
        EXPECT_EQ(readFile(from(name)), bytes) << "a copy leaves the original";
        // The move below refuses an existing target, so the copy has to go first.
        ASSERT_EQ(::unlink(encodeFileName(to(name)).constData()), 0);

        const FileResult moved = moveFile(from(name), to(name), Overwrite::Refuse, cancel, {});
        ASSERT_TRUE(moved.done()) << moved.reason.toStdString();
        EXPECT_EQ(readFile(to(name)), bytes);
        EXPECT_FALSE(exists(from(name))) << "a move leaves no original";
    }
    EXPECT_TRUE(sourceFiles().isEmpty());
    // Each copy was removed and each moved file stayed, so seven names must leave exactly seven
    // entries.
    EXPECT_EQ(listing(folders.destination(crossing())).size(), std::size(AwkwardNames))
        << "no temporary file is left beside the copies";
}

TEST_P(FileOperations, AReadOnlyOriginalMovesWithItsTimeAndPermissions)
{
    writeFile(from("old.png"), "picture");
    const QByteArray path = encodeFileName(from("old.png"));
    ASSERT_EQ(::chmod(path.constData(), 0444), 0);
    // A time long past cannot be confused with the time of the move. It is set after the file is
    // written, since writing would change it again.
    const timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.constData(), times, 0), 0);
    {
        const ScopedPermissionChecks checks;
        ASSERT_TRUE(moveFile(from("old.png"), to("old.png"), Overwrite::Refuse, cancel, {}).done());
    }
    EXPECT_EQ(readFile(to("old.png")), "picture");
    EXPECT_FALSE(exists(from("old.png")));
    struct stat info {};
    ASSERT_EQ(::stat(encodeFileName(to("old.png")).constData(), &info), 0);
    EXPECT_EQ(info.st_mtim.tv_sec, 1000000000);
    EXPECT_EQ(info.st_mode & 0777, 0444u);
}

TEST_P(FileOperations, AnExistingTargetIsReplacedOnlyWhenAskedTo)
{
    struct Case {
        bool move;
        Overwrite overwrite;
        FileStatus status;
    } cases[] = {
        {false, Overwrite::Refuse, FileStatus::TargetExists},
        {false, Overwrite::Replace, FileStatus::Done},
        {true, Overwrite::Refuse, FileStatus::TargetExists},
        {true, Overwrite::Replace, FileStatus::Done},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "move " << c.move << " replace " << (c.overwrite == Overwrite::Replace));
        // Both files are written anew for each case, because a completed move has taken the source
        // away and a replacement has changed the target.
        writeFile(from("a.png"), "new picture");
        writeFile(to("a.png"), "old picture");
        const FileResult result =
            c.move ? moveFile(from("a.png"), to("a.png"), c.overwrite, cancel, {})
                   : copyFile(from("a.png"), to("a.png"), c.overwrite, cancel, {});
        EXPECT_EQ(result.status, c.status);
        const bool replaced = c.status == FileStatus::Done;
        EXPECT_EQ(readFile(to("a.png")), replaced ? "new picture" : "old picture");
        // Only a move that was carried out removes the source. With move and Refuse the status is
        // TargetExists, so replaced is false and the source must still be there.
        EXPECT_EQ(exists(from("a.png")), !(c.move && replaced));
        EXPECT_EQ(listing(folders.destination(crossing())), QStringList{"a.png"});
    }
}

TEST_P(FileOperations, AReadOnlyFolderRefusesWithTheSystemsReasonAndNothingMoves)
{
    writeFile(from("a.png"), "picture");
    const QByteArray destination = encodeFileName(folders.destination(crossing()));
    // The first two cases forbid a new entry in the destination. In the third the destination
    // stays writable, but the original cannot be taken out of its folder. Across file systems the
    // bytes may have been copied by the time that shows, so the empty destination checked below
    // also demands that such a copy is taken back.
    struct Case {
        const char* what;
        bool move;
        QByteArray readOnly;
    } cases[] = {
        {"copy into a read-only folder", false, destination},
        {"move into a read-only folder", true, destination},
        {"move out of a read-only folder", true, encodeFileName(folders.source())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(::chmod(c.readOnly.constData(), 0555), 0);
        FileResult result;
        {
            const ScopedPermissionChecks checks;
            result = c.move ? moveFile(from("a.png"), to("a.png"), Overwrite::Refuse, cancel, {})
                            : copyFile(from("a.png"), to("a.png"), Overwrite::Refuse, cancel, {});
        }
        // The permissions come back before the result is checked, so a failed check cannot leave
        // the folder closed for the next case or for the clean-up.
        ASSERT_EQ(::chmod(c.readOnly.constData(), 0755), 0);
        EXPECT_EQ(result.status, FileStatus::Failed);
        EXPECT_EQ(result.reason, "Permission denied");
        EXPECT_EQ(readFile(from("a.png")), "picture");
        EXPECT_TRUE(listing(folders.destination(crossing())).isEmpty());
    }
}

TEST_P(FileOperations, ACancelHalfWayLeavesTheOriginalAndNoPartOfTheCopy)
{
    const QByteArray bytes = pattern(16 << 20, 7);
    for (bool move : {false, true}) {
        SCOPED_TRACE(move ? "move" : "copy");
        writeFile(from("large.tif"), bytes);
        // A fresh request for each round, so that cancelling the copy does not carry over to the
        // move.
        CancelRequest stop;
        qint64 reached = 0;
        const Progress cancelAtAQuarter = [&](qint64 done, qint64 total) {
            reached = done;
            // Cancelling from inside the progress report ties the moment to the bytes done and not
            // to the speed of the disk. Of 16777216 bytes, the first report of 4194304 or more
            // cancels; multiplying avoids the rounding of a division.
            if (done * 4 >= total)
                stop.cancel();
        };
        const FileResult result = move ? moveFile(from("large.tif"), to("large.tif"),
                                                  Overwrite::Refuse, stop, cancelAtAQuarter)
                                       : copyFile(from("large.tif"), to("large.tif"),
                                                  Overwrite::Refuse, stop, cancelAtAQuarter);
        // A rename carries no bytes, so there is no half-way point at which to stop it, and the
        // file arrives whole.
        if (move && !crossing()) {
            EXPECT_TRUE(result.done()) << "within one file system a move is a rename";
            EXPECT_EQ(readFile(to("large.tif")), bytes);
            continue;
        }
        EXPECT_EQ(result.status, FileStatus::Cancelled);
        // Proves that copying had begun, so the empty destination below means that a part was
        // removed and not that none was ever written.
        EXPECT_GT(reached, 0);
        EXPECT_EQ(readFile(from("large.tif")), bytes);
        EXPECT_TRUE(listing(folders.destination(crossing())).isEmpty());
    }
}

TEST_P(FileOperations, RenameRefusesAnExistingNameAndMendsOnlyTheName)
{
    writeFile(from("a.png"), "a");
    writeFile(from("b.png"), "b");
    EXPECT_EQ(renameFile(from("a.png"), from("b.png")).status, FileStatus::TargetExists);
    EXPECT_EQ(readFile(from("a.png")), "a");
    EXPECT_EQ(readFile(from("b.png")), "b");
    // The new name starts with a dash and holds a byte that is not UTF-8, so a successful rename
    // must take it literally, byte for byte.
    ASSERT_TRUE(renameFile(from("a.png"), from("-\xe9 c.png")).done());
    EXPECT_EQ(readFile(from("-\xe9 c.png")), "a");
    EXPECT_EQ(sourceFiles(), QStringList({nameOf("-\xe9 c.png"), "b.png"}));
}

TEST_P(FileOperations, MovingOntoAnotherNameOfTheSameFileNeverLosesIt)
{
    if (crossing())
        GTEST_SKIP() << "a hard link lives on one file system";
    writeFile(from("a.png"), "a");
    // Both names now lead to one file. The system's rename does nothing for such a pair and still
    // reports success, leaving both names in place, so a move has to deal with this case itself
    // for a.png to disappear.
    ASSERT_EQ(::link(encodeFileName(from("a.png")).constData(),
                     encodeFileName(from("b.png")).constData()),
              0);
    EXPECT_EQ(moveFile(from("a.png"), from("b.png"), Overwrite::Refuse, cancel, {}).status,
              FileStatus::TargetExists);
    EXPECT_TRUE(moveFile(from("a.png"), from("b.png"), Overwrite::Replace, cancel, {}).done());
    EXPECT_EQ(sourceFiles(), QStringList{"b.png"});
    EXPECT_EQ(readFile(from("b.png")), "a");
    // Source and target are the same path here. Emptying the target to write it would destroy the
    // only copy of the bytes, so the call must fail and leave the contents alone.
    EXPECT_EQ(copyFile(from("b.png"), from("b.png"), Overwrite::Replace, cancel, {}).status,
              FileStatus::Failed);
    EXPECT_EQ(readFile(from("b.png")), "a");
}

TEST_P(FileOperations, DeleteForGoodRemovesOnlyWhatItIsAllowedTo)
{
    writeFile(from("a.png"), "a");
    // Deleting a file takes write permission on its folder, not on the file, so it is the folder
    // that gets closed.
    ASSERT_EQ(::chmod(encodeFileName(folders.source()).constData(), 0555), 0);
    FileResult refused;
    {
        const ScopedPermissionChecks checks;
        refused = deleteFile(from("a.png"), cancel);
    }
    ASSERT_EQ(::chmod(encodeFileName(folders.source()).constData(), 0755), 0);
    EXPECT_EQ(refused.reason, "Permission denied");
    EXPECT_EQ(readFile(from("a.png")), "a");
    EXPECT_TRUE(deleteFile(from("a.png"), cancel).done());
    EXPECT_FALSE(exists(from("a.png")));
}

// Runs each test of the fixture twice, once with false and once with true.
INSTANTIATE_TEST_SUITE_P(TwoFileSystems, FileOperations, testing::Bool(), fileSystems);

TEST(FullVolume, ACopyOrMoveThatDoesNotFitLeavesNothingBehind)
{
    ScratchVolume full(ScratchVolume::Tmpfs, 512);
    if (!full.isMounted())
        GTEST_SKIP() << "no tmpfs can be mounted here";
    QTemporaryDir disk;
    const QString source = disk.path() + QStringLiteral("/large.png");
    // These 1 MiB have to be more than the volume can hold. The volume is a file system of its
    // own, so the move has to copy as well and runs out of space in the same way.
    const QByteArray bytes = pattern(1 << 20, 3);
    writeFile(source, bytes);
    CancelRequest cancel;
    for (bool move : {false, true}) {
        SCOPED_TRACE(move ? "move" : "copy");
        const QString target = full.path() + QStringLiteral("/large.png");
        const FileResult result = move ? moveFile(source, target, Overwrite::Refuse, cancel, {})
                                       : copyFile(source, target, Overwrite::Refuse, cancel, {});
        EXPECT_EQ(result.status, FileStatus::Failed);
        EXPECT_EQ(result.reason, "No space left on device");
        EXPECT_EQ(readFile(source), bytes);
        // A part left over from the copy would show here, and would also take space from the move
        // in the next round.
        EXPECT_TRUE(listing(full.path()).isEmpty());
    }
}

// The original path the trash's own record of a trashed file names (its .trashinfo in the trash
// folder's "info"), as bytes; empty when there is no such record.
QByteArray trashedFrom(const QString& trash, const QString& name)
{
    const QByteArray info =
        readFile(trash + QStringLiteral("/info/") + name + QStringLiteral(".trashinfo"));
    if (!info.startsWith("[Trash Info]\n"))
        return {};
    // The searched text is six characters long with its line break, so start lands just behind the
    // equals sign. In a record whose second line is "Path=a%20b", the line break found is the one
    // that ends the header, the value runs up to the next line break, and decoding gives "a b".
    // The decoded result stays bytes, so a name that is not UTF-8 can be compared exactly.
    const qsizetype start = info.indexOf("\nPath=") + 6;
    return QByteArray::fromPercentEncoding(info.mid(start, info.indexOf('\n', start) - start));
}

TEST(Trash, AFileGoesToTheTrashOfItsOwnVolumeAndCanBeRestored)
{
    // A separately mounted volume makes it visible whether the file stays on its own volume or is
    // carried off to the user's trash.
    ScratchVolume removable(ScratchVolume::Ext2Image, 4096);
    if (!removable.isMounted())
        GTEST_SKIP() << "no ext2 image can be mounted here";
    const QString name = nameOf("trashed \xe9;1.png");
    const QString path = removable.path() + u'/' + name;
    writeFile(path, "picture");
    CancelRequest cancel;
    ASSERT_TRUE(trashFile(path, cancel).done());
    EXPECT_FALSE(exists(path));
    // The trash at the top of a volume carries the user's id, .Trash-1000 for user 1000, with the
    // files in "files" and their records in "info".
    const QString trash = removable.path() + QStringLiteral("/.Trash-%1").arg(::getuid());
    EXPECT_EQ(trashedFrom(trash, name), "trashed \xe9;1.png") << "relative to the volume";
    // Restoring is putting the file back where its record says.
    ASSERT_TRUE(renameFile(trash + QStringLiteral("/files/") + name, path).done());
    EXPECT_EQ(readFile(path), "picture");
}

TEST(Trash, AFileOfTheUsersOwnVolumeGoesToTheUsersTrash)
{
    const QString home = QDir::homePath();
    // Made in the home folder because the temporary folder may lie on another volume, and its
    // files would then belong to another trash.
    QTemporaryDir folder(home + QStringLiteral("/tessella-trash-test-XXXXXX"));
    if (!folder.isValid())
        GTEST_SKIP() << "no folder can be made in the home folder";
    // The process id sets this file apart from those that other runs may have put into the same
    // trash.
    const QString name = QStringLiteral("trash me %1.png").arg(QCoreApplication::applicationPid());
    const QString path = folder.path() + u'/' + name;
    writeFile(path, "picture");
    CancelRequest cancel;
    ASSERT_TRUE(trashFile(path, cancel).done());
    EXPECT_FALSE(exists(path));
    // Restored (taken out of the trash) by the record of where it came from.
    EXPECT_EQ(takeFromUserTrash(path), "picture");
}

TEST(Trash, AVolumeWithoutATrashIsSaidSoAndKeepsTheFile)
{
    RamFolder ram;
    const QString path = ram.path() + QStringLiteral("/a.png");
    writeFile(path, "picture");
    CancelRequest cancel;
    // A missing trash has a status of its own, apart from Failed, so a caller can tell it from a
    // file that could not be moved there. The file must not be deleted instead.
    EXPECT_EQ(trashFile(path, cancel).status, FileStatus::NoTrash);
    EXPECT_EQ(readFile(path), "picture");
}

}  // namespace
