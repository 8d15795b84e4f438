#pragma once
// The game scene with the game-flow screens in its table, scripted session services and
// scripted flow hooks (ads asked, scenes loaded, the device model).
#include <string>
#include <utility>
#include <vector>

#include "../session/session_fixture.h"
#include "platform/time.h"
#include "session/game_flow_screens.h"

namespace tf::test {

class FakeFlowHooks : public GameFlowHooks {
 public:
  std::vector<std::pair<std::string, double>> interstitials;  // placement, monotonic time
  std::vector<std::string> scenesLoaded, currentScenes;
  std::string model = "Desktop";
  bool video = false;
  bool interstitialAllowed = false;

  void showInterstitial(const std::string& placement) override {
    interstitials.emplace_back(placement, Clock::monotonic());
  }
  bool isVideoAdAvailable() override { return video; }
  void currentScene(const std::string& name) override { currentScenes.push_back(name); }
  void loadScene(const std::string& name) override { scenesLoaded.push_back(name); }
  std::string deviceModel() override { return model; }
  bool doShowIntersialForGame(const std::string&) override { return interstitialAllowed; }
};

class FlowTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    flow = FakeFlowHooks{};
    GameFlow::setHooks(&flow);
  }
  void TearDown() override {
    SessionTest::TearDown();
    GameFlow::setHooks(nullptr);
  }

  // The game scene with the flow screens and recording screens for the listed types.
  void loadFlow(std::vector<ScreenType> recorded = {}, std::function<void(Node&)> extra = {}) {
    FakeServices* fake = &services;
    harness->loadScene(
        "Game",
        [recorded, fake, extra](Node& root) {
          Node::create("EventBus", &root)->addComponent<EventBusManager>();
          // Recording rows first: the first row of a type is the one used.
          std::vector<ScreenTemplate> templates;
          for (ScreenType t : recorded) templates.push_back(recordingTemplate(t));
          for (auto& t : gameFlowScreenTemplates()) templates.push_back(std::move(t));
          buildGameHud(root, std::move(templates));
          root.findDescendant("GameUIManager")->getComponent<GameUIManager>()->setServices(fake);
          if (extra) extra(root);
        },
        1);
    harness->step(2);
    ui = GameUIManager::instance();
    ASSERT_NE(ui, nullptr);
  }

  // Lets a pushed screen slide in.
  void settle(double seconds = 0.6) { harness->stepSeconds(seconds); }

  bool isOpen(ScreenType t) const {
    Node* n = ScreensManager::instance->screenObject(t);
    for (auto& h : ScreensManager::instance->screenStack()) {
      if (h.get() == n && n) return true;
    }
    return false;
  }

  FakeFlowHooks flow;
};

}  // namespace tf::test

namespace tf::test {

// The board as the tests see it (kept apart from the tween headers).
struct BoardProbe {
  static bool waitingForStartBlock();
  static int currentBlockExp();  // 0 without a current block
  static float currentBlockY();  // lanes' space
  static bool tapToContinueShown();
  static bool isGameStarted();
  static double playTime();
  static void setPlayTime(double seconds);
  static void pauseCurrentBlock();
  static bool gameOver();
  static Node* tapToContinuePanel();
  static void setTapToContinuePanel(Node* panel);
};

}  // namespace tf::test

namespace tf::test {
// A stored game in progress (a few blocks, current 2, next 3, 40 s of play) as profile text.
std::string savedGameText();
// Puts the game-flow tap-to-continue panel in place of the board's own (before the board starts).
void useFlowTapPanel(Node& sceneRoot);
}  // namespace tf::test

namespace tf::test {
// The canvas point over a lane, and whether the board still runs a chain.
Vec2 lanePoint(int lane);
bool boardCycleRunning();
void seedBoard(Node& sceneRoot, unsigned seed);
}  // namespace tf::test
