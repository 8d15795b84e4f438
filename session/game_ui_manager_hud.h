#pragma once
// The game screen's HUD: its texts, buttons, badges and the drop-down menu, and how each shows
// what the controller tells it. It decides nothing: GameUIManager asks the services and the
// score keeper and passes the answers here.
#include <gmpxx.h>

#include <optional>
#include <utility>
#include <vector>

#include "platform/math.h"

namespace tf {

class Button;
class CanvasGroup;
class Image;
class Node;
class Object;
class Text;
struct UserProfile;

class GameHud {
 public:
  // owner: the object the HUD's tweens and delayed calls belong to.
  explicit GameHud(const Object& owner) : owner_(owner) {}

  // --- Nodes (set by the scene builder) ---
  Text* scoreText = nullptr;
  Text* crownText = nullptr;
  Text* coinText = nullptr;
  Image* coinImage = nullptr;
  Node* CrownImg = nullptr;
  Text* PowerUpDestroyCostText = nullptr;
  Text* PowerUpSwapCostText = nullptr;
  Text* PowerUpUndoCostText = nullptr;
  Button* btnPowerUpDestroy = nullptr;
  Button* btnPowerUpSwap = nullptr;
  Button* videoAdBtn = nullptr;
  Button* btnShare = nullptr;
  CanvasGroup* btnPowerUpDestroyCvsGrp = nullptr;
  CanvasGroup* btnPowerUpSwapCvsGrp = nullptr;
  CanvasGroup* videoAdBtnCvsGrp = nullptr;
  Node* shopBtnNoti = nullptr;
  Text* shopBtnNotiText = nullptr;
  Node* videoAdsBtnNoti = nullptr;
  Text* videoAdRewardText = nullptr;
  Node* menuPanel = nullptr;
  Image* gameBlockPanel = nullptr;
  std::vector<Image*> dropMenuImages;
  Node* startScreen = nullptr;
  Text* StartScreenText = nullptr;
  std::vector<Text*> btnTextList;
  // The flying diamond of the merge rewards: its particles, its "+n" and its image.
  Node* movingStar = nullptr;
  Node* starParticle = nullptr;
  Text* diamondValue = nullptr;
  Image* adbreakDiamondRwdImage = nullptr;
  // Themed images, by the sprite kind each one shows.
  std::vector<std::pair<Image*, int>> themedImages;
  // The HUD objects that the board rescales on tall screens.
  std::vector<Node*> screenUiObjects;

  // The menu's open place and its fade times.
  Vec3 openPos{-109, 240, 0};
  float menuShowTime = 0.3f;
  float menuHideTime = 0.1f;

  // --- Texts ---
  // Diamonds, score and best score of the profile.
  void showProgress(const UserProfile& profile);
  void showCoins(int stars);
  void showScore(const mpz_class& score, int digits);
  // A new best: its value and the crown.
  void showNewBest(const mpz_class& best);
  void showPowerUpPrices(int destroy, int swap, int undo);
  // "+" and the hints of the video reward, "+100" when there is none.
  void showVideoReward(std::optional<int> hints);
  // The theme's text colour and sprites.
  void applyTheme();

  // --- Buttons and badges ---
  // Shows the node and fades its group up from 0 over seconds.
  void enableFaded(Node* node, CanvasGroup* group, float seconds);
  // Hides the node, its group at 0.
  void disableFaded(Node* node, CanvasGroup* group);
  Node* node(Button* button) const;
  // A "FREE" badge swings while a video is offered and reachable, else rests hidden; true
  // when it shows.
  static bool swingBadge(Node* badge, bool offered);
  // The video button shows (fading up when it was hidden) while offered in the game and its
  // badge shows for an available video; otherwise it is hidden.
  void showVideoButton(bool offered, bool available);
  // The shop's "FREE" badge; hidden when not shown.
  void showShopBadge(bool shown);
  // The share button takes no tap for two seconds.
  void holdShareButton();
  // The start panel fades out with its caption.
  void hideStartScreen();

  // --- Drop-down menu ---
  void showDropDownMenu();
  // Fades the menu out, then parks it (at parkY) and the veil off screen.
  void hideDropDownMenu(float parkY);

 private:
  const Object& owner_;
};

}  // namespace tf
