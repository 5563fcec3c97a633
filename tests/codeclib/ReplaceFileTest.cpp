/*
 * Exercises ReplacingFile as a writer that leaves the old bytes readable at the path until
 * commit() puts the new ones there. The tests that touch a real file set up a target in a
 * ScratchFolder, write through a ReplacingFile and then read the path back. Counting the folder's
 * entries shows whether a second file was left beside the target.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "codeclib/ReplaceFile.h"
#include "tests/codeclib/Fixtures.h"

using namespace fixtures;
using codeclib::ReplacingFile;
using codeclib::StartWith;

namespace {

const Bytes OldContent = {'o', 'l', 'd'};
const Bytes NewContent = {'n', 'e', 'w', '!'};

std::size_t entriesIn(const std::string& folder)
{
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
        ++count;
    return count;
}

TEST(ReplacingFile, AnUncommittedWriteLeavesTheOldFileAndNoTemporary)
{
    ScratchFolder folder;
    const std::string path = folder.file("target");
    writeBytes(path, OldContent);
    {
        // The inner scope ends the object's life without a commit, so the checks after the brace
        // see what its destructor left.
        ReplacingFile file(path.c_str(), StartWith::Nothing);
        file.write(NewContent);
        EXPECT_EQ(readBytes(path), OldContent);
    }
    EXPECT_EQ(readBytes(path), OldContent);
    EXPECT_EQ(entriesIn(folder.file("")), 1u);
}

TEST(ReplacingFile, ACommitReplacesTheContentAndKeepsThePermissions)
{
    ScratchFolder folder;
    const std::string path = folder.file("target");
    writeBytes(path, OldContent);
    ::chmod(path.c_str(), 0640);
    ReplacingFile file(path.c_str(), StartWith::Nothing);
    file.write(NewContent);
    file.commit();
    EXPECT_EQ(readBytes(path), NewContent);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask drops the file type bits of st_mode and keeps the permission bits, so 0100640
    // compares as 0640.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(entriesIn(folder.file("")), 1u);
}

TEST(ReplacingFile, StartsFromTheOldContentWhenAskedAndAMissingFileIsNoError)
{
    ScratchFolder folder;
    const std::string path = folder.file("target");
    {
        ReplacingFile missing(path.c_str(), StartWith::OldContent);
        EXPECT_FALSE(missing.startedFromOld());
    }
    writeBytes(path, OldContent);
    ReplacingFile file(path.c_str(), StartWith::OldContent);
    EXPECT_TRUE(file.startedFromOld());
    ::lseek(file.descriptor(), 0, SEEK_END);
    // The seek has moved past the three old bytes, so these four are appended and the file becomes
    // oldnew!.
    file.write(NewContent);
    file.commit();
    Bytes expected = OldContent;
    expected.insert(expected.end(), NewContent.begin(), NewContent.end());
    EXPECT_EQ(readBytes(path), expected);
}

TEST(ReplacingFile, ASymbolicLinkStaysALinkToTheReplacedFile)
{
    ScratchFolder folder;
    const std::string target = folder.file("target");
    const std::string link = folder.file("link");
    writeBytes(target, OldContent);
    std::filesystem::create_symlink(target, link);
    ReplacingFile file(link.c_str(), StartWith::Nothing);
    file.write(NewContent);
    file.commit();
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(readBytes(target), NewContent);
}

TEST(ReplacingFile, AFolderThatCannotBeWrittenGivesACreateError)
{
    // /proc accepts no new folders or files, even from root, so the failure doesn't depend on who
    // runs the test.
    EXPECT_EQ(statusOf([] {
                  ReplacingFile file("/proc/tessella-no-such-place/target", StartWith::Nothing);
              }),
              codeclib::ErrCreate);
}

}  // namespace
