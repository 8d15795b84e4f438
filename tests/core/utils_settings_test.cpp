/*
 * Checks how the player's settings travel between Prefs and Globals::gameSettings, including
 * defaults, repair of a bad theme id and what a save leaves out. The fixture gives each settings
 * test an empty in-memory store and hooks that record theme loads and logged errors. Two plain
 * tests at the end cover JSON detection and the reachability answer.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/globals.h"
#include "core/theme/theme_manager.h"
#include "core/utils/utillites.h"
#include "platform/log.h"
#include "platform/net/reachability.h"
#include "platform/prefs.h"

namespace tf {
namespace {

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Prefs::openInMemory();
    Globals::resetAll();
    // Records the id in force when the loader runs, not the number of calls; a loader that is
    // never called leaves 0.
    Utillites::setThemeLoader([this] { themeLoadsSeenId = Globals::gameSettings.selectedThemeId; });
    log::setSink([this](log::Level level, std::string_view) { errors += level == log::Level::Error; });
  }
  // The log sink and the theme loader both hold this fixture's address, so they are replaced here,
  // before the object is destroyed.
  void TearDown() override {
    log::setSink(nullptr);
    ThemeManager::installHooks();  // the real theme reload again
    Prefs::openInMemory();
    Globals::resetAll();
  }
  int themeLoadsSeenId = 0;
  int errors = 0;
};

// Reading with -1 as the fallback tells a key that was never written from a stored 0, which is the
// default of music.
TEST_F(SettingsTest, FreshStoreGetsTheDefaultsWrittenBack) {
  Utillites::loadSettings();
  EXPECT_EQ(Prefs::getInt("music", -1), 0);
  EXPECT_EQ(Prefs::getInt("sounds", -1), 1);
  EXPECT_EQ(Prefs::getInt("vibrate", -1), 1);
  EXPECT_EQ(Prefs::getInt("themeId", -1), 701);
  const GameSettings& s = Globals::gameSettings;
  EXPECT_FALSE(s.music);
  EXPECT_TRUE(s.sounds);
  EXPECT_TRUE(s.vibrate);
  EXPECT_EQ(s.selectedThemeId, 701);
  EXPECT_EQ(themeLoadsSeenId, 701) << "the theme is reloaded after the id is known";
}

struct StoredCase {
  const char* name;
  int music, sounds, vibrate, themeId;
  bool expMusic, expSounds, expVibrate;
  int expTheme;
  int expStoredTheme;
};

TEST_F(SettingsTest, StoredValuesTable) {
  const StoredCase cases[] = {
      {"all on, Jewel", 1, 1, 1, 705, true, true, true, 705, 705},
      {"all off, Wood", 0, 0, 0, 702, false, false, false, 702, 702},
      {"anything but 1 is off", 2, -100, 100, 703, false, false, false, 703, 703},
      {"theme below the range", 1, 0, 1, 700, true, false, true, 701, 701},
      {"theme above the range", 0, 1, 0, 706, false, true, false, 701, 701},
      {"theme zero", 0, 1, 0, 0, false, true, false, 701, 701},
  };
  // The rows share one store, so each writes all four keys and nothing carries over from the row
  // before.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Prefs::setInt("music", c.music);
    Prefs::setInt("sounds", c.sounds);
    Prefs::setInt("vibrate", c.vibrate);
    Prefs::setInt("themeId", c.themeId);
    Utillites::loadSettings();
    EXPECT_EQ(Globals::gameSettings.music, c.expMusic);
    EXPECT_EQ(Globals::gameSettings.sounds, c.expSounds);
    EXPECT_EQ(Globals::gameSettings.vibrate, c.expVibrate);
    EXPECT_EQ(Globals::gameSettings.selectedThemeId, c.expTheme);
    EXPECT_EQ(Prefs::getInt("themeId"), c.expStoredTheme);
    EXPECT_EQ(Prefs::getInt("music"), c.music) << "present keys are not rewritten";
  }
  // The counter runs over the whole table: 700, 706 and 0 log one error each, the rows within 701
  // to 705 none.
  EXPECT_EQ(errors, 3) << "each out-of-range theme id is logged";
}

TEST_F(SettingsTest, GarbageTypedThemeIdReadsAsDark) {
  Prefs::setString("themeId", "dark");
  Utillites::loadSettings();
  EXPECT_EQ(Globals::gameSettings.selectedThemeId, 701);
  EXPECT_EQ(Prefs::getInt("themeId"), 701);
}

// The braces fill the fields in declaration order, sounds before music, as the expected 1 and 0
// show. The theme id 704 stays in memory only, because saving does not touch that key.
TEST_F(SettingsTest, SaveWritesTheThreeFlagsAsOneOrZero) {
  Globals::gameSettings = {true, false, true, 704};
  Utillites::saveSettings();
  EXPECT_EQ(Prefs::getInt("sounds", -1), 1);
  EXPECT_EQ(Prefs::getInt("music", -1), 0);
  EXPECT_EQ(Prefs::getInt("vibrate", -1), 1);
  EXPECT_FALSE(Prefs::hasKey("themeId"));
}

// The text must be an object or an array once the blanks around it are trimmed, with a closing
// bracket that matches the opening one. So 42 and a quoted string fail although they are valid
// JSON, and a lone bracket fails too.
TEST(IsJson, Table) {
  struct Case {
    const char* text;
    bool json;
  } cases[] = {
      {"  {\"a\": 1}  ", true}, {"\n[1, 2]\t", true}, {"{}", true},  {"[]", true},
      {"{\"a\": 1]", false},    {"[1, 2}", false},    {"42", false}, {"", false},
      {"   ", false},           {"{", false},         {"}", false},  {"\"{}\"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Utillites::IsJson(c.text), c.json);
  }
}

// The installed answer outlives the test. The checks are EXPECTs, so even after a failure the last
// line runs and takes the fixed answer away.
TEST(InternetAvailable, FollowsTheInstalledReachability) {
  Reachability::install(Reachability::fixed(false));
  EXPECT_FALSE(Utillites::isInternetAvailable());
  Reachability::install(Reachability::fixed(true));
  EXPECT_TRUE(Utillites::isInternetAvailable());
  Reachability::install(nullptr);
}

}  // namespace
}  // namespace tf
