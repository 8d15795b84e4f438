#include "session/pause_screen.h"

#include <chrono>
#include <cmath>

#include "core/app_manager.h"
#include "core/data/user_profile.h"
#include "core/event_bus_manager.h"
#include "core/globals.h"
#include "core/sound/sound_controller.h"
#include "core/ui_globals.h"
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
#include "ui/dialog_layout.h"
#include "ui/theme/sprite_type.h"
#include "ui/ui_theme.h"

namespace tf {

namespace {

const Color kToggleOn = Color::rgba8(0x2E, 0x9E, 0x5B);
const Color kToggleOff = Color::rgba8(0x6B, 0x6B, 0x6B);

// The profile button appears from 21 April 2021 on.
bool profileDateReached() {
  using namespace std::chrono;
  return Clock::wallNow() >= sys_days{year{2021} / April / 21};
}

// The drawn icon and state of a round button stand in for its art where the theme has none.
void showGlyphs(Image* button, bool shown) {
  if (!button) return;
  for (const char* child : {"Icon", "State"}) {
    if (Node* n = button->node()->findChild(child)) n->setActive(shown);
  }
}

void store(const char* key, bool on) {
  Prefs::setInt(key, on ? 1 : 0);
  Prefs::save();
}

}  // namespace

void PauseScreen::applyTheme() {
  spritesMusic = {Sprite_Type::Btn_Music_Off, Sprite_Type::Btn_Music_On};
  spritesSound = {Sprite_Type::Btn_Sound_Off, Sprite_Type::Btn_Sound_On};
  spritesVibration = {Sprite_Type::Btn_Vibration_Off, Sprite_Type::Btn_Vibration_On};
  UiTheme::applySprite(dialogBgImage.get(), UiSprite::DialogBG);
  showGlyphs(profielImage.get(),
             !flowlook::applySprite(profielImage.get(), Sprite_Type::Btn_Profile, Color::rgba8(0x3D, 0x6F, 0xD6), 60));
  showGlyphs(themeImage.get(),
             !flowlook::applySprite(themeImage.get(), Sprite_Type::Btn_Themes, Color::rgba8(0xC9, 0x8F, 0x22), 60));
  for (auto& img : btnsMainImages) UiTheme::applySprite(img.get(), UiSprite::Btn_Type_Main);
  UiTheme::applySprite(btnCloseImage.get(), UiSprite::Btn_Close);
  for (auto& t : btnTextList) UiTheme::applyText(t.get());
  const GameSettings& s = Globals::gameSettings;
  showToggle(musicImage.get(), musicState.get(), spritesMusic, s.music);
  showToggle(soundImage.get(), soundState.get(), spritesSound, s.sounds);
  showToggle(vibrationImage.get(), vibrationState.get(), spritesVibration, s.vibrate);
}

void PauseScreen::showToggle(Image* image, Text* state, const std::array<Sprite_Type, 2>& sprites, bool on) {
  const bool art = flowlook::applySprite(image, sprites[on ? 1 : 0], on ? kToggleOn : kToggleOff, 60);
  if (state) state->setText(on ? "ON" : "OFF");
  showGlyphs(image, !art);
}

void PauseScreen::Init(const std::any& data) {
  applyTheme();
  const auto* record = std::any_cast<PauseScreenData>(&data);
  if (!record) {
    log::error(kWrongRecordMessage);
    return;
  }
  OnPop.removeAllListeners();
  OnPop.addListener(record->onPop);
  time = record->time;

  if (Node* v = btnVibration.get()) v->setActive(GameFlow::hooks().deviceModel().find("iPad") == std::string::npos);
  if (Node* p = profileBtn.get()) p->setActive(profileDateReached() || UIGlobals::isDeveloperUser);

  if (Node* d = dialog.get()) {
    TweenManager::cancel(d);
    d->setLocalScale(dialogScale_);
    layout::fitDialog(d);
    const Vec3 laidOut = d->localScale();
    Vec3 own = node()->localPosition();
    node()->setLocalPosition(Vec3{0, own.y, own.z});
    d->setLocalScale(Vec3{0, 0, 0});
    tween::scale(d, laidOut, 0.5f).ease(Ease::OutBack).period(0.35f);
  }
  cancelInterstitial();
  interstitialCall_ = TweenManager::delayedCall(this, 1.0f, [] { GameFlow::hooks().showInterstitial("PausedScreen"); });
}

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
  OnPop.invoke();
  if (ScreensManager* sm = ScreensManager::instance.get()) sm->popScreen(ScreenType::PauseScreen);
}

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
  Handle<PauseScreen> self(this);
  sm->pushScreen(ScreenType::ThemeSelector, ThemeSelectorData{0, [self] {
                                                                PauseScreen* me = self.get();
                                                                if (!me) return;
                                                                me->applyTheme();
                                                                me->OnPop.invoke();
                                                                if (ScreensManager* m = ScreensManager::instance.get()) {
                                                                  m->popScreen(ScreenType::PauseScreen);
                                                                }
                                                              }});
}

void PauseScreen::onBtnRestartClick() {
  SoundController::playClickEffects();
  ScreensManager* sm = ScreensManager::instance.get();
  if (!sm) return;
  Handle<PauseScreen> self(this);
  ChoiceDialogSmallTwoBtnsData data{"RESTART GAME",
                                    "Are you sure you want to restart your game?\n This will set your current score to zero.",
                                    {"YES", "NO"},
                                    {ButtonColor::Red, ButtonColor::Green},
                                    {[self] {
                                       if (self) self->onResetConfirmation();
                                     },
                                     {}},
                                    {}};
  sm->pushScreen(ScreenType::ChoiceDialogSmallTwoBtns, data);
}

