// The game at window shapes other than 9:16: the canvas fills the window and taps land on
// what is drawn.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "board/rules/board_layout.h"
#include "game_run.h"
#include "support/temp_dir.h"

namespace tf::test {
namespace {

struct Shape {
  int w, h;
  float canvasW, canvasH;  // the canvas the window makes
  float boardScale;        // the tall-screen rule for that canvas
};

const Shape kShapes[] = {
    {1080, 1920, 1080, 1920, 1},
    {1080, 2340, 1080, 2340, 1.7777778f / (2340.f / 1080.f) + 0.08f},
    {1920, 1080, 1920.f * 1920.f / 1080.f, 1920, 1},
};

const nlohmann::json* nodeNamed(const nlohmann::json& dump, const std::string& name) {
  for (const auto& n : dump["nodes"]) {
    if (n["name"] == name) return &n;
  }
  return nullptr;
}

// A tap at the centre of each outer lane and the middle lane, worked out from the board's
// place and scale on that canvas (top-left canvas units), drops the block in that lane.
TEST(WindowShapeTest, ATapAtALaneCentrePlacesTheBlockThereAtEveryShape) {
  for (const Shape& s : kShapes) {
    SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
    std::string script =
        "set-pref TutorialState 10\nwait 4\ntap @PlayButton\nwait 2\ntap \"TAP TO CONTINUE\"\nwait 1\ndump "
        "start.json\n";
    const float laneY = s.canvasH / 2 - BoardLayout::boardRootPosition.y;
    for (int lane : {0, 4, 2}) {
      const float x = s.canvasW / 2 + BoardLayout::laneX(lane) * s.boardScale;
      script += "tap " + std::to_string(x) + " " + std::to_string(laneY) + "\nwait 2\n";
    }
    script += "dump board.json\n";
    TempDir work;
    GameRun r =
        play(work, script,
             "--seed 7 --now \"2025-03-14 12:00:00\" --window " + std::to_string(s.w) + "x" + std::to_string(s.h));
    ASSERT_EQ(r.code, 0) << r.err;
    auto j = nlohmann::json::parse(readFile(work.path() / "board.json"));
    const auto& bottom = j["board"]["rows"][0];
    for (int lane : {0, 2, 4}) EXPECT_GT(bottom[lane].get<int>(), 0) << bottom;
    EXPECT_EQ(bottom[1], 0) << bottom;
    EXPECT_EQ(bottom[3], 0) << bottom;

    // The canvas is the window's shape, the board takes the rule's scale and the top bar
    // hangs from the canvas's top edge.
    auto start = nlohmann::json::parse(readFile(work.path() / "start.json"));
    const auto* lane0 = nodeNamed(start, "Lane0");
    ASSERT_NE(lane0, nullptr);
    const auto& rect = (*lane0)["rect"];
    EXPECT_NEAR(rect[3].get<float>(), BoardLayout::laneHeight * s.boardScale, 1);
    EXPECT_NEAR(rect[0].get<float>() + rect[2].get<float>() / 2, s.canvasW / 2 + BoardLayout::laneX(0) * s.boardScale,
                1);
    const auto* best = nodeNamed(start, "bestScoreBGImage");
    ASSERT_NE(best, nullptr);
    const float bestTop = (*best)["rect"][1].get<float>();
    EXPECT_GT(bestTop, 0);
    EXPECT_LT(bestTop, 40);
    const auto* background = nodeNamed(start, "BoardBackground");
    ASSERT_NE(background, nullptr);
    EXPECT_NEAR((*background)["rect"][2].get<float>(), s.canvasW, 1);
    EXPECT_NEAR((*background)["rect"][3].get<float>(), s.canvasH, 1);
  }
}

}  // namespace
}  // namespace tf::test
