// The geolocation answer on any text: the game keeps one profile row that reads back, and the
// country it stores is a text the answer gave or the one it had.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "platform/net/http_client.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (tf::fuzz::setUpGame(), true);
  (void)ready;
  tf::fuzz::ensureProfile();
  const std::string before = tf::fuzz::storedProfile()->country;
  tf::HttpResponse reply;
  reply.outcome = tf::HttpOutcome::Success;
  reply.status = 200;
  reply.body.assign(reinterpret_cast<const char*>(data), size);
  tf::AppManager::instance().getIPLocationCallback(reply);
  auto stored = tf::fuzz::storedProfile();
  if (!stored || stored->userId != "fuzz-player") {
    tf::fuzz::broken("the profile row does not read back after an answer");
  }
  const bool escapes = reply.body.find('\\') != std::string::npos;
  if (stored->country != before && !escapes && reply.body.find(stored->country) == std::string::npos) {
    tf::fuzz::broken("the stored country came from nowhere: " + stored->country);
  }
  return 0;
}
