// The developers' dialog test screen in a home scene with its rows: every button opens its
// dialog with the sample data, every dialog closes again, and no analytics event leaves
// while the screen is open.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>

#include "core/app_manager.h"
#include "core/data/database_manager.h"
#include "core/data/user_profile.h"
#include "core/event_bus_manager.h"
#include "core/globals.h"
#include "core/scheduler_manager.h"
#include "core/sound/sound_controller.h"
#include "core/utils/abbreviation_utility.h"
#include "platform/log.h"
#include "platform/net/reachability.h"
#include "platform/node.h"
#include "platform/services/services.h"
#include "platform/tween.h"
#include "platform/ui_button.h"
#include "platform/ui_text.h"
#include "services/dev_dialogs_test_screen.h"
#include "services/shop_screens.h"
#include "session/screen_records.h"
#include "support/harness.h"
#include "ui/standard_dialogs.h"
#include "core/theme/theme_manager.h"

namespace tf::test {
namespace {

// Does not build on the reward fixture: it sets up the profile, the services and a small home
// scene itself, and keeps the scripted services so that tests can read which events got through.
class DevDialogsTest : public ::testing::Test {
 protected:
  // The test screen's rows and the server pop-up, as the home scene has them.
  static std::vector<ScreenTemplate> rows() {
    std::vector<ScreenTemplate> r = devDialogsTestScreenTemplates();
    // The rows are moved out of the returned list, which is not used again.
    for (ScreenTemplate& t : shopScreenTemplates()) r.push_back(std::move(t));
    return r;
  }
  // The order matters: the singletons are cleared first, then the services and the profile are put
  // in place, and only then is the scene loaded, whose components may read them.
  void SetUp() override {
    harness = std::make_unique<Harness>();
    TweenManager::attachToMainLoop();
    Globals::resetAll();
    DatabaseManager::resetInstance();
    AppManager::resetInstance();
    Reachability::install(Reachability::fixed(true));
    ServiceKits kits;
    // The fixture keeps its own shared pointers to both kits, so the events stay readable after
    // the services have taken them over.
    kits.analytics = analytics;
    kits.attribution = attribution;
    Services::install(kits);
    // Starts from the stored profile when there is one, so fields not set here keep their stored
    // values.
    auto stored = DatabaseManager::instance()->GetUserProfile();
    UserProfile p = stored ? *stored : UserProfile{};
    p.userId = "dev-1";
    p.stars = 777;
    p.score = AbbreviationUtility::ScoreBigIntToString(mpz_class(4096));
    DatabaseManager::instance()->SaveUserProfile(p);
    // Read back from the database, so the global profile is what was really stored.
    Globals::userProfile = DatabaseManager::instance()->GetUserProfile();
    // The sink captures this fixture and therefore must be removed before the fixture goes away,
    // which TearDown does.
    log::setSink([this](log::Level level, std::string_view m) {
      if (level == log::Level::Error) errors.emplace_back(m);
    });
    harness->loadScene(
        "Home",
        [](Node& root) {
          Node::create("EventBus", &root)->addComponent<EventBusManager>();
          Node::create("Scheduler", &root)->addComponent<SchedulerManager>();
          Node::create("Sounds", &root)->addComponent<SoundController>();
          Node::create("ScreensManager", &root)->addComponent<ScreensManager>(standardScreensSettings(rows()));
        },
        2);
    harness->step(2);
    // A plain pointer into the current scene. It has to be fetched again whenever the scene is
    // started afresh.
    sm = ScreensManager::instance.get();
    ASSERT_NE(sm, nullptr);
  }
  void TearDown() override {
    // The scene goes first, while the singletons its components use still exist and the log sink
    // can still take errors from its destruction.
    harness.reset();
    log::setSink(nullptr);
    Reachability::install(nullptr);
    Globals::resetAll();
    DatabaseManager::resetInstance();
    AppManager::resetInstance();
  }

