/*
 * Turns an action code into its wire name and server area by searching one fixed table. An action
 * without a row here is unknown to callers.
 */
#include "core/net/server_actions.h"

#include "core/constants.h"

namespace tf {

std::optional<ServerAction> serverAction(int code) {
  // The rows point at string constants, so the copy handed back stays valid for the whole run.
  static const ServerAction kActions[] = {
      {Constants::updateUserDeviceInfo, "updateUserDeviceInfo", ServerArea::analytics},
      {Constants::GetConfigs, "GetConfigs", ServerArea::config},
      {Constants::SaveUserProfile, "SaveUserProfile", ServerArea::userProfile},
      {Constants::GetUserProfileByFBId, "GetUserProfileByFBId", ServerArea::userProfile},
      {Constants::GetUserProfile, "GetUserProfile", ServerArea::userProfile},
      {Constants::GetLeaderBoard, "GetLeaderBoard", ServerArea::leaderBoard},
      {Constants::GetOwnLeaderBoard, "GetOwnLeaderBoard", ServerArea::leaderBoard},
      {Constants::GetSysGift, "GetSysGift", ServerArea::misc},
      {Constants::AvailSysGift, "AvailSysGift", ServerArea::misc},
      {Constants::RemoveMyData, "RemoveMyData", ServerArea::userProfile},
      {Constants::UploadFile, "", ServerArea::uploadFile},
  };
  // The first match wins, so two rows with the same code would hide the later one.
  for (const auto& a : kActions) {
    if (a.code == code) {
      return a;
    }
  }
  return std::nullopt;
}

}  // namespace tf
