/*
 * Holds a fixed table that pairs each test button with a screen type and a function that makes its
 * sample record. prefab() wires the buttons to open(), which builds the record at the moment of
 * the click and pushes the screen. Init() mutes analytics, and both ways out of the screen unmute
 * it. The template list at the end supplies the rows through which a scene can show these dialogs.
 */
#include "services/dev_dialogs_test_screen.h"

#include "core/app_manager.h"
#include "core/data/user_profile.h"
#include "core/globals.h"
#include "core/pop_up.h"
#include "core/utils/abbreviation_utility.h"
#include "platform/guarded.h"
#include "platform/services/services.h"
#include "platform/ui_text.h"
#include "services/ad_screens.h"
#include "services/daily_gift_screen.h"
#include "services/reward_screens.h"
#include "session/game_flow_screens.h"
#include "session/progress_screens.h"
#include "session/screen_records.h"
#include "ui/gdpr_screen.h"
#include "ui/loader.h"
#include "ui/ui_platform.h"

namespace tf {
namespace {

constexpr int kSampleGoalExp = 32;

// The milestone of the sample goal, or an empty one of its exponent when it has none.
MilestoneDef sampleMilestone() {
  if (auto m = AppManager::instance().getMileStoneDef(kSampleGoalExp)) return *m;
  MilestoneDef m;
  m.blockExp = kSampleGoalExp;
  return m;
}

// The score is kept as text and parsed into an arbitrary-precision integer, so a value beyond the
// built-in types fits. Without a profile the sample score is 0.
mpz_class currentScore() {
  return Globals::userProfile ? AbbreviationUtility::ParseScore(Globals::userProfile->score) : mpz_class(0);
}

std::any popUp(const char* type) { return AdsPopupData{{}, AppManager::instance().GetPopUpByType(type)}; }

// Handed to the consent screen as its callback, so the dialog can be closed although no game flow
// stands behind it.
void closeConsent() {
  if (ScreensManager* sm = ScreensManager::instance.get()) sm->popScreen(ScreenType::GDPRScreen);
}

}  // namespace

// The table is a function-local static, built on the first call and constant from then on, so
// references to its rows stay valid. It stores functions, not finished records, so the score,
// milestone and pop-up are looked up anew at each click.
const std::vector<DevDialogsTestScreen::Entry>& DevDialogsTestScreen::entries() {
  using S = DevDialogsTestScreen;
  static const std::vector<Entry> rows = {
      {"PowerUpDestroyBtn", ScreenType::PowerUpDestroyDialog,
       [](S&) {
         return std::any(PowerUpDestroyDialogData{100, {}});
       }},
      {"BlockSelectionBtn", ScreenType::BlockSelectionScreen,
       [](S&) {
         return std::any(BlockSelectionScreenData{
             {}, {1, 10, 11, 12, 13, 14, 15, 16, 17, 18}, {0, 100, 200, 300, 400, 500, 600, 700, 800, 900}});
       }},
      {"DailyGiftBtn", ScreenType::DailyGiftScreen,
       [](S& s) {
         // The one record that reads the test screen itself: it passes on the handle of the
         // balance text.
         return std::any(DailyGiftScreenData{{}, s.diamondText});
       }},
      {"BlockEliminationBtn", ScreenType::NewBlockUnlockScreen,
       [](S&) {
         return std::any(NewBlockUnlockScreenData{40, 63, {}, false});
       }},
      {"AdBreakBtn", ScreenType::AdBreakScreen, [](S&) { return std::any(AdBreakScreenData{}); }},
      {"LoaderBtn", ScreenType::Loader, [](S&) { return std::any(LoaderData{}); }},
      {"NextGoalBtn", ScreenType::NewMileStoneAchievedScreen,
       [](S&) {
         return std::any(NewMileStoneAchievedScreenData{kSampleGoalExp, sampleMilestone(), {}, false});
       }},
      {"MiniMilestoneBtn", ScreenType::MiniMilestoneScreen,
       [](S&) {
         return std::any(MiniMilestoneScreenData{607, sampleMilestone(), {}});
       }},
      {"GameOverBtn", ScreenType::GameOverScreen,
       [](S&) {
         return std::any(GameOverScreenData{90, currentScore(), {}});
       }},
      {"PrivacyBtn", ScreenType::GDPRScreen, [](S&) { return std::any(GDPRScreenData{closeConsent}); }},
      {"RateUsBtn", ScreenType::AdsPopup, [](S&) { return popUp(PopUpType::APP_REVIEW); }},
      {"ShareBtn", ScreenType::AdsPopup, [](S&) { return popUp(PopUpType::SHARE); }},
      {"SocialLoginBtn", ScreenType::AdsPopup, [](S&) { return popUp(PopUpType::FB_LOGIN); }},
  };
  return rows;
}

void DevDialogsTestScreen::Init(const std::any& data) {
  // A refused record returns before the mute, so analytics stay as they were.
  if (!accept<DevDialogsTestScreenData>(data, true)) return;
  Services::setAnalyticsMuted(true);
  if (Text* t = diamondText.get()) t->setText(std::to_string(Globals::userProfile ? Globals::userProfile->stars : 0));
}

void DevDialogsTestScreen::CleanUp() {
  // Repeated in onDestroy(), so the mute ends whether the screen is cleaned up or destroyed first.
  Services::setAnalyticsMuted(false);
  DeveloperScreen::CleanUp();
}

void DevDialogsTestScreen::onDestroy() {
  Services::setAnalyticsMuted(false);
  DeveloperScreen::onDestroy();
}

void DevDialogsTestScreen::open(const Entry& entry) {
  UiPlatform::click();
  if (ScreensManager* sm = ScreensManager::instance.get()) sm->pushScreen(entry.screen, entry.record(*this));
}

ScreenPrefab DevDialogsTestScreen::prefab() {
  return [](Node* parent) -> Node* {
    auto* s = build<DevDialogsTestScreen>(parent, "dev_dialogs_test");
    if (!s) return nullptr;
    s->diamondText = s->view_.text("DiamondText");
    for (const Entry& e : entries()) {
      // The handler keeps a reference to the row, not a copy; this holds because entries() returns
      // static storage. A table built locally here would leave it dangling.
      s->view_.onClick(e.button, guarded(s, [&e](DevDialogsTestScreen& self) { self.open(e); }));
    }
    return s->node();
  };
}

std::vector<ScreenTemplate> devDialogsTestScreenTemplates() {
  std::vector<ScreenTemplate> rows{ScreenTemplate(ScreenType::DevDialogsTestScreen, DevDialogsTestScreen::prefab()),
                                   ScreenTemplate(ScreenType::GDPRScreen, GDPRScreen::prefab()).noAnimation()};
  // The braced list needs one common pointer type, so a function added here must have the same
  // signature as the others.
  for (auto* more : {&gameFlowScreenTemplates, &progressScreenTemplates, &adScreenTemplates, &rewardScreenTemplates}) {
    for (ScreenTemplate& t : more()) rows.push_back(std::move(t));
  }
  return rows;
}

}  // namespace tf
