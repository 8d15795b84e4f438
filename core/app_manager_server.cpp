/*
 * Connects the game to its server: it supplies the request environment, sends actions by code and
 * turns accepted payloads into typed results or local changes. A profile save goes to the database
 * first, and the upload then reads the stored row back, so the server receives only what was
 * really stored. Replies come in through the environment's replyCase and reach applyReply, which
 * fills the request's result object and may alter the database, preferences or the profile in
 * Globals. installEnvironment has to run before requests can use these hooks.
 */
#include "core/app_manager_server.h"

#include <exception>
#include <fstream>
#include <limits>
#include <stdexcept>

#include "core/app_manager.h"
#include "core/app_manager_detail.h"
#include "core/constants.h"
#include "core/data/database_manager.h"
#include "core/globals.h"
#include "core/leader_board.h"
#include "core/net/server_actions.h"
#include "core/net/zelk_http_request.h"
#include "core/remote_config.h"
#include "platform/image_codec.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/settings.h"

namespace tf {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

using app_detail::database;
using app_detail::internetUp;

const json::array_t& listPayload(const json& payload) {
  if (!payload.is_array()) {
    throw std::runtime_error("the payload is not a list");
  }
  return payload.get_ref<const json::array_t&>();
}

const json& objectItem(const json& item) {
  if (!item.is_object()) {
    throw std::runtime_error("a list item is not an object");
  }
  return item;
}

// Range-checked before the conversion, because get<int>() would narrow silently: 3000000000 is
// above 2147483647 and throws instead of turning into another number.
int intPayload(const json& payload) {
  if (!payload.is_number_integer() || payload.get<int64_t>() < std::numeric_limits<int>::min() ||
      payload.get<int64_t>() > std::numeric_limits<int>::max()) {
    throw std::runtime_error("the payload is not an integer");
  }
  return payload.get<int>();
}

// The picture file in any format the platform decodes, re-encoded as PNG.
std::optional<std::string> readPictureAsPng(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return std::nullopt;
  }
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  auto picture = ImageCodec::decode(bytes);
  return picture ? ImageCodec::encodePng(*picture) : std::nullopt;
}

}  // namespace

void GameServerClient::installEnvironment() {
  ServerEnvironment env;
  // The addresses and the context are functions, so they are evaluated when called and follow
  // later changes of settings, profile and login.
  env.serverUrl = [] { return Settings::text("gameServerUrl"); };
  env.uploadUrl = [] { return Settings::text("imageUploadUrl"); };
  env.context = [] { return AppManager::instance().server().requestContext(); };
  env.replyCase = [](ZELKHttpRequest& req, const ZELKResponse& reply) {
    AppManager::instance().server().applyReply(req, reply);
  };
  env.loadImageAsPng = readPictureAsPng;
  ZELKHttpRequest::setEnvironment(std::move(env));
}

RequestContext GameServerClient::requestContext() const {
  RequestContext ctx;
  // Without a loaded profile the identity stays unset; version and system are filled in
  // regardless.
  if (const auto& p = Globals::userProfile) {
    ctx.profile = RequestIdentity{p->userId, p->firstName, p->country, p->pushDeviceToken};
  }
  ctx.appVersionNumeric = Globals::AppVersionNumeric;
  ctx.os = Globals::os;
  if (socialSession) {
    ctx.social = socialSession();
  }
  return ctx;
}

bool GameServerClient::tokensAllowed() const {
  const auto& env = ZELKHttpRequest::environment();
  return addressMayCarryTokens(env.serverUrl ? env.serverUrl() : "");
}

void GameServerClient::sendServerAction(int code, const std::optional<ordered_json>& body,
                                        CallBackDelegate callBackMethod) {
  auto action = serverAction(code);
  // An unknown code is answered with Failure before this call returns, so a caller must be ready
  // for its callback to run immediately.
  if (!action) {
    log::error("No game-server action has the code " + std::to_string(code));
    if (callBackMethod) {
      callBackMethod(Constants::Failure, {});
    }
    return;
  }
  ZELKHttpRequest::send(std::move(callBackMethod), code, action->area, action->name,
                        body ? std::optional<std::string>(body->dump(2)) : std::nullopt);
}

