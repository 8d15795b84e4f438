// Scripted runs of the game executable that reach a first milestone and a moved value
// window from a saved game put into the player's database between two runs.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <nlohmann/json.hpp>
#include <string>

#include "game_run.h"
#include "support/temp_dir.h"

namespace tf::test {
namespace {

// Plays a script with the seed and time of these runs; the exit code, with stderr in err.
int runIn(const TempDir& work, const std::filesystem::path& data, const std::string& script, std::string& err) {
  GameRun r = playIn(work, data, script, "--seed 7 --now \"2025-03-14 12:00:00\"");
  err = r.err;
  return r.code;
}

// A first run makes the player; then the player's saved game and diamonds are replaced.
void preparePlayer(const TempDir& work, const std::filesystem::path& data, const std::string& savedGame) {
  std::string err;
  ASSERT_EQ(runIn(work, data, "set-pref TutorialState 10\nwait 4\ntap \"Play\"\nwait 2\n", err), 0) << err;
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((data / "db.sqlite").string().c_str(), &db), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "UPDATE UserProfile SET savedGame = ?1, stars = 200", -1, &st, nullptr), SQLITE_OK);
  sqlite3_bind_text(st, 1, savedGame.c_str(), -1, SQLITE_TRANSIENT);
  EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
  sqlite3_finalize(st);
  EXPECT_EQ(sqlite3_changes(db), 1);
  sqlite3_close(db);
}

std::vector<std::string> texts(const nlohmann::json& dump) {
  std::vector<std::string> out;
  for (const auto& n : dump["nodes"]) {
    if (n.contains("text") && n["text"].is_string()) out.push_back(n["text"]);
  }
  return out;
}

// Opens the saved game and drops the block in play into lane 0.
const std::string kDropIntoLaneZero = R"(wait 4
tap "Play"
wait 2
tap "TAP TO CONTINUE"
wait 1
drag 540 1200 154 1200 0.3
wait 5
)";

bool shows(const nlohmann::json& dump, const std::string& text) {
  auto t = texts(dump);
  return std::find(t.begin(), t.end(), text) != t.end();
}

// Lane 0 holds 256, 128, 64, 32, 16 from the bottom and the block in play is a 16: dropped
// into lane 0 it chains to 512, the first milestone.
TEST(ProgressScriptTest, AFirstMilestoneShowsItsRewardAndPaysThePlainRewardOnce) {
  TempDir work;
  const auto data = work.path() / "data";
  preparePlayer(work, data,
                R"({"blocksList":[8,0,0,0,1,7,0,0,0,0,6,0,0,0,0,5,0,0,0,0,4,0,0,0,0,0,0,0,0,0,0,0,0,0,0],)"
                R"("newBlockExp":4,"secondBlockExp":2,"winMin":1,"winMax":6,"maxBlockExp":8,"time":10})");
  std::string err;
  ASSERT_EQ(runIn(work, data, kDropIntoLaneZero + R"(dump milestone.json
shot milestone.png
expect "NEW BLOCK UNLOCKED"
tap "No Thanks"
wait 4
dump claimed.json
key back
wait 1
dump after.json
)",
                  err),
            0)
      << err;
  auto m = readDump(work.path() / "milestone.json");
  EXPECT_EQ(m["screens"], nlohmann::json::array({"NewMileStoneAchievedScreen"}));
  EXPECT_TRUE(shows(m, "+10"));
  EXPECT_TRUE(shows(m, "512"));
  EXPECT_TRUE(shows(m, "No Thanks"));  // a video is offered; the run declines it
  EXPECT_EQ(m["board"]["rows"][0][0], 9);
  EXPECT_EQ(m["board"]["diamonds"], 200);
  auto c = readDump(work.path() / "claimed.json");
  EXPECT_EQ(c["screens"], nlohmann::json::array());
  EXPECT_EQ(c["board"]["diamonds"], 210);
  // A back key after the close pays nothing more.
  EXPECT_EQ(readDump(work.path() / "after.json")["board"]["diamonds"], 210);
}

// The same chain one step longer reaches 1024: its milestone first, then the value window
// [1,6] moves to [2,7] and the two blocks of value 2 leave the board.
TEST(ProgressScriptTest, AMovedWindowShowsItsDialogAfterTheMilestoneAndItsCloseClearsTheLowBlocks) {
  TempDir work;
  const auto data = work.path() / "data";
  preparePlayer(work, data,
                R"({"blocksList":[9,0,1,0,1,8,0,0,0,0,7,0,0,0,0,6,0,0,0,0,5,0,0,0,0,0,0,0,0,0,0,0,0,0,0],)"
                R"("newBlockExp":5,"secondBlockExp":2,"winMin":1,"winMax":6,"maxBlockExp":9,"time":10})");
  std::string err;
  ASSERT_EQ(runIn(work, data, kDropIntoLaneZero + R"(tap "No Thanks"
wait 4
dump window.json
shot window.png
tap "OK"
wait 2
tap "OK"
wait 1
dump closed.json
wait 2
dump later.json
)",
                  err),
            0)
      << err;
  auto w = readDump(work.path() / "window.json");
  EXPECT_EQ(w["screens"], nlohmann::json::array({"NewBlockUnlockScreen"}));
  EXPECT_EQ(w["board"]["rows"][0], nlohmann::json::array({10, 0, 1, 0, 1}));
  EXPECT_TRUE(shows(w, "NEW BLOCK IN PLAY"));
  EXPECT_TRUE(shows(w, "128"));  // the added value (exponent 7)
  EXPECT_TRUE(shows(w, "BLOCK ELIMINATED"));
  EXPECT_TRUE(shows(w, "2"));  // the eliminated value (exponent 1)
  auto c = readDump(work.path() / "closed.json");
  EXPECT_EQ(c["screens"], nlohmann::json::array());
  EXPECT_EQ(c["board"]["rows"][0], nlohmann::json::array({10, 0, 0, 0, 0}));
  // The block in play descends again.
  auto blockY = [](const nlohmann::json& dump) {
    for (const auto& n : dump["nodes"]) {
      if (n["name"] == "NewBlock") return n["rect"][1].get<double>();
    }
    return -1.0;
  };
  EXPECT_GT(blockY(readDump(work.path() / "later.json")), blockY(c) + 100);
}

}  // namespace
}  // namespace tf::test
