/*
 * init registers the one instance as the push service's listener, and the service's events then
 * arrive at the three handlers. A registration puts the token into Globals and the loaded profile,
 * a receipt is only logged for analytics, and a tap goes to AppManager with whatever readPayload
 * could read.
 */
#include "services/push_notifications_manager.h"

#include <charconv>

#include "core/app_manager.h"
#include "core/data/user_profile.h"
#include "core/globals.h"
#include "platform/json_text.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/services/services.h"
#include "platform/static_reset.h"

namespace tf {
namespace {

// A static inside a function is built at first use, so it is ready even for code that runs during
// start-up.
std::unique_ptr<PushNotificationsManager>& holder() {
  static std::unique_ptr<PushNotificationsManager> instance;
  return instance;
}

// The variable exists for its initializer, which registers the reset. After a reset instance()
// makes a new object, so a reference to the old one must not be kept.
const bool g_registered = [] {
  StaticReset::add([] { holder().reset(); });
  return true;
}();

// The routing takes a number; a notification id that is none routes as 0.
int numericId(const std::string& id) {
  int value = 0;
  auto [end, ec] = std::from_chars(id.data(), id.data() + id.size(), value);
  // The whole text must be a number: "12" gives 12, while "12a" stops early and gives 0, as do an
  // empty text and a value too large for int.
  return ec == std::errc() && end == id.data() + id.size() ? value : 0;
}

}  // namespace

PushNotificationsManager& PushNotificationsManager::instance() {
  if (!holder()) holder().reset(new PushNotificationsManager());
  return *holder();
}

void PushNotificationsManager::init() {
  PushService& push = Services::push();
  const bool handsOver = push.init(ListenerRef<PushListener>(this, life_));
  log::info(handsOver ? "Push: the service hands received notifications to the game"
                      : "Push: the service did not start handing notifications to the game");
  push.setBadge(-1);
}

void PushNotificationsManager::SendRegistrationId(const std::string& provider, const std::string& token) {
  // The token itself is never logged.
  log::info("Push: registered with " + provider);
  Globals::PushDeviceToken = token;
  Prefs::setString("isAPNSRegistered", "yes");
  Prefs::save();
  // The local pointer keeps this profile alive through the update, even if Globals::userProfile is
  // replaced meanwhile.
  std::shared_ptr<UserProfile> profile = Globals::userProfile;
  if (!profile) {
    log::error("Push: no profile is loaded; the token is kept for this run");
    return;
  }
  profile->pushDeviceToken = token;
  AppManager::instance().updateUserProfile(*profile, true);
}

void PushNotificationsManager::OnNotificationsReceived(const std::vector<PushNotification>&) {
  AppManager::instance().logAnalyticsEvents("Push_Rec", true);
}

void PushNotificationsManager::OnNotificationClicked(const PushNotification& notification) {
  Services::push().setBadge(-1);
  // The routing is called even when the payload is absent or unreadable; it then gets nullopt.
  AppManager::instance().NotificationReceived(numericId(notification.id), notification.title, notification.text,
                                              readPayload(notification));
}

std::optional<pushUserData> PushNotificationsManager::readPayload(const PushNotification& notification) {
  auto entry = notification.data.find("server_message");
  if (entry == notification.data.end()) {
    return std::nullopt;
  }
  nlohmann::json j = parseJsonBounded(entry->second, kMaxPushNesting);
  // Valid JSON is not enough: "[1]" parses but has no members to look up.
  if (j.is_discarded() || !j.is_object()) {
    log::error("Push " + notification.id + ": its server_message is not a JSON object; not routed");
    return std::nullopt;
  }
  auto textOf = [&](const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  return pushUserData{textOf("targetScene"), textOf("targetPanel")};
}

}  // namespace tf
