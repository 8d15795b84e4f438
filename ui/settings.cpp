/*
 * Drives the settings screen, whose rows flip sound, music and vibration, open pages and mails,
 * push help screens and start privacy requests. The prefab pairs each row's item with its button
 * in two parallel lists, Init fills the rows from the settings and the user profile, and a click
 * is dispatched by the row's type. Deletion, hiding and consent ask in a dialog, then push the
 * loader, lock the screens manager and wait for an answer or a 15 second timer. A locked manager
 * refuses requests, so pushes and pops come before the lock or after its release.
 */
#include "ui/settings.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "core/app_manager.h"
#include "core/constants.h"
#include "core/data/user_profile.h"
#include "core/event_bus_manager.h"
#include "core/globals.h"
#include "core/net/zelk_response.h"
#include "core/texts.h"
#include "core/theme/sprite_type.h"
#include "platform/guarded.h"
#include "platform/log.h"
#include "platform/node.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "platform/services/services.h"
#include "platform/settings.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"
#include "ui/choice_dialog_small_two_btns.h"
#include "ui/info_dialog.h"
#include "ui/loader.h"
#include "ui/ui_platform.h"
#include "ui/ui_theme.h"
#include "ui/widgets/ex_button.h"

namespace tf::ui {
namespace {

using Policy = Texts::PolicyContents;
using Type = SettingsItem::SettingsItemType;

constexpr float kOpenDelay = 0.2f;
constexpr float kSocialWait = 1.f;
// The removal starts this long after the confirmation, and the 15 s limit runs from the
// confirmation too, so the reply has about 13 s.
constexpr float kDeletionDelay = 2.f;
constexpr float kPrivacyTimeout = 15.f;
constexpr int kVideoRewardType = 40;

// 100 on Android, 200 on every other platform: the feedback mail tells support which.
constexpr int kPlatformCode =
#ifdef __ANDROID__
    100;
#else
    200;
#endif

// Percent-encoding for a mail link: everything but the unreserved characters, a space as %20.
std::string urlEscape(const std::string& text) {
  std::string out;
  // unsigned char keeps isalnum defined for bytes above 127. A two-byte UTF-8 letter becomes two
  // codes: C3 A9 gives %C3%A9.
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    }
  }
  return out;
}

std::string userId() { return Globals::userProfile ? Globals::userProfile->userId : ""; }

std::string mailRef() {
  // Starts with a space because it is appended directly to a subject text; without a profile the
  // reference is empty.
  return " v" + Globals::AppVersion + ", (Ref: " + userId() + "), " + std::to_string(kPlatformCode);
}

void setThemedIcon(Image* icon, Sprite_Type kind) {
  if (!icon) return;
  // A themed icon is changed through its kind, so a later apply() uses the new picture too. The
  // plain path needs Sprite_Type and UiSprite to use the same numbers.
  if (auto* themed = icon->node()->getComponent<ThemedImage>()) {
    themed->kind = static_cast<int>(kind);
    themed->apply();
  } else {
    UiTheme::applySprite(icon, static_cast<UiSprite>(static_cast<int>(kind)));
  }
}

}  // namespace

// ---- SettingsItem ---------------------------------------------------------------------------

std::string SettingsItem::typeName(SettingsItemType type) {
  switch (type) {
    case Type::Music: return "Music";
    case Type::Sound_Effects: return "Sound_Effects";
    case Type::Rate_Us: return "Rate_Us";
    case Type::More_Games: return "More_Games";
    case Type::Contact_Us: return "Contact_Us";
    case Type::Like_FB: return "Like_FB";
    case Type::Follow_Insta: return "Follow_Insta";
    case Type::Follow_Twitter: return "Follow_Twitter";
    case Type::View_Privacy_Policy: return "View_Privacy_Policy";
    case Type::Request_Your_Data: return "Request_Your_Data";
    case Type::Delete_Your_Data: return "Delete_Your_Data";
    case Type::Hide_Your_Data: return "Hide_Your_Data";
    case Type::Turn_Off_Consent: return "Turn_Off_Consent";
    case Type::VideoAd: return "VideoAd";
    case Type::Vibration: return "Vibration";
    case Type::Themes: return "Themes";
    case Type::GameReset: return "GameReset";
    case Type::Terms: return "Terms";
    case Type::PlayHelp: return "PlayHelp";
    case Type::ScoreHelp: return "ScoreHelp";
    case Type::PowerUpHelp: return "PowerUpHelp";
    case Type::Profile: return "Profile";
  }
  return std::to_string(static_cast<int>(type));
}

