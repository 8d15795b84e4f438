// A tapped notification from any inbox file text, through the payload reader and the routing:
// afterwards the routed scene is none or the game scene the payload names, and the profile
// still reads back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/app_manager_engagement.h"
#include "fuzz_support.h"
#include "platform/services/push.h"
#include "services/push_notifications_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (tf::fuzz::setUpGame(), tf::fuzz::ensureProfile(), true);
  (void)ready;
  if (size > tf::kMaxPushFileBytes) {
    return 0;  // the stand-in never reads such a file
  }
  const std::string text(reinterpret_cast<const char*>(data), size);
  tf::Globals::userProfile = tf::fuzz::storedProfile();
  // The text as a whole file, and as the payload of an otherwise well-formed notification.
  tf::PushNotification asPayload{"1", "t", "m", {{"server_message", text}}};
  for (const auto& n : {tf::readPushNotification(text, "0"), std::optional<tf::PushNotification>(asPayload)}) {
    if (!n) continue;
    tf::Globals::targetScene.reset();
    tf::PushNotificationsManager::instance().OnNotificationClicked(*n);
    const auto& scene = tf::Globals::targetScene;
    if (scene && *scene != "Home" && *scene != "Game") {
      tf::fuzz::broken("a push routed to a scene that is none of the game's: " + *scene);
    }
    auto payload = tf::PushNotificationsManager::readPayload(*n);
    if (scene && (!payload || payload->targetScene != *scene)) {
      tf::fuzz::broken("a push routed to a scene its payload does not name");
    }
    auto again = tf::PushNotificationsManager::readPayload(*n);
    if (payload.has_value() != again.has_value() ||
        (payload && (payload->targetScene != again->targetScene || payload->targetPanel != again->targetPanel))) {
      tf::fuzz::broken("the same payload read differently");
    }
  }
  if (!tf::fuzz::storedProfile()) {
    tf::fuzz::broken("the profile is gone after a push");
  }
  return 0;
}