void PauseScreen::onBtnProfileClick() {
  SoundController::playClickEffects();
  auto p = Globals::userProfile;
  if (ScreensManager* sm = ScreensManager::instance.get()) {
    sm->pushScreen(ScreenType::Profile, ProfileData{p ? p->userId : "", {}});
  }
}

// The game's own play time counts (the record's is 0), rounded half to even.
void PauseScreen::onResetConfirmation() {
  Globals::blockInterstitialAds = false;
  const double played = flowboard::playTime().value_or(time);
  AppManager::instance().GameOver(static_cast<int>(std::nearbyint(played)), true);
  AppManager::instance().deleteSavedGame();
  GameFlow::hooks().loadScene("Game");
}

ScreenPrefab PauseScreen::prefab() {
  return [](Node* parent) {
    Node* root = layout::screenRoot(parent, "PauseScreen");
    layout::plain(root, "Veil", {0, 0}, {1080, 1920}, Color::rgba8(0, 0, 0, 0x90));
    Image* bg = layout::image(root, "pauseDialog", {0, 0}, {960, 1240}, UiSprite::DialogBG);
    Node* d = bg->node();
    Text* title = layout::text(d, "pauseTitle", {0, 530}, {700, 110}, 66, true, "PAUSED");

    auto* screen = root->addComponent<PauseScreen>();
    Handle<PauseScreen> self(screen);
    auto bind = [self](Button* b, void (PauseScreen::*fn)()) {
      b->onClick([self, fn] {
        if (PauseScreen* me = self.get()) (me->*fn)();
      });
    };

    // Round toggles with their captions.
    struct Toggle {
      Image* image;
      Text* state;
      Text* label;
    };
    auto toggle = [&](const char* name, float x, const char* glyph, const char* label, void (PauseScreen::*fn)()) {
      Image* img = layout::plain(d, name, {x, 310}, {180, 180}, kToggleOff, 60);
      bind(img->node()->addComponent<Button>(), fn);
      Text* icon = layout::text(img->node(), "Icon", {0, 14}, {160, 110}, 70, true, glyph);
      Text* state = layout::text(img->node(), "State", {0, -56}, {160, 50}, 30, true, "OFF");
      Text* caption = layout::text(img->node(), "Label", {0, -125}, {220, 50}, 32, false, label);
      screen->btnTextList.emplace_back(icon);
      return Toggle{img, state, caption};
    };
    Toggle music = toggle("pauseMusicBtn", -290, "\u266B", "MUSIC", &PauseScreen::onBtnMusicClick);
    Toggle sound = toggle("pauseSoundBtn", 0, "\u266A", "SOUND", &PauseScreen::onBtnSoundClick);
    Toggle vib = toggle("pauseVibrationBtn", 290, "\u2248", "VIBRATE", &PauseScreen::onBtnVibrationClick);

    Image* themes = layout::plain(d, "pauseThemesBtn", {-150, 40}, {180, 180}, Color::rgba8(0xC9, 0x8F, 0x22), 60);
    bind(themes->node()->addComponent<Button>(), &PauseScreen::onBtnThemesClick);
    Text* themesIcon = layout::text(themes->node(), "Icon", {0, 0}, {160, 160}, 80, true, "\u2726");
    Text* themesLabel = layout::text(themes->node(), "Label", {0, -125}, {220, 50}, 32, false, "THEMES");
    Image* profile = layout::plain(d, "pauseProfileBtn", {150, 40}, {180, 180}, Color::rgba8(0x3D, 0x6F, 0xD6), 60);
    bind(profile->node()->addComponent<Button>(), &PauseScreen::onBtnProfileClick);
    Text* profileIcon = layout::text(profile->node(), "Icon", {0, 0}, {160, 160}, 80, true, "\u263A");
    Text* profileLabel = layout::text(profile->node(), "Label", {0, -125}, {220, 50}, 32, false, "PROFILE");

    auto restart = layout::button(d, "pauseRestartBtn", {0, -200}, {560, 140}, UiSprite::Btn_Type_Main, "RESTART", 56);
    auto settings = layout::button(d, "pauseSettingsBtn", {-145, -380}, {270, 140}, UiSprite::Btn_Type_Main, "SETTINGS", 40);
    auto home = layout::button(d, "pauseHomeBtn", {145, -380}, {270, 140}, UiSprite::Btn_Type_Main, "HOME", 44);
    auto close = layout::button(d, "pauseCloseBtn", {425, 565}, {100, 100}, UiSprite::Btn_Close, "\u2715", 50);
    bind(restart.button, &PauseScreen::onBtnRestartClick);
    bind(settings.button, &PauseScreen::OnBtnSettingsClick);
    bind(home.button, &PauseScreen::OnBtnHomeClick);
    bind(close.button, &PauseScreen::OnBtnBack);

    screen->dialog = d;
    screen->profileBtn = profile->node();
    screen->btnVibration = vib.image->node();
    screen->musicImage = music.image;
    screen->soundImage = sound.image;
    screen->vibrationImage = vib.image;
    screen->musicState = music.state;
    screen->soundState = sound.state;
    screen->vibrationState = vib.state;
    screen->dialogBgImage = bg;
    screen->profielImage = profile;
    screen->themeImage = themes;
    screen->btnCloseImage = close.image;
    screen->btnsMainImages = {restart.image, settings.image, home.image};
    screen->btnTextList.insert(screen->btnTextList.end(),
                               {title, music.state, sound.state, vib.state, music.label, sound.label, vib.label,
                                themesIcon, themesLabel, profileIcon, profileLabel, restart.caption, settings.caption,
                                home.caption, close.caption});
    screen->dialogScale_ = d->localScale();
    return root;
  };
}

}  // namespace tf