LayoutKind SettingsItem::layoutKind() {
  return [](Node& node, const nlohmann::json& props) {
    auto* item = node.addComponent<SettingsItem>();
    const auto& type = props.contains("type") ? props["type"] : nlohmann::json();
    if (!type.is_number_integer()) {
      log::error("The settings row \"" + node.name() + "\" has no integer \"type\"");
      return;
    }
    item->itemType = static_cast<Type>(type.get<int>());
  };
}

// ---- Settings -------------------------------------------------------------------------------

ScreensManager* Settings::screens() { return ScreensManager::instance.get(); }

// items_[i] and buttons[i] belong to the same row, so an index found in one list is used in the
// other. The first match wins, and a type the layout lacks gives null, which callers test.
ExButton2* Settings::row(ItemType type) const {
  for (size_t i = 0; i < items_.size() && i < buttons.size(); ++i) {
    if (items_[i] && items_[i]->itemType == type) return buttons[i].get();
  }
  return nullptr;
}

void Settings::Init(const std::any& data) {
  view_.applyTheme();
  // The pointer form of any_cast gives null on another type instead of throwing. A wrong record
  // leaves listeners and captions as they were.
  const auto* record = std::any_cast<SettingsData>(&data);
  if (!record) {
    log::error(kWrongRecordMessage);
    return;
  }
  // The same object can be pushed again, so the listener of the previous opening is removed first;
  // otherwise both would run on close.
  OnPop.removeAllListeners();
  OnPop.addListener(record->onPop);
  playTime = record->playTime;
  if (Text* t = versionText.get()) t->setText("Version " + Globals::AppVersion);

  const GameSettings& s = Globals::gameSettings;
  showSwitch(Type::Vibration, s.vibrate);
  showSwitch(Type::Music, s.music);
  showSwitch(Type::Sound_Effects, s.sounds);

  const auto& profile = Globals::userProfile;
  // The caption names the action on offer, not the state: a hidden profile (hideMe above 0) offers
  // to show it again, and no profile reads as not hidden. confirmHide and confirmConsent later
  // read these captions to choose the direction.
  if (Text* t = btnHideText.get()) t->setText(profile && profile->hideMe > 0 ? Policy::showTitle : Policy::hideTitle);
  if (Text* t = btnConsentText.get()) {
    t->setText(profile && profile->adConsent > 0 ? Policy::consentTurnOFFTitle : Policy::consentTurnONTitle);
  }
  const bool eu = AppManager::instance().isEUCountry();
  for (auto& b : policyBtns) {
    if (ExButton2* btn = b.get()) btn->node()->setActive(eu);
  }
}

void Settings::OnBtnBack() {
  UiPlatform::click();
  pop();
}

void Settings::pop() {
  // Listeners run before the pop is queued. If one pushes Settings again while it is open,
  // popScreen puts the pop ahead of that push, so the new opening stays.
  OnPop.invoke();
  if (ScreensManager* sm = screens()) sm->popScreen(ScreenType::Settings);
}

void Settings::showSwitch(ItemType type, bool on) {
  ExButton2* b = row(type);
  if (!b) return;
  Sprite_Type kind = on ? musicOnSprite : musicOffSprite;
  if (type == Type::Sound_Effects) kind = on ? soundOnSprite : soundOffSprite;
  if (type == Type::Vibration) kind = on ? vibOnSprite : vibOffSprite;
  setThemedIcon(b->icon(), kind);
  if (Node* state = b->node()->findDescendant("State")) {
    if (auto* t = state->getComponent<Text>()) t->setText(on ? "ON" : "OFF");
  }
}

void Settings::toggle(ItemType type) {
  GameSettings& s = Globals::gameSettings;
  // A type other than Music and Sound_Effects is taken as vibration, here and for the saved key,
  // so pass only the three switch types.
  bool& on = type == Type::Music ? s.music : type == Type::Sound_Effects ? s.sounds : s.vibrate;
  on = !on;
  Prefs::setInt(type == Type::Music ? "music" : type == Type::Sound_Effects ? "sounds" : "vibrate", on ? 1 : 0);
  Prefs::save();
  showSwitch(type, on);
  // Sent after the flag has changed, so a listener that reads gameSettings sees the new value.
  if (type == Type::Music) EventBusManager::publishEvent(EvtType::MusicSettingChange);
}

