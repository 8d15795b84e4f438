#include "core/constants.h"

#include <fstream>
#include <optional>

#include <nlohmann/json.hpp>

#include "platform/log.h"

namespace tf {
namespace {

std::optional<nlohmann::json> g_settings;

const nlohmann::json& settings() {
  if (!g_settings) {
    g_settings = nlohmann::json::object();
    std::ifstream in(std::string(TF_BUILD_ASSETS) + "/settings.json");
    if (in) {
      auto parsed = nlohmann::json::parse(in, nullptr, false);
      if (parsed.is_object()) {
        g_settings = std::move(parsed);
      } else {
        log::error("settings.json is not a JSON object; settings are empty");
      }
    }
  }
  return *g_settings;
}

}  // namespace

std::string Constants::setting(std::string_view key) {
  const auto& s = settings();
  auto it = s.find(key);
  if (it == s.end() || !it->is_string()) {
    return "";
  }
  return it->get<std::string>();
}

void Constants::reset() {
  g_settings.reset();
  DatabaseVersion = 21;
}

}  // namespace tf
