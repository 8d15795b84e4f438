// The social login played by script in the game executable against a loopback game server:
// the profile button, the login through the local network's own panel, the welcome, and the
// profile showing the linked name. Afterwards no report or log file holds the access token.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "game_run.h"
#include "support/game_server.h"
#include "support/scoped_env.h"

namespace tf::test {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

const char* kLogin = R"(# log in from the profile screen
set-pref TutorialState 10
wait 5
dump home.json
tap @ProfileButton
wait 2
expect "PROFILE"
dump profile_before.json
tap @btnFbLogIn
wait 2
expect "Log in to the social network"
shot login_panel.png
tap @LoginOkBtn
wait 4
expect "WELCOME"
dump welcome.json
tap "OK"
wait 2
dump profile_after.json
shot profile_after.png
)";

// ADD_FAILURE records the missing dump by name without ending the test, and the caller gets an
// empty object.
json dumpOf(const TempDir& work, const char* file) {
  const auto p = work.path() / file;
  if (!fs::exists(p)) {
    ADD_FAILURE() << "no dump " << file;
    return json::object();
  }
  return json::parse(readFile(p));
}

// The first node with the name decides. An absent node and a node without text both give an empty
// string, so presence is checked with hasNode instead.
std::string textOf(const json& dump, const std::string& name) {
  for (const auto& n : dump["nodes"]) {
    if (n.value("name", "") == name) return n.value("text", "");
  }
  return "";
}

bool hasNode(const json& dump, const std::string& name) {
  for (const auto& n : dump["nodes"]) {
    if (n.value("name", "") == name) return true;
  }
  return false;
}

TEST(SocialScriptTest, LoginThroughTheNetworksPanelLinksTheProfileAndLogsNoToken) {
  GameServer server;
  // The lookup by social id gets an empty list and the save gets a user id. Both are scripted
  // before the game starts, since the login sends these requests during the run.
  server.script("GetUserProfileByFBId", ActionScript::envelope(json::array()));
  server.script("SaveUserProfile", ActionScript::envelope(json{{"userId", "any"}}));
  TempDir work;
  TempDir config;
  fs::create_directories(config.path() / "tallyfold");
  // The temporary stream closes at the end of this statement, so the settings are written out
  // before play starts the game.
  std::ofstream(config.path() / "tallyfold" / "settings.json")
      << R"({"gameServerUrl": ")" << server.baseUrl() << R"(", "imageUploadUrl": ")" << server.uploadUrl()
      << R"(", "socialPictureUrl": ")" << server.baseUrl() << R"(pictures"})";
  GameRun run;
  {
    // The inner block limits the redirected config folder to this one run; run is declared outside
    // it because the checks below still need its data path.
    ScopedEnv configHome("XDG_CONFIG_HOME", config.path().string());
    run = play(work, kLogin);
  }
  ASSERT_EQ(run.code, 0) << run.err;

  const json before = dumpOf(work, "profile_before.json");
  EXPECT_EQ(before["screens"], json::array({"Profile"}));
  EXPECT_TRUE(hasNode(before, "btnFbLogIn"));
  EXPECT_EQ(dumpOf(work, "welcome.json")["screens"], json::array({"Profile", "FBScreen", "InfoDialog"}));
  const json after = dumpOf(work, "profile_after.json");
  EXPECT_EQ(after["screens"], json::array({"Profile"}));
  EXPECT_EQ(textOf(after, "nameText"), "Player") << after.dump(1);
  EXPECT_TRUE(hasNode(after, "btnFbLogOut"));
  EXPECT_FALSE(hasNode(after, "btnFbLogIn"));

  const auto lookups = server.requests("GetUserProfileByFBId");
  // Stops here on any other count, because the next line indexes the first lookup.
  ASSERT_EQ(lookups.size(), 1u);
  const std::string socialId = lookups[0].field("facebookId");
  EXPECT_EQ(socialId.size(), 16u);
  const json account = json::parse(readFile(run.data / "social" / "account.json"));
  EXPECT_EQ(account["id"], socialId);
  EXPECT_EQ(account["name"], "Player");
  EXPECT_FALSE(account.contains("token"));

  // Every access token the server saw, and the file the network keeps.
  std::set<std::string> tokens;
  for (const auto& r : server.requests()) {
    const std::string t = r.field("fbAccessToken");
    // Short values are left out because an empty string is found at position 0 of every text,
    // which would make the search below report a token in each file.
    if (t.size() >= 8 && t != "null") tokens.insert(t);
  }
  // With no token collected the search loop would compare nothing and pass, so an empty set ends
  // the test.
  ASSERT_FALSE(tokens.empty()) << "the login's requests carried the token";
  const auto uploads = server.requests("SaveUserProfile");
  ASSERT_FALSE(uploads.empty());
  EXPECT_EQ(uploads.back().body()["facebookId"], socialId);
  EXPECT_EQ(uploads.back().body()["firstName"], "Player");

  // The reports and the network's own account file.
  std::vector<fs::path> files = reportFiles(run.data);
  files.push_back(run.data / "social" / "account.json");
  const int audited = static_cast<int>(files.size());
  for (const auto& file : files) {
    const std::string text = readFile(file);
    for (const auto& t : tokens) EXPECT_EQ(text.find(t), std::string::npos) << "the token is in " << file;
  }
  // account.json alone makes the count 1, so at least one report file must have been searched as
  // well.
  EXPECT_GT(audited, 1);
  std::printf("social script: linked %s, %zu token(s) audited in %d files\n", socialId.c_str(), tokens.size(), audited);
}

}  // namespace
}  // namespace tf::test