void Settings::openLater(float seconds, std::string url) {
  // The string is moved into the callback because the parameter is gone when it runs; the callback
  // uses no member, so it is not guarded.
  TweenManager::delayedCall(this, seconds, [url = std::move(url)] { UiPlatform::open(url); });
}

void Settings::openMail(const std::string& subject, const std::string& body) {
  // Both parts are escaped so that a space, & or ? in the text cannot split the link's fields:
  // "User feedback" becomes User%20feedback.
  UiPlatform::open("mailto:" + tf::Settings::text("supportEmail") + "?subject=" + urlEscape(subject) +
                   "&body=" + urlEscape(body));
}

// Dispatches on the type stored in the row, so a new kind of row needs a case here. A number
// outside the list matches none and causes only the click and the log line.
void Settings::onSettingsItemClick(SettingsItem& item) {
  UiPlatform::click();
  log::info(SettingsItem::typeName(item.itemType));
  ScreensManager* sm = screens();
  switch (item.itemType) {
    case Type::Music:
    case Type::Sound_Effects:
    case Type::Vibration: toggle(item.itemType); break;
    case Type::Rate_Us:
#ifdef __ANDROID__
      openLater(kOpenDelay, tf::Settings::text("storePageAndroidUrl"));
#else
      openLater(kOpenDelay, tf::Settings::text("storePageUrl"));
#endif
      break;
    case Type::Contact_Us:
      TweenManager::delayedCall(this, kOpenDelay, guarded(this, [](Settings& me) {
                                  me.openMail("User feedback on Tallyfold" + mailRef(), "Tallyfold team,");
                                }));
      break;
    case Type::Like_FB: openSocialPage(AppType::Fb); break;
    case Type::Follow_Insta: openSocialPage(AppType::Instagram); break;
    case Type::Follow_Twitter: openSocialPage(AppType::Twitter); break;
    case Type::View_Privacy_Policy: openLater(kOpenDelay, tf::Settings::text("privacyPolicyUrl")); break;
    case Type::Terms: openLater(kOpenDelay, tf::Settings::text("termsUrl")); break;
    case Type::Request_Your_Data: confirmDataRequest(); break;
    case Type::Delete_Your_Data: confirmDeletion(); break;
    case Type::Hide_Your_Data: confirmHide(); break;
    case Type::Turn_Off_Consent:
      UiPlatform::click();
      confirmConsent();
      break;
    case Type::VideoAd:
      if (sm) sm->pushScreen(ScreenType::VideoAd, VideoAdData{guarded(this, &Settings::onVideoClosed), ""});
      break;
    case Type::GameReset: confirmReset(); break;
    case Type::PlayHelp:
      if (sm) sm->pushScreen(ScreenType::PlayHelpScreen, PlayHelpScreenData{});
      break;
    case Type::ScoreHelp:
      if (sm) sm->pushScreen(ScreenType::ScoringHelpScreen, ScoringHelpScreenData{});
      break;
    case Type::PowerUpHelp:
      if (sm) sm->pushScreen(ScreenType::PowerupsHelpScreen, PlowerupsHelpScreenData{});
      break;
    case Type::Profile:
      if (sm) sm->pushScreen(ScreenType::Profile, ProfileData{userId(), {}});
      break;
    case Type::More_Games:
    case Type::Themes: break;
  }
}

// ---- Social pages ---------------------------------------------------------------------------

bool& Settings::leftAppFlag(AppType app) {
  // Returns a reference so callers can both set and clear the flag. None would map to Twitter, so
  // it must be ruled out first, as onApplicationPause does.
  return app == AppType::Fb ? leftFbApp : app == AppType::Instagram ? leftInstagramApp : leftTwitterApp;
}

void Settings::openSocialPage(AppType app) {
  // Clears a flag left from an earlier visit: opening the web page as a fallback can also pause
  // the game while currentApp is still set, which raises it. Left set, it would suppress the
  // fallback next time.
  leftAppFlag(app) = false;
  currentApp = app;
  Routines::start(*this, socialPage(app));
}

