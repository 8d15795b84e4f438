#include "platform/game_random.h"

#include <gtest/gtest.h>

#include <vector>

namespace tf {
namespace {

std::vector<std::uint32_t> draws() {
  return {GameRandom::seedFor("board"), GameRandom::seedFor("board"), GameRandom::seedFor("gift"),
          GameRandom::seedFor("board")};
}

TEST(GameRandomTest, ASeedRepeatsEveryStreamAndStreamsDoNotShareDraws) {
  GameRandom::seed(7);
  auto first = draws();
  GameRandom::seed(7);
  EXPECT_EQ(draws(), first);
  // Each generator of a stream gets its own seed, and one stream's use leaves another's alone.
  EXPECT_NE(first[0], first[1]);
  EXPECT_NE(first[0], first[2]);
  GameRandom::seed(7);
  EXPECT_EQ(GameRandom::seedFor("gift"), first[2]);
  GameRandom::seed(8);
  EXPECT_NE(draws(), first);
  GameRandom::reset();
  EXPECT_FALSE(GameRandom::seeded());
}

}  // namespace
}  // namespace tf
