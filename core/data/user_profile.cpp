/*
 * Derives a player's picture address from the social id and lists the columns of the profile
 * table. The list joins the members inherited from BaseProfile with those UserProfile adds, so one
 * row holds both. It is built once, on the first call, and shared by later callers.
 */
#include "core/data/user_profile.h"

#include "core/constants.h"

namespace tf {

// A missing id and an empty one both give "". An id of 42 gives the configured base followed by
// /42/picture?type=large. The address is built on each call and is not written to userImgUrl.
std::string BaseProfile::getImageUrl() const {
  if (!facebookId || facebookId->empty()) {
    return "";
  }
  return Constants::setting("socialPictureUrl") + "/" + *facebookId + "/picture?type=large";
}

const std::vector<Field<UserProfile>>& UserProfile::fields() {
  using P = UserProfile;
  // score, maxScore and totScore are text in both the struct and the column: their default is 64
  // zeros, which an integer column would reduce to a single 0. Pointers to inherited members
  // convert implicitly to pointers to members of UserProfile, so they fit the same list.
  static const std::vector<Field<P>> list = {
      {"userId", "varchar", &P::userId, true},
      {"emailId", "varchar", &P::emailId},
      {"firstName", "varchar", &P::firstName},
      {"country", "varchar", &P::country},
      {"userImgUrl", "varchar", &P::userImgUrl},
      {"countryImgUrl", "varchar", &P::countryImgUrl},
      {"facebookId", "varchar", &P::facebookId},
      {"currentOS", "varchar", &P::currentOS},
      {"deviceUID", "varchar", &P::deviceUID},
      {"score", "varchar", &P::score},
      {"maxScore", "varchar", &P::maxScore},
      {"totScore", "varchar", &P::totScore},
      {"savedGame", "varchar", &P::savedGame},
      {"blocks", "varchar", &P::blocks},
      {"appVersion", "integer", &P::appVersion},
      {"pushDeviceToken", "varchar", &P::pushDeviceToken},
      {"fbAccessToken", "varchar", &P::fbAccessToken},
      {"drCount", "integer", &P::drCount},
      {"lastDRAvailedID", "integer", &P::lastDRAvailedID},
      {"lastDRAvailedDT", "varchar", &P::lastDRAvailedDT},
      {"loginType", "varchar", &P::loginType},
      {"userLevel", "integer", &P::userLevel},
      {"isAddFree", "integer", &P::isAddFree},
      {"hideMe", "integer", &P::hideMe},
      {"adConsent", "integer", &P::adConsent},
      {"stars", "integer", &P::stars},
      {"bnr", "integer", &P::bnr},
      {"ints", "integer", &P::ints},
      {"rv", "integer", &P::rv},
      {"network", "varchar", &P::network},
      {"campaign", "varchar", &P::campaign},
      {"siteId", "varchar", &P::siteId},
      {"abTest", "varchar", &P::abTest},
      {"abTestId", "varchar", &P::abTestId},
      {"adRev", "varchar", &P::adRev},
      {"exp", "integer", &P::exp},
      {"maxExp", "integer", &P::maxExp},
      {"hammer", "integer", &P::hammer},
      {"swap", "integer", &P::swap},
      {"undo", "integer", &P::undo},
      {"installVersion", "integer", &P::installVersion},
      {"installDt", "varchar", &P::installDt},
      {"afId", "varchar", &P::afId},
  };
  return list;
}

}  // namespace tf