// Tries the network's own app first: the link opens at 0.2 s, and at 1.2 s the flag tells whether
// the game was paused meanwhile. If it was not, the web page opens instead.
Routine Settings::socialPage(AppType app) {
  const char* appLink = app == AppType::Fb          ? "facebookAppLink"
                        : app == AppType::Instagram ? "instagramAppLink"
                                                    : "twitterAppLink";
  const char* page = app == AppType::Fb          ? "facebookPageUrl"
                     : app == AppType::Instagram ? "instagramPageUrl"
                                                 : "twitterPageUrl";
  co_await WaitSeconds{kOpenDelay};
  UiPlatform::open(tf::Settings::text(appLink));
  co_await WaitSeconds{kSocialWait};
  bool& left = leftAppFlag(app);
  if (left) {
    // The network's own application opened the page.
    left = false;
  } else {
    UiPlatform::open(tf::Settings::text(page));
  }
}

void Settings::onApplicationPause(bool paused) {
  if (!paused || currentApp == AppType::None) return;
  leftAppFlag(currentApp) = true;
  // Only the first pause after a click counts; later ones find None and return.
  currentApp = AppType::None;
}

// ---- Privacy actions ------------------------------------------------------------------------

void Settings::showResult(const std::string& title, const std::string& message) {
  ask(title, message, {Texts::ButtonsTexts::ok}, {ButtonColor::Green}, {});
}

void Settings::ask(const std::string& title, const std::string& message, std::vector<std::string> answers,
                   std::vector<ButtonColor> colours, std::function<void()> confirmed) {
  if (ScreensManager* sm = screens()) {
    ChoiceDialogSmallTwoBtnsData data{title, message, std::move(answers), std::move(colours), {}, {}};
    // Each button gets a callback slot, but only the first can act: with YES and NO, slot 0 holds
    // confirmed and slot 1 stays empty. Callers must therefore list the confirming answer first.
    data.buttonCallbacks.resize(data.buttonTexts.size());
    if (!data.buttonCallbacks.empty()) data.buttonCallbacks[0] = std::move(confirmed);
    sm->pushScreen(ScreenType::ChoiceDialogSmallTwoBtns, data);
  }
}

void Settings::confirmDataRequest() {
  ask(Policy::requestTitle, Policy::requestInfoText, {Policy::requestYesBtn, Policy::requestNoBtn},
      {ButtonColor::Red, ButtonColor::Green}, guarded(this, [](Settings& me) {
        me.openMail(Policy::requestMailSubject + mailRef(), "Tallyfold team,\n\t " + Policy::requestMailText);
        if (ScreensManager* m = screens()) m->popScreen(ScreenType::ChoiceDialogSmallTwoBtns);
      }));
}

void Settings::confirmDeletion() {
  ask(Policy::deleteTitle, Policy::deleteInfoText, {Policy::deleteYesBtn, Policy::deleteNoBtn},
      {ButtonColor::Red, ButtonColor::Green}, guarded(this, &Settings::onDeletionConfirmed));
}

void Settings::onDeletionConfirmed() {
  ScreensManager* sm = screens();
  if (!sm) return;
  // Both requests must be queued before the lock, since a locked manager refuses them; the late
  // update still applies them. The dialog is popped from beneath the loader, which stays on top.
  sm->pushScreen(ScreenType::Loader, LoaderData{});
  sm->popScreen(ScreenType::ChoiceDialogSmallTwoBtns);
  sm->isScreenLocked = true;
  deleteCallbackPending = true;
  TweenManager::delayedCall(this, kDeletionDelay, guarded(this, [](Settings& me) {
                              AppManager::instance().removeMyData(guarded(&me, &Settings::onDeletionReply));
                            }));
  deleteTimeoutCall = TweenManager::delayedCall(this, kPrivacyTimeout, guarded(this, &Settings::onDeletionTimeout));
}

void Settings::onDeletionReply(int, const std::any& reply) {
  // Read before the flag is cleared below; a flag already false means onDeletionTimeout ran first.
  const bool timedOut = !deleteCallbackPending;
  ScreensManager* sm = screens();
  // The lock is lifted first, as the pops and pushes below would be refused otherwise.
  if (sm) sm->isScreenLocked = false;
  deleteCallbackPending = false;
  TweenManager::cancel(deleteTimeoutCall);
  deleteTimeoutCall = 0;
  const auto* envelope = std::any_cast<ZELKResponse>(&reply);
  // Success counts even after the time-out: the blocking screen goes up, and its saved flag brings
  // it back on later starts. A reply of another type gives a null envelope and counts as a
  // failure.
  if (envelope && envelope->status == Constants::Success) {
    if (sm) {
      sm->popScreen(ScreenType::Loader);
      sm->showGameBlockScreen();
    }
    return;
  }
  // After the time-out the player was told already.
  if (timedOut) return;
  showResult(Policy::deleteTitle, Texts::noInternetMsg);
  if (sm) sm->popScreen(ScreenType::Loader);
}

