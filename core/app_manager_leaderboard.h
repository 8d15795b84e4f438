#pragma once
// The leaderboard requests behind AppManager: a score table of one kind and the player's own
// row in it. Both send the player's best score as decimal text, so a score of any length
// reaches the server whole.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/callbacks.h"

namespace tf {

class AppManager;

class LeaderBoardRequests {
 public:
  explicit LeaderBoardRequests(AppManager& app) : app_(app) {}

  // The callback gets 100 with a std::vector<LeaderBoard> (rank order, as sent), or -100.
  void getLeaderBoard(const std::optional<std::string>& gameId, int type, CallBackDelegate callBackMethod);
  // The callback gets 100 with the player's LeaderBoard row, 100 with nothing when the server
  // has none, or -100.
  void getOwnLeaderBoard(const std::optional<std::string>& gameId, int type, CallBackDelegate callBackMethod);

  // {"lbId": gameId or null, "lbType": type, "maxScore": the profile's best score}; a best
  // score that is not all digits (or no profile) sends "0".
  static nlohmann::ordered_json requestBody(const std::optional<std::string>& gameId, int type);

 private:
  AppManager& app_;
};

}  // namespace tf
