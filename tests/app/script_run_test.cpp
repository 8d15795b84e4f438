// The game executable played by script on an empty data folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

#include <sqlite3.h>

#include "core/utils/date_time.h"
#include "game_run.h"
#include "support/temp_dir.h"

namespace tf::test {
namespace {

// Splash, home, play, three blocks dragged into the outer and middle lanes.
const char* kFirstGame = R"(# a first game on an empty data folder
set-pref TutorialState 10   # past the tutorial: this game is about the board
wait 4
expect "Play"
tap "Play"
wait 2
tap "TAP TO CONTINUE"   # the board waits for a tap before the first block
wait 1
drag 540 1200 154 1200 0.3
wait 1.5
drag 540 1200 926 1200 0.3
wait 1.5
drag 540 1200 540 1300 0.3
wait 1.5
dump board.json
shot board.png
)";

TEST(ScriptRunTest, AFirstGameRepeatsByteForByte) {
  TempDir first, second;
  GameRun a, b;
  std::thread other([&] { b = play(second, kFirstGame); });
  a = play(first, kFirstGame);
  other.join();
  ASSERT_EQ(a.code, 0) << a.err;
  ASSERT_EQ(b.code, 0) << b.err;

  const std::string dump = readFile(first.path() / "board.json");
  EXPECT_EQ(dump, readFile(second.path() / "board.json"));
  auto j = nlohmann::json::parse(dump);
  EXPECT_EQ(j["scene"], "Game");
  const auto& bottom = j["board"]["rows"][0];
  for (int lane : {0, 2, 4}) EXPECT_GT(bottom[lane].get<int>(), 0) << bottom;
  EXPECT_EQ(bottom[1], 0);
  EXPECT_EQ(bottom[3], 0);
  EXPECT_EQ(j["board"]["rows"][1], nlohmann::json::array({0, 0, 0, 0, 0}));
  bool scoreShown = false;
  for (const auto& n : j["nodes"]) scoreShown = scoreShown || (n["name"] == "scoreText" && n["kind"] == "text");
  EXPECT_TRUE(scoreShown);
  // The game's wall clock started at --now: the install date is that time.
  auto prefs = nlohmann::json::parse(readFile(a.data / "preferences.json"));
  auto installed = DateTime::fromBinaryText(prefs.value("installDt", std::string()));
  ASSERT_TRUE(installed);
  EXPECT_NEAR(installed->secondsSince(*DateTime::fromParts(2025, 3, 14, 12, 0, 0)), 0, 1);
  // A PNG picture of the board.
  EXPECT_EQ(readFile(first.path() / "board.png").substr(1, 3), "PNG");
}

// Home, play, and the pause screen from the game menu.
const char* kToPause = R"(set-pref TutorialState 10
wait 4
tap @PlayButton
wait 2
tap @btnDropMenu
wait 1
tap "PAUSE"
wait 1
)";

TEST(ScriptRunTest, ScreensOpenByTapAndCloseByTheBackKey) {
  TempDir work;
  GameRun r = play(work, std::string(kToPause) + R"(expect "PAUSED"
dump paused.json
key back
wait 1
expect-not "PAUSED"
dump closed.json
)");
  ASSERT_EQ(r.code, 0) << r.err;
  auto paused = nlohmann::json::parse(readFile(work.path() / "paused.json"));
  EXPECT_EQ(paused["screens"], nlohmann::json::array({"PauseScreen"}));
  bool closeButton = false;
  for (const auto& n : paused["nodes"]) {
    if (n["kind"] == "button" && n.value("interactable", false) && n["alpha"].get<double>() > 0) closeButton = true;
  }
  EXPECT_TRUE(closeButton);
  EXPECT_EQ(nlohmann::json::parse(readFile(work.path() / "closed.json"))["screens"], nlohmann::json::array());
}

// The event names of a report file under reports/, one JSON object a line.
std::vector<std::string> reportedEvents(const GameRun& r, const std::string& file) {
  std::vector<std::string> names;
  std::istringstream lines(readFile(r.data / "reports" / file));
  for (std::string line; std::getline(lines, line);) {
    if (line.empty()) continue;
    // The attribution report also holds the kit's own calls (init, start), which are no events.
    const auto record = nlohmann::json::parse(line);
    if (record.contains("event")) names.push_back(record["event"].get<std::string>());
  }
  return names;
}