  bool onTop(ScreenType type) {
    // The empty check comes first because back() on an empty stack is undefined.
    return !sm->screenStack().empty() && sm->screenStack().back().get() == sm->screenObject(type);
  }
  void open() {
    ASSERT_TRUE(sm->pushScreen(ScreenType::DevDialogsTestScreen, DevDialogsTestScreenData{}));
    harness->stepSeconds(0.6);
    ASSERT_TRUE(onTop(ScreenType::DevDialogsTestScreen));
  }
  // A missing root or node ends this helper with a failure that names the button, before anything
  // is dereferenced. The calling test goes on, as a fatal check leaves only the function it stands
  // in.
  void click(Node* root, const std::string& name) {
    Node* n = root ? root->findDescendant(name) : nullptr;
    ASSERT_NE(n, nullptr) << name;
    n->getComponent<Button>()->click();
    harness->stepSeconds(0.6);
  }
  // Closes the top dialog as a player would: the back key, or the consent's accept button.
  void close(ScreenType type) {
    // The consent dialog is left through its accept button, the others through the back key.
    if (type == ScreenType::GDPRScreen) {
      click(sm->screenObject(type), "AcceptBtn");
    } else {
      harness->back();
    }
    harness->stepSeconds(1.5);
  }

  std::shared_ptr<ScriptedAnalytics> analytics = std::make_shared<ScriptedAnalytics>();
  std::shared_ptr<ScriptedAttribution> attribution = std::make_shared<ScriptedAttribution>();
  std::unique_ptr<Harness> harness;
  ScreensManager* sm = nullptr;
  std::vector<std::string> errors;
};

// Walks the screen's own list of entries, so a dialog added there is covered without a change
// here. After each one the test screen must be on top again.
TEST_F(DevDialogsTest, EveryDialogOpensWithItsSampleAndClosesAndNoEventLeaves) {
  open();
  Node* screen = sm->screenObject(ScreenType::DevDialogsTestScreen);
  EXPECT_EQ(screen->findDescendant("DiamondText")->getComponent<Text>()->text(), "777");
  for (const auto& e : DevDialogsTestScreen::entries()) {
    SCOPED_TRACE(e.button);
    click(screen, e.button);
    EXPECT_TRUE(onTop(e.screen)) << screenTypeName(e.screen);
    close(e.screen);
    // Both sm and screen point into the scene that has just been replaced, so they are fetched
    // anew before the loop goes on. In between, the test screen is closed, which is why the muting
    // must be off until it is opened again.
    if (e.screen == ScreenType::GameOverScreen) {
      // Leaving the game-over screen starts the scene afresh, without the test screen.
      sm = ScreensManager::instance.get();
      ASSERT_NE(sm, nullptr);
      EXPECT_EQ(sm->stackCount(), 0);
      EXPECT_FALSE(Services::analyticsMuted());
      open();
      screen = sm->screenObject(ScreenType::DevDialogsTestScreen);
    }
    EXPECT_TRUE(onTop(ScreenType::DevDialogsTestScreen));
  }
  // The text after << is evaluated only when the check fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(analytics->events.empty()) << analytics->events.front().name;
  EXPECT_TRUE(attribution->events.empty());
  EXPECT_TRUE(Services::analyticsMuted());

  harness->back();
  harness->stepSeconds(0.6);
  EXPECT_EQ(sm->stackCount(), 0);
  EXPECT_FALSE(Services::analyticsMuted());
  // The same milestone question logs its offer again once the screen is closed.
  ASSERT_TRUE(AppManager::instance().getMileStoneDef(32));
  // Shows that the list was empty because of the muting and not because nothing was ever logged:
  // the same kind of request now leaves exactly one event.
  EXPECT_EQ(analytics->events.size(), 1u);
}

TEST_F(DevDialogsTest, SampleRecords) {
  open();
  auto& s = *sm->screenObject(ScreenType::DevDialogsTestScreen)->getComponent<DevDialogsTestScreen>();
  // Returns a copy of the entry. An unknown name is reported and the first entry stands in for it,
  // so the lambda always has something to return.
  auto find = [](const char* button) {
    for (const auto& e : DevDialogsTestScreen::entries()) {
      if (std::string(e.button) == button) return e;
    }
    ADD_FAILURE() << button;
    return DevDialogsTestScreen::entries().front();
  };
  // any_cast throws when the record holds another type, so each cast in this test also checks that
  // the button passes the type its dialog expects.
  auto selection = std::any_cast<BlockSelectionScreenData>(find("BlockSelectionBtn").record(s));
  EXPECT_EQ(selection.blocksExp, (std::vector<int>{1, 10, 11, 12, 13, 14, 15, 16, 17, 18}));
  // Runs parallel to blocksExp: ten blocks and ten costs, the first of them free.
  EXPECT_EQ(selection.blocksCost, (std::vector<int>{0, 100, 200, 300, 400, 500, 600, 700, 800, 900}));
  EXPECT_FALSE(selection.onPop);
  auto over = std::any_cast<GameOverScreenData>(find("GameOverBtn").record(s));
  EXPECT_EQ(over.playTime, 90);
  // The score comes from the profile saved in SetUp, where 4096 went through its string form and
  // back.
  EXPECT_EQ(over.score, 4096);
  auto goal = std::any_cast<NewMileStoneAchievedScreenData>(find("NextGoalBtn").record(s));
  EXPECT_EQ(goal.newBlockExp, 32);
  EXPECT_EQ(goal.milestoneObj.blockExp, 32);
  EXPECT_FALSE(goal.doShowInter);
  auto mini = std::any_cast<MiniMilestoneScreenData>(find("MiniMilestoneBtn").record(s));
  EXPECT_EQ(mini.blockExp, 607);
  EXPECT_EQ(mini.milestoneObj.blockExp, 32);
  auto unlock = std::any_cast<NewBlockUnlockScreenData>(find("BlockEliminationBtn").record(s));
  EXPECT_EQ(unlock.eliminatedBlockExp, 40);
  EXPECT_EQ(unlock.addedBockExp, 63);
  EXPECT_FALSE(unlock.doShowInterstial);
  EXPECT_EQ(std::any_cast<PowerUpDestroyDialogData>(find("PowerUpDestroyBtn").record(s)).powerupDestroyCost, 100);
  for (auto [button, type] : {std::pair{"RateUsBtn", "POPUP_APP_REVIEW"}, std::pair{"ShareBtn", "POPUP_SHARE"},
                              std::pair{"SocialLoginBtn", "FB_LOGIN_POPUP"}}) {
    EXPECT_EQ(std::any_cast<AdsPopupData>(find(button).record(s)).popupObj.PopUpType, type);
  }
}

TEST_F(DevDialogsTest, PictureOfTheScreen) {
  ThemeManager::LoadTheme();
  open();
  harness->stepSeconds(1);
  harness->render();
  const std::string folder = std::string(TF_TEST_BINARY_DIR) + "/screenshots";
  // Creates the folder when it is missing and does nothing when it is already there.
  std::filesystem::create_directories(folder);
  EXPECT_TRUE(harness->savePng(folder + "/dev_dialogs_test.png"));
  std::set<int> colours;
  // Samples one column at every eighth pixel, 120 points in all. Each channel is cut to 16 steps,
  // so (200, 100, 50) becomes 12, 6, 3 and slight shading does not count as a new colour.
  for (int y = 0; y < 960; y += 8) {
    const auto p = harness->pixelAtScreen(135, y);
    colours.insert((p.r / 16) << 8 | (p.g / 16) << 4 | (p.b / 16));
  }
  // A blank or single-coloured picture fails here, while the check stays independent of the exact
  // theme colours.
  EXPECT_GT(colours.size(), 3u);
  EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
}  // namespace tf::test
