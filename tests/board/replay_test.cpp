// The replay driver's handling of its script.
#include <gtest/gtest.h>

#include <sstream>

#include "board/board_replay.h"

namespace tf::test {
namespace {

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
    EXPECT_EQ(r.code, 2) << script;
    EXPECT_TRUE(r.out.empty()) << script;
    EXPECT_NE(r.err.find("tallyfold-replay: "), std::string::npos) << script;
  }
}

TEST(ReplayTest, AMoveOutsideTheLanesPlacesNothing) {
  ReplayRun r = replay(R"({"start": 1, "moves": [7, -1]})");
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
  EXPECT_NE(first.out, replay(R"({"start": 2, "seed": 100, "moves": [0,1,2,3,4,4,3,2,1,0,2,2,2,1,1]})").out);
}

}  // namespace
}  // namespace tf::test
