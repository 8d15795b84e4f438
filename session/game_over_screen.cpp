#include "session/game_over_screen.h"

#include "core/app_manager.h"
#include "core/data/user_profile.h"
#include "core/globals.h"
#include "core/sound/sound_controller.h"
#include "core/utils/abbreviation_utility.h"
#include "platform/log.h"
#include "platform/node.h"
#include "platform/scene.h"
#include "platform/tween_node.h"
#include "platform/ui_button.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"
#include "session/game_flow_screens.h"
#include "session/screen_records.h"
#include "ui/dialog_layout.h"
#include "ui/ui_theme.h"

namespace tf {

namespace {
const Vec3 kParked{0, 1600, 0};
}  // namespace

void GameOverScreen::applyTheme() {
  UiTheme::applySprite(dialogBG.get(), UiSprite::DialogBG);
  for (auto& img : mainBtnImage) UiTheme::applySprite(img.get(), UiSprite::Btn_Type_Main);
  for (auto& t : texts) UiTheme::applyText(t.get());
}

void GameOverScreen::Init(const std::any& data) {
  applyTheme();
  const auto* record = std::any_cast<GameOverScreenData>(&data);
  if (!record) {
    log::error(kWrongRecordMessage);
    return;
  }
  OnPop.removeAllListeners();
  OnPop.addListener(record->onPop);
  GameFlow::hooks().currentScene("GAME_END");

  playtime = record->playTime;
  isGameOver = false;
  if (Node* d = GameOverDialog.get()) {
    TweenManager::cancel(d);
    d->setLocalPosition(kParked);
    layout::fitDialog(d);
  }
  if (Node* c = countDownDialog.get()) c->setLocalPosition(kParked);

  if (Text* t = scoreText.get()) t->setText(AbbreviationUtility::AbbreviateScore(record->score, 6));
  if (Text* t = bestScoreText.get()) {
    auto p = Globals::userProfile;
    t->setText(AbbreviationUtility::AbbreviateScore(p ? AbbreviationUtility::ParseScore(p->maxScore) : mpz_class(0), 9));
  }
  node()->setLocalPosition(Vec3{0, 0, 0});
  startGameOverAnim();
  SoundController::playGameOverSfx();
}

void GameOverScreen::startGameOverAnim() {
  isGameOver = true;
  AppManager::instance().deleteSavedGame();
  AppManager::instance().GameOver(playtime, false);

  if (Image* img = btnPlayImage.get()) {
    TweenManager::cancel(img->node());
    img->setAlpha(0);
    tween::alpha(img, 1, 0.3f).delay(0.5f);
  }
  if (Node* d = GameOverDialog.get()) {
    tween::moveLocalY(d, yOrgPos - 150, 0.8f)
        .delay(0.2f)
        .ease(Ease::OutElastic)
        .period(0.45f)
        .overshoot(0.15f)
        .onComplete([] { GameFlow::hooks().showInterstitial("GameOver"); });
  }
  Handle<GameOverScreen> self(this);
  TweenManager::delayedCall(this, 0.6f, [self] {
    GameOverScreen* me = self.get();
    if (!me || !me->btnPlay) return;
    tween::scale(me->btnPlay.get(), 1.2f, 1.4f).ease(Ease::Punch).loops(-1);
  });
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
  return [](Node* parent) {
    Node* root = layout::screenRoot(parent, "GameOverScreen");
    layout::plain(root, "Veil", {0, 0}, {1080, 1920}, Color::rgba8(0, 0, 0, 0xA0));
    Image* bg = layout::image(root, "GameOverDialog", {0, 1600}, {940, 1020}, UiSprite::DialogBG);
    Node* d = bg->node();
    Text* title = layout::text(d, "gameOverTitle", {0, 390}, {800, 130}, 84, true, "GAME OVER");
    Text* scoreLabel = layout::text(d, "ScoreLabel", {0, 240}, {600, 60}, 40, false, "SCORE");
    Text* score = layout::text(d, "gameOverScoreText", {0, 150}, {820, 130}, 100, true, "0");
    Text* bestLabel = layout::text(d, "BestLabel", {0, 10}, {600, 60}, 40, false, "\u265B BEST");
    Text* best = layout::text(d, "gameOverBestScoreText", {0, -70}, {820, 100}, 70, true, "0");
    auto play = layout::button(d, "gameOverPlayBtn", {0, -310}, {560, 170}, UiSprite::Btn_Type_Main, "\u25B6 PLAY", 66);

    // The count-down panel of a continue offer; this game offers none, so it stays parked.
    Image* countDown = layout::image(root, "countDownDialog", {0, 1600}, {700, 500}, UiSprite::DialogBG);
    Text* countText = layout::text(countDown->node(), "Count", {0, 0}, {600, 300}, 160, true, "5");

    auto* screen = root->addComponent<GameOverScreen>();
    Handle<GameOverScreen> self(screen);
    play.button->onClick([self] {
      if (self) self->onBtnPlay();
    });
    screen->GameOverDialog = d;
    screen->scoreText = score;
    screen->bestScoreText = best;
    screen->btnPlay = play.image->node();
    screen->btnPlayImage = play.image;
    screen->countDownDialog = countDown->node();
    screen->dialogBG = bg;
    screen->mainBtnImage = {play.image};
    screen->texts = {title, scoreLabel, score, bestLabel, best, play.caption, countText};
    return root;
  };
}

}  // namespace tf
