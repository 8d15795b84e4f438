// The saved game, the play-time count and the board's background and quit handling.
#include <algorithm>
#include <memory>

#include "board/game_core.h"
#include "board/rules/saved_game.h"
#include "core/app_manager.h"
#include "core/data/user_profile.h"
#include "core/globals.h"
#include "platform/log.h"
#include "platform/time.h"

namespace tf {

void GameCore::saveGame(bool saveOnServer) {
  if (!rules_) return;
  GameCoreRules& r = *rules_;
  if (r.gameOver() || r.waitingForNewBlockSelection()) return;
  if (!r.block(r.newBlock())) {
    log::warning("Game not saved: there is no current block");
    return;
  }
  // The profile is replaced by a fresh copy while it is stored: hold on to this one.
  std::shared_ptr<UserProfile> profile = Globals::userProfile;
  if (!profile) {
    log::error("Game not saved: there is no player profile");
    return;
  }
  updatePlayTime();
  profile->savedGame = SavedGame::of(r.boardState(), time).toText();
  AppManager::instance().updateUserProfile(*profile, saveOnServer);
  if (saveOnServer) r.pauseAnimationOfCurrentActiveBlock();
  log::info("Game Saved ------------------------------");
}

bool GameCore::loadGame() {
  if (!rules_) return false;
  time = 0;
  std::shared_ptr<UserProfile> profile = Globals::userProfile;
  if (!profile || profile->savedGame.empty()) {
    log::info("Saved key does not exist");
    return false;
  }
  // The whole record is checked before the board is touched, so a broken one leaves it empty.
  std::string error;
  std::optional<SavedGame> g = SavedGame::fromText(profile->savedGame, error);
  if (!g) {
    discardSavedGame(error);
    return false;
  }
  for (const std::string& change : g->repairAgainstWindow()) log::warning("Saved game repaired: " + change);
  rules_->restoreBoard(g->board());
  time = g->time;
  return true;
}

void GameCore::discardSavedGame(const std::string& message) {
  hooks_->logAnalyticsEvent("LGE", false);
  log::error("Exception in loading Saved Game: " + message);
  // No stack trace in this build: the dialog names the operation that failed instead.
  if (rules_->isDeveloperUser()) hooks_->pushInfoDialog("Load Game Exception", message + "\r\nat GameCore::loadGame");
  std::shared_ptr<UserProfile> profile = Globals::userProfile;
  if (!profile) return;
  // The rejected text goes to the error log (errors.log) before the profile forgets it, as one
  // escaped line; a text far larger than any record is cut.
  constexpr size_t keptBytes = 65536;
  const std::string& text = profile->savedGame;
  std::string kept =
      nlohmann::json(text.substr(0, keptBytes)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  if (text.size() > keptBytes)
    kept += " (cut at " + std::to_string(keptBytes) + " of " + std::to_string(text.size()) + " bytes)";
  log::error("Rejected saved game: " + kept);
  profile->savedGame.clear();
  AppManager::instance().updateUserProfile(*profile, true);
}

bool GameCore::playTimeCounts() const { return rules_ && !rules_->gameOver() && !isGamePaused; }

void GameCore::updatePlayTime() {
  double now = Clock::monotonic();
  if (playTimeCounting_) time += std::max(0.0, now - lastTime);
  lastTime = now;
  playTimeCounting_ = playTimeCounts();
}

void GameCore::onApplicationPause(bool paused) {
  if (!rules_) return;
  // Play time runs up to this moment and not while the application is away.
  updatePlayTime();
  isGamePaused = paused;
  updatePlayTime();
  if (paused) saveGame(false);
}

void GameCore::onApplicationQuit() {
  if (!rules_) return;
  if (rules_->gameOver()) {
    AppManager::instance().deleteSavedGame();
  } else {
    saveGame(false);
  }
}

}  // namespace tf
