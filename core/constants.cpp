#include "core/constants.h"

#include "platform/settings.h"

namespace tf {

std::string Constants::setting(std::string_view key) { return Settings::text(key); }

std::string Constants::attributionDevKey() {
  return Settings::secret(Settings::Secret::AttributionDevKey).value_or("");
}

void Constants::reset() { DatabaseVersion = 21; }

}  // namespace tf
