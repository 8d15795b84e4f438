#pragma once
// The game's addresses and links: assets/settings.json, overridden key by key by a settings.json
// in the user's config folder. Secrets (the ad app key, the attribution key) come only from
// environment variables and are never written to a log.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tf {

class Settings {
 public:
  // A missing or broken file logs an error and keeps what was read before; a user key of the
  // wrong kind, or one the shipped file does not know, is logged and ignored.
  static void load(const std::filesystem::path& shippedFile, const std::filesystem::path& userFile);
  // $XDG_CONFIG_HOME/tallyfold/settings.json, else ~/.config/tallyfold/settings.json.
  static std::filesystem::path userFile();

  // "" (and a logged warning) for a key that is not a text.
  static std::string text(std::string_view key);
  static std::vector<std::string> list(std::string_view key);

  enum class Secret {
    AdAppKey,           // TF_AD_APP_KEY
    AttributionDevKey,  // TF_ATTRIBUTION_DEV_KEY
  };
  // nullopt when the variable is unset or empty.
  static std::optional<std::string> secret(Secret which);
  static const char* secretVariable(Secret which);

  static void reset();
};

}  // namespace tf
