#pragma once
// The end of a game: the final and best scores drop in, the game is booked as over and its
// save deleted; play (or the back key) starts a new game.
#include "platform/component.h"
#include "platform/input.h"
#include "platform/object.h"
#include "ui/i_screen.h"
#include "ui/layout/layout.h"
#include "ui/screen_event.h"
#include "ui/screens_manager.h"

namespace tf {

class Image;
class Node;
class Text;

class GameOverScreen : public Component, public IScreen, public PointerHandler {
 public:
  ScreenEvent<> OnPop;
  int playtime = 0;
  bool isGameOver = false;
  Handle<Node> GameOverDialog;
  Handle<Text> scoreText, bestScoreText;
  Handle<Node> btnPlay;
  Handle<Image> btnPlayImage;
  float yOrgPos = 255;  // the dialog's resting local y plus 150
  Handle<Node> countDownDialog;
  Handle<Image> dialogBG;
  std::vector<Handle<Image>> mainBtnImage;
  std::vector<Handle<Text>> texts;

  void Init(const std::any& data) override;
  void CleanUp() override;
  void OnBtnBack() override;
  void onBtnPlay();

  unsigned pointerEvents() const override { return Down | Up; }
  void onPointerDown(const PointerEvent&) override {}
  void onPointerUp(const PointerEvent&) override {}

  void onDestroy() override;

  // The layout: the dialog with the scores and the play button, and the parked count-down panel.
  static ScreenPrefab prefab();

 private:
  LayoutView view_;
  void startGameOverAnim();
};

}  // namespace tf
