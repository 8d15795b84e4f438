/*
 * Turns one server JSON item into a FeaturesConfigJson whose tags and dates are already in stored
 * form. fromJson passes each field to a small reader for its kind. Those readers treat null like a
 * missing key and report a wrong kind through wrongShape, whose exception ends the whole item, so
 * a caller never gets a half-filled one. No state is kept between calls.
 */
#include "core/data/features_config_json.h"

#include <limits>
#include <stdexcept>

#include "core/utils/date_time.h"
#include "core/utils/utillites.h"

namespace tf {
namespace {

using nlohmann::json;

// Already in the stored form, so dateField returns it without parsing.
constexpr const char* kDueAtOnce = "0001-01-01 00:00:00";

std::string trimmed(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n\f\v");
  if (b == std::string::npos) {
    return "";
  }
  return s.substr(b, s.find_last_not_of(" \t\r\n\f\v") - b + 1);
}

// Strings are taken out by value because dump() would wrap them in quotes.
std::string plainText(const json& v) {
  switch (v.type()) {
    case json::value_t::null:
    case json::value_t::discarded: return "";
    case json::value_t::string: return v.get<std::string>();
    case json::value_t::boolean: return v.get<bool>() ? "True" : "False";
    default: return v.dump();
  }
}

[[noreturn]] void wrongShape(const std::string& what) { throw std::runtime_error("configuration item: " + what); }

int intField(const json& item, const char* key, bool required) {
  auto it = item.find(key);
  if (it == item.end() || it->is_null()) {
    if (required) {
      wrongShape(std::string("no ") + key);
    }
    return 0;
  }
  if (!it->is_number_integer()) {
    wrongShape(std::string(key) + " is not an integer");
  }
  // Read as 64 bits first so that 3000000000 is refused by the range check instead of being cut
  // down to an int.
  const auto v = it->get<int64_t>();
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
    wrongShape(std::string(key) + " is out of range");
  }
  return static_cast<int>(v);
}

std::optional<std::string> textField(const json& item, const char* key) {
  auto it = item.find(key);
  if (it == item.end() || it->is_null()) {
    return std::nullopt;
  }
  // Other scalars are accepted as text: 5 becomes "5" and true becomes "True".
  if (it->is_object() || it->is_array()) {
    wrongShape(std::string(key) + " is not a text");
  }
  return plainText(*it);
}

std::string dateField(const json& item, const char* key) {
  auto it = item.find(key);
  if (it == item.end() || it->is_null()) {
    return kDueAtOnce;
  }
  if (!it->is_string()) {
    wrongShape(std::string(key) + " is not a date-time");
  }
  auto d = serverDateTimeText(it->get<std::string>());
  if (!d) {
    wrongShape(std::string(key) + " is not a date-time");
  }
  return *d;
}

std::string tagField(const json& item, const char* key) {
  auto it = item.find(key);
  return it == item.end() ? std::string() : normaliseTag(*it);
}

}  // namespace

std::string normaliseTag(const json& tag) {
  const std::string plain = plainText(tag);
  // Dumps the tag itself, not plain: an object gives the same text either way, but a string that
  // passes IsJson keeps its outer quotes and escapes.
  return Utillites::IsJson(plain) ? tag.dump() : plain;
}

std::optional<std::string> serverDateTimeText(std::string text) {
  text = trimmed(text);
  // The length test also makes index 10 valid. "2024-05-01T10:20:30" becomes "2024-05-01
  // 10:20:30"; text of another length reaches the parser with its "T" unchanged.
  if (text.size() == 19 && text[10] == 'T') {
    text[10] = ' ';
  }
  auto d = DateTime::parse(text);
  return d ? std::optional<std::string>(d->toString()) : std::nullopt;
}

FeaturesConfigJson FeaturesConfigJson::fromJson(const json& item) {
  if (!item.is_object()) {
    wrongShape("not an object");
  }
  FeaturesConfigJson c;
  c.type = intField(item, "type", true);
  c.title = textField(item, "title");
  c.status = intField(item, "status", false);
  c.tag1 = tagField(item, "tag1");
  c.tag2 = tagField(item, "tag2");
  c.tag3 = tagField(item, "tag3");
  c.tag4 = tagField(item, "tag4");
  c.tag5 = tagField(item, "tag5");
  c.dt = dateField(item, "dt");
  c.isDel = intField(item, "isDel", false);
  c.updatedAt = textField(item, "updatedAt");
  c.createdAt = textField(item, "createdAt");
  // Not read through intField, which would refuse values beyond the int range.
  if (auto ts = item.find("ts"); ts != item.end() && !ts->is_null()) {
    if (!ts->is_number_integer()) {
      wrongShape("ts is not an integer");
    }
    c.ts = ts->get<int64_t>();
  }
  c.actDt = dateField(item, "actDt");
  c.minVersion = intField(item, "minVersion", false);
  c.os = textField(item, "os");
  return c;
}

const json::array_t& FeaturesConfigJson::asList(const json& payload) {
  if (!payload.is_array()) {
    wrongShape("the payload is not a list");
  }
  // The reference points into payload, so payload must outlive its use.
  return payload.get_ref<const json::array_t&>();
}

}  // namespace tf
