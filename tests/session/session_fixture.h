/*
 * Gives session tests a freshly reset world and a way to watch what the game scene does. SetUp
 * clears the shared state and creates a player; a test then calls load(), which builds the HUD,
 * swaps in the scripted services and fetches the GameUIManager. Screens listed as recorded report
 * their pushes to one global list, which lastPushed and pushCount read. Service calls leave their
 * traces in the members of FakeServices. Until load() has run, ui is null and there is no board to
 * ask.
 */
#pragma once
// The "Game" scene headless with a player profile, scripted session services and recording
// screens for the screen types a test lists.
#include <gtest/gtest.h>

#include <any>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/app_manager.h"
#include "core/data/database_manager.h"
#include "core/data/user_profile.h"
#include "core/event_bus_manager.h"
#include "core/globals.h"
#include "core/ui_globals.h"
#include "core/utils/abbreviation_utility.h"
#include "platform/prefs.h"
#include "platform/log.h"
#include "platform/node.h"
#include "session/game_hud_scene.h"
#include "session/game_ui_manager.h"
#include "session/screen_records.h"
#include "support/harness.h"
#include "ui/i_screen.h"
#include "ui/screens_manager.h"

namespace tf::test {

// Runs the tweens in the harness's frames.
void attachTweens();

// Every screen pushed to a recording screen, in order.
struct PushedScreen {
  ScreenType type;
  std::any data;
};
// One list serves the whole test program, since the recording screens have no link to the fixture;
// SetUp and TearDown both empty it so that no push leaks into another test.
inline std::vector<PushedScreen>& pushedScreens() {
  static std::vector<PushedScreen> list;
  return list;
}

class RecordingScreen : public Component, public IScreen {
 public:
  explicit RecordingScreen(ScreenType type) : type_(type) {}
  // The data is copied into the list, so it can still be read after the screen has closed.
  void Init(const std::any& data) override { pushedScreens().push_back({type_, data}); }
  void CleanUp() override {}
  void OnBtnBack() override {
    // The manager may already be gone, so it is checked before the pop.
    if (ScreensManager* sm = ScreensManager::instance.get()) sm->popScreen(type_);
  }

 private:
  ScreenType type_;
};

inline ScreenTemplate recordingTemplate(ScreenType type) {
  // The type is captured by value because the template calls this factory long after the function
  // has returned.
  return ScreenTemplate(type, [type](Node* parent) {
    Node* n = Node::create("Recording", parent);
    n->setSize({1080, 1920});
    n->addComponent<RecordingScreen>(type);
    return n;
  });
}

// Scripted answers; records what was asked.
class FakeServices : public SessionServices {
 public:
  // A missing key and a key holding nullopt both mean no milestone for that exponent.
  std::map<int, std::optional<MilestoneDef>> milestones;
  std::vector<std::pair<int, bool>> milestonesOffered;
  std::vector<bool> saves;                   // onServer of every save
  std::vector<std::pair<int, int>> charges;  // cost, type
  std::vector<int> powerUpClicks;
  std::vector<int> unlocked;
  double play = 0;

