#pragma once
// The game-server client behind AppManager: the request environment, the actions by code, the
// effect of their replies, and the profile save with its upload throttle.
#include <any>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/callbacks.h"
#include "core/net/request_form.h"

namespace tf {

class AppManager;
struct UserProfile;
class ZELKHttpRequest;
struct ZELKResponse;

class GameServerClient {
 public:
  explicit GameServerClient(AppManager& app) : app_(app) {}

  // Points the request environment (addresses, identity, reply handling) at this client.
  void installEnvironment();

  // Saves the profile, then uploads it at once (doUpdate) or when row 201 allows. A save the
  // database refuses is logged and skips the upload; the profile in memory stays the truth and
  // the next save writes it again.
  // uploaded, when given, hears the upload's status (-100 at once when nothing was stored).
  void updateUserProfile(UserProfile& userProfile, bool doUpdate, CallBackDelegate uploaded = {});
  // The last profile save was refused and waits for the next one.
  bool profileWritePending() const { return profileWritePending_; }
  // Sends the stored profile; done, when given, hears the upload's status.
  void updateUserProfileToCloud(CallBackDelegate done = {});
  void uploadImageToCloud(const std::string& imgPath, const std::string& fileName, CallBackDelegate callBackMethod);
  void sendServerAction(int code, const std::optional<nlohmann::ordered_json>& body, CallBackDelegate callBackMethod);
  void applyReply(ZELKHttpRequest& request, const ZELKResponse& reply);

  std::function<std::optional<SocialSession>()> socialSession;

 private:
  RequestContext requestContext() const;
  bool tokensAllowed() const;

  AppManager& app_;
  bool profileWritePending_ = false;
};

}  // namespace tf
