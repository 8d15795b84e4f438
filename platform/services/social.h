#pragma once
// The social network: init (with an init and a hide-game callback), app activation, login with
// read permissions, the current access token and user id, graph requests, logout and link share.
// The stand-in asks the player for a name through a hook the game installs (headless: "Player")
// and keeps a local account id in social/account.json in the data folder; the token lives in
// memory only and is never written or logged.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/kit_support.h"

namespace tf {

struct AccessToken {
  std::string token;
  std::string userId;
};

struct LoginResult {
  bool loggedIn = false;
  bool cancelled = false;
  std::string error;
};

struct GraphResult {
  bool ok = false;
  std::string error;
  std::string json;  // the answer, a JSON object text
};

struct ShareLinkResult {
  bool ok = false;
  bool cancelled = false;
  std::string error;
};

class SocialNetwork {
 public:
  virtual ~SocialNetwork() = default;
  virtual bool isInitialized() const = 0;
  // onHideGame(false) while the kit's own screens cover the game, onHideGame(true) after.
  virtual void init(Callback<> onInitComplete, Callback<bool> onHideGame) = 0;
  virtual void activateApp() = 0;
  virtual bool isLoggedIn() const = 0;
  virtual void logInWithReadPermissions(const std::vector<std::string>& permissions, Callback<LoginResult> done) = 0;
  virtual std::optional<AccessToken> currentAccessToken() const = 0;
  // A GET of the graph, for example "me?fields=name".
  virtual void graphRequest(const std::string& query, Callback<GraphResult> done) = 0;
  virtual void logOut() = 0;
  virtual void shareLink(const std::string& url, Callback<ShareLinkResult> done) = 0;
};

// Asks the player for a display name; nullopt when the player cancels.
class NamePrompt {
 public:
  virtual ~NamePrompt() = default;
  virtual void askName(Callback<std::optional<std::string>> done) = 0;
};

// Answers "Player" on the next frame.
class HeadlessNamePrompt : public NamePrompt {
 public:
  void askName(Callback<std::optional<std::string>> done) override { done.later(std::string("Player")); }
};

// The local account file's content: an id, and a display name when the player logged in.
struct SocialAccount {
  std::string id;
  std::string name;
  bool loggedIn = false;
};
// The account in the text of social/account.json; nullopt when it is no JSON object with a
// text "id", or when "name" or "loggedIn" is present with another type.
std::optional<SocialAccount> readSocialAccount(std::string_view text);

class LocalSocialNetwork : public SocialNetwork {
 public:
  explicit LocalSocialNetwork(const std::filesystem::path& dataDir,
                              std::shared_ptr<NamePrompt> prompt = std::make_shared<HeadlessNamePrompt>());
  void setNamePrompt(std::shared_ptr<NamePrompt> prompt);

  bool isInitialized() const override { return initialized_; }
  void init(Callback<> onInitComplete, Callback<bool> onHideGame) override;
  void activateApp() override;
  bool isLoggedIn() const override { return loggedIn_; }
  void logInWithReadPermissions(const std::vector<std::string>& permissions, Callback<LoginResult> done) override;
  std::optional<AccessToken> currentAccessToken() const override;
  void graphRequest(const std::string& query, Callback<GraphResult> done) override;
  void logOut() override;
  void shareLink(const std::string& url, Callback<ShareLinkResult> done) override;

 private:
  void load();
  void save() const;
  std::filesystem::path dataDir_;
  std::shared_ptr<NamePrompt> prompt_;
  Callback<bool> onHideGame_;
  bool initialized_ = false;
  bool loggedIn_ = false;
  std::string id_;
  std::string name_;
  std::string token_;
  std::shared_ptr<char> life_ = std::make_shared<char>(0);
};

// Script ops: "init", "logIn", "graphRequest", "shareLink". A successful login logs in as
// userId / userName; a successful graph request answers graphJson.
class ScriptedSocialNetwork : public SocialNetwork {
 public:
  bool isInitialized() const override { return initialized; }
  void init(Callback<> onInitComplete, Callback<bool> onHideGame) override;
  void activateApp() override { ++activations; }
  bool isLoggedIn() const override { return loggedIn; }
  void logInWithReadPermissions(const std::vector<std::string>& permissions, Callback<LoginResult> done) override;
  std::optional<AccessToken> currentAccessToken() const override;
  void graphRequest(const std::string& query, Callback<GraphResult> done) override;
  void logOut() override {
    loggedIn = false;
    ++logouts;
  }
  void shareLink(const std::string& url, Callback<ShareLinkResult> done) override;

  Script script;
  bool initialized = false;
  bool loggedIn = false;
  std::string userId = "100000000000001";
  std::string userName = "Test Player";
  std::string token = "fake-token";
  std::string graphJson = R"({"name":"Test Player","id":"100000000000001"})";
  std::vector<std::string> permissionsAsked, queries, sharedLinks;
  int activations = 0, logouts = 0;
  Callback<bool> onHideGame;
};

}  // namespace tf