void Settings::onDeletionTimeout() {
  deleteTimeoutCall = 0;
  // A cleared flag means the reply came first, so there is nothing to report. Otherwise clearing
  // it here tells a late failure to stay silent.
  if (!deleteCallbackPending) return;
  deleteCallbackPending = false;
  ScreensManager* sm = screens();
  if (sm) sm->isScreenLocked = false;
  showResult(Policy::deleteTitle, Texts::noInternetMsg);
  if (sm) sm->popScreen(ScreenType::Loader);
}

void Settings::confirmHide() {
  // The direction comes from the caption on display, not from the profile, so the question matches
  // what the player pressed. A missing caption counts as a wish to show. 100 asks to hide and -100
  // to show.
  const bool hide = btnHideText && btnHideText->text() == Policy::hideTitle;
  auto confirmed = guarded(this, [hide](Settings& me) { me.runProfileChoice(true, hide ? 100 : -100); });
  if (hide) {
    ask(Policy::hideTitle, Policy::hideInfoText, {Policy::hideYesBtn, Policy::hideNoBtn},
        {ButtonColor::Red, ButtonColor::Green}, confirmed);
  } else {
    ask(Policy::showTitle, Policy::showInfoText, {Policy::showYesBtn, Policy::hideNoBtn},
        {ButtonColor::Green, ButtonColor::Red}, confirmed);
  }
}

void Settings::confirmConsent() {
  // The turn-on title sends 100, anything else -100. The confirming answer stays first in both
  // branches; only the colours swap.
  const bool turnOn = btnConsentText && btnConsentText->text() == Policy::consentTurnONTitle;
  auto confirmed = guarded(this, [turnOn](Settings& me) { me.runProfileChoice(false, turnOn ? 100 : -100); });
  if (turnOn) {
    ask(Policy::consentTurnONTitle, Policy::consentTurnONInfoText, {Policy::consentStatusTurnONBtn, Policy::hideNoBtn},
        {ButtonColor::Green, ButtonColor::Red}, confirmed);
  } else {
    ask(Policy::consentTurnOFFTitle, Policy::consentTurnOFFInfoText,
        {Policy::consentStatusTurnOFFBtn, Policy::hideNoBtn}, {ButtonColor::Red, ButtonColor::Green}, confirmed);
  }
}

void Settings::runProfileChoice(bool hide, int status) {
  ScreensManager* sm = screens();
  if (!sm) return;
  sm->pushScreen(ScreenType::Loader, LoaderData{});
  sm->popScreen(ScreenType::ChoiceDialogSmallTwoBtns);
  sm->isScreenLocked = true;
  const uint64_t action = ++profileChoice_;
  // Done once, by the upload's answer or by the time-out, whichever comes first; a success
  // that comes after the time-out still shows its new state.
  auto finish = [hide, status, action](Settings& me, bool uploaded) {
    const bool waiting = me.profileChoice_ == action;
    if (waiting) {
      me.profileChoice_ = 0;
      // Unlocked before showResult, whose push a locked manager would refuse.
      if (ScreensManager* m = screens()) m->isScreenLocked = false;
    } else if (!uploaded) {
      return;
    }
    if (uploaded) {
      const bool on = status > 0;
      Text* label = hide ? me.btnHideText.get() : me.btnConsentText.get();
      const std::string title = hide ? (on ? Policy::hideTitle : Policy::showTitle)
                                     : (on ? Policy::consentTurnONTitle : Policy::consentTurnOFFTitle);
      const std::string message = hide ? (on ? Policy::hideSuccessText : Policy::showSuccessText)
                                       : (on ? Policy::consetONSuccessText : Policy::consetOFFSuccessText);
      if (label) {
        // The new caption is the opposite action: after hiding with 100 it becomes showTitle, so
        // the next click asks to show and sends -100.
        label->setText(hide ? (on ? Policy::showTitle : Policy::hideTitle)
                            : (on ? Policy::consentTurnOFFTitle : Policy::consentTurnONTitle));
      }
      showResult(title, message);
    } else {
      showResult(hide ? (status > 0 ? Policy::hideTitle : Policy::showTitle)
                      : (status > 0 ? Policy::consentTurnONTitle : Policy::consentTurnOFFTitle),
                 Texts::noInternetMsg);
    }
    // A success after the time-out finds the loader closed already, so only the outcome that ended
    // the wait pops it.
    if (waiting) {
      if (ScreensManager* m = screens()) m->popScreen(ScreenType::Loader);
    }
  };
  TweenManager::delayedCall(this, kPrivacyTimeout, guarded(this, [finish, action](Settings& me) {
                              if (me.profileChoice_ == action) finish(me, false);
                            }));
  // The timer and the answer each hold their own copy of finish, because they can run after
  // runProfileChoice has returned.
  auto answered = guarded(this, [finish](Settings& me, int result) { finish(me, result == Constants::Success); });
  if (hide) {
    AppManager::instance().updateHideMeStatus(status, answered);
  } else {
    AppManager::instance().updateConsentStatus(status, answered);
  }
}

