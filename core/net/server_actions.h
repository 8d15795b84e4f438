#pragma once
// Each game-server action the game sends: its code, its name on the wire and its server area.
#include <optional>
#include <string>

namespace tf {

struct ServerArea {
  static constexpr const char* config = "configMgr";
  static constexpr const char* userProfile = "userProfileMgr";
  static constexpr const char* leaderBoard = "leaderBoardMgr";
  static constexpr const char* misc = "miscMgr";
  static constexpr const char* analytics = "analyticsMgr";
  // Not a path: selects the image upload.
  static constexpr const char* uploadFile = "UploadFile";
};

struct ServerAction {
  int code;
  const char* name;
  const char* area;
};

// The action of a code; nullopt for a code the game does not send.
std::optional<ServerAction> serverAction(int code);

}  // namespace tf