TEST(ScriptRunTest, TheSessionsEventsReachTheAnalyticsReportInOrderOnce) {
  TempDir work;
  GameRun r = play(work, R"(set-pref TutorialState 10
wait 4
tap @PlayButton
wait 2
tap "TAP TO CONTINUE"
wait 1
drag 540 1200 154 1200 0.3
wait 1.5
tap @btnDropMenu
wait 1
tap "PAUSE"
wait 1
tap "RESTART"
wait 1
tap "YES"
wait 2
)");
  ASSERT_EQ(r.code, 0) << r.err;
  // Every named event goes to the engine's analytics; the analytics service gets each of them
  // once, in the same order, among its own direct events (the scene tag, ...).
  const auto engine = reportedEvents(r, "engine_analytics.jsonl");
  const auto analytics = reportedEvents(r, "analytics.jsonl");
  const auto attribution = reportedEvents(r, "attribution.jsonl");
  auto at = [](const std::vector<std::string>& v, const std::string& e) { return std::find(v.begin(), v.end(), e); };
  ASSERT_NE(at(engine, "Start_Theme_701"), engine.end());
  ASSERT_NE(at(engine, "Game_Reset"), engine.end());
  EXPECT_LT(at(engine, "Start_Theme_701"), at(engine, "Game_Reset"));
  std::vector<std::string> named;
  for (const auto& e : analytics) {
    if (at(engine, e) != engine.end()) named.push_back(e);
  }
  EXPECT_EQ(named, engine) << "none lost, repeated or out of order";
  for (const char* e : {"Start_Theme_701", "Game_Reset"}) {
    EXPECT_EQ(std::count(attribution.begin(), attribution.end(), e), 1) << e;
  }
}

// The first game's tutorial: each step done by a drag into the lane the hand points at, a drag
// into another lane refused, then on into the easy phase.
const char* kTutorial = R"(# the tutorial of a first game on an empty data folder
wait 4
tap "Play"
wait 3
expect "Tap to shoot!"
shot step0.png
drag 347 1000 347 1580 0.3   # lane 1
wait 2.5
expect "Awesome!"
expect "Merge Same Number"
drag 347 1000 154 1000 0.3   # lane 0: refused
wait 1
expect "Awesome!"
dump refused.json
drag 347 1000 347 1580 0.3   # lane 1: the two blocks merge
wait 2.5
expect "Create a Combo!"
expect "You will get a Bonus Block"
shot step2.png
dump step2.json
drag 540 303 154 1390 0.4    # the block in play into lane 0: refused
wait 1
expect "Create a Combo!"
dump refused2.json
drag 540 303 540 1390 0.4    # into lane 2, between the two 4s
wait 1.5
expect "Spectacular!"
expect "Let's Play"
wait 4
expect-not "Spectacular!"
expect-not "SKIP"
dump easy.json
drag 154 1000 154 1390 0.3
wait 2
dump played.json
)";

TEST(ScriptRunTest, AFirstGameRunsTheTutorialIntoTheEasyPhase) {
  TempDir work;
  GameRun r = play(work, kTutorial);
  ASSERT_EQ(r.code, 0) << r.err;
  auto board = [&](const char* file) { return nlohmann::json::parse(readFile(work.path() / file))["board"]; };
  using nlohmann::json;
  // Refused drags leave the board and the step as they were.
  EXPECT_EQ(board("refused.json")["rows"][0], json::array({0, 1, 0, 0, 0}));
  auto step2 = board("step2.json");
  EXPECT_EQ(step2["rows"][0], json::array({0, 2, 0, 2, 0}));
  EXPECT_EQ(step2["current"], 2);
  EXPECT_EQ(step2["next"], 2);
  EXPECT_EQ(board("refused2.json")["rows"][0], step2["rows"][0]);
  // The easy phase starts from its pre-loaded blocks and plays on.
  auto easy = board("easy.json");
  EXPECT_EQ(easy["rows"][0], json::array({1, 0, 1, 0, 1}));
  EXPECT_EQ(easy["current"], 1);
  EXPECT_EQ(board("played.json")["rows"][0], json::array({2, 0, 1, 0, 1}));
  auto prefs = json::parse(readFile(r.data / "preferences.json"));
  EXPECT_EQ(prefs.value("TutorialState", -1), 10);
  EXPECT_EQ(prefs.value("StartupMerges", std::string()), "InProgress");
  for (const char* shot : {"step0.png", "step2.png"}) EXPECT_EQ(readFile(work.path() / shot).substr(1, 3), "PNG");
}

