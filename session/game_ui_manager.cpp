/*
 * Drives the game screen between the board, the HUD, the player profile and the screens opened on
 * top. Score gains go through GameScoreKeeper into a count-up on the HUD and then to the autosave
 * check. A power-up is priced when its button is pressed and paid for when the board reports its
 * use. Screens are opened through push(), and their close callbacks refresh the HUD and let play
 * go on. Opening a screen from the HUD notes the current account, so that onScreenPop can detect a
 * login or logout and leave the scene reload to update().
 */
#include "session/game_ui_manager.h"

#include <cmath>
#include <filesystem>

#include "board/leafs_animation_controller.h"
#include "core/app_manager.h"
#include "core/constants.h"
#include "core/data/user_profile.h"
#include "core/globals.h"
#include "core/native_share_older.h"
#include "core/sound/sound_controller.h"
#include "core/texts.h"
#include "core/ui_globals.h"
#include "core/utils/abbreviation_utility.h"
#include "core/utils/date_time.h"
#include "platform/image_codec.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/guarded.h"
#include "platform/node.h"
#include "platform/renderer.h"
#include "platform/scene.h"
#include "platform/screen.h"
#include "platform/services/services.h"
#include "platform/tween.h"
#include "platform/time.h"
#include "platform/tween_node.h"
#include "platform/ui_button.h"
#include "platform/ui_canvas_group.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"
#include "session/screen_records.h"
#include "ui/info_dialog.h"
#include "ui/screens_manager.h"
#include "core/theme/theme_manager.h"

