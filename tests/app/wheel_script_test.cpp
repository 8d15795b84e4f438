// The fortune wheel as a player meets it: opened from Home, stopped by the stand-in video,
// claimed, and closed for the rest of the day.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <nlohmann/json.hpp>
#include <string>

#include "game_run.h"
#include "support/temp_dir.h"

namespace tf::test {
namespace {

const char* kSpin = R"(wait 5
tap @WheelButton
wait 1
expect "▶ STOP"
tap @stopBtn
# the stand-in video counts down, then its close pays the stop
wait 18
tap @AdCloseBtn
wait 8
dump stopped.json
tap @claimBtn
wait 1
dump claimed.json
key back
wait 1
dump home.json
)";

const char* kAgain = R"(wait 5
# the day's reward is offered at start now that a video is ready
key back
wait 1
tap @WheelButton
wait 1
expect "Come back after"
dump again.json
)";

std::string textOf(const nlohmann::json& dump, const std::string& name) {
  for (const auto& n : dump["nodes"]) {
    if (n.value("name", "") == name) return n.value("text", "");
  }
  return "";
}

// Compares a node's whole text, not its name: "Claim" matches only a node whose text is exactly
// that.
bool shows(const nlohmann::json& dump, const std::string& text) {
  for (const auto& n : dump["nodes"]) {
    if (n.value("text", "") == text) return true;
  }
  return false;
}

// Reads the first profile row straight from the database once a run has ended. A failed open, a
// failed query or an empty table leaves -1, which cannot equal the balances expected below.
int storedStars(const std::filesystem::path& data) {
  sqlite3* db = nullptr;
  int stars = -1;
  if (sqlite3_open((data / "db.sqlite").string().c_str(), &db) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT stars FROM UserProfile", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW) {
      stars = sqlite3_column_int(st, 0);
    }
    // Finalize accepts the null statement left by a failed prepare, and it has to come before
    // close, which refuses while a statement is open. Close runs even after a failed open, since
    // SQLite may still have allocated the handle.
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return stars;
}

TEST(WheelScript, AVideoStopPaysItsSectorOnceAndTheWheelWaitsForTomorrow) {
  TempDir work;
  const auto data = work.path() / "data";
  GameRun spin = playIn(work, data, kSpin, "--seed 7 --now \"2025-03-14 12:00:00\"");
  ASSERT_EQ(spin.code, 0) << spin.err;

  auto stopped = nlohmann::json::parse(readFile(work.path() / "stopped.json"));
  EXPECT_EQ(stopped["screens"], nlohmann::json::array({"FortuneWheelScreen"}));
  EXPECT_TRUE(shows(stopped, "Claim"));

  auto claimed = nlohmann::json::parse(readFile(work.path() / "claimed.json"));
  // The dialog is the only screen left, so claiming has also closed the wheel.
  EXPECT_EQ(claimed["screens"], nlohmann::json::array({"InfoDialog"}));
  std::string message;
  for (const auto& n : claimed["nodes"]) {
    const std::string t = n.value("text", "");
    if (t.rfind("Congratulations!\n+", 0) == 0) message = t;
  }
  ASSERT_FALSE(message.empty());
  // Skips the 18 characters up to and including the plus sign; from "+120" and whatever follows
  // it, stoi reads 120.
  const int amount = std::stoi(message.substr(std::string("Congratulations!\n+").size()));
  // One of the eight sectors of the base amount 100.
  EXPECT_TRUE(amount == 20 || amount == 40 || amount == 60 || amount == 80 || amount == 120 || amount == 140 ||
              amount == 160 || amount == 180)
      << amount;

  auto home = nlohmann::json::parse(readFile(work.path() / "home.json"));
  EXPECT_EQ(home["screens"], nlohmann::json::array());
  // The balance before the spin is 200, so a win of 120 must read 320 both on Home and in the
  // database.
  EXPECT_EQ(textOf(home, "UserDia"), std::to_string(200 + amount));
  EXPECT_EQ(storedStars(data), 200 + amount);

  // Later the same day the wheel shows its countdown and pays nothing more.
  GameRun again = playIn(work, data, kAgain, "--seed 7 --now \"2025-03-14 18:30:00\"");
  ASSERT_EQ(again.code, 0) << again.err;
  auto shown = nlohmann::json::parse(readFile(work.path() / "again.json"));
  EXPECT_EQ(shown["screens"], nlohmann::json::array({"FortuneWheelScreen"}));
  EXPECT_FALSE(shows(shown, "▶ STOP"));
  // The second run shares the data folder and is set six and a half hours later on the same date;
  // the unchanged sum shows no second payment.
  EXPECT_EQ(storedStars(data), 200 + amount);
}

}  // namespace
}  // namespace tf::test
