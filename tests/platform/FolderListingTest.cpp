/*
 * Checks the two steps of reading a folder: readEntries hands each name and its recorded type to a
 * callback, whose answer decides whether the entry is kept, and keptStatus then asks the system
 * about the kept ones. The statuses carry no names, so the tests collect the kept names in the
 * callback and match the two lists by index. Recorded types describe a link itself, while the
 * status describes what it leads to.
 */
#include "platform/FolderListing.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <thread>

#include "platform/FileNames.h"
#include "tests/support/ByteNames.h"

namespace {

using platform::EntryStatus;
using platform::EntryType;
using platform::FolderListing;

// Every entry the listing shows with its recorded type, and the status of those kept.
struct Listed {
    std::map<QByteArray, EntryType> types;
    std::map<QByteArray, EntryStatus> status;
};

// Keeps every entry by returning true, so both maps get the same names. The status at index i
// belongs to the i-th name kept, which is why the names are also collected in a vector: a map
// would lose that order.
Listed listAll(FolderListing& listing)
{
    Listed listed;
    std::vector<QByteArray> kept;
    listing.readEntries([&](QByteArrayView name, EntryType type) {
        // The name arrives as a view that owns no bytes, so a copy is stored.
        listed.types[name.toByteArray()] = type;
        kept.push_back(name.toByteArray());
        return true;
    });
    const std::vector<EntryStatus> status = listing.keptStatus();
    EXPECT_EQ(status.size(), kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i)
        listed.status[kept[i]] = status[i];
    return listed;
}

class FolderListingTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        base = bytenames::bytesOf(temp.path());
    }

    QTemporaryDir temp;
    QByteArray base;
};

