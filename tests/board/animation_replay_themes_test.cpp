#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "board/rules/board_replay.h"

namespace tf::test {
namespace {

// The merge styles differ only in how long a merge shows; the game itself must not change.
TEST(AnimationReplayThemes, OneScriptGivesTheSameGameInEveryTheme) {
  std::string reference;
  for (int theme = 701; theme <= 705; ++theme) {
    SCOPED_TRACE(theme);
    std::istringstream in(R"({"start": 1, "blocks": [1, 1, 2, 1, 3, 2, 2, 4, 1, 1],
                              "moves": [2, 2, 1, 3, 2, 2, 0, 1, 2, 4], "theme": )" +
                          std::to_string(theme) + "}");
    std::ostringstream out, err;
    ASSERT_EQ(runReplay(in, out, err), 0) << err.str();
    ASSERT_FALSE(out.str().empty());
    if (reference.empty()) {
      reference = out.str();
    } else {
      EXPECT_EQ(out.str(), reference);
    }
  }
}

}  // namespace
}  // namespace tf::test