TEST(ScriptRunTest, AFailedCommandExitsWithThreeAndWhatIsShown) {
  TempDir work;
  GameRun r = play(work, "wait 4\nexpect-not \"Loading...\"\nexpect \"Quit\"\ntap \"Play\"\n");
  EXPECT_EQ(r.code, 3);
  EXPECT_NE(r.err.find("run.script:3: expect: \"Quit\" is not on screen"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("\n  \"Play\""), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("\n  \"Tallyfold\""), std::string::npos) << r.err;

  r = play(work, "expect-not \"Loading...\"\n", "");
  EXPECT_EQ(r.code, 3);
  r = play(work, "wait 4\ntap @NoSuchNode\n", "");
  EXPECT_EQ(r.code, 3);
  EXPECT_NE(r.err.find("run.script:2: tap: no active node named @NoSuchNode"), std::string::npos) << r.err;
  // A game that stops while commands are left has not played the script.
  r = play(work, "wait 1\nwait 1\n", "--frames 30");
  EXPECT_EQ(r.code, 3);
  EXPECT_NE(r.err.find("run.script:2: the game stopped before this line"), std::string::npos) << r.err;
}

TEST(ScriptRunTest, ALineThatCannotBeReadExitsWithTwoAndItsNumber) {
  TempDir work;
  GameRun r = play(work, "# fine\nwait 0.5\n\ntap here\nwait 1\n");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("run.script:4: usage: tap X Y"), std::string::npos) << r.err;
  r = play(work, "wait 1\nset-pref Music 0\n");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("run.script:2:"), std::string::npos) << r.err;
}

TEST(ScriptRunTest, SettingsFromThePauseScreenStoreMusicOff) {
  TempDir work;
  GameRun r = play(work, std::string("set-pref music 1\n") + kToPause + R"(tap @pauseSettingsBtn
wait 1
expect "SETTINGS"
tap @MusicRow
wait 0.5
dump settings.json
shot settings.png
key back
wait 1
expect "PAUSED"
expect-not "Sound Effects"
)");
  ASSERT_EQ(r.code, 0) << r.err;
  auto dump = nlohmann::json::parse(readFile(work.path() / "settings.json"));
  EXPECT_EQ(dump["screens"], nlohmann::json::array({"PauseScreen", "Settings"}));
  auto prefs = nlohmann::json::parse(readFile(r.data / "preferences.json"));
  EXPECT_EQ(prefs["music"], 0);
  bool stateOff = false;
  for (const auto& n : dump["nodes"]) stateOff = stateOff || (n["name"] == "State" && n.value("text", "") == "OFF");
  EXPECT_TRUE(stateOff);
}

TEST(ScriptRunTest, AStoredEuCountryAsksForConsentAndAcceptGoesHome) {
  TempDir work;
  // A first run stores the guest profile; the player's country is then set where the game keeps it.
  GameRun first = play(work, "wait 1\n");
  ASSERT_EQ(first.code, 0) << first.err;
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((first.data / "db.sqlite").c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "UPDATE UserProfile SET country = 'Germany'", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_EQ(sqlite3_changes(db), 1);
  sqlite3_close(db);

  GameRun r = playIn(work, first.data, R"(wait 1
expect "ACCEPT"
dump consent.json
shot consent.png
key back
wait 1
expect "ACCEPT"
tap "ACCEPT"
wait 2
expect "Play"
dump home.json
)",
                     "--seed 7");
  ASSERT_EQ(r.code, 0) << r.err;
  auto consent = nlohmann::json::parse(readFile(work.path() / "consent.json"));
  EXPECT_EQ(consent["scene"], "Splash");
  EXPECT_EQ(consent["screens"], nlohmann::json::array({"GDPRScreen"}));
  auto home = nlohmann::json::parse(readFile(work.path() / "home.json"));
  EXPECT_EQ(home["scene"], "Home");
  auto prefs = nlohmann::json::parse(readFile(r.data / "preferences.json"));
  EXPECT_EQ(prefs["PrivacyDone"], 100);
}

