#include "platform/services/social.h"

#include <fstream>
#include <random>

#include "platform/device.h"
#include "platform/files.h"
#include "platform/game_random.h"
#include "platform/json_text.h"
#include "platform/log.h"
#include "platform/services/share.h"

namespace tf {
namespace {

// A numeric id like the network's own user ids.
std::string newNumericId() {
  std::random_device entropy;
  // A set game seed gives the same ids every run.
  std::mt19937 seeded(GameRandom::seeded() ? GameRandom::seedFor("social-id") : 0);
  auto rd = [&]() -> unsigned { return GameRandom::seeded() ? seeded() : entropy(); };
  // The first digit is drawn from 1 to 9, so the id never starts with a zero: a draw of 13 gives
  // 13 % 9 = 4 and the digit 5. Fifteen digits from 0 to 9 follow.
  std::string id = std::to_string(1 + rd() % 9);
  while (id.size() < 16) {
    id += static_cast<char>('0' + rd() % 10);
  }
  return id;
}

}  // namespace

std::optional<SocialAccount> readSocialAccount(std::string_view text) {
  nlohmann::json j = parseJsonBounded(text);
  if (j.is_discarded() || !j.is_object()) {
    return std::nullopt;
  }
  auto id = j.find("id");
  auto name = j.find("name");
  auto loggedIn = j.find("loggedIn");
  // The end() test comes first in each pair, so the iterator of a missing key is never
  // dereferenced.
  if (id == j.end() || !id->is_string() || (name != j.end() && !name->is_string()) ||
      (loggedIn != j.end() && !loggedIn->is_boolean())) {
    return std::nullopt;
  }
  SocialAccount a;
  a.id = id->get<std::string>();
  a.name = name != j.end() ? name->get<std::string>() : "";
  a.loggedIn = loggedIn != j.end() && loggedIn->get<bool>();
  return a;
}

LocalSocialNetwork::LocalSocialNetwork(const std::filesystem::path& dataDir, std::shared_ptr<NamePrompt> prompt)
    : dataDir_(dataDir), prompt_(prompt ? std::move(prompt) : std::make_shared<HeadlessNamePrompt>()) {
  load();
}

void LocalSocialNetwork::setNamePrompt(std::shared_ptr<NamePrompt> prompt) {
  // A null prompt becomes the headless one, as in the constructor, so login can use prompt_
  // without a check.
  prompt_ = prompt ? std::move(prompt) : std::make_shared<HeadlessNamePrompt>();
}

void LocalSocialNetwork::load() {
  // An empty folder path means no persistence: the account lives in memory only, and save()
  // returns early in the same way.
  if (dataDir_.empty()) {
    return;
  }
  auto file = dataDir_ / "social" / "account.json";
  std::error_code ec;
  // A missing file is the ordinary first start, so it is not logged and the fields keep their
  // defaults.
  if (!std::filesystem::exists(file, ec)) {
    return;
  }
  auto text = Files::readFile(file);
  auto account = text ? readSocialAccount(*text) : std::nullopt;
  if (!account) {
    // The bad file has to move before the next save(), which writes to the same path and would
    // replace it.
    auto aside = Files::moveAside(file);
    log::error("Social: social/account.json is unreadable; starting logged out" +
               (aside ? " (kept as " + aside->filename().string() + ")" : std::string()));
    return;
  }
  id_ = account->id;
  name_ = account->name;
  // A stored login counts only together with a name: {"id":"5","loggedIn":true} restores the id
  // but starts logged out.
  loggedIn_ = account->loggedIn && !name_.empty();
  if (loggedIn_) {
    token_ = Device::newUuid();
  }
}

void LocalSocialNetwork::save() const {
  if (dataDir_.empty()) {
    return;
  }
  auto text = nlohmann::ordered_json{{"id", id_}, {"name", name_}, {"loggedIn", loggedIn_}}.dump(2) + "\n";
  // A failed write is only logged; the state in memory stands, so the login or logout still holds
  // for this run.
  if (!Files::writeFileAtomic(dataDir_ / "social" / "account.json", text)) {
    log::error("Social: could not save social/account.json");
  }
}

void LocalSocialNetwork::init(Callback<> onInitComplete, Callback<bool> onHideGame) {
  initialized_ = true;
  // Kept for login, which signals through it before and after the name prompt.
  onHideGame_ = onHideGame;
  onInitComplete.later();
}

void LocalSocialNetwork::activateApp() { log::debug("Social: app activated"); }

void LocalSocialNetwork::logInWithReadPermissions(const std::vector<std::string>& permissions,
                                                  Callback<LoginResult> done) {
  std::string asked;
  for (const std::string& p : permissions) {
    asked += (asked.empty() ? "" : ", ") + p;
  }
  log::info("Social: login asked with the permissions " + asked);
  if (!initialized_) {
    done.later(LoginResult{false, false, "not initialised"});
    return;
  }
  if (loggedIn_) {
    done.later(LoginResult{true, false, ""});
    return;
  }
  onHideGame_.later(false);
  // The prompt may answer long after this call, and the reply uses this. It therefore carries a
  // weak reference to life_, which expires together with this object.
  std::weak_ptr<void> life = life_;
  prompt_->askName(Callback<std::optional<std::string>>(life, [this, done](std::optional<std::string> name) {
    // Runs before the name is looked at, so a cancelled login brings the game back as well.
    onHideGame_(true);
    // A name of nothing but spaces counts as a cancel. Any other name is kept as typed, including
    // spaces around it.
    if (!name || name->find_first_not_of(' ') == std::string::npos) {
      done(LoginResult{false, true, ""});
      return;
    }
    name_ = *name;
    // The id is made once and then kept, so logging out and in again, even under another name,
    // stays the same user.
    if (id_.empty()) {
      id_ = newNumericId();
    }
    loggedIn_ = true;
    token_ = Device::newUuid();
    save();
    done(LoginResult{true, false, ""});
  }));
}

std::optional<AccessToken> LocalSocialNetwork::currentAccessToken() const {
  if (!loggedIn_) {
    return std::nullopt;
  }
  return AccessToken{token_, id_};
}

void LocalSocialNetwork::graphRequest(const std::string& query, Callback<GraphResult> done) {
  if (!loggedIn_) {
    done.later(GraphResult{false, "not logged in", ""});
    return;
  }
  // Without a '?' find returns npos and substr takes the whole query, so "me" and "me?fields=name"
  // both give the path "me".
  std::string path = query.substr(0, query.find('?'));
  if (path != "me" && path != "/me") {
    done.later(GraphResult{false, "unsupported graph path", ""});
    return;
  }
  std::string fields = "id,name";
  // The list runs from behind "fields=" to the next '&' or the end. In "me?fields=name&x=1" f is 3
  // and the '&' is at 14, so 14 - 3 - 7 = 4 characters from index 10 give "name".
  if (size_t f = query.find("fields="); f != std::string::npos) {
    fields =
        query.substr(f + 7, query.find('&', f) == std::string::npos ? std::string::npos : query.find('&', f) - f - 7);
  }
  nlohmann::ordered_json answer = nlohmann::ordered_json::object();
  size_t start = 0;
  // start may equal the size after a trailing comma; substr then yields an empty field, which
  // matches nothing, and the loop ends. Unknown fields are skipped without an error.
  while (start <= fields.size()) {
    size_t comma = fields.find(',', start);
    std::string field = fields.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (field == "name") answer["name"] = name_;
    if (field == "id") answer["id"] = id_;
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  // The id is part of the answer even when it was not asked for: "fields=name" gives the name and
  // then the id.
  if (!answer.contains("id")) {
    answer["id"] = id_;
  }
  done.later(GraphResult{true, "", answer.dump()});
}

void LocalSocialNetwork::logOut() {
  // id_ and name_ stay and are saved with loggedIn false, so the next start is logged out but a
  // new login finds the old id.
  loggedIn_ = false;
  token_.clear();
  save();
  log::info("Social: logged out");
}

void LocalSocialNetwork::shareLink(const std::string& url, Callback<ShareLinkResult> done) {
  if (!loggedIn_) {
    done.later(ShareLinkResult{false, false, "not logged in"});
    return;
  }
  bool ok = LocalShareSheet::store(dataDir_, {{"kind", "socialLink"}, {"url", url}, {"by", id_}});
  done.later(ShareLinkResult{ok, false, ok ? "" : "could not store the share"});
}

// Both outcomes call onInitComplete; a scripted failure shows only in initialized staying false.
void ScriptedSocialNetwork::init(Callback<> onInitComplete, Callback<bool> hide) {
  onHideGame = hide;
  script.deliver(
      "init",
      [this, onInitComplete] {
        initialized = true;
        onInitComplete();
      },
      [onInitComplete] { onInitComplete(); });
}

void ScriptedSocialNetwork::logInWithReadPermissions(const std::vector<std::string>& permissions,
                                                     Callback<LoginResult> done) {
  // The request is recorded before the script decides, so failed logins show up too, and
  // permissions from repeated logins add up in one list.
  permissionsAsked.insert(permissionsAsked.end(), permissions.begin(), permissions.end());
  script.deliver(
      "logIn",
      [this, done] {
        loggedIn = true;
        done(LoginResult{true, false, ""});
      },
      [done] {
        done(LoginResult{false, false, "scripted failure"});
      });
}

std::optional<AccessToken> ScriptedSocialNetwork::currentAccessToken() const {
  if (!loggedIn) {
    return std::nullopt;
  }
  return AccessToken{token, userId};
}

void ScriptedSocialNetwork::graphRequest(const std::string& query, Callback<GraphResult> done) {
  queries.push_back(query);
  // graphJson is copied into the success handler now, so changing it later does not alter a
  // request already made. No login is required here, unlike in the local network.
  script.deliver(
      "graphRequest",
      [done, json = graphJson] {
        done(GraphResult{true, "", json});
      },
      [done] {
        done(GraphResult{false, "scripted failure", ""});
      });
}

void ScriptedSocialNetwork::shareLink(const std::string& url, Callback<ShareLinkResult> done) {
  sharedLinks.push_back(url);
  script.deliver(
      "shareLink",
      [done] {
        done(ShareLinkResult{true, false, ""});
      },
      [done] {
        done(ShareLinkResult{false, false, "scripted failure"});
      });
}

}  // namespace tf
