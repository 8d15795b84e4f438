/*
 * Simulates an attribution kit that logs its calls as JSON lines and answers start with made-up
 * conversion data after a delay. init must come first, or start only warns and returns. The
 * customer id goes into start and event records written after it was set. A separate parser turns
 * conversion text into a flat map of strings, and the scripted variant delivers preset data or a
 * failure.
 */
#include "platform/services/attribution.h"

#include "platform/device.h"
#include "platform/json_text.h"
#include "platform/log.h"

namespace tf {

std::optional<std::map<std::string, std::string>> Attribution::parseCallbackData(const std::string& data) {
  // Bounded: a member's value is dumped back to text, which recurses as deep as it nests.
  nlohmann::json j = parseJsonBounded(data);
  // Malformed text or a top-level array gives nullopt, whereas an empty object gives an empty map.
  if (j.is_discarded() || !j.is_object()) {
    return std::nullopt;
  }
  std::map<std::string, std::string> out;
  for (auto& [k, v] : j.items()) {
    if (v.is_null()) {
      continue;
    }
    // Strings lose their quotes and other values keep their JSON text: {"a":"x","b":true,"c":null}
    // gives a = x and b = true, with no entry for c.
    out[k] = v.is_string() ? v.get<std::string>() : v.dump();
  }
  return out;
}

LocalAttribution::LocalAttribution(const std::filesystem::path& dataDir, double replyDelay)
    : dataDir_(dataDir),
      replyDelay_(replyDelay),
      file_(dataDir.empty() ? std::filesystem::path() : dataDir / "reports" / "attribution.jsonl") {}

void LocalAttribution::init(const std::string& devKey, const std::string& appId,
                            ListenerRef<ConversionListener> listener) {
  if (devKey.empty()) {
    tf::log::warning("Attribution: no developer key is set; the local stand-in carries on without one");
  }
  listener_ = listener;
  initialised_ = true;
  // Records only whether a developer key was given, not the key itself.
  file_.append({{"call", "init"}, {"appId", appId}, {"hasDevKey", !devKey.empty()}});
}

void LocalAttribution::setCustomerUserId(const std::string& userId) {
  customerUserId_ = userId;
  file_.append({{"call", "setCustomerUserId"}, {"customerUserId", userId}});
}

void LocalAttribution::start() {
  if (!initialised_) {
    tf::log::warning("Attribution: start before init");
    return;
  }
  // The first start on this data folder is the install; later ones are re-launches.
  bool firstLaunch = true;
  // Without a data folder nothing can be remembered, so every start reports a first launch.
  if (!dataDir_.empty()) {
    std::error_code ec;
    firstLaunch = !std::filesystem::exists(dataDir_ / "attribution_id", ec);
  }
  // Must follow the check above, since this call may create the very file it looks for; the other
  // way round an install would look like a re-launch.
  std::string id = installId();
  file_.append({{"call", "start"}, {"installId", id}, {"customerUserId", customerUserId_}});
  nlohmann::ordered_json data = {{"af_status", "Organic"},
                                 {"af_message", "organic install"},
                                 {"is_first_launch", firstLaunch},
                                 {"install_time", utcStamp()}};
  std::string text = data.dump();
  // The reply captures this copy instead of the object, so it does not depend on the object still
  // existing when the delay ends.
  ListenerRef<ConversionListener> l = listener_;
  Dispatcher::main().postAfter(replyDelay_, [l, text] {
    if (ConversionListener* c = l.get()) {
      c->onConversionDataSuccess(text);
    }
  });
}

void LocalAttribution::logEvent(const std::string& name, const std::map<std::string, std::string>& values) {
  file_.append({{"event", name}, {"values", values}, {"customerUserId", customerUserId_}});
}

std::string LocalAttribution::installId() {
  if (dataDir_.empty()) {
    // One id serves every instance without a data folder and lasts until the program ends.
    static const std::string sessionId = Device::newUuid();
    return sessionId;
  }
  return Device::loadOrCreateId(dataDir_ / "attribution_id");
}

void LocalAttribution::log(const std::string& message) { tf::log::debug("Attribution: " + message); }

void ScriptedAttribution::start() {
  // conversionData is copied when start is called, so changing it afterwards does not alter an
  // answer still on its way.
  script.deliver(
      "start",
      [l = listener, data = conversionData] {
        if (ConversionListener* c = l.get()) c->onConversionDataSuccess(data);
      },
      [l = listener] {
        if (ConversionListener* c = l.get()) c->onConversionDataFail("scripted failure");
      });
}

}  // namespace tf
