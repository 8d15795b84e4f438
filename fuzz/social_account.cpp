// The local social account file on any text: an account is read or refused whole; an account
// read is saved in the same form the game writes and reads back unchanged.
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "fuzz_support.h"
#include "platform/services/social.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (tf::fuzz::quietLogs(), true);
  (void)ready;
  auto account = tf::readSocialAccount(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!account) {
    return 0;
  }
  const std::string saved =
      nlohmann::ordered_json{{"id", account->id}, {"name", account->name}, {"loggedIn", account->loggedIn}}.dump(
          2, ' ', false, nlohmann::json::error_handler_t::replace);
  auto again = tf::readSocialAccount(saved);
  if (!again || again->id != account->id || again->name != account->name || again->loggedIn != account->loggedIn) {
    tf::fuzz::broken("a read account does not read back: " + saved);
  }
  return 0;
}
