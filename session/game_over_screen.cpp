/*
 * Runs the end-of-game screen from its layout to the restart. prefab() builds the node tree and
 * fills the handles that the other methods use. Init then takes the record, parks the panels,
 * writes both scores and hands over to startGameOverAnim, which books the game as over and starts
 * the tweens. The play button and the back key end in the same scene load.
 */
#include "session/game_over_screen.h"

#include "core/app_manager.h"
#include "core/data/user_profile.h"
#include "core/globals.h"
#include "core/sound/sound_controller.h"
#include "core/utils/abbreviation_utility.h"
#include "platform/guarded.h"
#include "platform/log.h"
#include "platform/node.h"
#include "platform/scene.h"
#include "platform/tween_node.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"
#include "session/game_flow_screens.h"
#include "session/screen_records.h"

namespace tf {

namespace {
const Vec3 kParked{0, 1600, 0};
}  // namespace

// The pointer form of any_cast gives null for a wrong type instead of throwing. In that case only
// the theme has been applied; the listeners, scores and position stay as they were.
void GameOverScreen::Init(const std::any& data) {
  view_.applyTheme();
  const auto* record = std::any_cast<GameOverScreenData>(&data);
  if (!record) {
    log::error(kWrongRecordMessage);
    return;
  }
  // Clearing first leaves just this record's callback, so a repeated Init does not stack
  // listeners.
  OnPop.removeAllListeners();
  OnPop.addListener(record->onPop);
  GameFlow::hooks().currentScene("GAME_END");

  playtime = record->playTime;
  isGameOver = false;
  if (Node* d = GameOverDialog.get()) {
    // A drop tween still running from an earlier showing would pull the dialog away from its
    // parked place.
    TweenManager::cancel(d);
    d->setLocalPosition(kParked);
    fitDialog(d);
  }
  if (Node* c = countDownDialog.get()) c->setLocalPosition(kParked);

  if (Text* t = scoreText.get()) t->setText(AbbreviationUtility::AbbreviateScore(record->score, 6));
  if (Text* t = bestScoreText.get()) {
    auto p = Globals::userProfile;
    t->setText(
        AbbreviationUtility::AbbreviateScore(p ? AbbreviationUtility::ParseScore(p->maxScore) : mpz_class(0), 9));
  }
  node()->setLocalPosition(Vec3{0, 0, 0});
  startGameOverAnim();
  SoundController::playGameOverSfx();
}

void GameOverScreen::startGameOverAnim() {
  isGameOver = true;
  // The save is deleted and the game booked before any tween starts, so neither depends on the
  // animation finishing.
  AppManager::instance().deleteSavedGame();
  AppManager::instance().GameOver(playtime, false);

  if (Image* img = btnPlayImage.get()) {
    TweenManager::cancel(img->node());
    img->setAlpha(0);
    tween::alpha(img, 1, 0.3f).delay(0.5f);
  }
  if (Node* d = GameOverDialog.get()) {
    // With yOrgPos at 255 the dialog travels from y 1600 to 105. It starts after 0.2 s and settles
    // at 1.0 s, and only then is the interstitial asked for.
    tween::moveLocalY(d, yOrgPos - 150, 0.8f)
        .delay(0.2f)
        .ease(Ease::OutElastic)
        .period(0.45f)
        .overshoot(0.15f)
        .onComplete([] { GameFlow::hooks().showInterstitial("GameOver"); });
  }
  // The pulse belongs to the button's node, not to this screen, which is why onDestroy cancels it
  // by that node.
  TweenManager::delayedCall(this, 0.6f, guarded(this, [](GameOverScreen& me) {
                              if (me.btnPlay) tween::scale(me.btnPlay.get(), 1.2f, 1.4f).ease(Ease::Punch).loops(-1);
                            }));
}

void GameOverScreen::CleanUp() { OnPop.removeAllListeners(); }

void GameOverScreen::onDestroy() {
  if (Node* b = btnPlay.get()) TweenManager::cancel(b);
  OnPop.removeAllListeners();
}

// A new game: the active scene ("Game") loads again.
void GameOverScreen::onBtnPlay() {
  SoundController::playClickEffects();
  const std::string scene = World::activeSceneName().empty() ? "Game" : World::activeSceneName();
  GameFlow::hooks().loadScene(scene);
}

void GameOverScreen::OnBtnBack() { onBtnPlay(); }

ScreenPrefab GameOverScreen::prefab() {
  return [](Node* parent) -> Node* {
    LayoutView view = buildLayout("game_over_screen", parent);
    if (!view) return nullptr;
    auto* screen = view.root()->addComponent<GameOverScreen>();
    screen->view_ = view;
    // The count-down panel of a continue offer; this game offers none, so it stays parked.
    screen->GameOverDialog = view.node("GameOverDialog");
    screen->scoreText = view.text("gameOverScoreText");
    screen->bestScoreText = view.text("gameOverBestScoreText");
    screen->btnPlay = view.node("gameOverPlayBtn");
    screen->btnPlayImage = view.image("gameOverPlayBtn");
    screen->countDownDialog = view.node("countDownDialog");
    screen->dialogBG = view.image("GameOverDialog");
    screen->mainBtnImage = {screen->btnPlayImage};
    for (const char* name : {"gameOverTitle", "ScoreLabel", "gameOverScoreText", "BestLabel", "gameOverBestScoreText",
                             "GameOverDialog/gameOverPlayBtn/Text", "countDownDialog/Count"}) {
      screen->texts.emplace_back(view.text(name));
    }
    view.onClick("gameOverPlayBtn", guarded(screen, &GameOverScreen::onBtnPlay));
    return view.root();
  };
}

}  // namespace tf
