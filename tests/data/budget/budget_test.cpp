// The read budget every reader of outside data counts against: limits hold
// exactly, a refusal is kept and reported once, and no amount can wrap a count.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "data/read_budget.h"

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// Item indices, in the order Small lists its limits.
enum : size_t { kNodes, kBytes };

// A budget of 3 nodes and 100 bytes of text; the file and item names appear in Reason and Message.
ReadBudget Small() { return ReadBudget("skins/x/world.lua", {{"nodes", 3}, {"bytes of text", 100}}); }

TEST(ReadBudget, SpendsUpToEachLimitAndRefusesTheFirstStepPastIt) {
  ReadBudget budget = Small();
  EXPECT_TRUE(budget.Spend(kNodes, 2));
  EXPECT_TRUE(budget.Spend(kNodes, 1));
  EXPECT_EQ(budget.Spent(kNodes), 3u);
  EXPECT_FALSE(budget.IsRefused());
  EXPECT_FALSE(budget.Spend(kNodes, 1));
  EXPECT_TRUE(budget.IsRefused());
  EXPECT_EQ(budget.Spent(kNodes), 3u) << "a refused step counts nothing";
  EXPECT_EQ(budget.Reason(), "more than 3 nodes");
  EXPECT_EQ(budget.Message(), "skins/x/world.lua refused: it makes more than 3 nodes");
  // Once refused, everything is: the first reason stays.
  EXPECT_FALSE(budget.Spend(kBytes, 1));
  EXPECT_EQ(budget.Reason(), "more than 3 nodes");
}

// With 60 spent, adding 101 exceeds 100, and adding UINT64_MAX or UINT64_MAX - 50 would wrap past
// zero. All three are refused and the count stays 60.
TEST(ReadBudget, HugeAmountsNeverWrapTheCount) {
  for (uint64_t amount : {uint64_t{101}, UINT64_MAX, UINT64_MAX - 50}) {
    ReadBudget budget = Small();
    EXPECT_TRUE(budget.Spend(kBytes, 60));
    EXPECT_FALSE(budget.Spend(kBytes, amount)) << amount;
    EXPECT_EQ(budget.Spent(kBytes), 60u);
  }
}

// SpendEntry counts one of the first item together with the bytes of the second. A second entry
// fits 3 nodes, but 90 + 11 = 101 bytes does not, so neither count moves.
TEST(ReadBudget, AnEntryAndItsBytesAreSpentTogetherOrNotAtAll) {
  ReadBudget budget = Small();
  EXPECT_TRUE(budget.SpendEntry(kNodes, kBytes, 90));
  EXPECT_FALSE(budget.SpendEntry(kNodes, kBytes, 11));
  EXPECT_EQ(budget.Spent(kNodes), 1u) << "the entry was not counted when its bytes were refused";
  EXPECT_EQ(budget.Spent(kBytes), 90u);
  EXPECT_EQ(budget.Reason(), "more than 100 bytes of text");
}

// Report prints Message once after a refusal. Reset takes a new file name and clears the counts
// and the refusal.
TEST(ReadBudget, ARefusalIsPrintedOnceAndAResetStartsOver) {
  ReadBudget budget = Small();
  CaptureStdout();
  budget.Report();  // nothing refused: nothing said
  budget.Spend(kNodes, 4);
  budget.Report();
  budget.Report();
  EXPECT_EQ(GetCapturedStdout(), "skins/x/world.lua refused: it makes more than 3 nodes\n");
  budget.Reset("skins/y/world.lua");
  EXPECT_FALSE(budget.IsRefused());
  EXPECT_EQ(budget.Spent(kNodes), 0u);
  EXPECT_TRUE(budget.Spend(kNodes, 3));
  EXPECT_EQ(budget.File(), "skins/y/world.lua");
}

// Index 7 is past the two items, so even an amount of 0 is refused.
TEST(ReadBudget, AnItemItDoesNotHaveIsRefused) {
  ReadBudget budget = Small();
  EXPECT_FALSE(budget.Spend(7, 0));
  EXPECT_TRUE(budget.IsRefused());
}

}  // namespace
