// The shop's video row and the server pop-ups: the row table, the watched video, the reload
// until the next video, the share reward's claim, the review address and the social login.
#include <filesystem>

#include "core/constants.h"
#include "core/pop_up.h"
#include "core/remote_config.h"
#include "platform/files.h"
#include "platform/net/reachability.h"
#include "platform/scene.h"
#include "platform/settings.h"
#include "platform/services/share.h"
#include "platform/ui_text.h"
#include "reward_fixture.h"
#include "services/ads_popup.h"
#include "services/shop_manager.h"
#include "services/shop_screens.h"
#include "ui/info_dialog.h"
#include "ui/ui_platform.h"

namespace tf::test {
namespace {

// Type 40 is the definition behind the video row and type 60 the one behind the share reward;
// their hints, 100 and 75, are the diamonds paid out.
constexpr const char* kRewards =
    R"([{"type":40,"hints":100,"pauses":0,"status":1,"msg":"Watch a video for +100 diamonds"},)"
    R"({"type":60,"hints":75,"pauses":0,"status":1,"msg":"Share the game for +75 diamonds"}])";
constexpr const char* kOnlyVideoReward =
    R"([{"type":40,"hints":100,"pauses":0,"status":1,"msg":"Watch a video for +100 diamonds"}])";

// Stands in for the login screen: keeps its record and stays open until the test closes it.
class LoginStandIn : public Component, public IScreen {
 public:
  // Static because the screen manager creates the component; SetUp clears it, and close() answers
  // the latest entry.
  static inline std::vector<FBScreenData> pushes;
  void Init(const std::any& data) override {
    const auto* d = std::any_cast<FBScreenData>(&data);
    ASSERT_NE(d, nullptr);
    pushes.push_back(*d);
  }
  void CleanUp() override {}
  void OnBtnBack() override { close(false); }
  // Needs at least one earlier push, since it reads the last record. The outcome is reported
  // before the screen is popped, so the pop-up underneath reacts while the login screen is still
  // on the stack.
  static void close(bool loggedIn) {
    auto done = pushes.back().onPop;
    if (done) done(loggedIn);
    if (ScreensManager* sm = ScreensManager::instance.get()) sm->popScreen(ScreenType::FBScreen);
  }
};

class Shop : public RewardTest {
 protected:
  void SetUp() override {
    RewardTest::SetUp();
    Reachability::install(Reachability::fixed(true));
    ServiceKits kits;
    kits.share = share;
    Services::install(kits);
    Settings::load(std::string(TF_SOURCE_ASSETS) + "/settings.json", harness->dataDir().path() / "none.json");
    // Collects addresses instead of opening a browser. The lambda captures this fixture, so
    // TearDown has to reset UiPlatform.
    UiPlatform::openUrl = [this](const std::string& url) { opened.push_back(url); };
    harness->loadScene(
        "Shop",
        [](Node& root) {
          Node::create("EventBus", &root)->addComponent<EventBusManager>();
          auto settings = standardScreensSettings(shopScreenTemplates());
          settings.screenTemplates.push_back(standIn<VideoStandIn>(ScreenType::VideoAd));
          settings.screenTemplates.push_back(standIn<LoginStandIn>(ScreenType::FBScreen));
          Node::create("ScreensManager", &root)->addComponent<ScreensManager>(std::move(settings));
        },
        1);
    harness->step(2);
    LoginStandIn::pushes.clear();
    setRewards(kRewards);
    setShopRow(1);
  }
  void TearDown() override {
    Reachability::install(nullptr);
    UiPlatform::reset();
    Settings::reset();
    std::error_code ec;
    // The shared picture is reused whenever it exists, so it is removed to keep one test's file
    // from satisfying the next. The error code keeps a missing file from throwing.
    std::filesystem::remove(Files::dataDir() / "shareImage.jpg", ec);
    RewardTest::TearDown();
  }
  // The setters below change the returned object in place and save nothing back, so they rely on
  // the database handing out the same shared row to the shop code.
  static std::shared_ptr<FeaturesConfig> row(int type) { return DatabaseManager::instance()->GetFeaturesConfig(type); }
  static void setRewards(const std::string& list) {
    auto r = row(FeaturesTypes::RewardDef);
    ASSERT_TRUE(r);
    r->tag1 = list;
  }
  static void setShopRow(int tag3) {
    auto r = row(FeaturesTypes::REWARDED_ADS);
    ASSERT_TRUE(r);
    r->tag3 = std::to_string(tag3);
  }
  // Restarts the close counter, so after one visit `closes` must be exactly 1, whether the shop
  // opened or refused.
  void openShop() {
    closes = 0;
    push(ScreenType::ShopManager, ShopData{[this] { ++closes; }, false});
  }
  // Null when the screen has no node; callers dereference the result directly, so the shop must
  // have been opened before.
  ShopManager* shop() const {
    Node* n = ScreensManager::instance->screenObject(ScreenType::ShopManager);
    return n ? n->getComponent<ShopManager>() : nullptr;
  }
  AdsPopup* popup() const {
    Node* n = ScreensManager::instance->screenObject(ScreenType::AdsPopup);
    return n ? n->getComponent<AdsPopup>() : nullptr;
  }
  bool showsRow() const {
    Node* n = harness->find("Row0");
    return n && n->activeInHierarchy();
  }
  std::string infoTitle() const { return harness->text("Title"); }
  void openPopup(const char* type) {
    closes = 0;
    PopUp p;
    p.PopUpType = type;
    p.Title = "Title";
    p.Message = "Message";
    p.BtnOkText = "OK";
    push(ScreenType::AdsPopup, AdsPopupData{[this] { ++closes; }, p});
    ASSERT_TRUE(isOpen(ScreenType::AdsPopup));
  }
  // Shares and lets the share sheet open.
  void shareNow() {
    click("shareBtn");
    // The button's action waits 0.3 s, so half a second is enough for the share to reach the
    // sheet.
    harness->stepSeconds(0.5);
  }

