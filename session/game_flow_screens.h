#pragma once
// The game-flow screens of the game scene (start-block choice, pause menu, game over) as
// template rows, and the few outside calls they make that other parts of the game answer
// (ads, the rewarded-video state, the analytics scene name, scene loads, the device model).
#include <functional>
#include <string>
#include <vector>

#include "ui/screens_manager.h"

namespace tf {

class Image;
enum class Sprite_Type : int;

class GameFlowHooks {
 public:
  virtual ~GameFlowHooks() = default;
  // Asks for an interstitial at a placement; the ad rules decide whether one shows.
  virtual void showInterstitial(const std::string& placement) = 0;
  // A rewarded video is ready (the video button and its "FREE" badge show).
  virtual bool isVideoAdAvailable() = 0;
  // The analytics name of the current place in the game ("GAME_END").
  virtual void currentScene(const std::string& name) = 0;
  virtual void loadScene(const std::string& name) = 0;
  virtual std::string deviceModel() = 0;
  // An interstitial may be shown now at that placement (the ad rules decide; none without them).
  virtual bool doShowIntersialForGame(const std::string& placement) {
    (void)placement;
    return false;
  }
};

struct GameFlow {
  // The installed hooks, else the game's own (GameFlowServices).
  static GameFlowHooks& hooks();
  // Installs hooks (null goes back to the game's own); the caller keeps them alive.
  static void setHooks(GameFlowHooks* hooks);
  // The ad rules' answer whether an interstitial may be shown now at a placement; the ad
  // layer installs it, and without it no ad break falls due.
  static inline std::function<bool(const std::string& placement)> adBreakRule;
};

// Rows for the game scene's screen table: BlockSelectionScreen, PauseScreen, GameOverScreen.
std::vector<ScreenTemplate> gameFlowScreenTemplates();

namespace flowlook {
// The current theme's sprite of a kind on the image, or the plain colour when the art is
// missing; true when the art is used.
bool applySprite(Image* image, Sprite_Type kind, Color fallback, float radius = 0);
}  // namespace flowlook

}  // namespace tf
