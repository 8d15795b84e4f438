// The saved-game record as text: member order, compact form, and what reading refuses.
#include <gtest/gtest.h>

#include <cmath>

#include "board/rules/saved_game.h"
#include "saved_game_fixture.h"

namespace tf::test {
namespace {

// Takes a saved-game record through toText and fromText and compares the text's layout and every
// member, then reads a hand-built text with a whole-number time and an extra member.
TEST(SavedGameRecordTest, WritesCompactJsonInTheRecordOrderAndReadsItBack) {
  // The 608 lands at index 6 * 5 + 2 = 32, and record() derives winMax as 603 + 5 = 608, so the
  // window sits at its upper end.
  SavedGame g = record({{1, 2, 3, 4, 5}, {}, {}, {}, {}, {6, 7}, {0, 0, 608}}, 9, 0, 603, 608, 12.345678901234);
  std::string text = g.toText();
  EXPECT_EQ(text.find_first_of(" \n\t"), std::string::npos);
  EXPECT_EQ(text.rfind("{\"blocksList\":[1,2,3,4,5,0,0,", 0), 0u) << text;
  EXPECT_NE(text.find("608,0,0],\"newBlockExp\":9,\"secondBlockExp\":0,\"winMin\":603,\"winMax\":608,"
                      "\"maxBlockExp\":608,\"time\":12.345678901234}"),
            std::string::npos)
      << text;

  std::string error;
  auto back = SavedGame::fromText(text, error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->blocksList, g.blocksList);
  EXPECT_EQ(back->blocksList[32], 608);  // row 6, lane 2
  EXPECT_EQ(back->newBlockExp, 9);
  EXPECT_EQ(back->secondBlockExp, 0);
  EXPECT_EQ(back->winMin, 603);
  EXPECT_EQ(back->winMax, 608);
  EXPECT_EQ(back->maxBlockExp, 608);
  // Exact equality on purpose: the written digits must read back to the same double.
  EXPECT_EQ(back->time, g.time);
}

TEST(SavedGameRecordTest, AcceptsWholeSecondsAndUnknownMembers) {
  std::string error;
  // One 0 and 34 more make the 35 cells that the reader demands.
  std::string cells = "[0";
  for (int i = 1; i < 35; ++i) cells += ",0";
  cells += "]";
  auto g = SavedGame::fromText("{\"blocksList\":" + cells +
                                   ",\"newBlockExp\":1,\"secondBlockExp\":2,\"winMin\":1,\"winMax\":6,"
                                   "\"maxBlockExp\":2,\"time\":30,\"extra\":true}",
                               error);
  ASSERT_TRUE(g) << error;
  EXPECT_EQ(g->time, 30.0);
}

}  // namespace
}  // namespace tf::test
