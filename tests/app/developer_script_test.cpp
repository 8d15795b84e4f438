// The developer tools as a developer meets them: the profile's developer panel opens the
// developer options and the dialog test screen, and every dialog listed there opens and
// closes again.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game_run.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace tf::test {
namespace {

using nlohmann::json;

// The dialogs of the test screen in the order the script opens them, with how each closes.
struct Dialog {
  const char* button;
  const char* screen;
  const char* close;
};
const Dialog kDialogs[] = {
    {"PowerUpDestroyBtn", "PowerUpDestroyDialog", "key back"},
    {"BlockSelectionBtn", "BlockSelectionScreen", "key back"},
    {"DailyGiftBtn", "DailyGiftScreen", "key back"},
    {"BlockEliminationBtn", "NewBlockUnlockScreen", "key back"},
    {"AdBreakBtn", "AdBreakScreen", "key back"},
    {"LoaderBtn", "Loader", "key back"},
    {"NextGoalBtn", "NewMileStoneAchievedScreen", "key back"},
    {"MiniMilestoneBtn", "MiniMilestoneScreen", "key back"},
    {"PrivacyBtn", "GDPRScreen", "tap @AcceptBtn"},
    {"RateUsBtn", "AdsPopup", "key back"},
    {"ShareBtn", "AdsPopup", "key back"},
    {"SocialLoginBtn", "AdsPopup", "key back"},
    // Last: leaving the game-over screen starts the scene afresh.
    {"GameOverBtn", "GameOverScreen", "key back"},
};

std::string developerScript() {
  std::string s = R"(set-pref TutorialState 10
wait 5
tap @ProfileButton
wait 2
dump profile.json
tap @btnDevOptions
wait 1
dump options.json
tap @SoundBtn
wait 1
dump sound.json
key back
wait 1
tap @VibrationBtn
wait 1
dump vibration.json
key back
wait 1
tap @DatabaseBtn
wait 1
tap @ProfileBtn
wait 1
dump database.json
shot database.png
key back
wait 1
key back
wait 1
tap @btnTestScreen
wait 1
dump tests.json
shot tests.png
)";
  for (size_t i = 0; i < std::size(kDialogs); ++i) {
    const Dialog& d = kDialogs[i];
    s += std::string("tap @") + d.button + "\nwait 1\ndump dialog" + std::to_string(i) + ".json\n" + d.close +
         "\nwait 2\n";
  }
  return s + "dump end.json\n";
}

std::string storedUserId(const std::filesystem::path& data) {
  sqlite3* db = nullptr;
  std::string id;
  if (sqlite3_open((data / "db.sqlite").string().c_str(), &db) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT userId FROM UserProfile", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW) {
      id = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    }
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return id;
}

json dumpOf(const GameRun& run, const TempDir& work, const std::string& file) {
  return readDump(work.path() / file, run.err);
}

bool showsText(const json& dump, const std::string& text) {
  for (const auto& n : dump["nodes"]) {
    if (n.value("text", "").find(text) != std::string::npos) return true;
  }
  return false;
}

TEST(DeveloperScriptTest, TheDeveloperPanelLeadsToTheToolsAndEveryTestDialogOpensAndCloses) {
  TempDir work;
  const auto data = work.path() / "data";
  const std::string extra = "--seed 7 --now \"2025-03-14 12:00:00\"";
  // A first run makes the player; the user settings then list the player as a developer.
  GameRun first = playIn(work, data, "wait 5\n", extra);
  ASSERT_EQ(first.code, 0) << first.err;
  const std::string userId = storedUserId(data);
  ASSERT_FALSE(userId.empty());
  const auto config = work.path() / "config";
  std::filesystem::create_directories(config / "tallyfold");
  std::ofstream(config / "tallyfold" / "settings.json") << json{{"developerIds", {userId}}}.dump();
  GameRun run;
  {
    ScopedEnv configHome("XDG_CONFIG_HOME", config.string());
    run = playIn(work, data, developerScript(), extra);
  }
  ASSERT_EQ(run.code, 0) << run.err;

  EXPECT_EQ(dumpOf(run, work, "profile.json")["screens"], json::array({"Profile"}));
  EXPECT_EQ(dumpOf(run, work, "options.json")["screens"], json::array({"Profile", "DeveloperOptionScreen"}));
  EXPECT_EQ(dumpOf(run, work, "sound.json")["screens"],
            json::array({"Profile", "DeveloperOptionScreen", "DeveloperSoundScreen"}));
  EXPECT_EQ(dumpOf(run, work, "vibration.json")["screens"],
            json::array({"Profile", "DeveloperOptionScreen", "DeveloperVibrationScreen"}));
  const json database = dumpOf(run, work, "database.json");
  EXPECT_EQ(database["screens"], json::array({"Profile", "DeveloperOptionScreen", "DevDBScreen"}));
  EXPECT_TRUE(showsText(database, "userId: " + userId));
  EXPECT_EQ(dumpOf(run, work, "tests.json")["screens"], json::array({"Profile", "DevDialogsTestScreen"}));
  for (size_t i = 0; i < std::size(kDialogs); ++i) {
    SCOPED_TRACE(kDialogs[i].button);
    // Each dialog opens over the test screen, so the one before it has closed.
    EXPECT_EQ(dumpOf(run, work, "dialog" + std::to_string(i) + ".json")["screens"],
              json::array({"Profile", "DevDialogsTestScreen", kDialogs[i].screen}));
  }
  const json end = dumpOf(run, work, "end.json");
  EXPECT_EQ(end["scene"], "Home");
  EXPECT_EQ(end["screens"], json::array());
  // The milestone offer and the game's end of the sample dialogs wrote no analytics event.
  const std::string events = readFile(data / "reports" / "analytics.jsonl");
  EXPECT_NE(events.find("Current Scene"), std::string::npos);
  EXPECT_EQ(events.find("present_offer"), std::string::npos);
  EXPECT_EQ(events.find("GAME_END"), std::string::npos);
}

}  // namespace
}  // namespace tf::test