// ---- Reset and video ------------------------------------------------------------------------

void Settings::confirmReset() {
  ask("RESET GAME", "Are you sure you want to reset your game?\n This will set your current score to zero.",
      {"YES", "NO"}, {ButtonColor::Red, ButtonColor::Green}, guarded(this, &Settings::onResetConfirmed));
}

void Settings::onResetConfirmed() {
  Globals::blockInterstitialAds = false;
  AppManager& app = AppManager::instance();
  // The saved game is deleted before the scene loads again, so the old one is not there to
  // continue. No screen is popped here, since the whole scene is loaded afresh.
  app.deleteSavedGame();
  app.GameOver(playTime, true);
  World::loadScene(World::activeSceneName());
}

void Settings::onVideoClosed(bool watched) {
  if (watched) {
    if (auto reward = AppManager::instance().giveReward(kVideoRewardType)) {
      if (ScreensManager* sm = screens())
        sm->pushScreen(ScreenType::InfoDialog, InfoData{"REWARD", reward->msg, false, 7, {}});
    }
  }
  AppManager& app = AppManager::instance();
  // Checked after the video closes, whether it was watched or not. A rewardedVideoCheck that is
  // set replaces the ad service's answer. Init does not show a hidden row again.
  const bool available = app.rewardedVideoCheck ? app.rewardedVideoCheck() : Services::ads().isRewardedVideoAvailable();
  if (!available) {
    if (ExButton2* b = row(Type::VideoAd)) b->node()->setActive(false);
  }
}

// ---- Layout ---------------------------------------------------------------------------------

ScreenPrefab Settings::prefab() {
  return [](Node* parent) -> Node* {
    LayoutView view = buildLayout("settings", parent);
    // A failed layout returns null, which applyPush reports as a missing template.
    if (!view) return nullptr;
    auto* s = view.root()->addComponent<Settings>();
    s->view_ = view;
    s->soundOnSprite = Sprite_Type::Btn_Sound_On;
    s->soundOffSprite = Sprite_Type::Btn_Sound_Off;
    s->vibOnSprite = Sprite_Type::Btn_Vibration_On;
    s->vibOffSprite = Sprite_Type::Btn_Vibration_Off;
    s->musicOnSprite = Sprite_Type::Btn_Music_On;
    s->musicOffSprite = Sprite_Type::Btn_Music_Off;
    s->versionText = view.text("versionText");
    // A row counts only if item and button sit on the same node; adding to both lists together
    // keeps their indexes equal, as row() requires.
    view.root()->visit([s](Node& n) {
      auto* item = n.getComponent<SettingsItem>();
      auto* button = n.getComponent<ExButton2>();
      if (!item || !button) return;
      s->items_.emplace_back(item);
      s->buttons.emplace_back(button);
      // Handles are captured instead of pointers, so a click after either object has died does
      // nothing.
      button->onClick([h = Handle<Settings>(s), i = Handle<SettingsItem>(item)] {
        if (h && i) h->onSettingsItemClick(*i.get());
      });
      switch (item->itemType) {
        case Type::Request_Your_Data:
        case Type::Delete_Your_Data:
        case Type::Hide_Your_Data:
        case Type::Turn_Off_Consent: s->policyBtns.emplace_back(button); break;
        default: break;
      }
    });
    // Must follow the visit, because row() searches the lists it fills. A missing row leaves the
    // caption handle empty, and Init and the confirm methods test for that.
    if (ExButton2* b = s->row(Type::Hide_Your_Data)) s->btnHideText = b->caption();
    if (ExButton2* b = s->row(Type::Turn_Off_Consent)) s->btnConsentText = b->caption();
    view.onClick("CloseBtn", guarded(s, &Settings::OnBtnBack));
    return view.root();
  };
}

}  // namespace tf::ui