// From an empty data folder: Home, each of its buttons in turn and back, then a theme picked
// in the theme list re-themes Home at once. Screens not built in this game yet close at once;
// the leaderboard, with no server to answer, closes with the back key as well.
TEST(ScriptRunTest, HomeButtonsOpenTheirScreensAndAPickedThemeReThemesHome) {
  TempDir work;
  const std::vector<std::pair<std::string, std::string>> buttons{{"ThemesButton", "ThemeSelector"},
                                                                 {"SettingsButton", "Settings"},
                                                                 {"DailyRewardButton", "DailyRewardManager"},
                                                                 {"WheelButton", "FortuneWheelScreen"},
                                                                 {"LeaderboardButton", "LeaderBoard"},
                                                                 {"ProfileButton", "Profile"},
                                                                 {"ShopButton", "ShopManager"}};
  std::string script = "wait 4\nexpect \"Tallyfold\"\nshot before.png\n";
  for (const auto& [button, type] : buttons) {
    script +=
        "tap @" + button + "\nwait 1\ndump " + button + ".json\nkey back\nwait 1\ndump " + button + "_closed.json\n";
  }
  // The Wood entry, second in the list.
  script += "tap @ThemesButton\nwait 1\nexpect \"IN USE\"\ntap 540 1006\nwait 1\nshot after.png\ndump after.json\n";
  GameRun r = play(work, script);
  ASSERT_EQ(r.code, 0) << r.err;
  for (const auto& [button, type] : buttons) {
    SCOPED_TRACE(button);
    auto open = nlohmann::json::parse(readFile(work.path() / (button + ".json")));
    EXPECT_EQ(open["scene"], "Home");
    const auto& screens = open["screens"];
    // The profile and the shop have no screen in this game yet. The leaderboard waits for its
    // table, or says it could not get one, above itself.
    const bool built = button == "ThemesButton" || button == "SettingsButton" || button == "DailyRewardButton" ||
                       button == "WheelButton";
    if (built) {
      EXPECT_EQ(screens, nlohmann::json::array({type}));
    } else if (button == "LeaderboardButton") {
      ASSERT_FALSE(screens.empty());
      EXPECT_EQ(screens[0], type);
      EXPECT_LE(screens.size(), 2u) << screens;
      if (screens.size() == 2) {
        EXPECT_TRUE(screens[1] == "Loader" || screens[1] == "InfoDialog") << screens;
      }
    } else {
      EXPECT_TRUE(screens == nlohmann::json::array({type}) || screens.empty()) << screens;
    }
    EXPECT_EQ(nlohmann::json::parse(readFile(work.path() / (button + "_closed.json")))["screens"],
              nlohmann::json::array());
  }
  auto after = nlohmann::json::parse(readFile(work.path() / "after.json"));
  EXPECT_EQ(after["scene"], "Home");
  EXPECT_EQ(after["screens"], nlohmann::json::array());
  EXPECT_EQ(nlohmann::json::parse(readFile(r.data / "preferences.json")).value("themeId", 0), 702);
  // Home is drawn in the new theme: the picture changed.
  const std::string before = readFile(work.path() / "before.png"), shown = readFile(work.path() / "after.png");
  EXPECT_EQ(shown.substr(1, 3), "PNG");
  EXPECT_NE(before, shown);
}

// A few moves, then one power-up from its HUD button; the dump before and after it.
std::string powerUpScript(const std::string& atHome, const std::string& use) {
  return "set-pref TutorialState 10\nwait 4\n" + atHome + R"(tap "Play"
wait 2
tap "TAP TO CONTINUE"
wait 1
drag 540 1200 154 1200 0.3
wait 1.5
drag 540 1200 154 1200 0.3
wait 1.5
drag 540 1200 926 1200 0.3
wait 1.5
drag 540 1200 154 1200 0.3
wait 1.5
dump before.json
)" + use +
         "wait 4\ndump after.json\nshot after.png\n";
}

