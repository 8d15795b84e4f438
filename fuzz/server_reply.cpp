// A game-server reply for any action the game sends: the first byte picks the action, the rest
// is the reply text. The envelope and the action's reply case run as for a real reply; the
// callback comes exactly once with success or failure, and the profile row still reads back.
#include <any>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/constants.h"
#include "core/net/zelk_http_request.h"
#include "fuzz_support.h"

namespace {

const int kActions[] = {
    tf::Constants::updateUserDeviceInfo, tf::Constants::GetConfigs,     tf::Constants::SaveUserProfile,
    tf::Constants::GetUserProfileByFBId, tf::Constants::GetUserProfile, tf::Constants::GetLeaderBoard,
    tf::Constants::GetOwnLeaderBoard,    tf::Constants::GetSysGift,     tf::Constants::AvailSysGift,
    tf::Constants::RemoveMyData,         tf::Constants::UploadFile,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (tf::fuzz::setUpGame(), true);
  (void)ready;
  if (size == 0) {
    return 0;
  }
  tf::fuzz::ensureProfile();
  const int action = kActions[data[0] % (sizeof kActions / sizeof kActions[0])];
  const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);

  auto envelope = tf::ZELKResponse::parse(body);
  int calls = 0;
  int status = 0;
  tf::ZELKHttpRequest::receiveReply(
      [&](int s, const std::any&) {
        ++calls;
        status = s;
      },
      action, body);
  if (calls != 1) {
    tf::fuzz::broken("the callback ran " + std::to_string(calls) + " times");
  }
  if (status != tf::Constants::Success && status != tf::Constants::Failure) {
    tf::fuzz::broken("the callback got status " + std::to_string(status));
  }
  if (status == tf::Constants::Success && !(envelope && envelope->accepted())) {
    tf::fuzz::broken("a reply without an accepted envelope succeeded");
  }
  tf::fuzz::ensureProfile();
  auto stored = tf::fuzz::storedProfile();
  if (!stored || stored->userId.empty()) {
    tf::fuzz::broken("the profile row does not read back with its key");
  }
  return 0;
}
