/*
 * Plays a push service from files in a folder. After init(), pump() polls the inbox at most once a
 * second; each file is parsed, moved out of the inbox and announced to the listener. Listener
 * calls are posted to the main dispatcher, so they come after the method that caused them, and a
 * listener whose owner has gone by then is skipped. The scripted service takes the same route
 * without files.
 */
#include "platform/services/push.h"

#include <algorithm>

#include "platform/device.h"
#include "platform/files.h"
#include "platform/json_text.h"
#include "platform/log.h"
#include "platform/time.h"

namespace tf {
namespace {

std::optional<PushNotification> readNotification(const std::filesystem::path& file) {
  auto text = Files::readFile(file, kMaxPushFileBytes);
  // The file name stands in for a missing id: "gift.json" without an "id" becomes notification
  // "gift".
  return text ? readPushNotification(*text, file.stem().string()) : std::nullopt;
}

void moveInto(const std::filesystem::path& file, const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  std::filesystem::rename(file, folder / file.filename(), ec);
  // A file that can't be moved is deleted, as it would otherwise be handled again at every poll.
  if (ec) {
    std::filesystem::remove(file, ec);
  }
}

}  // namespace

std::optional<PushNotification> readPushNotification(std::string_view text, const std::string& fallbackId) {
  nlohmann::json j = parseJsonBounded(text, kMaxPushNesting);
  if (j.is_discarded() || !j.is_object()) {
    return std::nullopt;
  }
  // A value that is not a string reads as empty, so a numeric "id" also ends up with the fallback
  // id.
  auto textOf = [&](const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  PushNotification n;
  n.id = textOf("id");
  if (n.id.empty()) {
    n.id = fallbackId;
  }
  n.title = textOf("title");
  n.text = textOf("text");
  if (auto data = j.find("data"); data != j.end()) {
    if (!data->is_object()) {
      return std::nullopt;
    }
    for (auto& [k, v] : data->items()) {
      // Strings are taken without quotes and the rest as JSON text: 5 becomes "5", null becomes
      // "null" and a nested object its compact JSON.
      n.data[k] = v.is_string() ? v.get<std::string>() : v.dump();
    }
  }
  return n;
}

LocalPushService::LocalPushService(const std::filesystem::path& dataDir) : dataDir_(dataDir) {}

std::filesystem::path LocalPushService::inbox() const {
  return dataDir_.empty() ? std::filesystem::path() : dataDir_ / "push" / "inbox";
}

bool LocalPushService::init(ListenerRef<PushListener> listener) {
  listener_ = listener;
  initialised_ = true;
  nextPoll_ = Clock::monotonic() + 1.0;
  // With no data folder there is nowhere to keep a token, so each init() makes a new one.
  std::string token = dataDir_.empty() ? Device::newUuid() : Device::loadOrCreateId(dataDir_ / "push" / "token");
  if (!dataDir_.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(inbox(), ec);
  }
  listener_.later([token](PushListener& l) { l.onRegistrationId("local", token); });
  return true;
}

void LocalPushService::setBadge(int value) {
  badge_ = value;
  log::debug("Push badge: " + std::to_string(value));
}

void LocalPushService::pump() {
  if (!initialised_ || Clock::monotonic() < nextPoll_) {
    return;
  }
  // Counted from now and not from the missed deadline, so a stall costs one poll without catching
  // up: due at 10.0 but pumped at 13.2, the next is due at 14.2.
  nextPoll_ = Clock::monotonic() + 1.0;
  deliverInbox();
}

double LocalPushService::secondsToNextPump() const {
  // An overdue poll gives 0, because a negative result means there is nothing to wake for.
  return initialised_ && !dataDir_.empty() ? std::max(0.0, nextPoll_ - Clock::monotonic()) : -1;
}

void LocalPushService::deliverInbox() {
  std::filesystem::path folder = inbox();
  if (folder.empty()) {
    return;
  }
  std::error_code ec;
  // The paths are collected first because handling a file moves it out of the folder being
  // iterated. Sorting then gives a fixed order, by text: "10.json" comes before "9.json".
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
    if (e.is_regular_file(ec) && e.path().extension() == ".json") {
      files.push_back(e.path());
    }
  }
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    auto n = readNotification(file);
    if (!n) {
      log::error("Push: " + file.filename().string() + " is not a notification; moved to rejected");
      moveInto(file, dataDir_ / "push" / "rejected");
      continue;
    }
    moveInto(file, dataDir_ / "push" / "delivered");
    // The player sees the notification and taps it.
    listener_.later([n = *n](PushListener& l) { l.onNotificationsReceived({n}); });
    listener_.later([n = *n](PushListener& l) { l.onNotificationClicked(n); });
  }
}

bool ScriptedPushService::init(ListenerRef<PushListener> l) {
  listener = l;
  script.deliver("init",
                 [l, t = token] {
                   if (PushListener* p = l.get()) p->onRegistrationId("fake", t);
                 },
                 {});
  // Hold and Twice also return true; with Hold the token arrives once the test calls release(). On
  // Fail the listener hears nothing and the return value is the only sign.
  return script.replyFor("init") != Reply::Fail;
}

void ScriptedPushService::receive(const std::vector<PushNotification>& notifications) {
  listener.later([notifications](PushListener& l) { l.onNotificationsReceived(notifications); });
}

void ScriptedPushService::click(const PushNotification& notification) {
  listener.later([notification](PushListener& l) { l.onNotificationClicked(notification); });
}

}  // namespace tf
