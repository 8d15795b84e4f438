#include "core/app_manager.h"
#include "core/app_manager_detail.h"

#include <exception>
#include <fstream>
#include <limits>
#include <stdexcept>

#include "core/constants.h"
#include "core/data/database_manager.h"
#include "core/data/features_config_json.h"
#include "core/globals.h"
#include "core/net/server_actions.h"
#include "core/net/zelk_http_request.h"
#include "core/remote_config.h"
#include "core/utils/date_time.h"
#include "core/utils/utillites.h"
#include "platform/image_codec.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/settings.h"

namespace tf {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

std::unique_ptr<AppManager> g_instance;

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

FeaturesConfig toRow(const FeaturesConfigJson& c) {
  FeaturesConfig row;
  row.type = c.type;
  row.title = c.title.value_or("");
  row.status = c.status;
  row.tag1 = c.tag1;
  row.tag2 = c.tag2;
  row.tag3 = c.tag3;
  row.tag4 = c.tag4;
  row.tag5 = c.tag5;
  row.dt = c.dt;
  row.isDel = c.isDel;
  row.updatedAt = c.updatedAt.value_or("");
  row.createdAt = c.createdAt.value_or("");
  row.ts = c.ts;
  row.actDt = c.actDt;
  row.minVersion = c.minVersion;
  row.os = c.os.value_or("");
  return row;
}

}  // namespace

AppManager& AppManager::instance() {
  if (!g_instance) {
    g_instance.reset(new AppManager());
  }
  return *g_instance;
}

void AppManager::resetInstance() {
  g_instance.reset();
  ZELKHttpRequest::setEnvironment({});
}

AppManager::AppManager() { installServerEnvironment(); }

// ---- Game-server client ------------------------------------------------------------------

void AppManager::installServerEnvironment() {
  ServerEnvironment env;
  env.serverUrl = [] { return Settings::text("gameServerUrl"); };
  env.uploadUrl = [] { return Settings::text("imageUploadUrl"); };
  env.context = [] { return instance().requestContext(); };
  env.replyCase = [](ZELKHttpRequest& req, const ZELKResponse& reply) { instance().applyReply(req, reply); };
  env.loadImageAsPng = readPictureAsPng;
  ZELKHttpRequest::setEnvironment(std::move(env));
}

