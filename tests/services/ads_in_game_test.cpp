// The game screen with the local ad kit and its ads drawn in the window, as a player has it.
#include <memory>

#include "../session/session_fixture.h"
#include "platform/net/reachability.h"
#include "platform/services/services.h"
#include "platform/tween.h"
#include "services/ad_screens.h"
#include "services/stand_in_ad_presenter.h"
#include "ui/info_dialog.h"

namespace tf::test {

// The session fixture's tweens, as its own suite runs them.
void attachTweens() { TweenManager::attachToMainLoop(); }

namespace {

// Runs the game with LocalAds, which fills and plays its ads by itself, in place of a kit that the
// test scripts.
class AdsInGame : public SessionTest {
 public:
  void SetUp() override {
    SessionTest::SetUp();
    Reachability::install(Reachability::fixed(true));
    Globals::userProfile->isAddFree = -100;
    Globals::gameSettings.music = true;
    ServiceKits kits;
    kits.ads = std::make_shared<LocalAds>();
    Services::install(kits);
    installAdRules();
    // The ads start through the app's start-up hook, after the rules are installed and before the
    // scene exists.
    AppManager::instance().startupHooks.initAds();
    harness->loadScene(
        "Game",
        [](Node& root) {
          Node::create("EventBus", &root)->addComponent<EventBusManager>();
          buildGameHud(root, adScreenTemplates());
        },
        1);
    harness->step(2);
    ui = GameUIManager::instance();
  }
  void TearDown() override {
    Services::reset();
    Reachability::install(nullptr);
    SessionTest::TearDown();
  }
  // Saves a picture for a person to look at; a failed write fails the test, but the image is not
  // compared with anything.
  void shot(const std::string& name) {
    const std::string file = std::string(TF_TEST_BINARY_DIR) + "/" + name + ".png";
    EXPECT_TRUE(harness->savePng(file)) << file;
  }
};

TEST_F(AdsInGame, WatchTheStandInVideoForTheRewardAndSeeTheBannerRule) {
  ASSERT_NE(ui, nullptr);
  EXPECT_FALSE(harness->active("videoAdBtn")) << "no video before the kit fills";
  harness->stepSeconds(2.5);
  ASSERT_TRUE(harness->active("videoAdBtn"));
  EXPECT_TRUE(harness->active("videoAdsBtnNoti")) << "the FREE badge";
  EXPECT_TRUE(harness->active("AdBanner")) << "the banner with no screen open";
  shot("ads_game_banner");

  // stars is the balance the reward goes to. Both later checks compare with this value: 100 more
  // after the video, and still 100 more three seconds after the message closes.
  const int hintsBefore = Globals::userProfile->stars;
  harness->tap("videoAdBtn");
  harness->stepSeconds(0.8);
  ASSERT_TRUE(harness->active("AdPanel"));
  EXPECT_EQ(harness->text("AdKind"), "VIDEO AD");
  EXPECT_FALSE(Globals::gameSettings.music);
  // About 5 s into the video 10 s remain, so the 10.5 s step further down ends just past the point
  // where the reward is earned.
  harness->stepSeconds(5);
  EXPECT_EQ(harness->text("AdCountdown"), "Reward in 10 s");
  EXPECT_FALSE(harness->active("AdBanner")) << "no banner under a screen";
  // If this key reached the screens below, it could end the wait for the video and lose the
  // reward.
  harness->back();
  EXPECT_TRUE(harness->active("AdPanel")) << "the ad keeps the back key from the screens below";
  EXPECT_NE(ScreensManager::instance->stackCount(), 0);
  shot("ads_stand_in_video");
  harness->stepSeconds(10.5);
  EXPECT_EQ(harness->text("AdCountdown"), "Reward earned: close the video");
  harness->tap("AdCloseBtn");
  harness->stepSeconds(1.5);
  EXPECT_FALSE(harness->active("AdPanel"));
  EXPECT_TRUE(Globals::gameSettings.music) << "the music is back";
  EXPECT_EQ(Globals::userProfile->stars, hintsBefore + 100) << "the video's reward, once";
  Node* reward = ScreensManager::instance->screenObject(ScreenType::InfoDialog);
  ASSERT_NE(reward, nullptr);
  shot("ads_reward_message");
  // The message is itself a screen on the stack, so the banner can return only after it is popped.
  ScreensManager::instance->popScreen(ScreenType::InfoDialog);
  harness->stepSeconds(3);
  EXPECT_EQ(Globals::userProfile->stars, hintsBefore + 100);
  EXPECT_TRUE(harness->active("AdBanner")) << "the banner is back with the stack empty";

  ScreensManager::instance->pushScreen(ScreenType::PauseScreen, PauseScreenData{[] {}, 0});
  harness->stepSeconds(1.2);
  EXPECT_FALSE(harness->active("AdBanner")) << "hidden under the pause screen";
}

// With empty callbacks the notice has no effect beyond its looks, and 0.5 s is before its ask at 1
// s.
TEST_F(AdsInGame, TheAdBreakNotice) {
  ScreensManager::instance->pushScreen(ScreenType::AdBreakScreen, AdBreakScreenData{[] {}, [] {}});
  harness->stepSeconds(0.5);
  shot("ads_ad_break");
  EXPECT_TRUE(harness->active("AdBreakScreen"));
}

}  // namespace
}  // namespace tf::test