  std::shared_ptr<ScriptedShareSheet> share = std::make_shared<ScriptedShareSheet>();
  std::vector<std::string> opened;
  int closes = 0;
};

TEST_F(Shop, TheRowTableGivesTheVideoRowOrSaysNothingIsAvailableAndCloses) {
  struct Case {
    const char* name;
    bool video, online;
    int tag3;
    const char* rewards;
    bool row;
  };
  // The first case meets every condition and each later one breaks a single condition, so a
  // failure points to the check that was missed.
  const Case cases[] = {
      {"everything there", true, true, 1, kRewards, true},
      {"no video", false, true, 1, kRewards, false},
      {"offline", true, false, 1, kRewards, false},
      {"row switched off", true, true, 0, kRewards, false},
      {"no reward definition 40", true, true, 1, R"([{"type":60,"hints":75,"pauses":0,"status":1,"msg":"x"}])", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All four inputs are set again in each round, so nothing carries over from the case before.
    video = c.video;
    Reachability::install(Reachability::fixed(c.online));
    setShopRow(c.tag3);
    setRewards(c.rewards);
    openShop();
    if (c.row) {
      ASSERT_TRUE(isOpen(ScreenType::ShopManager));
      ASSERT_TRUE(showsRow());
      EXPECT_EQ(shop()->rows.size(), 1u);
      EXPECT_EQ(harness->text("leftText2"), "Video Ad");
      EXPECT_EQ(harness->text("leftText1"), "100");
      EXPECT_EQ(harness->text("leftBannerText"), "FREE!");
      EXPECT_EQ(harness->text("rightBtnText"), "Watch");
      EXPECT_EQ(harness->text("starText"), "1,000");
      click("closeBtn");
      harness->stepSeconds(0.6);
    } else {
      // With no row to offer, the player gets a dialog instead of an empty shop, and the close
      // callback must still run once.
      ASSERT_TRUE(isOpen(ScreenType::InfoDialog));
      EXPECT_EQ(infoTitle(), "SHOP");
      EXPECT_NE(harness->text("InfoText").find("Nothing is available"), std::string::npos);
      click("OkBtn");
      harness->stepSeconds(0.6);
      EXPECT_FALSE(isOpen(ScreenType::InfoDialog));
    }
    EXPECT_FALSE(isOpen(ScreenType::ShopManager));
    EXPECT_EQ(closes, 1);
  }
  EXPECT_EQ(stars(), 1000);
}

TEST_F(Shop, AWatchedVideoPaysOnceShowsTheRewardAndTheRowWaitsForTheNextVideo) {
  openShop();
  ASSERT_TRUE(showsRow());
  // Changed after the row is shown, so this video can still be watched but the reload that follows
  // finds no next one.
  video = false;  // the next video is not ready yet
  click("rightButton");
  harness->stepSeconds(0.8);
  EXPECT_EQ(VideoStandIn::placements, std::vector<std::string>{"Shop"});
  EXPECT_EQ(stars(), 1100);
  EXPECT_EQ(storedStars(), 1100);
  ASSERT_TRUE(isOpen(ScreenType::InfoDialog));
  EXPECT_EQ(infoTitle(), "REWARD");
  EXPECT_EQ(harness->text("InfoText"), "Watch a video for +100 diamonds");
  EXPECT_TRUE(isOpen(ScreenType::ShopManager)) << "the shop stays open behind the dialog";
  EXPECT_FALSE(showsRow());
  EXPECT_TRUE(shop()->rows.empty());
  EXPECT_EQ(harness->text("starText"), "1,100");
  EXPECT_TRUE(harness->savePng(shotPath("shop_after_video")));
  click("OkBtn");
  harness->stepSeconds(0.6);

  // The event alone must not bring the row back: the shop asks for availability again, and `video`
  // is still false.
  EventBusManager::publishEvent(EvtType::VideoAdLoaded);  // still none ready: nothing changes
  harness->step();
  EXPECT_FALSE(showsRow());
  video = true;
  EventBusManager::publishEvent(EvtType::VideoAdLoaded);
  harness->step(2);
  EXPECT_TRUE(showsRow());
  EXPECT_TRUE(harness->savePng(shotPath("shop_row")));

  // An unrewarded video still reloads the shop, but pays nothing and shows no dialog.
  VideoStandIn::reward = false;  // closed early
  click("rightButton");
  harness->stepSeconds(0.8);
  EXPECT_EQ(stars(), 1100);
  EXPECT_FALSE(isOpen(ScreenType::InfoDialog));
  EXPECT_TRUE(showsRow()) << "reloaded with the video still there";
  EXPECT_EQ(closes, 0);
}

// Three ways lead to the same single payout of 75: waiting for the claim button, returning to the
// app, or pressing back while the claim is pending.
TEST_F(Shop, TheShareRewardIsClaimedOnceAfterTheDelayOrAtOnceOnReturn) {
  struct Case {
    const char* name;
    int howToClaim;  // 0: wait 4 s; 1: leave and come back; 2: back key while pending
  };
  for (const Case& c : {Case{"after 4 s", 0}, Case{"back from outside", 1}, Case{"back key", 2}}) {
    SCOPED_TRACE(c.name);
    // The payout leaves this key behind, which marks the reward as taken. Without deleting it, the
    // second round would get the plain layout.
    Prefs::deleteKey("RewardOnShare");
    Globals::userProfile->stars = 1000;
    openPopup(PopUpType::SHARE);
    EXPECT_TRUE(harness->active("rewardedShareLayout"));
    EXPECT_FALSE(harness->active("iconImage"));
    EXPECT_EQ(harness->text("rewardQtyText"), "+75");
    EXPECT_EQ(harness->text("msgText"), "");
    if (c.howToClaim == 0) {
      EXPECT_TRUE(harness->savePng(shotPath("ads_popup_share")));
    }
    // The scripted sheet keeps its records across the rounds, so the check is for one more share
    // and not for a total of one.
    const size_t sharesBefore = share->shared.size();
    shareNow();
    ASSERT_EQ(share->shared.size(), sharesBefore + 1);
    EXPECT_EQ(share->shared.back().file, Files::dataDir() / "shareImage.jpg");
    EXPECT_TRUE(std::filesystem::exists(Files::dataDir() / "shareImage.jpg"));
    EXPECT_FALSE(harness->active("claimBtn"));
    if (c.howToClaim == 0) {
      // With the 0.5 s from shareNow() this is about 2.5 s after the click, too early for the
      // claim; the next 2 s reach about 4.5 s, past the 4 s delay.
      harness->stepSeconds(2);
      EXPECT_FALSE(harness->active("claimBtn"));
      harness->stepSeconds(2);
      EXPECT_TRUE(harness->active("claimBtn"));
      EXPECT_FALSE(harness->active("noThanksBtn"));
      EXPECT_FALSE(harness->active("shareBtn"));
      click("claimBtn");
    } else if (c.howToClaim == 1) {
      // A pause followed by a resume imitates coming back from another app, which shows the claim
      // button without the wait.
      World::applicationPause(true);
      World::applicationPause(false);
      harness->step();
      EXPECT_TRUE(harness->active("claimBtn"));
      click("claimBtn");
    } else {
      // Nothing has been paid yet, so the 75 found below must come from the back key, which claims
      // the pending reward instead of losing it.
      EXPECT_EQ(stars(), 1000);
      popup()->OnBtnBack();
      harness->step();
    }
    harness->stepSeconds(0.6);
    EXPECT_EQ(stars(), 1075);
    EXPECT_EQ(Prefs::getInt("RewardOnShare", 0), 100);
    ASSERT_TRUE(isOpen(ScreenType::InfoDialog));
    EXPECT_EQ(infoTitle(), "REWARD");
    EXPECT_EQ(harness->text("InfoText"), "You have been rewarded with 75 Diamonds.");
    click("OkBtn");
    harness->stepSeconds(0.6);
    EXPECT_FALSE(isOpen(ScreenType::AdsPopup));
    EXPECT_EQ(closes, 1);
  }

  // Once taken never again: the plain picture, and sharing leaves the pop-up open.
  openPopup(PopUpType::SHARE);
  // The key from the last round is still set, so the pop-up falls back to the plain picture and
  // message.
  EXPECT_FALSE(harness->active("rewardedShareLayout"));
  EXPECT_TRUE(harness->active("shareSprite"));
  EXPECT_EQ(harness->text("msgText"), "Message");
  shareNow();
  // Both triggers that gave a claim above, the wait and the return to the app, are repeated to
  // show that neither works a second time.
  harness->stepSeconds(5);
  World::applicationPause(true);
  World::applicationPause(false);
  harness->step();
  EXPECT_FALSE(harness->active("claimBtn"));
  EXPECT_TRUE(isOpen(ScreenType::AdsPopup));
  popup()->OnBtnBack();
  harness->stepSeconds(0.6);
  EXPECT_FALSE(isOpen(ScreenType::AdsPopup));
  EXPECT_EQ(stars(), 1075);
  EXPECT_EQ(storedStars(), 1075);
}

// The share itself still goes ahead, but no claim appears and the key stays unset, so the reward
// is not used up.
TEST_F(Shop, WithoutRewardDefinition60TheShareOffersNoReward) {
  setRewards(kOnlyVideoReward);
  openPopup(PopUpType::SHARE);
  EXPECT_FALSE(harness->active("rewardedShareLayout"));
  EXPECT_TRUE(harness->active("shareSprite"));
  shareNow();
  harness->stepSeconds(5);
  EXPECT_FALSE(harness->active("claimBtn"));
  popup()->OnBtnBack();
  harness->stepSeconds(0.6);
  EXPECT_FALSE(isOpen(ScreenType::AdsPopup));
  EXPECT_FALSE(isOpen(ScreenType::InfoDialog));
  EXPECT_FALSE(Prefs::hasKey("RewardOnShare"));
  EXPECT_EQ(stars(), 1000);
}

TEST_F(Shop, ReviewOpensTheStorePageAndSocialLoginClosesWithTheLoginScreen) {
  openPopup(PopUpType::APP_REVIEW);
  EXPECT_TRUE(harness->active("rateUsSprite"));
  EXPECT_FALSE(harness->active("fbSprite"));
  EXPECT_TRUE(harness->savePng(shotPath("ads_popup_review")));
  click("shareBtn");
  harness->stepSeconds(0.2);
  // At 0.2 s the delayed action has not run yet; the 0.6 s that follow cover both the action and
  // the closing of the pop-up.
  EXPECT_TRUE(opened.empty()) << "the action waits 0.3 s";
  harness->stepSeconds(0.6);
  ASSERT_EQ(opened.size(), 1u);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(opened[0].rfind("https://", 0), 0u);
  EXPECT_EQ(opened[0], Constants::setting("storePageUrl"));
  EXPECT_FALSE(isOpen(ScreenType::AdsPopup));
  EXPECT_EQ(closes, 1);

  // The social login hands over to the login screen and closes when it closes, whatever
  // its outcome, with the developer flag read again.
  for (bool loggedIn : {false, true}) {
    SCOPED_TRACE(loggedIn);
    // Set to the opposite of the real value, so the comparison at the end of the round holds only
    // if closing the login screen refreshed the flag.
    UIGlobals::isDeveloperUser = !AppManager::instance().isDeveloper();
    openPopup(PopUpType::FB_LOGIN);
    EXPECT_TRUE(harness->active("fbSprite"));
    click("shareBtn");
    harness->stepSeconds(0.8);
    ASSERT_TRUE(isOpen(ScreenType::FBScreen));
    EXPECT_TRUE(isOpen(ScreenType::AdsPopup)) << "the pop-up waits under the login screen";
    EXPECT_EQ(LoginStandIn::pushes.back().fbAction, FBAction::Login);
    EXPECT_EQ(LoginStandIn::pushes.back().title, "");
    EXPECT_EQ(LoginStandIn::pushes.back().message, "");
    // The pop-up's close callback has to wait for the login result; running it earlier would tell
    // the opener it was finished while the login is still open.
    EXPECT_EQ(closes, 0);
    LoginStandIn::close(loggedIn);
    harness->stepSeconds(0.6);
    EXPECT_FALSE(isOpen(ScreenType::FBScreen));
    EXPECT_FALSE(isOpen(ScreenType::AdsPopup));
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(UIGlobals::isDeveloperUser, AppManager::instance().isDeveloper());
  }

  // Declined: no action, recorded as cancelled.
  openPopup(PopUpType::APP_REVIEW);
  click("noThanksBtn");
  harness->stepSeconds(0.6);
  EXPECT_FALSE(isOpen(ScreenType::AdsPopup));
  // Still the single address from the accepted review above, so declining opened nothing.
  EXPECT_EQ(opened.size(), 1u);
}

}  // namespace
}  // namespace tf::test
