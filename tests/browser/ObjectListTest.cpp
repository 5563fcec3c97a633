// TObjList owns what it holds.

#include <gtest/gtest.h>

#include <memory>

#include "browser/ObjectList.h"

namespace {

// Counts live instances through a reference to the test's own int, so that a freed object shows as
// a lower count. The int must outlive each instance, which is why it is declared outside the inner
// scope.
struct Counted {
    explicit Counted(int& alive) : alive_(alive) { ++alive_; }
    ~Counted() { --alive_; }
    int& alive_;
};

TEST(TObjList, AddAnswersIndexAndClearAndDestructionFree)
{
    int alive = 0;
    {
        TObjList<Counted> list;
        EXPECT_EQ(list.Add(std::make_unique<Counted>(alive)), 0);
        EXPECT_EQ(list.Add(std::make_unique<Counted>(alive)), 1);
        EXPECT_EQ(list.Count(), 2);
        EXPECT_NE(list.Items(1), nullptr);
        EXPECT_EQ(list.Items(2), nullptr);
        EXPECT_EQ(list.Items(-1), nullptr);
        list.Clear();
        EXPECT_EQ(alive, 0);
        EXPECT_EQ(list.Count(), 0);
        // One object stays in the list on purpose, so the check after the inner scope shows that
        // the destructor frees as Clear does.
        list.Add(std::make_unique<Counted>(alive));
        EXPECT_EQ(alive, 1);
    }
    EXPECT_EQ(alive, 0);
}

}  // namespace
