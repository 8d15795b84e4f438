#pragma once
// The common form fields every game-server request carries, in the server's order, and the
// rule for which addresses may carry tokens.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/http_client.h"

namespace tf {

// The in-memory profile's fields that go with each request.
struct RequestIdentity {
  std::string userId;
  std::string firstName;
  std::string country;
  std::optional<std::string> pushDeviceToken;
};

// The social network's session while the player is logged in there.
struct SocialSession {
  std::string accessToken;
  std::string userId;
};

struct RequestContext {
  std::optional<RequestIdentity> profile;  // nullopt before a profile is loaded
  int appVersionNumeric = 0;
  std::string os;
  std::optional<SocialSession> social;  // nullopt when not logged in
};

inline constexpr const char* kServerAppId = "bcjc7";

// Tokens go only over https, or to a loopback address (a local test server).
bool addressMayCarryTokens(std::string_view url);

// data, apiSubType, userId, firstName, country, pushDeviceToken, appVersion, os, fbAccessToken,
// facebookId, appId. Without tokensAllowed the two token fields are left out.
FormFields buildRequestForm(std::string_view data, std::string_view apiSubType, const RequestContext& ctx,
                            bool tokensAllowed);

}  // namespace tf
