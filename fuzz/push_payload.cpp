// The push stand-in's inbox reader on any file text: a notification always has an id, and
// its payload values are texts that a second reading of the same file gives again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "platform/services/push.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (tf::fuzz::quietLogs(), true);
  (void)ready;
  if (size > tf::kMaxPushFileBytes) {
    return 0;  // the stand-in never reads such a file
  }
  const std::string text(reinterpret_cast<const char*>(data), size);
  auto n = tf::readPushNotification(text, "fallback");
  if (!n) {
    return 0;
  }
  if (n->id.empty()) {
    tf::fuzz::broken("a notification without an id");
  }
  auto again = tf::readPushNotification(text, "fallback");
  if (!again || again->id != n->id || again->data != n->data || again->title != n->title) {
    tf::fuzz::broken("the same file read differently");
  }
  return 0;
}