std::string nodeText(const nlohmann::json& dump, const std::string& name) {
  for (const auto& n : dump["nodes"]) {
    if (n["name"] == name && n.contains("text")) return n["text"];
  }
  return {};
}

TEST(ScriptRunTest, PowerUpsFromTheirButtonsChangeTheBoardAndChargeTheirPriceOnce) {
  struct Case {
    const char* name;
    std::string atHome, use;
    const char* priceText;
    std::vector<std::vector<int>> rowsBefore, rowsAfter;  // the two lowest rows
    int currentAfter;                                     // 0: as before
  } cases[] = {
      // The hammer on the bottom block of lane 0 (tapped above the ad banner's top): the block
      // above falls into its cell.
      {"hammer",
       "",
       "tap @btnPowerUpDestroy\nwait 1\ntap 154 1720\n",
       "PowerUpDestroyCostText",
       {{2, 0, 0, 0, 4}, {6, 0, 0, 0, 0}},
       {{6, 0, 0, 0, 4}, {0, 0, 0, 0, 0}},
       0},
      // The swap of the two bottom blocks of lanes 0 and 4.
      // The swap button shows a minute after installation.
      {"swap",
       "wait 60\n",
       "tap @btnPowerUpSwap\nwait 1\ntap 154 1720\nwait 0.5\ntap 926 1720\n",
       "PowerUpSwapCostText",
       {{2, 0, 0, 0, 4}, {6, 0, 0, 0, 0}},
       {{4, 0, 0, 0, 2}, {6, 0, 0, 0, 0}},
       0},
      // The undo takes the last block (the 6 on lane 0) back to the dock.
      {"undo",
       "",
       "tap @btnPowerUpUndo\n",
       "PowerUpUndoCostText",
       {{2, 0, 0, 0, 4}, {6, 0, 0, 0, 0}},
       {{2, 0, 0, 0, 4}, {0, 0, 0, 0, 0}},
       6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir work;
    GameRun r = play(work, powerUpScript(c.atHome, c.use));
    ASSERT_EQ(r.code, 0) << r.err;
    auto before = nlohmann::json::parse(readFile(work.path() / "before.json"));
    auto after = nlohmann::json::parse(readFile(work.path() / "after.json"));
    for (int row = 0; row < 2; ++row) {
      EXPECT_EQ(before["board"]["rows"][row], nlohmann::json(c.rowsBefore[row])) << "before, row " << row;
      EXPECT_EQ(after["board"]["rows"][row], nlohmann::json(c.rowsAfter[row])) << "after, row " << row;
    }
    const int price = std::stoi(nodeText(before, c.priceText));
    EXPECT_GT(price, 0);
    EXPECT_EQ(after["board"]["diamonds"].get<int>(), before["board"]["diamonds"].get<int>() - price);
    EXPECT_EQ(after["board"]["current"], c.currentAfter ? nlohmann::json(c.currentAfter) : before["board"]["current"]);
    EXPECT_TRUE(after["screens"].empty()) << after["screens"];
  }
}

// The pause screen's THEMES opens the theme list over the game; a pick closes both and stays in the game.
TEST(ScriptRunTest, ThePauseScreenOpensTheThemeListInTheGame) {
  TempDir work;
  GameRun r = play(work, R"(set-pref TutorialState 10
wait 4
tap @PlayButton
wait 2
tap @btnDropMenu
wait 1
tap "PAUSE"
wait 1
tap @pauseThemesBtn
wait 1
dump themes.json
tap 540 1006
wait 1
dump picked.json
)");
  ASSERT_EQ(r.code, 0) << r.err;
  auto themes = nlohmann::json::parse(readFile(work.path() / "themes.json"));
  EXPECT_EQ(themes["scene"], "Game");
  EXPECT_EQ(themes["screens"], nlohmann::json::array({"PauseScreen", "ThemeSelector"}));
  auto picked = nlohmann::json::parse(readFile(work.path() / "picked.json"));
  EXPECT_EQ(picked["scene"], "Game");
  EXPECT_EQ(picked["screens"], nlohmann::json::array());
  EXPECT_EQ(nlohmann::json::parse(readFile(r.data / "preferences.json")).value("themeId", 0), 702);
}

}  // namespace
}  // namespace tf::test
