// The preference reader on any file text: a store is read or refused whole, typed reads of
// any key give a value or the default, and what is read reads the same way again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (tf::fuzz::quietLogs(), tf::Prefs::openInMemory(), true);
  (void)ready;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const bool read = tf::Prefs::readText(text);
  const char* keys[] = {"themeId", "Coins", "maxExpVal", "installDt", "isDeviceInfoSynced", "CCPA", ""};
  std::string seen;
  for (const char* key : keys) {
    if (!read && tf::Prefs::hasKey(key)) {
      tf::fuzz::broken("a refused file left a key behind");
    }
    seen += std::to_string(tf::Prefs::getInt(key, -7)) + "|" + std::to_string(tf::Prefs::getFloat(key, -7)) + "|" +
            tf::Prefs::getString(key, "-") + "\n";
  }
  if (tf::Prefs::readText(text) != read) {
    tf::fuzz::broken("the same text read differently");
  }
  std::string again;
  for (const char* key : keys) {
    again += std::to_string(tf::Prefs::getInt(key, -7)) + "|" + std::to_string(tf::Prefs::getFloat(key, -7)) + "|" +
             tf::Prefs::getString(key, "-") + "\n";
  }
  if (again != seen) {
    tf::fuzz::broken("the same text gave other values");
  }
  tf::Prefs::deleteAll();
  return 0;
}
