// The leaderboard as a player meets it, against a loopback game server with 55 weekly rows:
// opened from Home, scrolled, switched to the global tab and to full scores, closed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game_run.h"
#include "support/game_server.h"
#include "support/temp_dir.h"

namespace tf::test {
namespace {

using nlohmann::json;

// The set-pref line has to stay ahead of the other commands, because the parser refuses one that
// comes after them. The drag moves up 1000 units in 0.4 s to bring later rows into view. The test
// reads the dumps back by these file names.
const char* kBoard = R"(# the leaderboard from the home menu: weekly, scrolled, global, full scores
set-pref TutorialState 10
wait 5
dump home.json
tap @LeaderboardButton
wait 2
dump weekly.json
shot weekly.png
drag 540 1500 540 500 0.4
wait 2
dump scrolled.json
tap @btnGlobal
wait 2
dump global.json
shot global.png
tap @btnLBScoreMode
wait 1
dump full.json
key back
wait 1
dump closed.json
)";

// Names and ranks count from 1 while user ids count from 0, so row 0 is "Weekly 1" with the id
// "Weekly-0". Scores fall by 1234567 a row from 987654321000, which needs the 64-bit literal; row
// 54 still has 987587654382, so the order by rank holds.
json rows(const std::string& name, int count) {
  json out = json::array();
  for (int i = 0; i < count; ++i) {
    out.push_back({{"userId", name + "-" + std::to_string(i)},
                   {"firstName", name + " " + std::to_string(i + 1)},
                   {"facebookId", i % 3 == 0 ? json("10000" + std::to_string(i)) : json(nullptr)},
                   {"score", std::to_string(987654321000LL - 1234567LL * i)},
                   {"rank", i + 1}});
  }
  return out;
}

// The texts on screen whose centre lies inside the list's rectangle.
std::vector<std::string> listTexts(const json& dump) {
  // Stays unset when the dump has no such node. The result is then empty, which the callers' size
  // checks report.
  std::optional<json> list;
  for (const auto& n : dump["nodes"]) {
    if (n["name"] == "lvLeaderboard") list = n["rect"];
  }
  std::vector<std::string> out;
  if (!list) return out;
  const double top = (*list)[1], bottom = top + (*list)[3].get<double>();
  for (const auto& n : dump["nodes"]) {
    if (!n.contains("text") || n["name"] != "leftText1") continue;
    // A rect holds its top at index 1 and its height at index 3, with y growing downwards. A row
    // at 300 that is 80 high has its centre at 340, so a row cut by the list's edge counts only
    // while its middle is inside.
    const double y = n["rect"][1].get<double>() + n["rect"][3].get<double>() / 2;
    if (y > top && y < bottom) out.push_back(n["text"]);
  }
  return out;
}

// The last node of that name with a text wins, unlike dumpText, which returns the first. Empty
// when there is none.
std::string textOf(const json& dump, const std::string& name) {
  std::string found;
  for (const auto& n : dump["nodes"]) {
    if (n["name"] == name && n.contains("text")) found = n["text"];
  }
  return found;
}

// Sets the variable for the whole test process, because the game started through std::system
// inherits its environment. The destructor puts the old state back, also when a scope is left
// early.
class ScopedConfigHome {
 public:
  explicit ScopedConfigHome(const std::string& dir) {
    // Copied before setenv, which may invalidate the pointer getenv returned.
    if (const char* v = std::getenv("XDG_CONFIG_HOME")) old_ = v;
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
  }
  ~ScopedConfigHome() {
    if (old_) {
      setenv("XDG_CONFIG_HOME", old_->c_str(), 1);
    } else {
      // A variable that was absent before is removed again, not left behind as an empty string.
      unsetenv("XDG_CONFIG_HOME");
    }
  }

