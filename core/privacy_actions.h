#pragma once
// The player's privacy actions: ask the game server to delete the player's data, hide the
// player from leaderboards, switch the advertising consent, and whether consent must be
// asked at all. The settings screen and the splash call these.
#include "core/callbacks.h"

namespace tf {

struct PrivacyActions {
  // Sends "RemoveMyData"; the callback gets the status and the reply envelope. A confirmed
  // deletion empties the local database before the callback runs.
  static void removeMyData(CallBackDelegate callBackMethod);
  // Stores the profile's hideMe (100 hide, -100 show), saves it and uploads the profile; done
  // hears 100 once the server took the upload, else -100. The stored choice stays for the
  // next upload either way.
  static void updateHideMeStatus(int status, StatusCallBackDelegate done = {});
  // Stores the profile's adConsent the same way and tells the ad network.
  static void updateConsentStatus(int status, StatusCallBackDelegate done = {});
  // The profile's country is one of the European Union's, or the preference "CCPA" exists.
  static bool isEUCountry();
};

}  // namespace tf