  // A predictable price that depends on both arguments: maxExp 5 and type 300 give 100 + 50 + 3 =
  // 153. Types that share the same hundreds cost the same.
  int getPowerUpCost(int maxExp, int type) override { return 100 + maxExp * 10 + type / 100; }
  bool PowerUpUsed(int cost, int type, bool) override {
    // Noted before the balance check, so a refused charge is in the list too.
    charges.emplace_back(cost, type);
    auto p = Globals::userProfile;
    if (!p || p->stars < cost) return false;
    p->stars -= cost;
    return true;
  }
  std::optional<MilestoneDef> getMileStoneDef(int exp) override {
    auto it = milestones.find(exp);
    return it == milestones.end() ? std::nullopt : it->second;
  }
  bool MileStoneOffered(const MilestoneDef& m, bool availed) override {
    milestonesOffered.emplace_back(m.blockExp, availed);
    return true;
  }
  void NewBlockUnlocked(int exp) override { unlocked.push_back(exp); }
  std::optional<int> rewardHints(int) override { return std::nullopt; }
  std::optional<std::string> giveReward(int) override { return std::nullopt; }
  bool isNewDailyRewardAvailable(bool) override { return false; }
  bool doShowDRFromBG() override { return false; }
  bool doShowRVInGame() override { return video; }
  bool doShowFreeOnShop() override { return false; }
  bool isVideoAvailable() override { return video; }
  PopUp getPopUp() override { return {}; }
  bool video = false;  // a rewarded video offered in the game
  bool isDeveloper() override { return false; }
  std::string deviceModel() override { return "Test"; }
  void saveGame(GameCoreRules*, bool onServer) override { saves.push_back(onServer); }
  double playTime(GameCoreRules*) override { return play; }
  void onPowerUpClick(GameCoreRules*, int type) override { powerUpClicks.push_back(type); }
};

class SessionTest : public ::testing::Test {
 protected:
  // The harness comes first and the profile after the resets, so that load() finds a clean state
  // with a player in it.
  void SetUp() override {
    pushedScreens().clear();
    harness = std::make_unique<Harness>();
    attachTweens();
    Globals::resetAll();
    UIGlobals::reset();
    DatabaseManager::resetInstance();
    AppManager::resetInstance();
    Globals::userProfile = std::make_shared<UserProfile>();
    Globals::userProfile->userId = "player-1";
    // The first game's tutorial is done unless a test is about it.
    Prefs::setInt("TutorialState", 10);
    // The sink captures this fixture, so TearDown has to remove it before the fixture dies. Only
    // warnings and worse are kept.
    log::setSink([this](log::Level level, std::string_view m) {
      if (level >= log::Level::Warning) logged.emplace_back(m);
    });
  }
  void TearDown() override {
    // The scene goes first, while the services, the globals and the log sink it may still use
    // exist.
    harness.reset();
    log::setSink(nullptr);
    Globals::resetAll();
    DatabaseManager::resetInstance();
    AppManager::resetInstance();
    pushedScreens().clear();
  }

  // Loads the game scene; with fake services unless `real`.
  // recorded: screens that record their pushes; missing: screens left without a template.
  void load(std::vector<ScreenType> recorded = {}, bool real = false, std::function<void(Node&)> extra = {},
            std::vector<ScreenType> missing = {}) {
    // Null here means the scene keeps the services it was built with.
    FakeServices* fake = real ? nullptr : &services;
    harness->loadScene(
        "Game",
        [recorded, fake, extra, missing](Node& root) {
          Node::create("EventBus", &root)->addComponent<EventBusManager>();
          std::vector<ScreenTemplate> templates;
          for (ScreenType t : recorded) templates.push_back(recordingTemplate(t));
          // An empty prefab registers the type without anything to build it from.
          for (ScreenType t : missing) templates.emplace_back(t, ScreenPrefab{});
          buildGameHud(root, std::move(templates));
          // The fake services are in place before the extra step and before the first frame that
          // load() steps.
          if (fake) root.findDescendant("GameUIManager")->getComponent<GameUIManager>()->setServices(fake);
          if (extra) extra(root);
        },
        1);
    harness->step(2);
    ui = GameUIManager::instance();
    // A failed assertion leaves only load(), not the calling test, which is why rules() copes with
    // a null ui.
    ASSERT_NE(ui, nullptr);
  }

  GameCoreRules* rules() const { return ui ? ui->board() : nullptr; }

  // The data of the last recorded push of that type.
  template <class T>
  T* lastPushed(ScreenType type) {
    // Searches from the newest push back. The pointer form of any_cast gives null instead of
    // throwing when the data has another type. The result points into the list, so a later push
    // can invalidate it.
    for (auto it = pushedScreens().rbegin(); it != pushedScreens().rend(); ++it) {
      if (it->type == type) return std::any_cast<T>(&it->data);
    }
    return nullptr;
  }
  int pushCount(ScreenType type) const {
    int n = 0;
    for (auto& p : pushedScreens()) n += p.type == type;
    return n;
  }
  void closeTop(ScreenType type) { ScreensManager::instance->popScreen(type); }

  std::unique_ptr<Harness> harness;
  FakeServices services;
  // Not owned: it belongs to the loaded scene and dangles once another scene replaces it, until
  // load() sets it again.
  GameUIManager* ui = nullptr;
  std::vector<std::string> logged;
};

}  // namespace tf::test
