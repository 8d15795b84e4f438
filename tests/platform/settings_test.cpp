/*
 * Checks how settings are merged from a shipped JSON file and a user file, how bad input is
 * reported and where secrets come from. The fixture writes a small shipped file into its own
 * temporary directory and collects log messages, so a test loads, reads values and then counts
 * messages by level. The settings are static state, which is why teardown resets them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "platform/log.h"
#include "platform/settings.h"
#include "support/temp_dir.h"

namespace tf {
namespace {

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log::setSink([this](log::Level l, std::string_view m) { logged.emplace_back(static_cast<int>(l), m); });
    std::ofstream(shipped())
        << R"({"gameServerUrl": "http://127.0.0.1:7171/", "termsUrl": "https://t/", "developerIds": ["a"]})";
  }
  void TearDown() override {
    // The sink captures this, so it has to be removed before the fixture is destroyed.
    log::setSink(nullptr);
    Settings::reset();
  }
  std::filesystem::path shipped() const { return dir.path() / "settings.json"; }
  std::filesystem::path user() const { return dir.path() / "user.json"; }
  int count(log::Level l) const {
    int n = 0;
    // Each comparison adds 1 or 0, so the sum is the number of messages at that level.
    for (auto& [lv, m] : logged) n += lv == static_cast<int>(l);
    return n;
  }
  test::TempDir dir;
  std::vector<std::pair<int, std::string>> logged;
};

TEST_F(SettingsTest, ShippedFileLoadsAndTheGameOneIsComplete) {
  Settings::load(shipped(), user());
  EXPECT_EQ(Settings::text("gameServerUrl"), "http://127.0.0.1:7171/");
  EXPECT_EQ(Settings::list("developerIds"), (std::vector<std::string>{"a"}));
  EXPECT_EQ(Settings::text("nope"), "");
  // A key that neither file holds reads as empty text, and the load and the three reads together
  // log just one warning.
  EXPECT_EQ(count(log::Level::Warning), 1);

  Settings::load(std::filesystem::path(TF_SOURCE_ASSETS) / "settings.json", "");
  std::string base = Settings::text("gameServerUrl");
  EXPECT_EQ(base.back(), '/');
  EXPECT_NE(base.find(":7171"), std::string::npos);
  EXPECT_NE(Settings::text("sharePageUrl").find("/bcjc7/index.html"), std::string::npos);
  EXPECT_NE(Settings::text("socialPictureUrl").find("facebook"), std::string::npos);
}

TEST_F(SettingsTest, UserFileOverridesKeyByKeyAndBadEntriesAreIgnored) {
  std::ofstream(user())
      << R"({"gameServerUrl": "http://10.0.0.2:7171/", "termsUrl": 5, "adAppKey": "x", "developerIds": ["me", "you"]})";
  Settings::load(shipped(), user());
  EXPECT_EQ(Settings::text("gameServerUrl"), "http://10.0.0.2:7171/");
  EXPECT_EQ(Settings::text("termsUrl"), "https://t/") << "a number where a text belongs is ignored";
  // The user's list replaces the shipped one as a whole: "a" is gone rather than joined by the new
  // entries.
  EXPECT_EQ(Settings::list("developerIds"), (std::vector<std::string>{"me", "you"}));
  EXPECT_EQ(count(log::Level::Error), 1);
  EXPECT_EQ(count(log::Level::Warning), 1) << "the unknown key";
}

TEST_F(SettingsTest, BrokenUserFileKeepsTheShippedValues) {
  std::ofstream(user()) << "{ not json";
  Settings::load(shipped(), user());
  EXPECT_EQ(Settings::text("gameServerUrl"), "http://127.0.0.1:7171/");
  // Text that fails to parse contributes no keys, so the result is the shipped file alone plus one
  // error.
  EXPECT_EQ(count(log::Level::Error), 1);
}

TEST_F(SettingsTest, SecretsComeFromTheEnvironmentAndAreNeverLogged) {
  ::setenv("TF_AD_APP_KEY", "0a1b2c3d", 1);
  ::unsetenv("TF_ATTRIBUTION_DEV_KEY");
  // The same value is also put in the user file, so the log check covers a key read from disk, and
  // the missing attribution secret shows that the file cannot supply one.
  std::ofstream(user()) << R"({"attributionKey": "0a1b2c3d"})";
  Settings::load(shipped(), user());
  EXPECT_EQ(Settings::secret(Settings::Secret::AdAppKey), "0a1b2c3d");
  EXPECT_EQ(Settings::secret(Settings::Secret::AttributionDevKey), std::nullopt);
  for (auto& [l, m] : logged) EXPECT_EQ(m.find("0a1b2c3d"), std::string::npos) << m;
  ::unsetenv("TF_AD_APP_KEY");
}

TEST_F(SettingsTest, UserFileFollowsXdgConfigHome) {
  const char* old = std::getenv("XDG_CONFIG_HOME");
  // A later setenv may invalidate the pointer from getenv, so the old value is copied first.
  std::string saved = old ? old : "";
  ::setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
  EXPECT_EQ(Settings::userFile(), std::filesystem::path("/tmp/cfg/tallyfold/settings.json"));
  // A null pointer means the variable was not set at all, which differs from being set to empty
  // text, so the two cases are restored differently.
  if (old)
    ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  else
    ::unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace tf
