#pragma once
// Install attribution: start with the developer key, the player's id, events with a text map, and
// the conversion data of the install handed to a listener. The stand-in appends what is reported
// to reports/attribution.jsonl in the data folder and reports an organic install; the developer
// key is never written anywhere.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/kit_support.h"

namespace tf {

class ConversionListener {
 public:
  virtual ~ConversionListener() = default;
  virtual void onConversionDataSuccess(const std::string& data) = 0;
  virtual void onConversionDataFail(const std::string& error) = 0;
  virtual void onAppOpenAttribution(const std::string& data) = 0;
  virtual void onAppOpenAttributionFailure(const std::string& error) = 0;
};

class Attribution {
 public:
  virtual ~Attribution() = default;
  virtual void init(const std::string& devKey, const std::string& appId, ListenerRef<ConversionListener> listener) = 0;
  virtual void setCustomerUserId(const std::string& userId) = 0;
  // The conversion data follows later on the main loop.
  virtual void start() = 0;
  virtual void logEvent(const std::string& name, const std::map<std::string, std::string>& values) = 0;
  // The kit's id of this install.
  virtual std::string installId() = 0;
  // The kit's own log.
  virtual void log(const std::string& message) = 0;

  // Conversion data (a JSON object) as a text map; numbers and flags as their JSON text, nulls
  // left out. nullopt when the text is not a JSON object or nests too deep.
  static std::optional<std::map<std::string, std::string>> parseCallbackData(const std::string& data);
};

class LocalAttribution : public Attribution {
 public:
  explicit LocalAttribution(const std::filesystem::path& dataDir, double replyDelay = 0.5);
  void init(const std::string& devKey, const std::string& appId, ListenerRef<ConversionListener> listener) override;
  void setCustomerUserId(const std::string& userId) override;
  void start() override;
  void logEvent(const std::string& name, const std::map<std::string, std::string>& values) override;
  std::string installId() override;
  void log(const std::string& message) override;

 private:
  std::filesystem::path dataDir_;
  double replyDelay_;
  JsonLinesFile file_;
  ListenerRef<ConversionListener> listener_;
  std::string customerUserId_;
  bool initialised_ = false;
};

// Script op: "start" (success: organic conversion data, failure: onConversionDataFail).
class ScriptedAttribution : public Attribution {
 public:
  struct Event {
    std::string name;
    std::map<std::string, std::string> values;
  };
  void init(const std::string& key, const std::string& app, ListenerRef<ConversionListener> l) override {
    devKey = key;
    appId = app;
    listener = l;
  }
  void setCustomerUserId(const std::string& userId) override { customerUserId = userId; }
  void start() override;
  void logEvent(const std::string& name, const std::map<std::string, std::string>& values) override {
    events.push_back({name, values});
  }
  std::string installId() override { return id; }
  void log(const std::string& message) override { logged.push_back(message); }

  // Conversion data that start() reports on success.
  std::string conversionData = R"({"af_status":"Organic","is_first_launch":true})";
  Script script;
  std::string devKey, appId, customerUserId, id = "fake-install-id";
  ListenerRef<ConversionListener> listener;
  std::vector<Event> events;
  std::vector<std::string> logged;
};

}  // namespace tf