// The save decides everything that follows: a refused one reports Failure and sets the pending
// mark, and the next successful one clears it. In this class the mark only reports a state; it
// does not trigger a retry.
void GameServerClient::updateUserProfile(UserProfile& userProfile, bool doUpdate, CallBackDelegate uploaded) {
  DatabaseManager* db = DatabaseManager::instance();
  if (!db) {
    log::error("updateUserProfile: the database is not available");
    if (uploaded) uploaded(Constants::Failure, {});
    return;
  }
  if (!db->SaveUserProfile(userProfile)) {
    // The stored row is now older than the profile in memory: nothing stale goes to the server.
    log::error("updateUserProfile: the profile was not stored; it is written again at the next save");
    profileWritePending_ = true;
    if (uploaded) uploaded(Constants::Failure, {});
    return;
  }
  if (profileWritePending_) {
    log::info("updateUserProfile: the profile is stored again");
    profileWritePending_ = false;
  }
  if (doUpdate) {
    updateUserProfileToCloud(std::move(uploaded));
    return;
  }
  // Without a forced upload, both a configuration row and a yes from stampIfDue are needed;
  // otherwise the save stays local.
  auto row = db->GetFeaturesConfig(FeaturesTypes::UpdateUserProfile);
  if (row && app_.config().stampIfDue(*row)) {
    updateUserProfileToCloud();
  }
}

void GameServerClient::updateUserProfileToCloud(CallBackDelegate done) {
  DatabaseManager* db = DatabaseManager::instance();
  auto stored = db ? db->GetUserProfile() : nullptr;
  if (!stored) {
    log::error("updateUserProfileToCloud: no stored profile to send");
    if (done) done(Constants::Failure, {});
    return;
  }
  ordered_json body = records::toJson(*stored);
  body["currentOS"] = Globals::os;
  body["appVersion"] = Globals::AppVersionNumeric;
  const auto social = socialSession ? socialSession() : std::nullopt;
  if (social) {
    body["fbAccessToken"] = social->accessToken;
  }
  // Done after the tokens were filled in, so it overrides both. The keys stay in the body with
  // null values.
  if (!tokensAllowed()) {
    body["pushDeviceToken"] = nullptr;
    body["fbAccessToken"] = nullptr;
  }
  // An empty callback is replaced by AppManager's EmptyMethod, so the request gets a callable
  // either way.
  sendServerAction(Constants::SaveUserProfile, body, done ? std::move(done) : AppManager::EmptyMethod);
}

void GameServerClient::uploadImageToCloud(const std::string& imgPath, const std::string& fileName,
                                          CallBackDelegate callBackMethod) {
  try {
    // The callback is copied, not moved, because the handler below still needs it if send throws.
    ZELKHttpRequest::send(callBackMethod, Constants::UploadFile, ServerArea::uploadFile, imgPath, fileName);
  } catch (const std::exception& e) {
    log::error(std::string("uploadImageToCloud: ") + e.what());
    if (callBackMethod) {
      callBackMethod(Constants::Failure, {});
    }
  }
}

// The type put into resObj is a contract with the callbacks, which any_cast to exactly that type:
// SocialLogin expects a shared_ptr<UserProfile> and removeMyData a ZELKResponse. Storing another
// type makes those casts give null.
void GameServerClient::applyReply(ZELKHttpRequest& req, const ZELKResponse& reply) {
  const json& payload = reply.data;
  switch (req.callBackType) {
    case Constants::updateUserDeviceInfo:
      Prefs::setString("isDeviceInfoSynced", "yes");
      Prefs::save();
      break;
    case Constants::GetConfigs: app_.config().ingestConfigs(payload); break;
    case Constants::SaveUserProfile: {
      auto profile = records::fromJson<UserProfile>(objectItem(payload));
      req.resObj = std::make_shared<UserProfile>(profile);
      // The profile in memory is refreshed from the database, not from the reply, which goes only
      // into the result object.
      Globals::userProfile = database().GetUserProfile();
      break;
    }
    case Constants::GetUserProfileByFBId:
    case Constants::GetUserProfile: {
      const auto& list = listPayload(payload);
      // The whole list is checked before the last entry is used, so one malformed item rejects the
      // reply. An empty list leaves the result unset, which the social login reads as an account
      // the server does not know.
      for (const auto& item : list) {
        objectItem(item);
      }
      if (!list.empty()) {
        req.resObj = std::make_shared<UserProfile>(records::fromJson<UserProfile>(list.back()));
      }
      break;
    }
    case Constants::GetLeaderBoard: req.resObj = leaderboard::readRows(payload); break;
    case Constants::GetOwnLeaderBoard:
      // No row of the player's own is a valid answer and leaves the result empty.
      if (auto own = leaderboard::readOwnRow(payload)) {
        req.resObj = *own;
      }
      break;
    case Constants::GetSysGift:
    case Constants::AvailSysGift: req.resObj = intPayload(payload); break;
    case Constants::RemoveMyData:
      req.resObj = reply;
      database().cleanUpDB();
      // The bulk statements changed the configuration rows under the cache.
      database().clearFeaturesCache();
      Prefs::setString("isDataRemoved", "yes");
      Prefs::save();
      break;
    case Constants::UploadFile:
      if (!payload.is_null()) {
        req.resObj = payload;
      }
      break;
    default: break;
  }
}

}  // namespace tf
