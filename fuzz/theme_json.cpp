// The theme readers on any JSON text: a theme or a theme list is read or refused with a JSON
// error; nothing else escapes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/theme/theme.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (tf::fuzz::quietLogs(), true);
  (void)ready;
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    const auto j = nlohmann::json::parse(text);
    try {
      (void)j.get<tf::Theme>();
    } catch (const nlohmann::json::exception&) {
    }
    (void)j.get<tf::ColorThemes>();
  } catch (const nlohmann::json::exception&) {
  }
  return 0;
}