 private:
  std::optional<std::string> old_;
};

TEST(LeaderboardScript, OpenedFromHomeItScrollsSwitchesTabsAndShowsFullScores) {
  TempDir work;
  GameServer server;
  json weekly = rows("Weekly", 55);
  // Has to come before the handler below, which captures its own copy of the table.
  weekly[1]["firstName"] = "<size=120>Big</size>";
  server.respond("GetLeaderBoard", [weekly](const GameServerRequest& r) {
    return ActionScript::envelope(r.body().value("lbType", 0) == 10 ? rows("Global", 30) : weekly);
  });
  server.respond("GetOwnLeaderBoard", [](const GameServerRequest& r) {
    const int kind = r.body().value("lbType", 0);
    // The rank carries the requested kind: 50 gives 5007 and 10 gives 1007, so the text on screen
    // tells which answer is shown.
    return ActionScript::envelope(json::array({{{"userId", "me"}, {"score", "4321"}, {"rank", kind * 100 + 7}}}));
  });
  // Every address the game may use points at the loopback server, pictures included.
  std::filesystem::create_directories(work.path() / "config" / "tallyfold");
  // The temporary stream closes at the end of this statement, so the settings are on disk before
  // the game starts.
  std::ofstream(work.path() / "config" / "tallyfold" / "settings.json") << json{
      {"gameServerUrl", server.baseUrl()},
      {"imageUploadUrl", server.uploadUrl()},
      {"socialPictureUrl", server.baseUrl() + "pics"}}.dump();
  GameRun run;
  {
    ScopedConfigHome config((work.path() / "config").string());
    run = play(work, kBoard);
  }
  ASSERT_EQ(run.code, 0) << run.err;
  // The two tabs' pictures are kept beside the test binaries for a look.
  const auto shots = std::filesystem::path(TF_TEST_BINARY_DIR) / "screenshots";
  std::filesystem::create_directories(shots);
  // Pictures from an earlier run are overwritten; without that option the copy would throw on the
  // second run.
  for (const char* shot : {"weekly.png", "global.png"}) {
    std::filesystem::copy_file(work.path() / shot, shots / (std::string("leaderboard_script_") + shot),
                               std::filesystem::copy_options::overwrite_existing);
  }
  const auto dump = [&](const char* file) { return json::parse(readFile(work.path() / file)); };
  const json weeklyDump = dump("weekly.json"), scrolled = dump("scrolled.json"), global = dump("global.json");
  const json full = dump("full.json"), closed = dump("closed.json");

  EXPECT_EQ(dump("home.json")["scene"], "Home");
  EXPECT_EQ(weeklyDump["screens"], json::array({"LeaderBoard"}));
  EXPECT_EQ(textOf(weeklyDump, "titleText"), "LEADERBOARD");
  const auto first = listTexts(weeklyDump);
  ASSERT_GE(first.size(), 5u);
  EXPECT_EQ(first[0], "Weekly 1");
  EXPECT_EQ(first[1], "<size=120>Big</size>") << "a name is shown as sent";

  const auto later = listTexts(scrolled);
  ASSERT_FALSE(later.empty());
  EXPECT_NE(later[0], "Weekly 1") << "the list scrolled";
  EXPECT_EQ(std::find(later.begin(), later.end(), "Weekly 1"), later.end());

  const auto globalRows = listTexts(global);
  ASSERT_FALSE(globalRows.empty());
  EXPECT_EQ(globalRows[0], "Global 1");
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  for (const auto& t : globalRows) EXPECT_EQ(t.rfind("Weekly", 0), std::string::npos) << t;
  bool ownRank = false;
  // 1007 is 10 * 100 + 7, the answer for the global kind; a row left over from the weekly tab
  // would show 5007.
  for (const auto& n : global["nodes"]) ownRank = ownRank || n.value("text", "") == "Rank:\n1007";
  EXPECT_TRUE(ownRank) << "the own row shows the server's rank of the global table";
  bool fullScore = false;
  // The score of row 0, 987654321000, with its digits grouped.
  for (const auto& n : full["nodes"]) fullScore = fullScore || n.value("text", "") == "987,654,321,000";
  EXPECT_TRUE(fullScore);
  EXPECT_EQ(closed["screens"], json::array());
  EXPECT_EQ(closed["scene"], "Home");

  std::vector<int> kinds;
  for (const auto& r : server.requests("GetLeaderBoard")) {
    kinds.push_back(r.body().value("lbType", 0));
    EXPECT_TRUE(r.body().at("maxScore").is_string());
  }
  // One request for each tab, weekly first. Scrolling, the score mode and closing must not fetch
  // the table again.
  EXPECT_EQ(kinds, (std::vector<int>{50, 10}));
  std::vector<int> ownKinds;
  for (const auto& r : server.requests("GetOwnLeaderBoard")) ownKinds.push_back(r.body().value("lbType", 0));
  EXPECT_EQ(ownKinds, (std::vector<int>{50, 10}));
}

}  // namespace
}  // namespace tf::test
