/*
 * Runs the pause dialog: its toggles, its ways out to other screens and scenes, and a delayed
 * interstitial. Init applies the theme, takes the caller's close callback, grows the dialog from
 * nothing and schedules the ad, which CleanUp and onDestroy cancel. The toggles flip
 * Globals::gameSettings directly, store the value in Prefs and redraw through showToggle. Closing
 * invokes OnPop and then pops the screen, whereas home and a confirmed restart load a scene
 * instead.
 */
#include "session/pause_screen.h"

#include <chrono>
#include <cmath>

#include "core/app_manager.h"
#include "core/data/user_profile.h"
#include "core/event_bus_manager.h"
#include "core/globals.h"
#include "core/sound/sound_controller.h"
#include "core/theme/sprite_type.h"
#include "core/ui_globals.h"
#include "platform/guarded.h"
#include "platform/log.h"
#include "platform/node.h"
#include "platform/prefs.h"
#include "platform/time.h"
#include "platform/tween_node.h"
#include "platform/ui_button.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"
#include "session/game_flow_board.h"
#include "session/game_flow_screens.h"
#include "session/screen_records.h"
#include "ui/choice_dialog_small_two_btns.h"
#include "ui/ui_theme.h"

namespace tf {

namespace {

const Color kToggleOn = Color::rgba8(0x2E, 0x9E, 0x5B);
const Color kToggleOff = Color::rgba8(0x6B, 0x6B, 0x6B);

// The profile button appears from 21 April 2021 on.
bool profileDateReached() {
  using namespace std::chrono;
  // sys_days counts in UTC, so the limit is midnight UTC and not local midnight: at UTC+2 the
  // button appears at 02:00.
  return Clock::wallNow() >= sys_days{year{2021} / April / 21};
}

// The drawn icon and state of a round button stand in for its art where the theme has none.
void showGlyphs(Image* button, bool shown) {
  if (!button) return;
  for (const char* child : {"Icon", "State"}) {
    if (Node* n = button->node()->findChild(child)) n->setActive(shown);
  }
}

// Saved at once, so a toggle doesn't depend on a later save to be kept.
void store(const char* key, bool on) {
  Prefs::setInt(key, on ? 1 : 0);
  Prefs::save();
}

}  // namespace

// Runs on each Init and again after a theme choice. The sprite pairs are filled first because
// showToggle indexes them, off at 0 and on at 1. The toggles come after the view's own theming, so
// the sprite for their current state is the one set last.
void PauseScreen::applyTheme() {
  spritesMusic = {Sprite_Type::Btn_Music_Off, Sprite_Type::Btn_Music_On};
  spritesSound = {Sprite_Type::Btn_Sound_Off, Sprite_Type::Btn_Sound_On};
  spritesVibration = {Sprite_Type::Btn_Vibration_Off, Sprite_Type::Btn_Vibration_On};
  view_.applyTheme();
  // The cast goes through int because these are two separate enums; it relies on both giving the
  // button the same number.
  showGlyphs(profielImage.get(), !UiTheme::hasArt(static_cast<UiSprite>(static_cast<int>(Sprite_Type::Btn_Profile))));
  showGlyphs(themeImage.get(), !UiTheme::hasArt(static_cast<UiSprite>(static_cast<int>(Sprite_Type::Btn_Themes))));
  const GameSettings& s = Globals::gameSettings;
  showToggle(musicImage.get(), musicState.get(), spritesMusic, s.music);
  showToggle(soundImage.get(), soundState.get(), spritesSound, s.sounds);
  showToggle(vibrationImage.get(), vibrationState.get(), spritesVibration, s.vibrate);
}

void PauseScreen::showToggle(Image* image, Text* state, const std::array<Sprite_Type, 2>& sprites, bool on) {
  // The result says whether the theme had art for this state. If not, the drawn icon and state are
  // shown in its place. The state text is set either way, so it is already right when a theme
  // without art reveals it.
  const bool art = flowlook::applySprite(image, sprites[on ? 1 : 0], on ? kToggleOn : kToggleOff, 60);
  if (state) state->setText(on ? "ON" : "OFF");
  showGlyphs(image, !art);
}

void PauseScreen::Init(const std::any& data) {
  // Done before the record is checked, so the dialog is themed even when the record is of the
  // wrong type.
  applyTheme();
  const auto* record = std::any_cast<PauseScreenData>(&data);
  if (!record) {
    log::error(kWrongRecordMessage);
    return;
  }
  // Replaces the callback of an earlier opening, which would otherwise be called again on this
  // close.
  OnPop.removeAllListeners();
  OnPop.addListener(record->onPop);
  // Kept only as the fallback for onResetConfirmation.
  time = record->time;

  // npos means the model name doesn't contain "iPad", so the vibration toggle is hidden on those
  // devices alone.
  if (Node* v = btnVibration.get()) v->setActive(GameFlow::hooks().deviceModel().find("iPad") == std::string::npos);
  if (Node* p = profileBtn.get()) p->setActive(profileDateReached() || UIGlobals::isDeveloperUser);

  if (Node* d = dialog.get()) {
    // The order matters when the dialog is reopened. The old tween is stopped and the layout's
    // scale restored before fitting, so the target is measured from the full size. Otherwise an
    // opening interrupted at scale 0.4 would make 0.4 the new target.
    TweenManager::cancel(d);
    d->setLocalScale(dialogScale_);
    fitDialog(d);
    // Read after fitting and before the scale is set to zero, as this is the size the tween grows
    // to.
    const Vec3 laidOut = d->localScale();
    Vec3 own = node()->localPosition();
    node()->setLocalPosition(Vec3{0, own.y, own.z});
    d->setLocalScale(Vec3{0, 0, 0});
    tween::scale(d, laidOut, 0.5f).ease(Ease::OutBack).period(0.35f);
  }
  // A call left from an earlier opening is dropped first, so at most one ad request is pending,
  // one second after the latest opening.
  cancelInterstitial();
  interstitialCall_ = TweenManager::delayedCall(this, 1.0f, [] { GameFlow::hooks().showInterstitial("PausedScreen"); });
}

// An id of 0 means that nothing is scheduled, so CleanUp and onDestroy can both call this.
void PauseScreen::cancelInterstitial() {
  if (interstitialCall_) TweenManager::cancel(interstitialCall_);
  interstitialCall_ = 0;
}

// The delayed ad ask ends with the screen: no interstitial in the middle of play.
void PauseScreen::CleanUp() {
  cancelInterstitial();
  OnPop.removeAllListeners();
}

void PauseScreen::onDestroy() {
  cancelInterstitial();
  OnPop.removeAllListeners();
}

void PauseScreen::OnBtnBack() {
  SoundController::playClickEffects();
  // Invoked before the pop, while the listeners are still attached; CleanUp removes them.
  OnPop.invoke();
  if (ScreensManager* sm = ScreensManager::instance.get()) sm->popScreen(ScreenType::PauseScreen);
}

// Leaves by loading a scene, without invoking OnPop, so the caller's close callback is not run
// from here.
void PauseScreen::OnBtnHomeClick() {
  SoundController::playClickEffects();
  GameFlow::hooks().loadScene("Home");
}

void PauseScreen::OnBtnSettingsClick() {
  SoundController::playClickEffects();
  if (ScreensManager* sm = ScreensManager::instance.get()) sm->pushScreen(ScreenType::Settings, SettingsData{0, {}});
}

void PauseScreen::onBtnSoundClick() {
  SoundController::playClickEffects();
  // A reference into the global settings, so the flip takes effect at once. The click is requested
  // before it, while the old setting still holds.
  bool& on = Globals::gameSettings.sounds;
  on = !on;
  store("sounds", on);
  showToggle(soundImage.get(), soundState.get(), spritesSound, on);
}

void PauseScreen::onBtnMusicClick() {
  SoundController::playClickEffects();
  bool& on = Globals::gameSettings.music;
  on = !on;
  store("music", on);
  showToggle(musicImage.get(), musicState.get(), spritesMusic, on);
  // Published after the flip and the store, so a listener that reads the setting gets the new
  // value.
  EventBusManager::publishEvent(EvtType::MusicSettingChange);
}

void PauseScreen::onBtnVibrationClick() {
  SoundController::playClickEffects();
  bool& on = Globals::gameSettings.vibrate;
  on = !on;
  store("vibrate", on);
  showToggle(vibrationImage.get(), vibrationState.get(), spritesVibration, on);
}

void PauseScreen::onBtnThemesClick() {
  SoundController::playClickEffects();
  ScreensManager* sm = ScreensManager::instance.get();
  if (!sm) return;
  // When the selector calls back, this dialog takes on the theme and then closes as OnBtnBack
  // does, but without the click sound.
  sm->pushScreen(ScreenType::ThemeSelector,
                 ThemeSelectorData{0, guarded(this, [](PauseScreen& me) {
                                     me.applyTheme();
                                     me.OnPop.invoke();
                                     if (ScreensManager* m = ScreensManager::instance.get()) {
                                       m->popScreen(ScreenType::PauseScreen);
                                     }
                                   })});
}

void PauseScreen::onBtnRestartClick() {
  SoundController::playClickEffects();
  ScreensManager* sm = ScreensManager::instance.get();
  if (!sm) return;
  // Nothing is reset yet. Labels, colours and callbacks pair up by position: YES is red and runs
  // onResetConfirmation, NO is green and has no callback here.
  ChoiceDialogSmallTwoBtnsData data{
      "RESTART GAME",
      "Are you sure you want to restart your game?\n This will set your current score to zero.",
      {"YES", "NO"},
      {ButtonColor::Red, ButtonColor::Green},
      {guarded(this, &PauseScreen::onResetConfirmation), {}},
      {}};
  sm->pushScreen(ScreenType::ChoiceDialogSmallTwoBtns, data);
}

void PauseScreen::onBtnProfileClick() {
  SoundController::playClickEffects();
  auto p = Globals::userProfile;
  if (ScreensManager* sm = ScreensManager::instance.get()) {
    // There may be no user profile, hence the test before userId is read.
    sm->pushScreen(ScreenType::Profile, ProfileData{p ? p->userId : "", {}});
  }
}

// The game's own play time counts (the record's is 0), rounded half to even.
void PauseScreen::onResetConfirmation() {
  Globals::blockInterstitialAds = false;
  // The record's time is used only if the board gives no play time. In the default rounding mode
  // 62.5 becomes 62 and 63.5 becomes 64.
  const double played = flowboard::playTime().value_or(time);
  AppManager::instance().GameOver(static_cast<int>(std::nearbyint(played)), true);
  // The run is closed first and its save deleted before the scene loads, so the Game scene doesn't
  // pick up the abandoned run.
  AppManager::instance().deleteSavedGame();
  GameFlow::hooks().loadScene("Game");
}

ScreenPrefab PauseScreen::prefab() {
  return [](Node* parent) -> Node* {
    LayoutView view = buildLayout("pause_screen", parent);
    if (!view) return nullptr;
    auto* screen = view.root()->addComponent<PauseScreen>();
    screen->view_ = view;
    Node* d = view.node("pauseDialog");
    // The toggles each have a child called State, so the full path is needed to tell them apart.
    // The lambda holds view by reference and is used only within this call.
    auto state = [&view](const char* toggle) { return view.text(std::string("pauseDialog/") + toggle + "/State"); };
    screen->dialog = d;
    screen->profileBtn = view.node("pauseProfileBtn");
    screen->btnVibration = view.node("pauseVibrationBtn");
    screen->musicImage = view.image("pauseMusicBtn");
    screen->soundImage = view.image("pauseSoundBtn");
    screen->vibrationImage = view.image("pauseVibrationBtn");
    screen->musicState = state("pauseMusicBtn");
    screen->soundState = state("pauseSoundBtn");
    screen->vibrationState = state("pauseVibrationBtn");
    screen->dialogBgImage = view.image("pauseDialog");
    screen->profielImage = view.image("pauseProfileBtn");
    screen->themeImage = view.image("pauseThemesBtn");
    screen->btnCloseImage = view.image("pauseCloseBtn");
    screen->btnsMainImages = {view.image("pauseRestartBtn"), view.image("pauseSettingsBtn"),
                              view.image("pauseHomeBtn")};
    // Taken while the dialog still has its layout scale, before any Init shrinks it to zero; each
    // opening starts from this value.
    if (d) screen->dialogScale_ = d->localScale();

    // guarded ties each handler to the screen's lifetime, so a click that comes after its
    // destruction doesn't reach a dead object.
    view.onClick("pauseMusicBtn", guarded(screen, &PauseScreen::onBtnMusicClick));
    view.onClick("pauseSoundBtn", guarded(screen, &PauseScreen::onBtnSoundClick));
    view.onClick("pauseVibrationBtn", guarded(screen, &PauseScreen::onBtnVibrationClick));
    view.onClick("pauseThemesBtn", guarded(screen, &PauseScreen::onBtnThemesClick));
    view.onClick("pauseProfileBtn", guarded(screen, &PauseScreen::onBtnProfileClick));
    view.onClick("pauseRestartBtn", guarded(screen, &PauseScreen::onBtnRestartClick));
    view.onClick("pauseSettingsBtn", guarded(screen, &PauseScreen::OnBtnSettingsClick));
    view.onClick("pauseHomeBtn", guarded(screen, &PauseScreen::OnBtnHomeClick));
    view.onClick("pauseCloseBtn", guarded(screen, &PauseScreen::OnBtnBack));
    return view.root();
  };
}

}  // namespace tf
