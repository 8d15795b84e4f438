#pragma once
// The records the game screen hands to the screens it opens (one per screen type); each
// screen's Init takes exactly its own record.
#include <gmpxx.h>

#include <functional>
#include <string>
#include <vector>

#include "core/data/records.h"
#include "platform/math.h"
#include "platform/object.h"
#include "session/session_services.h"
#include "ui/screen_records.h"

namespace tf {

class Text;

struct AdBreakScreenData {
  std::function<void()> showInterstial;  // asked 1 s after the notice opens
  std::function<void()> onPop;           // the notice closed by itself: grant the reward
};

// The diamonds flying into a counter: the target icon's world position and size, the counter
// to count up and the diamonds added.
struct DiamondsColletionScreenData {
  Vec3 topBannerCoinPos;
  Vec2 topBannerCoinSize;
  Handle<Text> coinText;
  int coinsAdded = 0;
  std::function<void()> onPop;
};

struct AdsPopupData {
  std::function<void()> onPop;
  PopUp popupObj;
};

struct BlockSelectionScreenData {
  std::function<void(int exp)> onPop;
  std::vector<int> blocksExp;
  std::vector<int> blocksCost;
};

struct NewMileStoneAchievedScreenData {
  int newBlockExp = 0;
  MilestoneDef milestoneObj;
  std::function<void(bool isMultiplierUsed)> onPop;
  bool doShowInter = false;
};

struct MiniMilestoneScreenData {
  int blockExp = 0;
  MilestoneDef milestoneObj;
  std::function<void(bool isBlockDouble)> onPop;
};

struct NewBlockUnlockScreenData {
  int eliminatedBlockExp = 0;
  int addedBockExp = 0;
  std::function<void()> onPop;
  bool doShowInterstial = true;
};

enum class FBAction : int { Login = 0, Logout = 1, LoginDialog = 2, LoginDialogLD = 3 };

struct FBScreenData {
  std::string title;
  std::string message;
  FBAction fbAction = FBAction::Login;
  std::function<void(bool)> onPop;
};

struct PowerUpDestroyDialogData {
  int powerupDestroyCost = 0;
  std::function<void(bool isPowerUp)> onPop;
};

struct GameOverScreenData {
  int playTime = 0;
  mpz_class score;
  std::function<void()> onPop;
};

struct PauseScreenData {
  std::function<void()> onPop;
  int time = 0;
};

}  // namespace tf
