/*
 * Steps the rewarded-video screen, the ad-break notice and the FREE badge through simulated time
 * and checks what the player and the caller get. Each test loads the game scene, pushes a screen
 * or builds a node, then lets the scripted kit or the event bus supply the ad events. The screens
 * answer through callbacks that append to vectors in the fixtures, so a missing or doubled answer
 * shows as a wrong list. Holding the kit's reply before the push leaves the moment and order of
 * events to the test.
 */
#include <cmath>

#include "ads_fixture.h"
#include "platform/scene.h"
#include "platform/ui_text.h"
#include "services/ad_break_screen.h"
#include "services/video_ad.h"
#include "session/free_noti_animation.h"
#include "ui/info_dialog.h"

namespace tf::test {
namespace {

class VideoAdScreen : public AdsTest {
 public:
  void SetUp() override {
    AdsTest::SetUp();
    kit->rewardedAvailable = true;
    Globals::gameSettings.music = true;
    loadGame();
    // The bus is a component of the scene, so this has to follow loadGame. The handler records the
    // setting as it stands when the event arrives.
    EventBusManager::subscribe(EvtType::MusicSettingChange,
                               [this] { musicChanges.push_back(Globals::gameSettings.music); });
  }
  void pushVideo(const std::string& placement = "GameScreen") {
    screens().pushScreen(ScreenType::VideoAd, VideoAdData{[this](bool r) { answers.push_back(r); }, placement});
    harness->step();
  }
  void emit(std::function<void(AdListener&)> e) {
    kit->emit(std::move(e));
    harness->step();
  }
  std::vector<bool> answers;
  std::vector<bool> musicChanges;
};

TEST_F(VideoAdScreen, WatchedToItsRewardAnswersTrueOnceAndBringsTheMusicBack) {
  kit->script.set("showRewardedVideo", Reply::Hold);
  pushVideo();
  EXPECT_TRUE(onStack(ScreenType::Loader));
  EXPECT_TRUE(Globals::gameSettings.music) << "muted only when the request goes out";
  // Half a second is enough for the delayed request to go out; at 0.2 s, in a test further down,
  // nothing has been sent yet.
  harness->stepSeconds(0.5);
  EXPECT_EQ(kit->placementsShown, std::vector<std::string>{"GameScreen"});
  EXPECT_FALSE(Globals::gameSettings.music);
  emit([](AdListener& l) { l.onRewardedVideoOpened(); });
  emit([](AdListener& l) { l.onRewardedVideoRewarded("GameScreen"); });
  emit([](AdListener& l) { l.onRewardedVideoClosed(); });
  harness->stepSeconds(1);
  EXPECT_EQ(answers, std::vector<bool>{true});
  EXPECT_FALSE(onStack(ScreenType::Loader));
  EXPECT_FALSE(onStack(ScreenType::VideoAd));
  EXPECT_TRUE(Globals::gameSettings.music);
  EXPECT_EQ(musicChanges, (std::vector<bool>{false, true}));
  harness->stepSeconds(10);
  EXPECT_EQ(answers.size(), 1u);
  EXPECT_FALSE(onStack(ScreenType::InfoDialog)) << "no time-out message after the video";
}

// The outcomes run one after another in one scene, so each must leave no screen and no held reply
// behind. The early close waits 1.2 s because a close without a reward is reported only after
// about 1 s; a reward 0.4 s after the close falls inside that wait and makes the answer true.
TEST_F(VideoAdScreen, EveryOutcomeRestoresTheMusic) {
  struct Case {
    const char* name;
    std::function<void(VideoAdScreen&)> play;
    bool answer;
    bool message;
  };
  const Case cases[] = {
      {"closed early",
       [](VideoAdScreen& t) {
         t.emit([](AdListener& l) { l.onRewardedVideoOpened(); });
         t.emit([](AdListener& l) { l.onRewardedVideoClosed(); });
         t.harness->stepSeconds(1.2);
       },
       false, false},
      {"closed, the reward just after",
       [](VideoAdScreen& t) {
         t.emit([](AdListener& l) { l.onRewardedVideoOpened(); });
         t.emit([](AdListener& l) { l.onRewardedVideoClosed(); });
         t.harness->stepSeconds(0.4);
         t.emit([](AdListener& l) { l.onRewardedVideoRewarded("GameScreen"); });
       },
       true, false},
      {"the kit failed to show it",
       [](VideoAdScreen& t) {
         t.emit([](AdListener& l) { l.onRewardedVideoShowFailed("no fill"); });
         t.harness->stepSeconds(0.3);
       },
       false, true},
      {"no status within 8 s", [](VideoAdScreen& t) { t.harness->stepSeconds(8); }, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    answers.clear();
    kit->script.set("showRewardedVideo", Reply::Hold);
    pushVideo();
    harness->stepSeconds(0.55);
    ASSERT_FALSE(Globals::gameSettings.music);
    c.play(*this);
    harness->stepSeconds(0.3);
    EXPECT_EQ(answers, std::vector<bool>{c.answer});
    EXPECT_TRUE(Globals::gameSettings.music);
    EXPECT_FALSE(onStack(ScreenType::VideoAd));
    EXPECT_FALSE(onStack(ScreenType::Loader));
    EXPECT_EQ(onStack(ScreenType::InfoDialog), c.message);
    if (c.message) {
      Node* dialog = screens().screenObject(ScreenType::InfoDialog);
      EXPECT_EQ(dialog->findDescendant("Title")->getComponent<Text>()->text(), "VIDEO AD");
      EXPECT_EQ(dialog->findDescendant("InfoText")->getComponent<Text>()->text(),
                "Video is unavailable at the moment.\nPlease try later.");
      screens().popScreen(ScreenType::InfoDialog);
      harness->stepSeconds(0.5);
      EXPECT_EQ(answers.size(), 1u) << "closing the message answers nobody again";
    }
    kit->script.release(false);
    harness->stepSeconds(2);
  }
}

// By 8.05 s the time-out has answered false and shown the message. The late opening removes the
// message but adds no second answer.
TEST_F(VideoAdScreen, AVideoThatOpensAfterTheTimeOutTakesTheMessageDownWithinItsClose) {
  kit->script.set("showRewardedVideo", Reply::Hold);
  pushVideo();
  harness->stepSeconds(8.05);
  ASSERT_TRUE(onStack(ScreenType::InfoDialog));
  emit([](AdListener& l) { l.onRewardedVideoOpened(); });
  harness->stepSeconds(0.5);
  EXPECT_FALSE(onStack(ScreenType::InfoDialog));
  EXPECT_EQ(answers, std::vector<bool>{false});
}

// Back on the loader answers false and restores the music without waiting for the kit. The
// released reply and the 10 s that follow show that neither a late status nor the 8 s time-out
// speaks afterwards.
TEST_F(VideoAdScreen, ThePlayerClosingTheLoaderEndsTheWaitAndLateStatusesFindNobody) {
  kit->script.set("showRewardedVideo", Reply::Hold);
  pushVideo();
  harness->stepSeconds(0.6);
  ASSERT_FALSE(Globals::gameSettings.music);
  harness->back();
  EXPECT_EQ(answers, std::vector<bool>{false});
  EXPECT_TRUE(Globals::gameSettings.music);
  kit->script.release();
  harness->stepSeconds(10);
  EXPECT_EQ(answers, std::vector<bool>{false});
  EXPECT_FALSE(onStack(ScreenType::InfoDialog));
}

// The caller must hear false even though no request went out, and since the mute goes with the
// request, no music event may appear.
TEST_F(VideoAdScreen, ClosingTheLoaderBeforeTheRequestSendsNothing) {
  pushVideo();
  harness->stepSeconds(0.2);
  harness->back();
  harness->stepSeconds(10);
  EXPECT_EQ(answers, std::vector<bool>{false});
  EXPECT_TRUE(kit->placementsShown.empty());
  EXPECT_TRUE(Globals::gameSettings.music);
  EXPECT_TRUE(musicChanges.empty()) << "the music was never touched";
}

// The first push is closed while its request is still pending. 0.6 s is enough for both requests,
// so a leftover one would show as GameScreen.
TEST_F(VideoAdScreen, ANewPushCancelsTheOldOnesCalls) {
  kit->script.set("showRewardedVideo", Reply::Hold);
  pushVideo();
  harness->back();
  pushVideo("Shop");
  harness->stepSeconds(0.6);
  EXPECT_EQ(kit->placementsShown, std::vector<std::string>{"Shop"}) << "one request, the second push's";
}

class AdBreakNotice : public AdsTest {
 public:
  void SetUp() override {
    AdsTest::SetUp();
    loadGame();
  }
  void pushNotice() {
    screens().pushScreen(ScreenType::AdBreakScreen,
                         AdBreakScreenData{[this] { asked.push_back(Clock::monotonic() - start); },
                                           [this] { rewarded.push_back(Clock::monotonic() - start); }});
    // The callbacks read start when they run, so their times count from here.
    start = Clock::monotonic();
    harness->step();
  }
  double start = 0;
  std::vector<double> asked, rewarded;
};

// The ask comes at 1.0 s and the reward at 3.4 s. Stopping at 3.3 s shows the one without the
// other, and 0.2 s more shows both and the notice gone.
TEST_F(AdBreakNotice, WithoutAnInterstitialItRewardsAfterThreePointFourSeconds) {
  pushNotice();
  Node* notice = screens().screenObject(ScreenType::AdBreakScreen);
  EXPECT_EQ(notice->findDescendant("DiamondsQty")->getComponent<Text>()->text(), "+5");
  EXPECT_EQ(notice->findDescendant("DiamondsInfo")->getComponent<Text>()->text(), "Your Reward");
  harness->stepSeconds(3.3);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_NEAR(asked[0], 1.0, 0.05);
  EXPECT_TRUE(rewarded.empty());
  harness->stepSeconds(0.2);
  ASSERT_EQ(rewarded.size(), 1u);
  EXPECT_NEAR(rewarded[0], 3.4, 0.05);
  EXPECT_FALSE(onStack(ScreenType::AdBreakScreen));
}

TEST_F(AdBreakNotice, TheInterstitialsCloseRewardsAtOnce) {
  pushNotice();
  harness->stepSeconds(2);
  // No step follows before the check, so the reward has to come from inside the publish. The next
  // 3 s pass the 3.4 s mark, where the timed reward must not pay again.
  EventBusManager::publishEvent(EvtType::OnInterstitialClosed);
  ASSERT_EQ(rewarded.size(), 1u);
  EXPECT_NEAR(rewarded[0], 2.0, 0.05);
  harness->stepSeconds(3);
  EXPECT_EQ(rewarded.size(), 1u);
  EventBusManager::publishEvent(EvtType::OnInterstitialClosed);
  EXPECT_EQ(rewarded.size(), 1u) << "a closed notice no longer listens";
}

// Closing cancels what is still due: at 0.5 s both the ask and the reward, at 1.5 s just the
// reward. asked is not cleared between the halves, so its final size of 1 covers both.
TEST_F(AdBreakNotice, BackOrOkClosesWithoutAReward) {
  pushNotice();
  harness->stepSeconds(0.5);
  harness->back();
  harness->stepSeconds(5);
  EXPECT_TRUE(asked.empty()) << "back within 1 s: no interstitial asked";
  EXPECT_TRUE(rewarded.empty());

  pushNotice();
  harness->stepSeconds(1.5);
  harness->tap("OkBtn");
  harness->stepSeconds(5);
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_TRUE(rewarded.empty());
}

class FreeBadge : public AdsTest {};

TEST_F(FreeBadge, SwingsWhileAVideoIsOfferedAndRestsHiddenOtherwise) {
  loadGame();
  Node* button = Node::create("Button", World::sceneRoot());
  Node* badge = Node::create("Badge", button);
  // A rest pose away from zero, so that the last checks can tell a restored pose from a zeroed
  // one.
  badge->setLocalPosition(Vec2{0, 50});
  badge->setLocalRotation(5);
  auto* free = badge->addComponent<FreeNotiAnimation>();
  harness->step();

  kit->rewardedAvailable = false;
  EXPECT_FALSE(free->checkVideoAdAndShowFree());
  EXPECT_FALSE(badge->activeSelf());

  kit->rewardedAvailable = true;
  EXPECT_TRUE(free->checkVideoAdAndShowFree());
  EXPECT_TRUE(badge->activeSelf());
  EXPECT_TRUE(free->isAnimRunning);
  // The first eight x values go from 8/3 down to 1/3 and the ninth is -1/3, so zero is skipped.
  // The last y, 64/9, is the square of 8/3.
  ASSERT_EQ(free->pointsPositive.size(), 16u);
  EXPECT_NEAR(free->pointsPositive.front().x, 8.f / 3, 1e-5);
  EXPECT_NEAR(free->pointsPositive[7].x, 1.f / 3, 1e-5);
  EXPECT_NEAR(free->pointsPositive[8].x, -1.f / 3, 1e-5);
  EXPECT_NEAR(free->pointsPositive.back().y, 64.f / 9, 1e-4);
  EXPECT_NEAR(free->pointsNegative.front().x, -8.f / 3, 1e-5);
  harness->stepSeconds(1.4);
  EXPECT_NEAR(badge->localRotation(), 15, 0.5);
  harness->stepSeconds(1.4);
  EXPECT_NEAR(badge->localRotation(), -15, 0.5);

  // Losing the network ends the offer though the kit still has a video; hiding also puts back the
  // rotation and position that the swing changed.
  Reachability::install(Reachability::fixed(false));
  EXPECT_FALSE(free->checkVideoAdAndShowFree());
  EXPECT_FALSE(badge->activeSelf());
  EXPECT_FLOAT_EQ(badge->localRotation(), 5);
  EXPECT_FLOAT_EQ(badge->localPosition().y, 50);
}

}  // namespace
}  // namespace tf::test
