#pragma once
// The settings screen: a list of rows, each naming what it does (music, sound and vibration
// switches, a free video, links, the feedback mail, help, profile, resetting the game, and for
// players who must be asked for consent the privacy actions on their stored data).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/tween.h"
#include "ui/i_screen.h"
#include "ui/layout/layout.h"
#include "ui/screen_event.h"
#include "ui/screen_records.h"
#include "ui/screens_manager.h"

namespace tf {

class ExButton2;
class Image;
class Text;
enum class Sprite_Type : int;
enum class ButtonColor : int32_t;

// The screen keeps the game's own name for it; the namespace keeps it apart from the
// platform's Settings (the game's addresses and links).
namespace ui {

// On each row; the row's button calls Settings::onSettingsItemClick with it.
class SettingsItem : public Component {
 public:
  enum class SettingsItemType : int32_t {
    Music = 0,
    Sound_Effects = 1,
    Rate_Us = 4,
    More_Games = 5,
    Contact_Us = 6,
    Like_FB = 7,
    Follow_Insta = 8,
    Follow_Twitter = 9,
    View_Privacy_Policy = 10,
    Request_Your_Data = 11,
    Delete_Your_Data = 12,
    Hide_Your_Data = 13,
    Turn_Off_Consent = 14,
    VideoAd = 16,
    Vibration = 17,
    Themes = 18,
    GameReset = 19,
    Terms = 20,
    PlayHelp = 21,
    ScoreHelp = 22,
    PowerUpHelp = 23,
    Profile = 24,
  };
  SettingsItemType itemType = SettingsItemType::Music;

  static std::string typeName(SettingsItemType type);
  // The layout kind "settingsItem", props { "type": <value> }.
  static LayoutKind layoutKind();
};

class Settings : public Component, public IScreen {
 public:
  enum class AppType : int32_t { Fb = 10, Instagram = 20, Twitter = 30, None = 40 };
  using ItemType = SettingsItem::SettingsItemType;

  Sprite_Type soundOnSprite{}, soundOffSprite{}, vibOnSprite{}, vibOffSprite{}, musicOnSprite{}, musicOffSprite{};
  Handle<Text> versionText;
  std::vector<Handle<ExButton2>> buttons;  // the rows' buttons in layout order
  Handle<Text> btnConsentText;
  std::vector<Handle<ExButton2>> policyBtns;
  int32_t playTime = 0;
  ScreenEvent<> OnPop;
  bool leftFbApp = false, leftInstagramApp = false, leftTwitterApp = false;
  AppType currentApp = AppType::None;
  Handle<Text> btnHideText;
  TweenId deleteTimeoutCall = 0;
  bool deleteCallbackPending = false;

  void Init(const std::any& data) override;
  void CleanUp() override {}
  void OnBtnBack() override;
  void pop();
  void onSettingsItemClick(SettingsItem& item);
  void onApplicationPause(bool paused) override;

  // The layout "settings".
  static ScreenPrefab prefab();

 private:
  ExButton2* row(ItemType type) const;
  void showSwitch(ItemType type, bool on);
  void toggle(ItemType type);
  void openLater(float seconds, std::string url);
  void openMail(const std::string& subject, const std::string& body);
  void openSocialPage(AppType app);
  Routine socialPage(AppType app);
  bool& leftAppFlag(AppType app);

  void confirmDataRequest();
  void confirmDeletion();
  void onDeletionConfirmed();
  void onDeletionReply(int status, const std::any& reply);
  void onDeletionTimeout();
  void confirmHide();
  void confirmConsent();
  // The lock, the loader and the upload of a hide-me or consent choice.
  void runProfileChoice(bool hide, int status);
  void confirmReset();
  void onResetConfirmed();
  void onVideoClosed(bool watched);

  // A choice dialog whose first answer confirms.
  static void ask(const std::string& title, const std::string& message, std::vector<std::string> answers,
                  std::vector<ButtonColor> colours, std::function<void()> confirmed);
  // A one-button dialog after a privacy action.
  static void showResult(const std::string& title, const std::string& message);
  static ScreensManager* screens();

  LayoutView view_;
  std::vector<Handle<SettingsItem>> items_;
  uint64_t profileChoice_ = 0;  // the hide or consent action waiting for its upload
};

}  // namespace ui
}  // namespace tf
