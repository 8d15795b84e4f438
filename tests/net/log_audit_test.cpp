// After a headless session of the real game against a loopback game server, with a social
// login played through the profile screen, a push registration and a delivered notification,
// no log or JSON-lines file under the data folder holds a secret. Secrets are collected from where the session had
// them: the keys it was given, the push token and every token field the server received.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/run_game.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/services/services.h"
#include "support/game_server.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace tf {
namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Secret {
  std::string what;
  std::string value;
};

// The player opens the profile, logs in through the local network's panel and closes the welcome.
const char* kLoginScript = R"(set-pref TutorialState 10
wait 5
tap @ProfileButton
wait 2
tap @btnFbLogIn
wait 2
tap @LoginOkBtn
wait 4
expect "WELCOME"
tap "OK"
wait 2
expect "Player"
)";

TEST(LogAudit, NoSecretInAnyLogAfterAHeadlessSessionWithALoginAServerRoundTripAndAPush) {
  test::TempDir data;
  test::TempDir config;
  test::GameServer server;
  server.script("GetUserProfileByFBId", test::ActionScript::envelope(nlohmann::json::array()));
  server.script("SaveUserProfile", test::ActionScript::envelope(nlohmann::json{{"userId", "any"}}));
  fs::create_directories(config.path() / "tallyfold");
  std::ofstream(config.path() / "tallyfold" / "settings.json")
      << R"({"gameServerUrl": ")" << server.baseUrl() << R"(", "imageUploadUrl": ")" << server.uploadUrl()
      << R"(", "socialPictureUrl": ")" << server.baseUrl() << R"(pictures"})";
  std::ofstream(config.path() / "login.script") << kLoginScript;
  // A push notification waits in the inbox; the session registers for pushes and routes it.
  fs::create_directories(data.path() / "push" / "inbox");
  std::ofstream(data.path() / "push" / "inbox" / "1.json")
      << R"({"id": "1", "title": "t", "text": "m", "data": {"server_message": "{\"targetScene\": \"Home\"}"}})";

  std::vector<Secret> secrets = {{"ad app key", "ad-key-5f1c9e77a2"}, {"attribution key", "attr-key-9b3d04e6c1"}};
  std::optional<AccessToken> accessToken;
  int code = 0;
  {
    test::ScopedEnv configHome("XDG_CONFIG_HOME", config.path().string());
    test::ScopedEnv adKey("TF_AD_APP_KEY", secrets[0].value);
    test::ScopedEnv attributionKey("TF_ATTRIBUTION_DEV_KEY", secrets[1].value);
    log::setMinLevel(log::Level::Debug);
    code = runGame({"--headless", "--data-dir", data.path().string(), "--script",
                    (config.path() / "login.script").string(), "--seed", "7", "--now", "2025-03-14 12:00:00"},
                   [&] { accessToken = Services::social().currentAccessToken(); });
    log::setMinLevel(log::Level::Info);
    log::setErrorFile("");
    Files::setDataDir("");
    Files::setAssetsDir("");
  }
  ASSERT_EQ(code, 0);
  const auto requests = server.requests();
  ASSERT_FALSE(requests.empty()) << "the session made a round trip to the game server";
  ASSERT_EQ(server.requests("GetUserProfileByFBId").size(), 1u) << "the session logged in";

  if (accessToken) secrets.push_back({"access token", accessToken->token});
  std::set<std::string> sent;
  size_t accessTokens = 0;
  for (const auto& r : requests) {
    for (const char* field : {"fbAccessToken", "pushDeviceToken"}) {
      const std::string v = r.field(field);
      if (v.size() >= 8 && v != "null" && sent.insert(v).second) {
        secrets.push_back({field, v});
        accessTokens += std::string(field) == "fbAccessToken";
      }
    }
  }
  EXPECT_GE(accessTokens, 1u) << "the login's requests carried the access token";
  EXPECT_TRUE(fs::exists(data.path() / "push" / "delivered" / "1.json")) << "the push was delivered";
  ASSERT_TRUE(fs::exists(data.path() / "push" / "token")) << "the session registered for pushes";
  secrets.push_back({"push token", readAll(data.path() / "push" / "token")});

  const auto files = test::reportFiles(data.path());
  EXPECT_FALSE(files.empty()) << "the session wrote reports to audit";
  for (const auto& file : files) {
    const std::string text = readAll(file);
    for (const auto& s : secrets) {
      ASSERT_GE(s.value.size(), 8u) << s.what;
      EXPECT_EQ(text.find(s.value), std::string::npos) << s.what << " found in " << file;
    }
  }
  std::string audited;
  for (const auto& s : secrets) audited += s.what + "; ";
  RecordProperty("secrets", audited);
  std::printf("audited %zu files for: %s\n", files.size(), audited.c_str());
}

}  // namespace
}  // namespace tf