TEST_F(FolderListingTest, RecordedTypesAndStatusWithLinksFollowed)
{
    bytenames::writeFile(base + "/seven.jpg", "1234567");
    bytenames::writeFile(base + "/caf\xe9.png", "abc");
    bytenames::makeFolder(base + "/sub");
    ASSERT_EQ(::symlink("seven.jpg", (base + "/to-file.jpg").constData()), 0);
    ASSERT_EQ(::symlink("sub", (base + "/to-folder").constData()), 0);
    ASSERT_EQ(::symlink("gone.jpg", (base + "/dangling.jpg").constData()), 0);
    ASSERT_EQ(::mkfifo((base + "/pipe.jpg").constData(), 0600), 0);
    // The first element is the access time, left as it is by UTIME_OMIT. The second sets the
    // modification time to 1,700,000,000 seconds and 5 nanoseconds, so that a lost nanosecond part
    // would show.
    const timespec times[] = {{0, UTIME_OMIT}, {1'700'000'000, 5}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (base + "/seven.jpg").constData(), times, 0), 0);

    FolderListing listing(platform::decodeFileName(base));
    ASSERT_TRUE(listing.isOpen());
    const Listed listed = listAll(listing);

    EXPECT_EQ(listed.types.count("."), 0u);
    EXPECT_EQ(listed.types.at(".."), EntryType::Directory);
    // The seven entries made above and "..", which is listed while "." is left out.
    EXPECT_EQ(listed.types.size(), 8u);
    // Where the file system records no type, the status still says what each entry is.
    const auto recorded = [&](const char* name, EntryType type) {
        // Unknown is accepted because some file systems do not record a type in the folder.
        const EntryType found = listed.types.at(name);
        EXPECT_TRUE(found == type || found == EntryType::Unknown) << name;
    };
    recorded("seven.jpg", EntryType::File);
    recorded("sub", EntryType::Directory);
    recorded("to-file.jpg", EntryType::Link);
    recorded("dangling.jpg", EntryType::Link);
    recorded("pipe.jpg", EntryType::Other);

    const EntryStatus& seven = listed.status.at("seven.jpg");
    EXPECT_TRUE(seven.found);
    EXPECT_TRUE(S_ISREG(seven.mode));
    EXPECT_EQ(seven.size, 7);
    // Whole nanoseconds: 1,700,000,000 * 1,000,000,000 + 5.
    EXPECT_EQ(seven.modified, 1'700'000'000'000'000'005);
    // A new file belongs to the effective user of the process that makes it.
    EXPECT_EQ(seven.owner, ::geteuid());
    EXPECT_EQ(listed.status.at("caf\xe9.png").size, 3) << "asked under its own bytes";
    const EntryStatus& link = listed.status.at("to-file.jpg");
    // The same entry was recorded as a Link above; here mode, size and time are those of
    // seven.jpg.
    EXPECT_TRUE(S_ISREG(link.mode));
    EXPECT_EQ(link.size, 7);
    EXPECT_EQ(link.modified, seven.modified);
    EXPECT_TRUE(S_ISDIR(listed.status.at("to-folder").mode));
    EXPECT_TRUE(S_ISFIFO(listed.status.at("pipe.jpg").mode));
    // The link exists but its target does not. The entry still has its place in the result, marked
    // as not found, so later entries do not shift.
    EXPECT_FALSE(listed.status.at("dangling.jpg").found);
}

TEST_F(FolderListingTest, OnlyKeptEntriesAreAskedAndOneGoneMeanwhileIsNotFound)
{
    // Each file contains its own name; only the names matter here.
    for (const char* name : {"a.jpg", "b.txt", "c.jpg"})
        bytenames::writeFile(base + '/' + name, name);
    FolderListing listing(platform::decodeFileName(base));
    std::vector<QByteArray> kept;
    listing.readEntries([&](QByteArrayView name, EntryType) {
        if (!name.endsWith(".jpg"))
            return false;
        kept.push_back(name.toByteArray());
        return true;
    });
    ASSERT_EQ(listing.keptCount(), 2u);
    // Removed between the two steps: a.jpg must come back as not found, which shows that the
    // status is asked in keptStatus and not while reading.
    ASSERT_EQ(::unlink((base + "/a.jpg").constData()), 0);
    const std::vector<EntryStatus> status = listing.keptStatus();
    ASSERT_EQ(status.size(), 2u);
    // The order of the kept names is not fixed, so each expectation goes by name and not by index.
    for (std::size_t i = 0; i < kept.size(); ++i)
        EXPECT_EQ(status[i].found, kept[i] == "c.jpg") << kept[i].constData();
}

// Enough files for the status to be asked on several threads: each answer lands at its own entry,
// and the calling thread is given its turns between parts.
TEST_F(FolderListingTest, ALongListIsAskedInPartsEachAnswerAtItsEntry)
{
    constexpr int Count = 3000;
    // The size follows from the name, so an answer at the wrong entry shows up: file "100" has 100
    // % 97 = 3 bytes.
    for (int i = 0; i < Count; ++i)
        bytenames::writeFile(base + '/' + QByteArray::number(i), QByteArray(i % 97, 'x'));
    FolderListing listing(platform::decodeFileName(base));
    std::vector<int> kept;
    listing.readEntries([&](QByteArrayView name, EntryType) {
        // toInt fails for "..", which is thereby not kept and leaves exactly the 3000 numbered
        // files.
        bool number = false;
        const int value = name.toByteArray().toInt(&number);
        if (number)
            kept.push_back(value);
        return number;
    });
    ASSERT_EQ(kept.size(), std::size_t{Count});
    int turns = 0;
    const std::thread::id caller = std::this_thread::get_id();
    // The callback must run on the thread that called keptStatus, whichever threads do the asking.
    // It changes turns without a lock and relies on that.
    const std::vector<EntryStatus> status = listing.keptStatus([&] {
        EXPECT_EQ(std::this_thread::get_id(), caller);
        ++turns;
    });
    ASSERT_EQ(status.size(), std::size_t{Count});
    for (std::size_t i = 0; i < status.size(); ++i) {
        ASSERT_TRUE(status[i].found) << kept[i];
        ASSERT_EQ(status[i].size, kept[i] % 97) << kept[i];
    }
    EXPECT_GE(turns, 1);
}

TEST_F(FolderListingTest, AFolderThatCannotBeOpenedListsNothing)
{
    FolderListing listing(platform::decodeFileName(base + "/missing\xff"));
    EXPECT_FALSE(listing.isOpen());
    EXPECT_EQ(listing.descriptor(), -1);
    bool asked = false;
    // The assignment both notes the call and returns true. It must not happen even for "..".
    listing.readEntries([&](QByteArrayView, EntryType) { return asked = true; });
    EXPECT_FALSE(asked);
    EXPECT_TRUE(listing.keptStatus().empty());
}

}  // namespace
