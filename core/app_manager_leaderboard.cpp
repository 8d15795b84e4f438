/*
 * Builds the two leaderboard requests, which share one body and differ only in the action code;
 * AppManager sends them and the reply goes to the caller's callback. A best score that cannot be
 * used is logged and sent as "0", so the request still goes out.
 */
#include "core/app_manager_leaderboard.h"

#include <algorithm>

#include "core/app_manager.h"
#include "core/constants.h"
#include "core/data/user_profile.h"
#include "core/globals.h"
#include "platform/log.h"

namespace tf {
namespace {

std::string bestScoreText() {
  const auto& p = Globals::userProfile;
  if (!p) {
    log::error("Leaderboard request without a profile: the best score goes as 0");
    return "0";
  }
  const std::string& s = p->maxScore;
  // The empty test is needed because all_of is true for an empty range. "0042" passes unchanged,
  // while "-5" and "12a" fail.
  const bool digits = !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (!digits) {
    log::error("The profile's best score is not a decimal number: the leaderboard request sends 0");
    return "0";
  }
  return s;
}

}  // namespace

nlohmann::ordered_json LeaderBoardRequests::requestBody(const std::optional<std::string>& gameId, int type) {
  nlohmann::ordered_json body = nlohmann::ordered_json::object();
  // A missing id is sent as an explicit null, so the key is present in each request.
  body["lbId"] = gameId ? nlohmann::ordered_json(*gameId) : nlohmann::ordered_json(nullptr);
  body["lbType"] = type;
  body["maxScore"] = bestScoreText();
  return body;
}

void LeaderBoardRequests::getLeaderBoard(const std::optional<std::string>& gameId, int type,
                                         CallBackDelegate callBackMethod) {
  app_.sendServerAction(Constants::GetLeaderBoard, requestBody(gameId, type), std::move(callBackMethod));
}

void LeaderBoardRequests::getOwnLeaderBoard(const std::optional<std::string>& gameId, int type,
                                            CallBackDelegate callBackMethod) {
  app_.sendServerAction(Constants::GetOwnLeaderBoard, requestBody(gameId, type), std::move(callBackMethod));
}

}  // namespace tf
