#pragma once
// The player's profile row (table UserProfile, key userId). Default member values are the
// values of a new profile; the identity, guest name, device id and versions are filled in
// by whoever creates the profile.
#include <string>
#include <optional>
#include <vector>

#include "core/data/record_fields.h"

namespace tf {

struct BaseProfile {
  std::string userId;
  std::string emailId = "NA";
  std::string firstName;
  std::string country = "UnKnown";
  std::optional<std::string> userImgUrl;
  std::optional<std::string> countryImgUrl;
  std::optional<std::string> facebookId;
  std::string currentOS = "android";
  std::string deviceUID;
  std::string score = std::string(64, '0');
  std::string maxScore = std::string(64, '0');
  std::string totScore = std::string(64, '0');
  std::string savedGame;
  std::string blocks;
  int appVersion = 0;
  std::optional<std::string> pushDeviceToken;
  std::optional<std::string> fbAccessToken;
  int drCount = 0;
  int lastDRAvailedID = 20010101;
  std::optional<std::string> lastDRAvailedDT = std::string("2001-01-01 00:00:00");

  // "" without a social id, else the social network's large public picture of the player.
  std::string getImageUrl() const;
};

struct UserProfile : BaseProfile {
  std::string loginType = "NA";
  int userLevel = 1;
  int isAddFree = -100;
  int hideMe = -100;
  int adConsent = 100;
  int stars = 200;
  int bnr = 0;
  int ints = 0;
  int rv = 0;
  std::string network;
  std::string campaign;
  std::string siteId;
  std::string abTest = "default";
  std::string abTestId = "default";
  std::string adRev = "0.0";
  int exp = 0;
  int maxExp = 0;
  int hammer = 0;
  int swap = 0;
  int undo = 0;
  int installVersion = 0;
  std::string installDt = "2001-01-01";
  std::string afId;

  static constexpr const char* tableName = "UserProfile";
  static const std::vector<Field<UserProfile>>& fields();
};

}  // namespace tf
