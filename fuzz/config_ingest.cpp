// The configuration download's items on any JSON: an item is read or refused with an error,
// never half-read; stored tags and dates are in the form the rows keep (a second pass changes
// nothing), and list, object and integer tags read back from their stored text.
#include <cstddef>
#include <cstdint>
#include <climits>
#include <stdexcept>
#include <string>

#include "core/data/features_config_json.h"
#include "core/remote_config.h"
#include "fuzz_support.h"
#include "platform/json_text.h"

namespace {

void checkTag(const nlohmann::json& tag) {
  const std::string stored = tf::normaliseTag(tag);
  if ((tag.is_object() || tag.is_array()) && nlohmann::json::parse(stored, nullptr, false) != tag) {
    tf::fuzz::broken("a list or object tag does not read back from its stored text: " + stored);
  }
  if (tag.is_number_integer() && tag.get<int64_t>() >= INT32_MIN && tag.get<int64_t>() <= INT32_MAX &&
      tf::parseTagInteger(stored) != static_cast<int>(tag.get<int64_t>())) {
    tf::fuzz::broken("an integer tag does not read back: " + stored);
  }
  if (tag.is_null() && !stored.empty()) {
    tf::fuzz::broken("a null tag is stored as " + stored);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (tf::fuzz::quietLogs(), true);
  (void)ready;
  const std::string text(reinterpret_cast<const char*>(data), size);
  (void)tf::parseTagInteger(text);
  if (auto dt = tf::serverDateTimeText(text); dt && tf::serverDateTimeText(*dt) != dt) {
    tf::fuzz::broken("a stored date-time changes when read again: " + *dt);
  }
  const nlohmann::json payload = tf::parseJsonBounded(text);
  if (payload.is_discarded()) {
    return 0;
  }
  checkTag(payload);
  try {
    for (const auto& item : tf::FeaturesConfigJson::asList(payload)) {
      if (item.is_object()) {
        for (const char* key : {"tag1", "tag2", "tag3", "tag4", "tag5"}) {
          if (auto it = item.find(key); it != item.end()) {
            checkTag(*it);
          }
        }
      }
      try {
        const auto row = tf::FeaturesConfigJson::fromJson(item);
        for (const auto* dt : {&row.dt, &row.actDt}) {
          if (!dt->empty() && tf::serverDateTimeText(*dt) != *dt) {
            tf::fuzz::broken("a row keeps a date-time not in stored form: " + *dt);
          }
        }
      } catch (const std::runtime_error&) {
        // A refused item; the caller logs it and goes on with the next.
      }
    }
  } catch (const std::runtime_error&) {
    // Not a list.
  }
  return 0;
}
