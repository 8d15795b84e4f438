#pragma once
// Connects the game to the push service: the device's push token goes into the player profile,
// and a tapped notification's payload (target scene and panel) goes to AppManager's routing.
// One instance for the whole process.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/app_manager_engagement.h"
#include "platform/services/push.h"

namespace tf {

class PushNotificationsManager : public PushListener {
 public:
  static PushNotificationsManager& instance();

  // Subscribes to the push service's events, starts it and clears the badge.
  void init();

  void SendRegistrationId(const std::string& provider, const std::string& token);
  void OnNotificationsReceived(const std::vector<PushNotification>& notifications);
  void OnNotificationClicked(const PushNotification& notification);

  // The notification's "server_message" read as a payload; nullopt without one, or when it is
  // no JSON object. A member that is no text reads as empty.
  static std::optional<pushUserData> readPayload(const PushNotification& notification);

  void onRegistrationId(const std::string& provider, const std::string& token) override {
    SendRegistrationId(provider, token);
  }
  void onNotificationsReceived(const std::vector<PushNotification>& notifications) override {
    OnNotificationsReceived(notifications);
  }
  void onNotificationClicked(const PushNotification& notification) override { OnNotificationClicked(notification); }

 private:
  PushNotificationsManager() = default;
  std::shared_ptr<char> life_ = std::make_shared<char>(0);
};

}  // namespace tf
