#pragma once
// Push notifications: registration (the device token) and delivered messages with a data payload.
// The stand-in delivers the JSON files dropped into push/inbox/ in the data folder, checking once
// a second from the frame pump. A file holds {"id", "title", "text", "data": {text values}}; a
// delivered file moves to push/delivered/, an unreadable one to push/rejected/.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/kit_support.h"

namespace tf {

struct PushNotification {
  std::string id;
  std::string title;
  std::string text;
  std::map<std::string, std::string> data;  // the payload, for example "server_message"
};

// The largest inbox file the stand-in reads; a bigger one is rejected unread.
inline constexpr size_t kMaxPushFileBytes = 64 * 1024;
inline constexpr int kMaxPushNesting = 16;
// A notification from an inbox file's text ("id", "title", "text", "data" object); the id
// defaults to fallbackId. nullopt for text that is no JSON object, nests too deep or has a
// "data" that is no object.
std::optional<PushNotification> readPushNotification(std::string_view text, const std::string& fallbackId);

class PushListener {
 public:
  virtual ~PushListener() = default;
  virtual void onRegistrationId(const std::string& provider, const std::string& token) = 0;
  virtual void onNotificationsReceived(const std::vector<PushNotification>& notifications) = 0;
  virtual void onNotificationClicked(const PushNotification& notification) = 0;
};

class PushService {
 public:
  virtual ~PushService() = default;
  // True when received notifications will be handed to the listener.
  virtual bool init(ListenerRef<PushListener> listener) = 0;
  virtual void setBadge(int value) = 0;
  // Once a frame, from the main loop.
  virtual void pump() {}
  // Seconds until pump() has work again; negative when never.
  virtual double secondsToNextPump() const { return -1; }
};

class LocalPushService : public PushService {
 public:
  explicit LocalPushService(const std::filesystem::path& dataDir);
  bool init(ListenerRef<PushListener> listener) override;
  void setBadge(int value) override;
  void pump() override;
  double secondsToNextPump() const override;
  std::filesystem::path inbox() const;

 private:
  void deliverInbox();
  std::filesystem::path dataDir_;
  ListenerRef<PushListener> listener_;
  bool initialised_ = false;
  double nextPoll_ = 0;
  int badge_ = 0;
};

// Script op: "init" (success: onRegistrationId with the token). Tests deliver notifications
// with receive() and click().
class ScriptedPushService : public PushService {
 public:
  bool init(ListenerRef<PushListener> listener) override;
  void setBadge(int value) override { badges.push_back(value); }
  void receive(const std::vector<PushNotification>& notifications);
  void click(const PushNotification& notification);

  Script script;
  std::string token = "fake-push-token";
  ListenerRef<PushListener> listener;
  std::vector<int> badges;
};

}  // namespace tf