namespace tf {

namespace {

// Returned by value, so the caller's copy keeps the profile alive even if the global is replaced
// meanwhile. It is null when there is no profile, which callers have to test.
std::shared_ptr<UserProfile> profile() { return Globals::userProfile; }

// Halves to even, as the game rounds its seconds.
int roundHalfEven(double v) { return static_cast<int>(std::nearbyint(v)); }

}  // namespace

GameUIManager::GameUIManager() = default;

// The pointer is cleared only while it still names this object, because the awake of a newer
// controller may already have replaced it.
GameUIManager::~GameUIManager() {
  if (s_instance == this) s_instance = nullptr;
}

// A registered controller that no longer reports itself alive also gives null, so callers need a
// single test.
GameUIManager* GameUIManager::instance() { return s_instance && s_instance->isAlive() ? s_instance : nullptr; }

// ---- Lifecycle -------------------------------------------------------------------------------

void GameUIManager::awake() {
  // Prices for exponent 1 serve as the starting values until onMaxBlockExpUpdate brings a higher
  // one.
  updatePowerUpCosts(1);
  s_instance = this;
  // The buttons start disabled. initPowerUpButtons later enables destroy and swap, and
  // onVideoAdloaded decides about the video button.
  hud.disableFaded(hud.node(hud.btnPowerUpDestroy), hud.btnPowerUpDestroyCvsGrp);
  hud.disableFaded(hud.node(hud.btnPowerUpSwap), hud.btnPowerUpSwapCvsGrp);
  hud.disableFaded(hud.node(hud.videoAdBtn), hud.videoAdBtnCvsGrp);
  ThemeManager::LoadTheme();
}

void GameUIManager::start() {
  if (hud.CrownImg) hud.CrownImg->setActive(false);
  lastTime = Clock::monotonic();
  // The threshold is 30 units scaled to the canvas and rounded half to even: a scale of 1.25 gives
  // 37.5 and so 38, while 0.75 gives 22.5 and so 22.
  Input::setDragThreshold(static_cast<float>(roundHalfEven(Screen::canvasScale() * 30)));
  initUserProgress();
  // The states are compared by their enum order, so reordering TutorialState would change who gets
  // the pop-up check here.
  if (static_cast<int>(tutorialState()) >= static_cast<int>(TutorialState::Phase1Finished) && !anyScreenOpen()) {
    pauseCurrentBlock();
    checkAndShowPop();
  }
  UIGlobals::fromSplash = false;
  // isMenuOpen is true by default, so the flag has to be cleared along with hiding the menu. Left
  // set, the first press of the menu button would hide it again instead of opening it.
  hideDropDownMenu();
  isMenuOpen = false;
  applyTheme();
  // Music plays while this scene's game runs.
  SoundController::setGameRunningQuery([] {
    // The controller is looked up at each call rather than captured, so the query simply answers
    // false once this controller is gone.
    GameUIManager* m = instance();
    return m != nullptr && !m->gameCompleted;
  });
  SoundController::setupMusic();
}

void GameUIManager::update() {
  // A login or logout seen when a screen closed: the scene reloads once every screen is gone.
  if (reloadWhenStackEmpty_ && !anyScreenOpen()) {
    // Cleared before the load is requested, so that a further update does not request it again.
    reloadWhenStackEmpty_ = false;
    World::loadScene("Game");
  }
}

void GameUIManager::onEnable() { subscribeEvents(); }

void GameUIManager::onDisable() { unsubscribeEvents(); }

void GameUIManager::onDestroy() {
  TweenManager::cancelAll();
  Routines::stopAll(*this);
  // Does nothing when onDisable has already emptied the list.
  unsubscribeEvents();
  if (s_instance == this) s_instance = nullptr;
}

void GameUIManager::onApplicationPause(bool paused) {
  if (paused) {
    isPaused = true;
    pauseCurrentBlock();
  } else {
    isPaused = false;
    doShowAdbreak = false;
    // Restarting the clock here keeps the time spent in the background from counting towards the
    // next ad break.
    lastTime = Clock::monotonic();
    adBreakTimeCounter = 0;
    SoundController::setupMusic();
  }
}

void GameUIManager::subscribeEvents() {
  // A filled list means the handlers are already registered; subscribing again would run each of
  // them twice per event.
  if (!listeners_.empty()) return;
  auto on = [&](EvtType type, void (GameUIManager::*fn)()) {
    // The type is kept beside the id because unSubscribe needs both.
    listeners_.emplace_back(type, EventBusManager::subscribe(type, guarded(this, fn), lifeToken()));
  };
  // Loading and expiry share one handler, since it asks the services for the current availability
  // instead of relying on the event.
  on(EvtType::VideoAdLoaded, &GameUIManager::onVideoAdloaded);
  on(EvtType::VideoAdExpired, &GameUIManager::onVideoAdloaded);
  on(EvtType::ThemeChange, &GameUIManager::applyTheme);
  on(EvtType::ReturnFromBackground, &GameUIManager::onReturnFromBG);
  on(EvtType::OnInterstitialClosed, &GameUIManager::onAdbreakInterstitialClosed);
}

void GameUIManager::unsubscribeEvents() {
  for (auto& [type, id] : listeners_) EventBusManager::unSubscribe(type, id);
  listeners_.clear();
}

// ---- HUD texts -------------------------------------------------------------------------------

void GameUIManager::initialization(bool) {
  hud.disableFaded(hud.node(hud.videoAdBtn), hud.videoAdBtnCvsGrp);
  // initialization may run again for the same controller; the flag keeps it to a single clock
  // routine.
  if (!clockStarted_) {
    clockStarted_ = true;
    Routines::start(*this, adBreakClock());
  }
  initUserProgress();
  initPowerUpButtons();
  checkAndShowFreeNotiOnBtns();
  updateVideoRewardText();
}

void GameUIManager::initUserProgress() {
  auto p = profile();
  if (!p) {
    log::error("initUserProgress: no player profile");
    return;
  }
  // This sets the displayed score straight to the profile's value, without a count-up.
  userScore = AbbreviationUtility::ParseScore(p->score);
  hud.showProgress(*p);
}

void GameUIManager::updateUserCoins() {
  if (auto p = profile()) hud.showCoins(p->stars);
}

void GameUIManager::applyTheme() {
  hud.applyTheme();
  if (leafsAnim) leafsAnim->checkAndRunLeafAnim();
}

int GameUIManager::mergeAnimIndex() const { return ThemeManager::CurrentTheme().mergeAnimIndex; }

void GameUIManager::pushInfoDialog(const std::string& title, const std::string& text) {
  push(ScreenType::InfoDialog, InfoData{title, text, false, 4, {}}, {});
}

// ---- Score and autosave ----------------------------------------------------------------------

void GameUIManager::updateUserProgress(const mpz_class& scoreAdded) {
  auto p = profile();
  if (!p) {
    log::error("updateUserProgress: no player profile");
    return;
  }
  // Read before add() gets the profile, so the count-up starts from the score before this gain and
  // runs to gain.total.
  userScore = AbbreviationUtility::ParseScore(p->score);
  const GameScoreKeeper::Gain gain = GameScoreKeeper::add(*p, scoreAdded);
  finalScore = gain.total;
  if (gain.newBest) hud.showNewBest(finalScore);
  if (gain.countUp) {
    scoreIncreament = gain.step;
    // A running count-up reads finalScore and scoreIncreament anew on each pass, so a further gain
    // only moves its target. A second routine would step the same userScore twice.
    if (!isCountUpRunning) {
      isCountUpRunning = true;
      // A result of 0 is taken as the routine not having started. The flag is released so that a
      // later gain can try again, and the total is shown at once.
      if (Routines::start(*this, scoreCountUp()) == 0) {
        isCountUpRunning = false;
        hud.showScore(finalScore, 6);
      }
    }
  } else {
    hud.showScore(finalScore, 9);
  }
  checkDoSaveGameAndProfile();
}

Routine GameUIManager::scoreCountUp() {
  for (;;) {
    userScore = GameScoreKeeper::countUpStep(userScore, scoreIncreament, finalScore);
    hud.showScore(userScore, 6);
    // Ends when one more step would reach the total, so the last value shown is exact. With a
    // total of 200 and a step of 30, a shown 160 waits for another pass, while 170 jumps straight
    // to 200.
    if (userScore + scoreIncreament >= finalScore) {
      userScore = finalScore;
      hud.showScore(userScore, 6);
      isCountUpRunning = false;
      co_return;
    }
    co_await WaitSeconds{scoreIncreamentTime};
  }
}

// updateUserProgress calls this after each gain has been added, so the keeper's counters advance
// by gains and not by time.
void GameUIManager::checkDoSaveGameAndProfile() {
  switch (scores.onScoreChange()) {
    case GameScoreKeeper::Save::Local: savePlayerProgress(false); break;
    case GameScoreKeeper::Save::Server: savePlayerProgress(true); break;
    case GameScoreKeeper::Save::None: break;
  }
}

void GameUIManager::savePlayerProgress(bool onServer) { services_->saveGame(board(), onServer); }

// ---- Power-ups -------------------------------------------------------------------------------

void GameUIManager::onMaxBlockExpUpdate(int maxExp) {
  services_->NewBlockUnlocked(maxExp);
  updatePowerUpCosts(maxExp);
  updateVideoRewardText();
}

// Only later presses are affected: a power-up already pressed keeps its price in pressedCost_.
void GameUIManager::updatePowerUpCosts(int maxExp) {
  powerupDestroyCost = services_->getPowerUpCost(maxExp, powerUpCode(PowerUpType::Destroy));
  powerupSwapCost = services_->getPowerUpCost(maxExp, powerUpCode(PowerUpType::Swap));
  powerupUndoCost = services_->getPowerUpCost(maxExp, powerUpCode(PowerUpType::Undo));
  hud.showPowerUpPrices(powerupDestroyCost, powerupSwapCost, powerupUndoCost);
}

void GameUIManager::initPowerUpButtons() {
  hud.enableFaded(hud.node(hud.btnPowerUpDestroy), hud.btnPowerUpDestroyCvsGrp, 0.5f);
  Node* swap = hud.node(hud.btnPowerUpSwap);
  if (!Globals::isSwapFeatureActive) {
    hud.disableFaded(swap, hud.btnPowerUpSwapCvsGrp);
    return;
  }
  DateTime now = DateTime::now();
  DateTime installed = DateTime::readPref("installDt", now);
  // Seconds left until the swap button opens. Installed at 10:00 with a 30 minute wait, 10:20
  // gives 600, so the button is enabled by a delayed call; from 10:30 on the result is zero or
  // less and it is enabled at once. If no install time is stored, the current time stands in and
  // the full wait applies.
  double waitSeconds = installed.addMinutes(Globals::openSwapXMinsAfterInstall).secondsSince(now);
  if (waitSeconds <= 0) {
    hud.enableFaded(swap, hud.btnPowerUpSwapCvsGrp, 0.5f);
    return;
  }
  hud.disableFaded(swap, hud.btnPowerUpSwapCvsGrp);
  TweenManager::delayedCall(this, static_cast<float>(waitSeconds), guarded(this, [](GameUIManager& m) {
                              m.hud.enableFaded(m.hud.node(m.hud.btnPowerUpSwap), m.hud.btnPowerUpSwapCvsGrp, 1.f);
                            }));
}

void GameUIManager::onBtnPowerUpDestroy() { pressPowerUp(powerUpCode(PowerUpType::Destroy), powerupDestroyCost); }

void GameUIManager::onBtnPowerUpSwap() { pressPowerUp(powerUpCode(PowerUpType::Swap), powerupSwapCost); }

void GameUIManager::onBtnPowerUpUndo() { pressPowerUp(powerUpCode(PowerUpType::Undo), powerupUndoCost); }

void GameUIManager::pressPowerUp(int type, int cost) {
  // Saved before the price test, so the progress is stored whether the press leads to the board or
  // to the shop.
  savePlayerProgress(false);
  auto p = profile();
  // A missing profile counts as not being able to pay. Stars equal to the cost are enough.
  if (!p || p->stars < cost) {
    SoundController::playClickEffects();
    showShop();
    return;
  }
  SoundController::playPowerupClickSfx();
  // Nothing is charged yet. The price is stored before the board is told, so that a use reported
  // during that call already finds it.
  pressedCost_[type] = cost;
  services_->onPowerUpClick(board(), type);
}

void GameUIManager::chargePowerUp(int type, int currentCost) {
  // A rise of the best exponent between the press and the use does not change the price.
  auto pressed = pressedCost_.find(type);
  // A use without a stored press pays the current price. If 150 was stored and the price has since
  // risen to 200, the charge is 150.
  const int cost = pressed != pressedCost_.end() ? pressed->second : currentCost;
  // Forgotten after one use, or a later use without a press would be charged this old price.
  if (pressed != pressedCost_.end()) pressedCost_.erase(pressed);
  // The hammer taken at a game over is reported as used at the game's end; the game goes on.
  const bool atGameEnd = type == powerUpCode(PowerUpType::Destroy) && gameCompleted;
  // This also makes the music query installed in start() answer true again.
  if (atGameEnd) gameCompleted = false;
  // The board has already applied the power-up at this point, so a failed charge is logged and not
  // undone.
  if (!services_->PowerUpUsed(cost, type, atGameEnd)) {
    log::error("The power-up " + std::to_string(type) + " was applied but its price " + std::to_string(cost) +
               " could not be charged");
  }
  initUserProgress();
}

void GameUIManager::onPowerUpDestroyAvailed() { chargePowerUp(powerUpCode(PowerUpType::Destroy), powerupDestroyCost); }

void GameUIManager::onPowerUpSwapAvailed() { chargePowerUp(powerUpCode(PowerUpType::Swap), powerupSwapCost); }

void GameUIManager::onPowerUpUndoAvailed() { chargePowerUp(powerUpCode(PowerUpType::Undo), powerupUndoCost); }

// ---- Video button and shop badge ---------------------------------------------------------------

void GameUIManager::updateVideoRewardText() {
  hud.showVideoReward(services_->rewardHints(SessionServices::RewardVideo));
}

void GameUIManager::onVideoAdloaded() {
  hud.showVideoButton(services_->doShowRVInGame(), services_->isVideoAvailable());
}

void GameUIManager::checkAndShowFreeNotiOnBtns() {
  onVideoAdloaded();
  // The badge needs both the offer and a video that is ready, so it does not promise one that
  // cannot play.
  hud.showShopBadge(services_->doShowFreeOnShop() && services_->isVideoAvailable());
}

void GameUIManager::onBtnVideoAdClick() {
  SoundController::playClickEffects();
  bottomStripBtnClickConfig();
  auto pop = guarded(this, &GameUIManager::onVideoAdPop);
  // If the screen cannot be shown, the fallback takes the same path as closing it without a
  // reward, so the block is resumed instead of staying paused.
  push(ScreenType::VideoAd, VideoAdData{pop, "GameScreen"}, [pop] { pop(false); });
}

void GameUIManager::onVideoAdPop(bool isGiveReward) {
  if (!isGiveReward) {
    checkAndShowFreeNotiOnBtns();
    resumeCurrentBlock();
    return;
  }
  auto msg = services_->giveReward(SessionServices::RewardVideo);
  if (!msg) return;
  std::function<void()> pop = guarded(this, [](GameUIManager& m) {
    m.onScreenPop();
    m.resumeCurrentBlock();
  });
  // The block resumes when the reward message closes, not when the reward is given. The same
  // callback serves as the fallback, so play also goes on if the dialog cannot be shown.
  push(ScreenType::InfoDialog, InfoData{"REWARD", *msg, false, 4, pop}, pop);
}

void GameUIManager::onBtnShopClick() {
  SoundController::playClickEffects();
  showShop();
}

// ---- Screens opened from the HUD ---------------------------------------------------------------

void GameUIManager::bottomStripBtnClickConfig() {
  // Interstitials stay blocked from here until onScreenPop lifts the block.
  Globals::blockInterstitialAds = true;
  auto p = profile();
  // The account at opening time; onScreenPop compares it with the one at closing to notice a login
  // or logout.
  userFBid = p ? p->facebookId.value_or("") : "";
  savePlayerProgress(true);
  if (isMenuOpen) closeDropDownMenu();
}

void GameUIManager::onScreenPop() {
  Globals::blockInterstitialAds = false;
  log::info(std::string("Game Play BlockInterstitialAds: ") + (Globals::blockInterstitialAds ? "True" : "False"));
  UIGlobals::isDeveloperUser = services_->isDeveloper();
  auto p = profile();
  std::string fbId = p ? p->facebookId.value_or("") : "";
  if (fbId != userFBid) {
    // The closing screen is still on the stack: the reload waits until every screen is gone,
    // so a screen pushed from a closing callback is not lost.
    savePlayerProgress(false);
    // Acted on by update(). The early return skips the HUD refresh, which would be lost with the
    // reload anyway.
    reloadWhenStackEmpty_ = true;
    return;
  }
  // With the account unchanged the scene stays, so whatever the closed screen changed in the
  // profile has to be shown here.
  initUserProgress();
  checkAndShowFreeNotiOnBtns();
}

void GameUIManager::showShop() {
  bottomStripBtnClickConfig();
  auto pop = guarded(this, &GameUIManager::onScreenPop);
  // onScreenPop is both the close callback and the fallback, so the interstitial block set above
  // is lifted even when the shop cannot open.
  push(ScreenType::ShopManager, ShopData{pop, false}, pop);
}

void GameUIManager::push(ScreenType type, const std::any& data, const std::function<void()>& ifMissing) {
  ScreensManager* sm = ScreensManager::instance.get();
  // Counted before the attempt, so a push that fails counts too.
  ++screenPushes_;
  // A missing screens manager and a refused push are treated alike: both run ifMissing before push
  // returns, so callers must be ready for their callback at once.
  if (!sm || !sm->pushScreen(type, data)) {
    log::warning("The screen " + screenTypeName(type) + " could not be shown; its flow goes on without it");
    if (ifMissing) ifMissing();
  }
}

bool GameUIManager::anyScreenOpen() const {
  ScreensManager* sm = ScreensManager::instance.get();
  // Pending screens count as open; otherwise update() could reload the scene while one is still
  // waiting to appear.
  return sm && (sm->stackCount() > 0 || sm->hasPending());
}

// ---- Drop-down menu, share, start panel --------------------------------------------------------

void GameUIManager::onBtnDropMenuClick() {
  SoundController::playClickEffects();
  if (isMenuOpen) {
    hideDropDownMenu();
    isMenuOpen = false;
  } else {
    showDropDownMenu();
    isMenuOpen = true;
  }
}

void GameUIManager::closeDropDownMenu() {
  if (!isMenuOpen) return;
  hideDropDownMenu();
  isMenuOpen = false;
}

void GameUIManager::showDropDownMenu() { hud.showDropDownMenu(); }

void GameUIManager::hideDropDownMenu() { hud.hideDropDownMenu(node()->localPosition().y); }

void GameUIManager::onBtnShareClick() {
  SoundController::playClickEffects();
  bottomStripBtnClickConfig();
  hud.holdShareButton();
  std::error_code ec;
  // A picture in memory or the file from an earlier share is enough to share right away. The
  // overload with an error code does not throw, and an error counts as no file.
  if (share2DTexture.valid() || std::filesystem::exists(NativeShareOlder::sharedPicturePath(), ec)) {
    shareGamePicture();
    return;
  }
  // The first share pictures the game screen itself, once the menu has slid away.
  TweenManager::delayedCall(this, hud.menuHideTime + kShareCaptureDelay, guarded(this, [](GameUIManager& ui) {
                              PixelImage& picture = ui.share2DTexture;
                              if (!Renderer::readPixels(picture.width, picture.height, picture.rgba)) {
                                log::error("Share: the game screen could not be pictured");
                                // Emptied so that a failed capture leaves no sizes or partial
                                // pixels behind for a later share.
                                picture = {};
                              }
                              ui.shareGamePicture();
                            }));
}

void GameUIManager::shareGamePicture() {
  // The share hands over a file path and not pixels, so nothing is sent unless the file is in
  // place.
  if (!NativeShareOlder::ensureSharedPicture(share2DTexture)) return;
  NativeShareOlder().imageShare(Texts::shareTextGame, NativeShareOlder::sharedPicturePath().string(),
                                Constants::setting("makerPageUrl"), "");
}

void GameUIManager::onStartScreenTap() {
  // Without a start screen the tap does nothing, not even play the sound.
  if (!hud.startScreen) return;
  SoundController::playGameOpenSfx();
  hud.hideStartScreen();
}

// Halves go to the even second: 12.5 becomes 12 and 13.5 becomes 14.
int GameUIManager::roundedPlayTime() { return roundHalfEven(services_->playTime(board())); }

void GameUIManager::publishInputsEvent(bool enabled) {
  EventBusManager::publishEvent(enabled ? EvtType::OnInputsEnabled : EvtType::OnInputsDisabled);
}

void GameUIManager::playBlockMergeSfx() { SoundController::playBlockMergeSfx(); }

void GameUIManager::resetMergeSoundIndex() { SoundController::resetMergeSoundIndex(); }

void GameUIManager::hapticPulse() { Services::haptics().play(UIGlobals::hapticType); }

void GameUIManager::logAnalyticsEvent(const std::string& name, bool attribution) {
  AppManager::instance().logAnalyticsEvents(name, attribution);
}

bool GameUIManager::isFeatureAvailable(int featureType) {
  return AppManager::instance().isFeatureAvailable(featureType);
}

}  // namespace tf
