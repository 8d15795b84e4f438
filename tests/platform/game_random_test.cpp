/*
 * Checks that seeding GameRandom makes its named streams and new UUIDs repeatable, while device
 * ids stay random. The tests reseed to replay draws and call reset() near their end, since the
 * seed is global.
 */
#include "platform/game_random.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/device.h"
#include "support/temp_dir.h"

namespace tf {
namespace {

std::vector<std::uint32_t> draws() {
  // A braced list is evaluated left to right, so the draw order is fixed; index 2 is the first
  // "gift".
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
  // No "board" draw comes before this one, yet it must match the "gift" drawn after two.
  EXPECT_EQ(GameRandom::seedFor("gift"), first[2]);
  GameRandom::seed(8);
  EXPECT_NE(draws(), first);
  GameRandom::reset();
  EXPECT_FALSE(GameRandom::seeded());
}

TEST(GameRandomTest, UuidsFollowTheSeedButTheDeviceIdStaysRandom) {
  GameRandom::seed(5);
  const std::string first = Device::newUuid();
  test::TempDir a, b;
  const std::string deviceA = Device::uniqueId(a.path());
  GameRandom::seed(5);
  EXPECT_EQ(Device::newUuid(), first);
  // Both ids follow one newUuid() call on seed 5, so a seeded id would be equal here.
  EXPECT_NE(Device::uniqueId(b.path()), deviceA);
  EXPECT_EQ(first.size(), 36u);
  EXPECT_EQ(first[14], '4');
  GameRandom::reset();
  EXPECT_NE(Device::newUuid(), first);
}

}  // namespace
}  // namespace tf
