#include "core/data/features_config_json.h"

#include <cstdio>
#include <limits>
#include <stdexcept>

namespace tf {
namespace {

using nlohmann::json;

constexpr const char* kDueAtOnce = "0001-01-01 00:00:00";

std::string trimmed(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n\f\v");
  if (b == std::string::npos) {
    return "";
  }
  return s.substr(b, s.find_last_not_of(" \t\r\n\f\v") - b + 1);
}

bool looksLikeJson(const std::string& text) {
  const std::string t = trimmed(text);
  return t.size() >= 2 && ((t.front() == '{' && t.back() == '}') || (t.front() == '[' && t.back() == ']'));
}

std::string plainText(const json& v) {
  switch (v.type()) {
    case json::value_t::null:
    case json::value_t::discarded:
      return "";
    case json::value_t::string:
      return v.get<std::string>();
    case json::value_t::boolean:
      return v.get<bool>() ? "True" : "False";
    default:
      return v.dump();
  }
}

[[noreturn]] void wrongShape(const std::string& what) {
  throw std::runtime_error("configuration item: " + what);
}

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
  auto d = canonicalDateTimeText(it->get<std::string>());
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
  return looksLikeJson(plain) ? tag.dump() : plain;
}

std::optional<std::string> canonicalDateTimeText(const std::string& text) {
  const std::string t = trimmed(text);
  int y, mo, d, h, mi, s;
  char sep;
  int used = 0;
  if (t.size() != 19 ||
      std::sscanf(t.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d%n", &y, &mo, &d, &sep, &h, &mi, &s, &used) != 7 ||
      used != 19 || (sep != ' ' && sep != 'T')) {
    return std::nullopt;
  }
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  if (y < 1 || mo < 1 || mo > 12 || d < 1 || d > kDays[mo - 1] + (mo == 2 && leap ? 1 : 0) ||
      h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59) {
    return std::nullopt;
  }
  char out[20];
  std::snprintf(out, sizeof out, "%04d-%02d-%02d %02d:%02d:%02d", y, mo, d, h, mi, s);
  return std::string(out);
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
  return payload.get_ref<const json::array_t&>();
}

}  // namespace tf
