/*
 * Builds the home menu and routes its buttons to screens. build creates the layout, keeps handles
 * to its parts and binds the clicks; start then applies the theme, may offer the daily reward and
 * fills in the player's figures. Handlers that open a screen set Globals::blockInterstitialAds and
 * call push with a record whose close callback leads to onScreenPop, which refreshes the figures
 * and clears the flag. After a wheel win a reward dialog comes in between, with the flag still
 * set.
 */
#include "ui/home_ui_manager.h"

#include <any>
#include <exception>
#include <string>

#include "board/block_dummy.h"
#include "board/leafs_animation_controller.h"
#include "core/app_manager.h"
#include "core/constants.h"
#include "core/data/user_profile.h"
#include "core/globals.h"
#include "core/theme/theme_manager.h"
#include "core/utils/abbreviation_utility.h"
#include "platform/guarded.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/tween.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"
#include "ui/info_dialog.h"
#include "ui/screen_records.h"
#include "ui/screens_manager.h"
#include "ui/ui_platform.h"

namespace tf {

namespace {

void setSprite(Handle<Image>& h, Sprite_Type type) {
  if (Image* i = h.get()) i->setSprite(ThemeManager::getSprite(type));
}

}  // namespace

HomeUIManager* HomeUIManager::build(Node& root) {
  LayoutView view = buildLayout("home_scene", &root);
  if (!view) return nullptr;
  auto* home = view.root()->addComponent<HomeUIManager>();
  home->view_ = view;
  home->userDia = view.text("UserDia");
  home->userBestScore = view.text("UserBestScore");
  home->gameBgImage = view.image("GameBG");
  // Every label the layout colours by theme.
  for (Text* t : view.root()->getComponentsInChildren<Text>(true)) {
    if (t->node()->getComponent<ThemedText>()) home->texts.emplace_back(t);
  }
  home->btnLBImage = view.image("LeaderboardButtonIcon");
  home->btnShopImage = view.image("ShopButtonIcon");
  home->btnThemesImage = view.image("ThemesButtonIcon");
  home->btnSettingsImage = view.image("SettingsButtonIcon");
  home->btnPlayImage = view.image("PlayIcon");
  home->btnProfileImage = view.image("ProfileButtonIcon");
  home->bestScoreBGImage = view.image("BestScoreBG");
  home->coinBGImage = view.image("CoinBG");
  // Without a "Leaves" node the pointer stays null, which applyTheme checks for.
  if (Node* leaves = view.node("Leaves")) home->leafsAnimationController = LeafsAnimationController::create(leaves);

  view.onClick("PlayButton", guarded(home, &HomeUIManager::OnBtnPlayClick));
  view.onClick("DailyRewardButton", guarded(home, &HomeUIManager::OnBtnDailyDRClick));
  view.onClick("WheelButton", guarded(home, &HomeUIManager::OnBtnWheelClick));
  view.onClick("LeaderboardButton", guarded(home, &HomeUIManager::onBtnLeaderboardClick));
  view.onClick("SettingsButton", guarded(home, &HomeUIManager::OnBtnSettingsClick));
  view.onClick("ThemesButton", guarded(home, &HomeUIManager::onBtnThemesClick));
  view.onClick("ShopButton", guarded(home, &HomeUIManager::onBtnShopClick));
  view.onClick("ProfileButton", guarded(home, &HomeUIManager::onBtnProfileClick));
  view.onClick("RateUsButton", guarded(home, &HomeUIManager::onBtnRateUsClick));
  return home;
}

void HomeUIManager::start() {
  applyTheme();
  if (AppManager::instance().isNewDailyRewardAvailable(true) && AppManager::instance().isRewardedVideoAvailable()) {
    // The flag is set before the push, here and in the button handlers. If the screen cannot be
    // shown, push calls onScreenPop at once and that clears the flag; set after the push, it would
    // stay true with no screen open to clear it.
    Globals::blockInterstitialAds = true;
    push(ScreenType::DailyRewardManager, DailyRewardData{guarded(this, &HomeUIManager::onScreenPop)});
  }
  showUserStats();
}

void HomeUIManager::applyTheme() {
  // The layout's own theming runs first, so the sprites and text colours set below have the last
  // word on the parts they share.
  view_.applyTheme();
  setSprite(btnProfileImage, Sprite_Type::Btn_Profile);
  setSprite(btnLBImage, Sprite_Type::Btn_LeaderBoard);
  setSprite(btnThemesImage, Sprite_Type::Btn_Themes);
  setSprite(btnSettingsImage, Sprite_Type::Btn_Settings);
  setSprite(btnPlayImage, Sprite_Type::Btn_Play);
  setSprite(bestScoreBGImage, Sprite_Type::BG_Coins);
  setSprite(coinBGImage, Sprite_Type::BG_Coins);
  setSprite(btnShopImage, Sprite_Type::Btn_Shop);
  setSprite(gameBgImage, Sprite_Type::GameBG);
  if (leafsAnimationController) leafsAnimationController->checkAndRunLeafAnim();
  // Each block is set to the exponent it already holds, which runs Set again under the current
  // theme without changing the number.
  for (BlockDummy* b : view_.root()->getComponentsInChildren<BlockDummy>(true)) b->Set(b->ValueExp);
  const Color text = ThemeManager::CurrentTheme().textColor.toColor();
  for (auto& h : texts) {
    if (Text* t = h.get()) t->setColor(text);
  }
}

void HomeUIManager::showUserStats() {
  // With no profile both labels show zero. The best score is kept as text, so the fallback is the
  // text "0" and goes through the same abbreviation as a real score.
  const auto profile = Globals::userProfile;
  if (Text* t = userDia.get()) t->setText(std::to_string(profile ? profile->stars : 0));
  if (Text* t = userBestScore.get()) {
    t->setText(AbbreviationUtility::AbbreviateScore(profile ? std::string_view(profile->maxScore) : "0", 9));
  }
}

// A screen this scene cannot show closes at once: the menu refreshes as after a close.
void HomeUIManager::push(ScreenType type, const std::any& data) {
  ScreensManager* sm = ScreensManager::instance.get();
  // A failed push runs onScreenPop and not the callback inside the record. For the theme selector
  // that means no second applyTheme, and for the wheel no call to onWheelScreenPop.
  if (!sm || !sm->pushScreen(type, data)) onScreenPop();
}

void HomeUIManager::OnBtnPlayClick() {
  UiPlatform::click();
  World::loadScene("Game");
}

void HomeUIManager::OnBtnDailyDRClick() {
  UiPlatform::click();
  Globals::blockInterstitialAds = true;
  push(ScreenType::DailyRewardManager, DailyRewardData{guarded(this, &HomeUIManager::onScreenPop)});
}

void HomeUIManager::OnBtnWheelClick() {
  UiPlatform::click();
  Globals::blockInterstitialAds = true;
  push(ScreenType::FortuneWheelScreen, FortuneWheelScreenData{guarded(this, &HomeUIManager::onWheelScreenPop)});
}

// Its close action is onScreenPop, so the interstitial block ends with the screen.
void HomeUIManager::onBtnLeaderboardClick() {
  UiPlatform::click();
  Globals::blockInterstitialAds = true;
  push(ScreenType::LeaderBoard, LeaderboardData{50, guarded(this, &HomeUIManager::onScreenPop)});
}

void HomeUIManager::OnBtnSettingsClick() {
  UiPlatform::click();
  Globals::blockInterstitialAds = true;
  push(ScreenType::Settings, SettingsData{0, guarded(this, &HomeUIManager::onScreenPop)});
}

void HomeUIManager::onBtnThemesClick() {
  UiPlatform::click();
  Globals::blockInterstitialAds = true;
  push(ScreenType::ThemeSelector, ThemeSelectorData{0, guarded(this, [](HomeUIManager& h) {
                                                      // The theme may have changed while the selector was
                                                      // open, so the menu is themed again before the usual
                                                      // closing steps. The other screens' callbacks leave
                                                      // the theme alone.
                                                      h.applyTheme();
                                                      h.onScreenPop();
                                                    })});
}

void HomeUIManager::onBtnShopClick() {
  UiPlatform::click();
  Globals::blockInterstitialAds = true;
  push(ScreenType::ShopManager, ShopData{guarded(this, &HomeUIManager::onScreenPop), false});
}

void HomeUIManager::onBtnProfileClick() {
  UiPlatform::click();
  Globals::blockInterstitialAds = true;
  std::string userId;
  // The profile is handed to updateUserProfile before the screen opens. With no profile that step
  // is skipped and the record is still pushed, with an empty id.
  if (auto p = Globals::userProfile) {
    AppManager::instance().updateUserProfile(*p, true);
    userId = p->userId;
  }
  push(ScreenType::Profile, ProfileData{userId, guarded(this, &HomeUIManager::onScreenPop)});
}

void HomeUIManager::onBtnRateUsClick() {
  UiPlatform::click();
  Globals::blockInterstitialAds = true;
  TweenManager::delayedCall(this, 0.2f, [] {
    const std::string url = Constants::setting("storePageUrl");
    // The address is tried at most twice: success returns at once, and an exception is logged and
    // leads to the next try. After a second failure the loop just ends, so nothing thrown by the
    // open call escapes the delayed callback.
    for (int attempt = 0; attempt < 2; ++attempt) {
      try {
        UiPlatform::open(url);
        return;
      } catch (const std::exception& e) {
        log::error(std::string("Cannot open the store page: ") + e.what());
      }
    }
  });
}

void HomeUIManager::onScreenPop() {
  // The figures are shown again because the closed screen may have changed the profile, for
  // example by a reward or a purchase.
  showUserStats();
  Globals::blockInterstitialAds = false;
}

void HomeUIManager::onWheelScreenPop(int amount) {
  // A win of 50 shows "+50 Diamonds Rewarded!" and leaves the interstitial block on until that
  // dialog closes. An amount of zero or less has nothing to announce, so the closing steps run at
  // once.
  if (amount > 0) {
    // Alignment 7 is the middle of the bottom row: the values run row by row, and 6 to 8 are the
    // lowest one.
    push(ScreenType::InfoDialog,
         InfoData{"Daily Reward", "Congratulations!\n+" + std::to_string(amount) + " Diamonds Rewarded!", false, 7,
                  guarded(this, &HomeUIManager::onScreenPop)});
  } else {
    onScreenPop();
  }
}

}  // namespace tf
