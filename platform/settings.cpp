/*
 * Keeps one process-wide JSON object of settings and answers lookups from it. load() reads the
 * shipped file, lays matching user values over a copy and replaces the shared object only at the
 * end; before that, or after a reset, lookups find nothing and return empty results with a
 * warning. Secrets bypass that object and are read from the environment on each call.
 */
#include "platform/settings.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/log.h"

namespace tf {
namespace {

nlohmann::json& values() {
  static nlohmann::json v = nlohmann::json::object();
  return v;
}

std::optional<nlohmann::json> readObject(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) {
    return std::nullopt;
  }
  // The false argument turns off exceptions: a syntax error gives a discarded value, which the
  // next test catches.
  nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    log::error("Settings file " + file.string() + " is not a JSON object; it is ignored");
    return std::nullopt;
  }
  return j;
}

// The JSON library has separate types for signed, unsigned and floating numbers, so a shipped 1
// must still accept a user's 1.5.
bool sameKind(const nlohmann::json& a, const nlohmann::json& b) {
  return a.type() == b.type() || (a.is_number() && b.is_number());
}

}  // namespace

void Settings::load(const std::filesystem::path& shippedFile, const std::filesystem::path& userFile) {
  std::error_code ec;
  auto shipped = readObject(shippedFile);
  if (!shipped) {
    log::error("Settings file " + shippedFile.string() + " could not be read");
    return;
  }
  // Merging into a copy leaves the stored values alone until the whole merge is done. The shipped
  // file decides which keys exist, so a user file can replace values but not add any.
  nlohmann::json merged = *shipped;
  if (!userFile.empty() && std::filesystem::exists(userFile, ec)) {
    if (auto user = readObject(userFile)) {
      for (auto& [key, value] : user->items()) {
        auto it = merged.find(key);
        // Each key is judged by itself, so one bad entry does not discard the rest of the user
        // file. Arrays must hold only strings, since list() returns nothing else.
        if (it == merged.end()) {
          log::warning("Unknown setting \"" + key + "\" in " + userFile.string() + " is ignored");
        } else if (!sameKind(*it, value) ||
                   (value.is_array() &&
                    !std::all_of(value.begin(), value.end(), [](const auto& v) { return v.is_string(); }))) {
          log::error("Setting \"" + key + "\" in " + userFile.string() + " has the wrong kind; it is ignored");
        } else {
          *it = value;
        }
      }
    }
  }
  values() = std::move(merged);
}

std::filesystem::path Settings::userFile() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // A variable that is set but empty counts as unset. With neither variable usable, the path
  // starts at the current directory.
  if (xdg && *xdg) {
    return std::filesystem::path(xdg) / "tallyfold" / "settings.json";
  }
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : ".") / ".config" / "tallyfold" / "settings.json";
}

std::string Settings::text(std::string_view key) {
  auto it = values().find(key);
  if (it == values().end() || !it->is_string()) {
    log::warning("Setting \"" + std::string(key) + "\" is missing");
    return "";
  }
  return it->get<std::string>();
}

std::vector<std::string> Settings::list(std::string_view key) {
  std::vector<std::string> out;
  auto it = values().find(key);
  if (it == values().end() || !it->is_array()) {
    log::warning("Setting \"" + std::string(key) + "\" is missing");
    return out;
  }
  for (const auto& v : *it) {
    // Entries that are not strings are dropped silently, which can happen with a shipped array
    // because load() checks only the user's.
    if (v.is_string()) {
      out.push_back(v.get<std::string>());
    }
  }
  return out;
}

const char* Settings::secretVariable(Secret which) {
  switch (which) {
    case Secret::AdAppKey: return "TF_AD_APP_KEY";
    case Secret::AttributionDevKey: return "TF_ATTRIBUTION_DEV_KEY";
  }
  return "";
}

std::optional<std::string> Settings::secret(Secret which) {
  const char* v = std::getenv(secretVariable(which));
  if (!v || !*v) {
    return std::nullopt;
  }
  return std::string(v);
}

void Settings::reset() { values() = nlohmann::json::object(); }

}  // namespace tf
