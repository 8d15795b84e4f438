// The replay driver's handling of its script.
#include <gtest/gtest.h>

#include <sstream>

#include "board/rules/board_replay.h"

namespace tf::test {
namespace {

// Feeds JSON scripts to runReplay through string streams and checks its return code and the text
// on both output streams. Every test goes through replay(), which builds new streams for each
// call, so runs share nothing the tests hold. A refused script must give code 2, an empty output
// stream and a prefixed message on the error stream, while a played one gives 0.
struct ReplayRun {
  int code;
  std::string out, err;
};

ReplayRun replay(const std::string& script) {
  std::istringstream in(script);
  std::ostringstream out, err;
  int code = runReplay(in, out, err);
  return {code, out.str(), err.str()};
}

TEST(ReplayTest, RefusesScriptsItCannotPlay) {
  const char* bad[] = {
      "not json",
      "[1, 2]",
      R"({"start": 0, "moves": [1]})",
      R"({"start": 609, "moves": [1]})",
      R"({"blocks": [1, "x"], "moves": [1]})",
      R"({"blocks": [0], "moves": [1]})",
      R"({"seed": -4, "moves": [1]})",
      R"({"board": [[1, 2, 3, 4, 5, 6]], "moves": [1]})",
      R"({"board": [[700]], "moves": [1]})",
      R"({"theme": 9, "moves": [1]})",
      R"({"moves": [1.5]})",
      R"({"moves": 3})",
  };
  for (const char* script : bad) {
    ReplayRun r = replay(script);
    // The script is streamed into each failure message because all cases share these three checks.
    EXPECT_EQ(r.code, 2) << script;
    EXPECT_TRUE(r.out.empty()) << script;
    EXPECT_NE(r.err.find("tallyfold-replay: "), std::string::npos) << script;
  }
}

// Numbers are read at their full width: none wraps around into a valid value.
TEST(ReplayTest, RefusesNumbersOutOfRangeAndInputAfterANul) {
  // These are std::string and not char pointers because the last two hold a NUL byte. A C string
  // would end there and leave only the valid text before it.
  const std::string bad[] = {
      R"({"theme": 4294967997, "moves": [1]})",  // 701 modulo 2^32
      R"({"moves": [4294967296]})",              // lane 0 modulo 2^32
      R"({"seed": 4294967296, "moves": [1]})",   // seed 0 modulo 2^32
      R"({"seed": 18446744073709551615, "moves": [1]})",
      R"({"start": 4294967298, "moves": [1]})",
      R"({"board": [[4294967297]], "moves": [1]})",
      R"({"moves": [1, 2, -9223372036854775808]})",  // refused before any move is played
      std::string(R"({"moves": [1]})") + '\0' + "garbage",
      std::string(R"({"moves": [1]})") + '\0',
  };
  for (const std::string& script : bad) {
    ReplayRun r = replay(script);
    EXPECT_EQ(r.code, 2) << script;
    EXPECT_TRUE(r.out.empty()) << script;
    EXPECT_NE(r.err.find("tallyfold-replay: "), std::string::npos) << script;
  }
  // The accepted upper edges: seed 4294967295 is one below the refused 4294967296, and lane
  // 2147483647 still reads as a number, so the move is played and merely places nothing.
  ReplayRun widest = replay(R"({"seed": 4294967295, "theme": 705, "moves": [2147483647]})");
  EXPECT_EQ(widest.code, 0) << widest.err;
  EXPECT_NE(widest.out.find(R"("lane":2147483647,"placed":false)"), std::string::npos) << widest.out;
}

// A block with a gap below it falls to the lowest free row of its lane before the first move.
TEST(ReplayTest, AFloatingStartingBoardSettlesFirst) {
  // From row 0 up, lane 0 holds 0, 0, 3, 5 and packs to 3, 5; lane 1 holds 2, 0, 4 and packs to 2,
  // 4. That is the settled board below.
  ReplayRun floating = replay(R"({"start": 1, "blocks": [1], "board": [[0, 2], [0, 0], [3, 4], [5]], "moves": [4]})");
  ReplayRun settled = replay(R"({"start": 1, "blocks": [1], "board": [[3, 2], [5, 4]], "moves": [4]})");
  ASSERT_EQ(floating.code, 0) << floating.err;
  EXPECT_EQ(floating.out, settled.out);
  // Equal outputs could both be wrong, so the board itself is pinned too. The 1 in row 0 is the
  // block that the move dropped into lane 4.
  EXPECT_NE(floating.out.find(R"("board":[[3,2,0,0,1],[5,4,0,0,0],[0,0,0,0,0])"), std::string::npos) << floating.out;
}

TEST(ReplayTest, AMoveOutsideTheLanesPlacesNothing) {
  ReplayRun r = replay(R"({"start": 1, "moves": [7, -1]})");
  // A lane off the board is not a script error: the run ends with 0 and reports each move, counted
  // from 1, as not placed.
  ASSERT_EQ(r.code, 0);
  EXPECT_NE(r.out.find(R"("move":1,"lane":7,"placed":false)"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(R"("move":2,"lane":-1,"placed":false)"), std::string::npos) << r.out;
}

TEST(ReplayTest, ASeedGivesTheSameGameEveryTime) {
  const std::string script = R"({"start": 2, "seed": 99, "moves": [0,1,2,3,4,4,3,2,1,0,2,2,2,1,1]})";
  ReplayRun first = replay(script);
  ReplayRun second = replay(script);
  ASSERT_EQ(first.code, 0);
  EXPECT_EQ(first.out, second.out);
  // Same moves, other seed: without this check a replay that ignored the seed would pass.
  EXPECT_NE(first.out, replay(R"({"start": 2, "seed": 100, "moves": [0,1,2,3,4,4,3,2,1,0,2,2,2,1,1]})").out);
}

}  // namespace
}  // namespace tf::test
