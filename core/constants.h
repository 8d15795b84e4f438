#pragma once
// Fixed codes and names shared by the whole game, plus the addresses and keys that come from settings.
#include <string>
#include <string_view>

namespace tf {

struct Constants {
  static constexpr int Success = 100;
  static constexpr int Failure = -100;
  static constexpr int INFO = 200;
  static constexpr int VideoPlayStarts = 300;
  static constexpr int VideoClosedBeforePlay = 400;

  static constexpr int infinityExp = 608;
  static constexpr const char* DefaultDateTime = "2001-01-01 00:00:00";
  static constexpr const char* DatabaseName = "db.sqlite";
  // Target schema version; a plain static so a test can pretend another target.
  static inline int DatabaseVersion = 21;
  static constexpr const char* AppName = "Tallyfold";
  static constexpr int dragThreshold = 30;

  // Game-server action codes; each name is the action's name on the wire.
  static constexpr int GetUserProfile = 1008;
  static constexpr int GetLeaderBoard = 1058;
  static constexpr int GetOwnLeaderBoard = 1059;
  static constexpr int UploadFile = 1060;
  static constexpr int SaveUserProfile = 1061;
  static constexpr int GetUserProfileByFBId = 1062;
  static constexpr int GetConfigs = 1063;
  static constexpr int updateUserDeviceInfo = 1071;
  static constexpr int RemoveMyData = 1081;
  static constexpr int GetSysGift = 1200;
  static constexpr int AvailSysGift = 1210;
  static constexpr int saveUserSession = 3000;

  // Addresses, links and keys are settings (platform Settings; "" when unset).
  static std::string setting(std::string_view key);
  static std::string serverUrl() { return setting("gameServerUrl"); }
  static std::string uploadUrl() { return setting("imageUploadUrl"); }
  static std::string storeUrl() { return setting("storePageAndroidUrl"); }
  static std::string privacyPolicyUrl() { return setting("privacyPolicyUrl"); }
  static std::string termsUrl() { return setting("termsUrl"); }
  static std::string socialPageUrl() { return setting("facebookPageUrl"); }
  static std::string sharePageUrl() { return setting("sharePageUrl"); }
  // A secret: the environment's, else the user settings file's; never logged.
  static std::string attributionDevKey();

  // Initial values again (part of Globals::resetAll).
  static void reset();
};

}  // namespace tf
