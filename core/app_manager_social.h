#pragma once
// The social-login chain behind AppManager: log in to the social network, ask it for the
// player's name, ask the game server for a profile stored under the social id, then adopt
// that profile or link the local one, upload it and run start-up again. Logout uploads the
// progress first and clears the local data only once the server took it. Also the look-up of
// another player's profile and the social kit's init and hide-game callbacks.
#include <any>
#include <memory>
#include <optional>
#include <string>

#include "core/callbacks.h"
#include "core/net/request_form.h"

namespace tf {

class AppManager;
struct GraphResult;
struct LoginResult;
struct UserProfile;

class SocialLogin {
 public:
  // Points the game-server client's social session at the social kit.
  explicit SocialLogin(AppManager& app);

  // The pending callback hears 100 (or the start-up status) at the end, -100 on any failure;
  // Globals::fbLoginProgressPercentage walks 20, 40, 60, 90, 100.
  void linkFacebookUser(StatusCallBackDelegate statusCallBackMethod);
  void AuthCallback(const LoginResult& result);
  void UserCallBack(const GraphResult& result);
  // status and the server's profile under the social id (null: none stored there).
  void checkIfUserAlreadyFBUser(int status, std::shared_ptr<UserProfile> resObj);

  // -100 without internet or when the server did not take the upload (nothing is cleared);
  // else the status of the start-up run on the fresh data.
  void FacebookLogout(StatusCallBackDelegate statusCallBackMethod);
  // Saves the stored profile and uploads it at once; uploaded hears the upload's status.
  void syncUserProgressWithServer(CallBackDelegate uploaded = {});
  void FacebookLogout_AppStartUpDoneDelegate(int status);

  void InitCallback();
  void OnHideGame(bool isGameShown);

  // "GetUserProfile" for userId; the callback gets 100 with a std::shared_ptr<UserProfile>
  // (empty when the server has none), or -100.
  void getPlayerProfile(const std::string& userId, CallBackDelegate callBackMethod);

  // The social kit's session while the player is logged in there.
  static std::optional<SocialSession> currentSession();

 private:
  void fail(const std::string& why, bool logOut);
  void finish(int status);
  // Whether a step's answer belongs to the flow still running.
  bool current(unsigned flow) const { return flow == flow_; }

  AppManager& app_;
  unsigned flow_ = 0;
  std::shared_ptr<char> life_ = std::make_shared<char>(0);
};

}  // namespace tf