RequestContext AppManager::requestContext() const {
  RequestContext ctx;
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

bool AppManager::tokensAllowed() const {
  const auto& env = ZELKHttpRequest::environment();
  return addressMayCarryTokens(env.serverUrl ? env.serverUrl() : "");
}

void AppManager::EmptyMethod(int, const std::any&) {}

void AppManager::sendServerAction(int code, const std::optional<ordered_json>& body,
                                  CallBackDelegate callBackMethod) {
  auto action = serverAction(code);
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

void AppManager::updateUserProfile(UserProfile& userProfile, bool doUpdate) {
  DatabaseManager* db = DatabaseManager::instance();
  if (!db) {
    log::error("updateUserProfile: the database is not available");
    return;
  }
  db->SaveUserProfile(userProfile);
  if (doUpdate) {
    updateUserProfileToCloud();
    return;
  }
  auto row = db->GetFeaturesConfig(FeaturesTypes::UpdateUserProfile);
  if (row && stampIfDue(*row)) {
    updateUserProfileToCloud();
  }
}

void AppManager::updateUserProfileToCloud() {
  DatabaseManager* db = DatabaseManager::instance();
  auto stored = db ? db->GetUserProfile() : nullptr;
  if (!stored) {
    log::error("updateUserProfileToCloud: no stored profile to send");
    return;
  }
  ordered_json body = records::toJson(*stored);
  body["currentOS"] = Globals::os;
  body["appVersion"] = Globals::AppVersionNumeric;
  const auto social = socialSession ? socialSession() : std::nullopt;
  if (social) {
    body["fbAccessToken"] = social->accessToken;
  }
  if (!tokensAllowed()) {
    body["pushDeviceToken"] = nullptr;
    body["fbAccessToken"] = nullptr;
  }
  sendServerAction(Constants::SaveUserProfile, body, EmptyMethod);
}

void AppManager::uploadImageToCloud(const std::string& imgPath, const std::string& fileName,
                                    CallBackDelegate callBackMethod) {
  try {
    ZELKHttpRequest::send(callBackMethod, Constants::UploadFile, ServerArea::uploadFile, imgPath, fileName);
  } catch (const std::exception& e) {
    log::error(std::string("uploadImageToCloud: ") + e.what());
    if (callBackMethod) {
      callBackMethod(Constants::Failure, {});
    }
  }
}

void AppManager::applyReply(ZELKHttpRequest& req, const ZELKResponse& reply) {
  const json& payload = reply.data;
  switch (req.callBackType) {
    case Constants::updateUserDeviceInfo:
      Prefs::setString("isDeviceInfoSynced", "yes");
      Prefs::save();
      break;
    case Constants::GetConfigs:
      ingestConfigs(payload);
      break;
    case Constants::SaveUserProfile: {
      auto profile = records::fromJson<UserProfile>(objectItem(payload));
      req.resObj = std::make_shared<UserProfile>(profile);
      database().UpdateUserProfile(profile);
      break;
    }
    case Constants::GetUserProfileByFBId:
    case Constants::GetUserProfile: {
      const auto& list = listPayload(payload);
      for (const auto& item : list) {
        objectItem(item);
      }
      if (!list.empty()) {
        req.resObj = std::make_shared<UserProfile>(records::fromJson<UserProfile>(list.back()));
      }
      break;
    }
    case Constants::GetLeaderBoard:
      req.resObj = json(listPayload(payload));
      break;
    case Constants::GetOwnLeaderBoard: {
      const auto& list = listPayload(payload);
      if (!list.empty()) {
        req.resObj = objectItem(list.back());
      }
      break;
    }
    case Constants::GetSysGift:
    case Constants::AvailSysGift:
      req.resObj = intPayload(payload);
      break;
    case Constants::RemoveMyData:
      req.resObj = reply;
      database().cleanUpDB();
      // The bulk statements changed the configuration rows under the cache.
      Globals::fc.clear();
      Prefs::setString("isDataRemoved", "yes");
      Prefs::save();
      break;
    case Constants::UploadFile:
      if (!payload.is_null()) {
        req.resObj = payload;
      }
      break;
    default:
      break;
  }
}

// ---- Remote configuration and stored SQL -------------------------------------------------

std::shared_ptr<FeaturesConfig> AppManager::GetFeaturesConfig(int type) {
  DatabaseManager* db = DatabaseManager::instance();
  return db ? db->GetFeaturesConfig(type) : nullptr;
}

bool AppManager::isFeatureAvailable(int type) {
  auto row = GetFeaturesConfig(type);
  if (!row || row->status <= 0) {
    return false;
  }
  auto actDt = DateTime::parse(row->actDt);
  if (!actDt) {
    log::error("Configuration row " + std::to_string(type) + " has an actDt that is no date-time");
    return false;
  }
  return DateTime::now() > *actDt;
}

bool AppManager::stampIfDue(FeaturesConfig& row) {
  const DateTime now = DateTime::now();
  if (!scheduledCallDue(row.status, row.tag1, row.dt, now) || !internetUp()) {
    return false;
  }
  row.dt = now.toString();
  database().SaveFeaturesConfig(row);
  return true;
}

bool AppManager::doCallAPI(int type) {
  auto row = GetFeaturesConfig(type);
  if (!row) {
    return type == FeaturesTypes::FeaturesConfig;
  }
  return stampIfDue(*row);
}

void AppManager::APIScheduler() {
  const auto now = Clock::wallNow();
  if (now - Globals::lastAPISchRunDT < std::chrono::seconds(60)) {
    return;
  }
  Globals::lastAPISchRunDT = now;
  if (doCallAPI(FeaturesTypes::FeaturesConfig)) {
    getFeaturesConfigFromCloud(false);
  }
  if (doCallAPI(FeaturesTypes::SqlsDef) && doCallAPI(FeaturesTypes::UserProgress) &&
      Globals::userProfile && Globals::userProfile->country == "UnKnown" && internetUp() &&
      onIPLocationRetry) {
    onIPLocationRetry();
  }
  Prefs::save();
}

void AppManager::getFeaturesConfigFromCloud(bool onlyFetchDailyRewards) {
  std::string since = Constants::DefaultDateTime;
  if (DatabaseManager* db = DatabaseManager::instance()) {
    if (auto newest = db->GetFeaturesConfigMaxTs(); newest && !newest->updatedAt.empty()) {
      since = newest->updatedAt;
    }
  }
  ordered_json body;
  body["updatedAt"] = since;
  body["onlyDR"] = onlyFetchDailyRewards ? "True" : "False";
  sendServerAction(Constants::GetConfigs, body, EmptyMethod);
}

void AppManager::ingestConfigs(const json& payload) {
  log::debug("Features Configs Are: " + std::to_string(payload.is_array() ? payload.size() : 0) + " items");
  DatabaseManager& db = database();
  for (const auto& item : FeaturesConfigJson::asList(payload)) {
    const FeaturesConfig row = toRow(FeaturesConfigJson::fromJson(item));
    if (!db.SaveFeaturesConfig(row)) {
      throw std::runtime_error("configuration row " + std::to_string(row.type) + " was not stored");
    }
    if (row.type == kServerClockType) {
      auto serverNow = DateTime::parse(row.tag1);
      if (!serverNow) {
        throw std::runtime_error("the server clock row holds no date-time");
      }
      DateTime::writePref("ServerDateTime", *serverNow);
      // The same moment as an instant: as far from now as the server's local time is.
      Globals::ServerDateTime = Clock::wallNow() + std::chrono::duration_cast<Clock::WallTime::duration>(
                                                       std::chrono::duration<double>(serverNow->secondsSince(DateTime::now())));
    }
    if (row.type >= kDailyRewardMonthFloor) {
      HandleDailyRewardResponseFromCloud(row);
    }
  }
}

void AppManager::runSqls() {
  DatabaseManager* db = DatabaseManager::instance();
  if (!db) {
    log::error("runSqls: the database is not available");
    return;
  }
  for (const auto& row : db->GetSqlsDef()) {
    db->ExecuteSql(row.sqlText);
  }
}

}  // namespace tf
