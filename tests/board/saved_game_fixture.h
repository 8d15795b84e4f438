#pragma once
// The "Game" scene headless over a real database in the harness's data folder, a stored
// player profile and recording board hooks; the game server is a loopback one (or a closed
// port) so no upload leaves the machine.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "board/game_board_scene.h"
#include "board/game_core.h"
#include "board/rules/saved_game.h"
#include "board_fixture.h"
#include "core/app_manager.h"
#include "core/data/database_manager.h"
#include "core/event_bus_manager.h"
#include "core/globals.h"
#include "core/net/zelk_http_request.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/net/http_client.h"
#include "platform/net/reachability.h"
#include "platform/node.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "support/game_server.h"
#include "support/harness.h"

namespace tf::test {

class SavedGameHooks : public RecordingHooks {
 public:
  bool holdStart = false;  // the starting-block choice stays open
  std::vector<int> maxUpdates;
  std::vector<std::pair<std::string, std::string>> infoDialogs;
  int loaded = 0;

  void onNewGameStart(GameCoreRules& b) override {
    if (!holdStart) RecordingHooks::onNewGameStart(b);
  }
  void onMaxBlockExpUpdate(int e) override { maxUpdates.push_back(e); }
  void onSavedGameLoaded(GameCoreRules&) override { ++loaded; }
  void pushInfoDialog(const std::string& title, const std::string& text) override {
    infoDialogs.emplace_back(title, text);
  }
};

// A record from rows of cells (row 0 first, missing cells empty) and the other members.
inline SavedGame record(const std::vector<std::vector<int>>& rows, int newExp, int secondExp, int winMin, int maxExp,
                        double time) {
  SavedGame g;
  g.blocksList.assign(SavedGame::cellCount, 0);
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c) g.blocksList[r * 5 + c] = rows[r][c];
  g.newBlockExp = newExp;
  g.secondBlockExp = secondExp;
  g.winMin = winMin;
  g.winMax = winMin + 5;
  g.maxBlockExp = maxExp;
  g.time = time;
  return g;
}

class SavedGameTest : public ::testing::Test {
 protected:
  // serverUrl empty: the loopback game server of the test; else that address.
  void SetUp() override { setUpIn("", ""); }
  void TearDown() override {
    hooks.board = nullptr;
    harness.reset();
    AppManager::resetInstance();
    Globals::resetAll();
    log::setSink(nullptr);
  }

  // Sets the harness up with its data folder at dataDir (empty: its own) and the game server at
  // serverUrl (empty: the loopback one).
  void setUpIn(const std::string& dataDir, const std::string& serverUrl) {
    harness = std::make_unique<Harness>();
    if (!dataDir.empty()) Files::setDataDir(dataDir);
    Globals::resetAll();
    Prefs::setString(UIGlobals::startupMergesKey, StartupMergesTracker::done);
    log::setSink([this](log::Level level, std::string_view m) {
      (level == log::Level::Error ? errors : lines).emplace_back(m);
    });
    AppManager::resetInstance();
    AppManager::instance();
    auto& env = ZELKHttpRequest::environment();
    env.client = &client;
    if (serverUrl.empty()) {
      server = std::make_unique<GameServer>();
      env.serverUrl = [this] { return server->baseUrl(); };
    } else {
      env.serverUrl = [serverUrl] { return serverUrl; };
    }
    ASSERT_NE(DatabaseManager::instance(), nullptr);
  }

  DatabaseManager& db() { return *DatabaseManager::instance(); }

  // A stored profile whose saved game is this text.
  void storeProfile(const std::string& savedGame) {
    UserProfile p;
    p.userId = "p1";
    p.firstName = "Ann";
    p.savedGame = savedGame;
    ASSERT_TRUE(db().SaveUserProfile(p));
  }
  std::string storedSavedGame() {
    auto p = db().GetUserProfile();
    return p ? p->savedGame : "<no profile>";
  }

  // Loads the "Game" scene with the recording hooks and runs its first frame.
  GameCore& loadBoard() {
    harness->loadScene(
        "Game",
        [this](Node& root) {
          Node::create("EventBus", &root)->addComponent<EventBusManager>();
          buildGameBoard(root);
          auto* board = root.findDescendant("GameBoard")->getComponent<GameCore>();
          board->setHooks(&hooks);
          board->setRandomSeed(7);
        },
        1);
    harness->step();
    core = GameCore::Instance();
    EXPECT_NE(core, nullptr);
    hooks.board = core ? core->rules() : nullptr;
    return *core;
  }
  GameCore& loadBoardWith(const SavedGame& g) {
    storeProfile(g.toText());
    return loadBoard();
  }
  GameCoreRules& rules() { return *core->rules(); }

  std::vector<int> cells() {
    std::vector<int> out;
    for (int r = 0; r < 7; ++r)
      for (int c = 0; c < 5; ++c) out.push_back(rules().cellExp(r, c));
    return out;
  }
  int exp(BlockRef b) {
    auto* s = rules().block(b);
    return s ? s->ValueExp : 0;
  }
  int liveBlocks() {
    int n = 0;
    for (auto& s : rules().blockSlots()) n += s.role != BlockRole::Free;
    return n;
  }
  // Frames until the board's clock reaches t.
  void runBoardTo(double t) {
    while (rules().now() < t - 1e-9) harness->step();
  }
  // Frames until no chain step is left.
  void settle() {
    for (int i = 0; i < 2000 && rules().isCycleRunning(); ++i) harness->step();
    harness->step();
  }
  // Press and release over a lane, then the chain settles.
  void place(int lane) {
    Vec2 p = harness->get("Lanes").localToWorld(BoardLayout::cellCentre(3, lane));
    harness->press(p);
    harness->release(p);
    settle();
  }
  // Waits (in real time, bounded) until the client has no request in flight.
  bool settleHttp() {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (client.inFlight() > 0 && std::chrono::steady_clock::now() < end) {
      client.pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    client.pump();
    return client.inFlight() == 0;
  }
  bool logged(const std::vector<std::string>& list, const std::string& text) const {
    for (const auto& l : list)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }

  std::unique_ptr<Harness> harness;
  std::unique_ptr<GameServer> server;
  HttpClient client{Reachability::fixed(true)};
  SavedGameHooks hooks;
  GameCore* core = nullptr;
  std::vector<std::string> errors;
  std::vector<std::string> lines;
};

}  // namespace tf::test
