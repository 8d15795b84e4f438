// The pause menu: the toggles and their preferences, the restart confirmation, the buttons'
// screens, the grow-in and the delayed interstitial ask.
#include "core/event_bus_manager.h"
#include "flow_fixture.h"
#include "platform/main_loop.h"
#include "platform/prefs.h"
#include "platform/renderer.h"
#include "platform/ui_button.h"
#include "platform/ui_text.h"
#include "session/free_noti_animation.h"
#include "session/pause_screen.h"
#include "ui/choice_dialog_small_two_btns.h"
#include "ui/layout/layout.h"
#include "core/theme/sprite_type.h"
#include "ui/ui_theme.h"
#include "platform/ui_image.h"

namespace tf::test {
namespace {

// Drives the pause menu in a loaded game scene. It opens the menu through the game UI's own pause
// click, then taps buttons or presses the back key and lets simulated time pass. What each action
// did is read from several places: the global settings, the user profile and preferences, the fake
// hooks' lists of loaded scenes and requested interstitials, and the data handed to pushed
// screens. Fakes and globals that the menu reads at opening have to be set before the pause click.
class PauseTest : public FlowTest {
 protected:
  // Pass in the screens whose pushed data the test will read with lastPushed. The assertion at the
  // end only leaves this helper, so a test goes on running even when the menu failed to open.
  void openPause(std::vector<ScreenType> recorded = {}) {
    loadFlow(recorded);
    settle();
    ui->onBtnPauseClick();
    pushTime = Clock::monotonic();
    settle();
    ASSERT_TRUE(isOpen(ScreenType::PauseScreen));
  }
  // Gives null when no such screen object exists. An object alone does not prove the dialog is
  // showing, so callers check isOpen as well.
  ChoiceDialogSmallTwoBtns* choice() {
    Node* n = ScreensManager::instance->screenObject(ScreenType::ChoiceDialogSmallTwoBtns);
    return n ? n->getComponent<ChoiceDialogSmallTwoBtns>() : nullptr;
  }
  // For the dialog's buttons, which tests hold as nodes instead of looking them up by name.
  void tapNode(Node* n) {
    const Vec3 p = n->worldPosition();
    harness->tap(Vec2{p.x, p.y});
  }
  double pushTime = 0;
};

TEST_F(PauseTest, TogglesFlipTheSettingsAndStoreThemAsOneOrZero) {
  struct Case {
    const char* button;
    const char* key;
    // A pointer to member lets the one loop below write and read a different flag in each round.
    bool GameSettings::*field;
    Sprite_Type off, on;
  };
  // The toggle shows the theme's sprite of its state (none where the theme has no art).
  auto sprite = [&](const char* button) { return harness->get(button).getComponent<Image>()->sprite(); };
  // The cast through int relies on both enums giving the same number to the same sprite.
  auto art = [](Sprite_Type t) { return UiTheme::artName(static_cast<UiSprite>(static_cast<int>(t))); };
  const Case cases[] = {
      {"pauseMusicBtn", "music", &GameSettings::music, Sprite_Type::Btn_Music_Off, Sprite_Type::Btn_Music_On},
      {"pauseSoundBtn", "sounds", &GameSettings::sounds, Sprite_Type::Btn_Sound_Off, Sprite_Type::Btn_Sound_On},
      {"pauseVibrationBtn", "vibrate", &GameSettings::vibrate, Sprite_Type::Btn_Vibration_Off,
       Sprite_Type::Btn_Vibration_On},
  };
  openPause();
  int musicEvents = 0;
  EventBusManager::subscribe(EvtType::MusicSettingChange, [&] { ++musicEvents; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // Starts each round from off, whatever the setting was when the menu opened, so the first tap
    // must switch it on and the second off.
    Globals::gameSettings.*c.field = false;
    const int eventsBefore = musicEvents;
    harness->tap(c.button);
    EXPECT_TRUE(Globals::gameSettings.*c.field);
    // The default of -1 tells a missing key apart from a stored 0.
    EXPECT_EQ(Prefs::getInt(c.key, -1), 1);
    EXPECT_EQ(harness->get(c.button).findChild("State")->getComponent<Text>()->text(), "ON");
    EXPECT_EQ(sprite(c.button), art(c.on));
    harness->tap(c.button);
    EXPECT_FALSE(Globals::gameSettings.*c.field);
    EXPECT_EQ(Prefs::getInt(c.key, -1), 0);
    EXPECT_EQ(harness->get(c.button).findChild("State")->getComponent<Text>()->text(), "OFF");
    EXPECT_EQ(sprite(c.button), art(c.off));
    // Two taps on the music button raise two events; the other toggles must raise none. The key
    // becomes a std::string because comparing two char pointers would compare addresses.
    EXPECT_EQ(musicEvents - eventsBefore, std::string(c.key) == "music" ? 2 : 0);
  }
  EXPECT_TRUE(isOpen(ScreenType::PauseScreen));
}

TEST_F(PauseTest, TogglesShowTheStoredSettingsWhenOpened) {
  // Set before the menu opens, since the labels are expected to be right without any tap. The
  // middle setting differs from the other two, so a label that is stuck on one word fails.
  Globals::gameSettings.music = true;
  Globals::gameSettings.sounds = false;
  Globals::gameSettings.vibrate = true;
  openPause();
  auto state = [&](const char* b) { return harness->get(b).findChild("State")->getComponent<Text>()->text(); };
  EXPECT_EQ(state("pauseMusicBtn"), "ON");
  EXPECT_EQ(state("pauseSoundBtn"), "OFF");
  EXPECT_EQ(state("pauseVibrationBtn"), "ON");
}

TEST_F(PauseTest, RestartAsksAndNoClosesOnlyTheDialog) {
  openPause();
  harness->tap("pauseRestartBtn");
  settle();
  ChoiceDialogSmallTwoBtns* d = choice();
  ASSERT_NE(d, nullptr);
  ASSERT_TRUE(isOpen(ScreenType::ChoiceDialogSmallTwoBtns));
  EXPECT_EQ(d->titleText->text(), "RESTART GAME");
  EXPECT_EQ(d->msgText->text(),
            "Are you sure you want to restart your game?\n This will set your current score to zero.");
  ASSERT_EQ(d->buttons.size(), 2u);
  EXPECT_EQ(d->buttons[0]->node()->findChild("Text")->getComponent<Text>()->text(), "YES");
  EXPECT_EQ(d->buttons[1]->node()->findChild("Text")->getComponent<Text>()->text(), "NO");
  // Kept because answering YES raises the level by one; after NO it must be unchanged.
  const int level = Globals::userSession.level;
  tapNode(d->buttons[1]->node());
  settle();
  EXPECT_FALSE(isOpen(ScreenType::ChoiceDialogSmallTwoBtns));
  EXPECT_TRUE(isOpen(ScreenType::PauseScreen));
  EXPECT_TRUE(flow.scenesLoaded.empty());
  EXPECT_EQ(Globals::userSession.level, level);
}

TEST_F(PauseTest, RestartYesBooksTheGameWithTheBoardsPlayTimeDeletesTheSaveAndReloads) {
  openPause();
  // The save, the score and the ad block all get a value that the restart has to clear, so the
  // checks after YES cannot pass on values that were empty from the start.
  Globals::userProfile->savedGame = "{\"stored\":1}";
  Globals::userProfile->score = AbbreviationUtility::ScoreBigIntToString(640);
  Globals::blockInterstitialAds = true;
  BoardProbe::setPlayTime(42.5);  // the record's time is 0; the board's counts, half to even
  const int level = Globals::userSession.level;
  const int played = Globals::userSession.playTime;
  harness->tap("pauseRestartBtn");
  settle();
  ASSERT_NE(choice(), nullptr);
  tapNode(choice()->buttons[0]->node());
  EXPECT_EQ(Globals::userSession.level, level + 1);
  // Measured as a difference, so time booked earlier does not count. Exactly 42.5 rounds half to
  // even to 42, while one more frame, about 42.52, rounds to 43.
  const int booked = Globals::userSession.playTime - played;
  EXPECT_TRUE(booked == 42 || booked == 43) << booked;  // the board may have counted a frame on
  EXPECT_TRUE(Globals::userProfile->savedGame.empty());
  EXPECT_EQ(AbbreviationUtility::ParseScore(Globals::userProfile->score), 0);
  EXPECT_FALSE(Globals::blockInterstitialAds);
  // Comparing the whole list also proves that the scene was loaded just once.
  EXPECT_EQ(flow.scenesLoaded, std::vector<std::string>{"Game"});
}

TEST_F(PauseTest, ButtonsOpenTheirScreens) {
  openPause({ScreenType::Settings, ScreenType::ThemeSelector, ScreenType::Profile});
  harness->tap("pauseSettingsBtn");
  auto* settings = lastPushed<SettingsData>(ScreenType::Settings);
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->playTime, 0);
  // No callback is handed over, so closing the settings leaves the pause menu open, which the next
  // tap depends on.
  EXPECT_FALSE(settings->onPop);
  closeTop(ScreenType::Settings);
  settle();

  harness->tap("pauseProfileBtn");
  auto* profile = lastPushed<ProfileData>(ScreenType::Profile);
  ASSERT_NE(profile, nullptr);
  EXPECT_EQ(profile->userId, "player-1");
  closeTop(ScreenType::Profile);
  settle();

  // The theme selector's close also closes the pause menu.
  harness->tap("pauseThemesBtn");
  auto* themes = lastPushed<ThemeSelectorData>(ScreenType::ThemeSelector);
  ASSERT_NE(themes, nullptr);
  EXPECT_EQ(themes->winMin, 0);
  auto onPop = themes->onPop;
  closeTop(ScreenType::ThemeSelector);
  onPop();
  settle();
  EXPECT_FALSE(isOpen(ScreenType::PauseScreen));

  // The callback closed the menu, so it has to be opened again to reach the home button.
  ui->onBtnPauseClick();
  settle();
  harness->tap("pauseHomeBtn");
  EXPECT_EQ(flow.scenesLoaded, std::vector<std::string>{"Home"});
}

TEST_F(PauseTest, BackKeyAndCloseButtonLetPlayGoOn) {
  for (bool key : {true, false}) {
    SCOPED_TRACE(key);
    openPause();
    if (key) {
      harness->back();
    } else {
      harness->tap("pauseCloseBtn");
    }
    settle();
    EXPECT_FALSE(isOpen(ScreenType::PauseScreen));
    EXPECT_TRUE(flow.scenesLoaded.empty());
    // Each way of closing gets a fresh fixture. Ending the round with SetUp leaves a live fixture
    // for the framework's own TearDown after the last round.
    TearDown();
    SetUp();
  }
}

TEST_F(PauseTest, InterstitialIsAskedOneSecondAfterOpeningAndNotAfterAClose) {
  // The steps of openPause are written out here because its settle would use up part of the second
  // being measured.
  loadFlow();
  settle();
  ui->onBtnPauseClick();
  const double opened = Clock::monotonic();
  harness->stepSeconds(0.9);
  EXPECT_TRUE(flow.interstitials.empty());
  // 0.9 s and then 1.1 s after opening bracket the one-second delay from both sides.
  harness->stepSeconds(0.2);
  ASSERT_EQ(flow.interstitials.size(), 1u);
  EXPECT_EQ(flow.interstitials[0].first, "PausedScreen");
  EXPECT_NEAR(flow.interstitials[0].second - opened, 1.0, 0.05);

  // Closed within the second: no ad in the middle of play.
  harness->back();
  settle();
  ui->onBtnPauseClick();
  // Closes the menu halfway through the delay, then waits well past it. The count must stay at the
  // one request from the first opening.
  harness->stepSeconds(0.5);
  harness->back();
  harness->stepSeconds(2);
  EXPECT_EQ(flow.interstitials.size(), 1u);
}

TEST_F(PauseTest, DialogGrowsInOverHalfASecond) {
  loadFlow();
  settle();
  ui->onBtnPauseClick();
  // A single frame into the growth the scale must still be close to zero.
  harness->step();
  EXPECT_LT(harness->get("pauseDialog").localScale().x, 0.2f);
  harness->stepSeconds(0.6);
  // The final scale is the fit factor capped at 1: a factor of 0.8 ends at 0.8, and one of 1.2
  // ends at 1.
  EXPECT_NEAR(harness->get("pauseDialog").localScale().x, dialogFitFactor() < 1 ? dialogFitFactor() : 1, 1e-3);
  EXPECT_FLOAT_EQ(harness->get("PauseScreen").localPosition().x, 0);
}

TEST_F(PauseTest, VibrationHiddenOnAnIPadAndProfileByDate) {
  flow.model = "iPad8,1";
  openPause();
  EXPECT_FALSE(harness->active("pauseVibrationBtn"));
  EXPECT_TRUE(harness->active("pauseProfileBtn"));  // the clock reads 2025
  harness->back();
  settle();

  flow.model = "Desktop";
  Clock::shiftWall(-5.0 * 365 * 86400);  // 2020
  ui->onBtnPauseClick();
  settle();
  EXPECT_TRUE(harness->active("pauseVibrationBtn"));
  EXPECT_FALSE(harness->active("pauseProfileBtn"));
  harness->back();
  settle();
  // The clock still reads 2020, so the profile button can only come back because of this flag. It
  // is set while the menu is closed, and the next opening picks it up.
  UIGlobals::isDeveloperUser = true;
  ui->onBtnPauseClick();
  settle();
  EXPECT_TRUE(harness->active("pauseProfileBtn"));
}

TEST_F(PauseTest, MainLoopDrawsNoFrameWhilePaused) {
  openPause();
  // Lets drawing that is still due after the opening finish before the counter is read; otherwise
  // those frames would count against the paused second.
  harness->render();
  harness->step(2);
  // The block in play waits under the pause screen, and so does the tap-to-continue caption.
  const int64_t drawn = Renderer::framesDrawn();
  harness->stepSeconds(1);
  EXPECT_EQ(Renderer::framesDrawn(), drawn);
  EXPECT_NE(MainLoop::secondsToNextFrame(), 0) << "nothing asks for the next frame";
}

TEST_F(PauseTest, TheSwingingVideoBadgeHoldsStillUnderThePauseScreen) {
  flow.video = true;
  services.video = true;
  loadFlow();
  settle();
  auto* badge = harness->find("videoAdsBtnNoti");
  ASSERT_NE(badge, nullptr);
  auto* free = badge->getComponent<FreeNotiAnimation>();
  ASSERT_NE(free, nullptr);
  ASSERT_TRUE(free->isAnimRunning) << "a video is offered, so the badge swings";
  // Taken while the badge is swinging, as a mark to compare with once the menu has closed.
  const Vec3 rest = badge->localPosition();
  ui->onBtnPauseClick();
  settle();
  ASSERT_TRUE(isOpen(ScreenType::PauseScreen));
  harness->render();
  harness->step(2);
  const int64_t drawn = Renderer::framesDrawn();
  harness->stepSeconds(1);
  EXPECT_EQ(Renderer::framesDrawn(), drawn) << "the covered badge draws no frame";
  EXPECT_NE(MainLoop::secondsToNextFrame(), 0);

  harness->back();
  settle();
  ASSERT_FALSE(isOpen(ScreenType::PauseScreen));
  EXPECT_TRUE(free->isAnimRunning);
  harness->stepSeconds(0.5);
  EXPECT_NE(badge->localPosition().x, rest.x) << "the badge swings again once uncovered";
}

}  // namespace
}  // namespace tf::test
