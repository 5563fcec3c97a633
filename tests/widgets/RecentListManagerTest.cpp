/*
 * Checks a capped list of recent strings that compares without regard to case, and the manager
 * that signals its changes. The mode decides which end takes new and re-added strings, and excess
 * leaves at the opposite end. Index 0 is the top.
 */
#include "widgets/RecentListManager.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

void fill(TRecentStrings& list, TRecentMode mode, int capacity, const QStringList& added)
{
    // Mode and capacity go first because they decide where each Add puts its string and which one
    // drops out.
    list.SetMode(mode);
    list.SetCapacity(capacity);
    for (const QString& s : added)
        list.Add(s);
}

TEST(RecentStrings, InsertModePutsNewAndReAddedStringsOnTop)
{
    TRecentStrings list;
    fill(list, rmInsert, 3, {"/a", "/b", "/c"});
    EXPECT_EQ(list.Strings(), QStringList({"/c", "/b", "/a"}));
    // "/A" matches the held "/a", which moves from index 2 to 0; Add returns the new index.
    EXPECT_EQ(list.Add("/A"), 0);
    EXPECT_EQ(list.Strings(), QStringList({"/a", "/c", "/b"})) << "the held spelling stays";
    list.Add("/d");
    EXPECT_EQ(list.Strings(), QStringList({"/d", "/a", "/c"})) << "excess leaves at the end";
}

TEST(RecentStrings, AppendModePutsNewAndReAddedStringsAtTheEnd)
{
    TRecentStrings list;
    fill(list, rmAppend, 3, {"/a", "/b", "/c"});
    // "/b" moves from index 1 to the end. The count stays 3, so nothing drops out.
    EXPECT_EQ(list.Add("/B"), 2);
    EXPECT_EQ(list.Strings(), QStringList({"/a", "/c", "/b"}));
    list.Add("/d");
    EXPECT_EQ(list.Strings(), QStringList({"/c", "/b", "/d"})) << "excess leaves at the top";
}

TEST(RecentStrings, BookmarksLoadedBackwardsInInsertModeEndUpInKeyOrder)
{
    TRecentStrings list;
    list.SetMode(rmInsert);
    // Each Add goes on top, so adding 9 first and 0 last leaves 0 to 9 from top to bottom.
    for (int i = 9; i >= 0; --i)
        list.Add(QStringLiteral("/folder%1").arg(i));
    // Moves "/folder3" to the top without adding an entry, which pushes "/folder0" from index 0 to
    // 1.
    list.Add("/FOLDER3");
    EXPECT_EQ(list.Count(), 10);
    EXPECT_EQ(list.Strings().first(), "/folder3");
    EXPECT_EQ(list.IndexOf("/Folder0"), 1);
    EXPECT_EQ(list.IndexOf("/folder10"), -1);
}

TEST(RecentStrings, RemoveDeleteClearCapacityAndReplace)
{
    TRecentStrings list;
    fill(list, rmAppend, 10, {"/a", "/b", "/c", "/d"});
    list.Remove("/B");
    // Removing a string not held and deleting past the end, as Delete(7) does below, are ignored.
    list.Remove("/missing");
    list.Delete(0);
    list.Delete(7);
    EXPECT_EQ(list.Strings(), QStringList({"/c", "/d"}));
    // "/X" repeats "/x" and is skipped, so the first one keeps its place; an Add in this mode
    // would have moved it to the end.
    list.SetStrings({"/x", "/y", "/X", "/z"});
    EXPECT_EQ(list.Strings(), QStringList({"/x", "/y", "/z"}));
    // Shrinking drops from the top in append mode, as overflow does.
    list.SetCapacity(2);
    EXPECT_EQ(list.Strings(), QStringList({"/y", "/z"}));
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST(MRUManager, AnnouncesEveryChangeAndOnlyChanges)
{
    TMRUManager manager;
    EXPECT_EQ(manager.Capacity(), 10);
    QSignalSpy changes(&manager, &TMRUManager::Change);
    manager.SetMode(TMRUManager::rmAppend);
    manager.Add("/a");
    manager.Add("/b");
    // Counts as a change because it moves "/a" to the end.
    manager.Add("/A");
    EXPECT_EQ(changes.count(), 3);
    EXPECT_EQ(changes.first().first().value<TMRUManager*>(), &manager);
    manager.Remove("/missing");
    manager.Delete(5);
    EXPECT_EQ(changes.count(), 3);
    manager.Delete(0);
    manager.Clear();
    // Clearing an empty list is silent: Delete(0) and the first Clear bring the count from 3 to 5.
    manager.Clear();
    EXPECT_EQ(changes.count(), 5);
    EXPECT_EQ(manager.Count(), 0);
}

}  // namespace
