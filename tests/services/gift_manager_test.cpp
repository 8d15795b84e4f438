// The server gift button against the loopback game server: shown for a pending gift, and on a
// press the confirmation, the gift and the dialog.
#include "core/data/user_profile.h"
#include "core/texts.h"
#include "net/server_fixture.h"
#include "platform/node.h"
#include "platform/ui_text.h"
#include "platform/scene.h"
#include "platform/tween.h"
#include "services/gift_manager.h"
#include "support/harness.h"
#include "ui/info_dialog.h"
#include "ui/screens_manager.h"
#include "ui/standard_dialogs.h"

namespace tf::test {
namespace {

// Fixture that puts a GiftManager, its button and the standard dialogs into one small scene, with
// the profile stored in the database and held in Globals. Tests script the server's answers, call
// the manager, then use run() to let the replies arrive and two more frames pass.
class GiftButton : public ServerTest {
 protected:
  void SetUp() override {
    harness = std::make_unique<Harness>();
    TweenManager::attachToMainLoop();
    ServerTest::SetUp();
    givePlayerAProfile();
    Globals::userProfile = db().GetUserProfile();
    ASSERT_TRUE(Globals::userProfile);
    harness->loadScene(
        "Profile",
        [](Node& root) {
          Node* btn = Node::create("giftBtn", &root);
          // The button is assigned while the scene is being built, so it is in place before the
          // first stepped frame.
          root.addComponent<GiftManager>()->giftBtn = btn;
          Node::create("ScreensManager", &root)->addComponent<ScreensManager>(standardScreensSettings({}));
        },
        1);
    harness->step(2);
    gift = harness->get("giftBtn").parent()->getComponent<GiftManager>();
    ASSERT_NE(gift, nullptr);
  }
  void TearDown() override {
    // The server side is torn down while the scene still exists; the harness goes last.
    ServerTest::TearDown();
    harness.reset();
  }
  void run() {
    EXPECT_TRUE(settle());
    harness->step(2);
  }
  // Having a node is not enough: a screen counts as open only while its node is on the stack.
  bool open(ScreenType t) const {
    Node* n = ScreensManager::instance->screenObject(t);
    for (auto& h : ScreensManager::instance->screenStack()) {
      if (n && h.get() == n) return true;
    }
    return false;
  }

  std::unique_ptr<Harness> harness;
  GiftManager* gift = nullptr;
};

TEST_F(GiftButton, AskConfirmAndApply) {
  // One round of the gift flow: pending answers GetSysGift and confirm answers AvailSysGift. Rows
  // with shown false end after the first answer, so their confirm and title stay unused.
  struct Case {
    const char* name;
    ActionScript pending;
    bool shown;
    ActionScript confirm;
    const char* title;
    std::string text;
    int stars, isAddFree;
  };
  const std::string none = Texts::noInternetMsg;
  // The quantity decides the gift: 50 adds 50 stars, while 1 sets isAddFree from -100 to 100 and
  // leaves the stars at 0. Both need a confirmation of exactly the integer 100; with 0, a failed
  // request or "100x" the profile stays as it was and the dialog shows the no-internet text.
  const Case cases[] = {
      {"diamonds", ActionScript::envelope(50), true, ActionScript::envelope(100), "GIFT",
       "You have been rewarded with +50 diamonds", 50, -100},
      {"ad-free", ActionScript::envelope(1), true, ActionScript::envelope(100), "AdFree",
       "Congratulations! AdFree Activated", 0, 100},
      {"confirmation refused", ActionScript::envelope(50), true, ActionScript::envelope(0), "GIFT", none, 0, -100},
      {"confirmation failed", ActionScript::envelope(50), true, ActionScript::envelope(100, -100), "GIFT", none, 0,
       -100},
      {"confirmation no integer", ActionScript::envelope(50), true, ActionScript::envelope("100x"), "GIFT", none, 0,
       -100},
      {"no gift", ActionScript::envelope(0), false, {}, nullptr, "", 0, -100},
      {"negative gift", ActionScript::envelope(-5), false, {}, nullptr, "", 0, -100},
      {"reply no integer", ActionScript::envelope("lots"), false, {}, nullptr, "", 0, -100},
      {"request failed", ActionScript::envelope(50, -100), false, {}, nullptr, "", 0, -100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // All rounds share one profile, so the previous gift is wiped in memory and in the database
    // before the next one.
    Globals::userProfile->stars = 0;
    Globals::userProfile->isAddFree = -100;
    db().SaveUserProfile(*Globals::userProfile);
    server.script("GetSysGift", c.pending);
    gift->init();
    EXPECT_FALSE(harness->active("giftBtn")) << "hidden while asking";
    run();
    EXPECT_EQ(harness->active("giftBtn"), c.shown);
    if (!c.shown) continue;
    server.script("AvailSysGift", c.confirm);
    gift->onBtnGiftClick();
    // A single frame is enough for the loader to show, and the reply is only waited for afterwards
    // in run().
    harness->step();
    EXPECT_TRUE(open(ScreenType::Loader));
    run();
    EXPECT_FALSE(open(ScreenType::Loader));
    ASSERT_TRUE(open(ScreenType::InfoDialog));
    auto* info = ScreensManager::instance->screenObject(ScreenType::InfoDialog)->getComponent<InfoDialog>();
    EXPECT_EQ(info->title->text(), c.title);
    EXPECT_EQ(info->infoText->text(), c.text);
    // The button is gone after a refused or failed confirmation too, not just after a granted
    // gift.
    EXPECT_FALSE(harness->active("giftBtn"));
    EXPECT_EQ(Globals::userProfile->stars, c.stars);
    EXPECT_EQ(Globals::userProfile->isAddFree, c.isAddFree);
    // The dialog must be off the stack before the next round, which checks for a dialog of its
    // own.
    ScreensManager::instance->popScreen(ScreenType::InfoDialog);
    harness->stepSeconds(0.6);
  }
}

// Text counts only when the whole of it is an integer: "30" gives 30, but "3.5" gives 0 and not 3.
// The double 2.5 is not cut down to 2 either, and an empty value gives 0, which the button treats
// as no gift.
TEST(GiftReply, OnlyIntegersCount) {
  EXPECT_EQ(GiftManager::replyQuantity(std::any(7)), 7);
  EXPECT_EQ(GiftManager::replyQuantity(std::any(int64_t{12})), 12);
  EXPECT_EQ(GiftManager::replyQuantity(std::any(std::string("30"))), 30);
  EXPECT_EQ(GiftManager::replyQuantity(std::any(std::string("3.5"))), 0);
  EXPECT_EQ(GiftManager::replyQuantity(std::any(2.5)), 0);
  EXPECT_EQ(GiftManager::replyQuantity(std::any()), 0);
}

}  // namespace
}  // namespace tf::test
