// The replay in each theme: the board waits as long as the theme's merge style shows a
// merge, and the game itself comes out the same in every theme.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "board/rules/board_replay.h"
#include "board/block.h"
#include "board/block_board_view.h"
#include "platform/node.h"
#include "support/harness.h"

namespace tf::test {
namespace {

// Plays one script under five themes and compares the results, then checks which restored blocks
// start their star animation. The script text stops right after its theme key, and the test
// appends the number and the closing brace. For each theme a ReplaySession gives the merge wait,
// while a separate runReplay call gives the output that must not depend on the theme.
const char* kScript = R"({"start": 1, "blocks": [1, 1, 2, 1, 3, 2, 2, 4, 1, 1, 1, 2],
                           "board": [[5, 4, 3, 0, 6], [0, 3, 0, 0, 5]],
                           "moves": [2, 2, 1, 3, 2, 2, 0, 1, 2, 4, 3, 3], "theme": )";

TEST(WiringReplayThemes, MergeWaitFollowsTheThemeAndTheGameDoesNot) {
  const struct {
    int theme;
    float wait;
  } cases[] = {{701, 0.36f}, {702, 0.4f}, {703, 0.36f}, {704, 0.36f}, {705, 0.48f}};
  std::string reference;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.theme);
    std::string script = kScript + std::to_string(c.theme) + "}";
    ReplaySession session;
    std::string error;
    ASSERT_TRUE(session.begin(nlohmann::json::parse(script), error)) << error;
    EXPECT_FLOAT_EQ(session.mergeWait(), c.wait);

    std::istringstream in(script);
    std::ostringstream out, err;
    ASSERT_EQ(runReplay(in, out, err), 0) << err.str();
    ASSERT_FALSE(out.str().empty());
    // The first theme's output becomes the reference for the other four, so the theme must leave
    // no trace in the text.
    if (reference.empty()) {
      reference = out.str();
    } else {
      EXPECT_EQ(out.str(), reference);
    }
  }
}

// A restored 608 block starts its sparkles.
TEST(WiringStars, ARestoredInfinityBlockSparkles) {
  Harness h;
  BlockBoardView* view = nullptr;
  // Owns the view outside the scene callback, which returns before the checks run.
  std::unique_ptr<BlockBoardView> owned;
  h.loadScene("Game", [&](Node& root) {
    owned = std::make_unique<BlockBoardView>(Node::create("Blocks", &root), nullptr, nullptr);
    view = owned.get();
  });
  h.step();
  BlockSlotState st;
  st.place = BlockSlotState::Place::Board;
  st.row = 0;
  st.col = 1;
  const BlockRef infinity{0, 1};
  const BlockRef plain{1, 1};
  st.exp = 608;
  // The sync calls come before the star setup, so that each reference has its block by then. The
  // same state is reused with only the lane and the exponent changed: 607 is one below the value
  // that sparkles.
  view->sync(infinity, st);
  st.col = 2;
  st.exp = 607;
  view->sync(plain, st);
  static_cast<BoardView*>(view)->setupStarsOnInit(infinity);
  static_cast<BoardView*>(view)->setupStarsOnInit(plain);
  ASSERT_NE(view->blockOf(infinity), nullptr);
  EXPECT_TRUE(view->blockOf(infinity)->isStarAnimRunning);
  EXPECT_FALSE(view->blockOf(plain)->isStarAnimRunning);
  // Destroys the view while the harness still holds the scene whose node it was built on.
  owned.reset();
}

}  // namespace
}  // namespace tf::test
