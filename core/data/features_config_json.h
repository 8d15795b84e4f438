#pragma once
// One item of the configuration download, read from the server's JSON, and the rule that turns
// a tag of any JSON kind into the text a configuration row stores.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace tf {

struct FeaturesConfigJson {
  int type = 0;
  std::optional<std::string> title;
  int status = 0;
  // Already in stored form (normaliseTag).
  std::string tag1, tag2, tag3, tag4, tag5;
  std::string dt;  // "yyyy-MM-dd HH:mm:ss"; a missing one reads as due at once
  int isDel = 0;
  std::optional<std::string> updatedAt;
  std::optional<std::string> createdAt;
  int64_t ts = 0;
  std::string actDt;  // as dt
  int minVersion = 0;
  std::optional<std::string> os;

  // Throws std::runtime_error when the item is not an object, has no integer type, or a field
  // has the wrong kind (a date that is no date-time, a text field holding an object).
  static FeaturesConfigJson fromJson(const nlohmann::json& item);
  // Throws when the payload is not a list; items are read one by one by the caller.
  static const nlohmann::json::array_t& asList(const nlohmann::json& payload);
};

// A tag's stored text: objects and lists (and any text that looks like one) as compact JSON,
// numbers in decimal, true/false as "True"/"False", null or missing as "".
std::string normaliseTag(const nlohmann::json& tag);

// "yyyy-MM-dd HH:mm:ss" (a "T" between date and time is also read) in the stored form; nullopt
// when the text is no valid date-time.
std::optional<std::string> serverDateTimeText(std::string text);

}  // namespace tf
