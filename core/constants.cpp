/*
 * Reads settings by key; the attribution key prefers the secret over the plain setting, and reset
 * restores schema version 21.
 */
#include "core/constants.h"

#include "platform/settings.h"

namespace tf {

std::string Constants::setting(std::string_view key) { return Settings::text(key); }

std::string Constants::attributionDevKey() {
  if (auto key = Settings::secret(Settings::Secret::AttributionDevKey)) return *key;
  return Settings::text("attributionDevKey");
}

void Constants::reset() { DatabaseVersion = 21; }

}  // namespace tf
