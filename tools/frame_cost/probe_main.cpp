// The game in a window, driven through three still phases, each measured over PHASE seconds
// after a settling second: Home; the game screen with the block in play descending; the game
// screen with the pause screen up. For each phase it prints
//   PHASE <name> <seconds> <process cpu seconds> <main thread cpu seconds> <frames drawn>
// Used by measure.py (under Xvfb). Extra options: --phase-seconds S (default 5), --shots DIR (a
// picture of each phase's end).
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/run_game.h"
#include "platform/main_loop.h"
#include "platform/prefs.h"
#include "platform/renderer.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "board/game_core.h"
#include "board/rules/game_core_rules.h"
#include "platform/node.h"
#include "session/game_ui_manager.h"
#include "session/tap_to_continue_screen.h"

namespace {

double cpuSeconds(int who) {
  rusage u{};
  getrusage(who, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

struct Mark {
  double wall = 0, cpu = 0, mainCpu = 0;
  int64_t frames = 0;
  static Mark now() {
    return {tf::Clock::monotonic(), cpuSeconds(RUSAGE_SELF), cpuSeconds(RUSAGE_THREAD), tf::Renderer::framesDrawn()};
  }
};

std::string g_shots;  // --shots DIR: a picture at the end of each phase

void report(const char* name, const Mark& a) {
  Mark b = Mark::now();
  if (!g_shots.empty()) tf::Renderer::saveScreenshot(g_shots + "/" + name + ".png");
  std::printf("PHASE %s %.3f %.4f %.4f %lld\n", name, b.wall - a.wall, b.cpu - a.cpu, b.mainCpu - a.mainCpu,
              static_cast<long long>(b.frames - a.frames));
  std::fflush(stdout);
}

// The script: each step runs once its time (seconds after Home first showed) has come.
struct Driver {
  double phase = 5;
  double settle = 1.5;
  double homeAt = -1;
  int step = 0;
  Mark mark;

  void tick() {
    double now = tf::Clock::monotonic();
    if (homeAt < 0) {
      if (tf::World::activeSceneName() != "Home") return;
      homeAt = now;
    }
    double t = now - homeAt;
    double homeEnd = settle + phase, gameStart = homeEnd, descentStart = gameStart + settle + 1.0;
    double descentEnd = descentStart + phase, pauseStart = descentEnd + settle, pauseEnd = pauseStart + phase;
    switch (step) {
      case 0:
        if (t >= settle) mark = Mark::now(), ++step;
        break;
      case 1:
        if (t >= homeEnd) report("home", mark), tf::World::loadScene("Game"), ++step;
        break;
      case 2:
        // A game opens waiting for the player's tap: tap it, so the block in play descends.
        if (t >= descentStart - 1.0) {
          tf::GameCore* core = tf::GameCore::Instance();
          tf::Node* panel = core ? core->TapToContinuePanel : nullptr;
          if (auto* tap = panel ? panel->getComponent<tf::TapToContinueScreen>() : nullptr)
            tap->onTapToContinueBtnClick();
          // The board descends its block only in the tutorial's first-phase state (with the
          // tutorial finished it would not move at all): put it there.
          if (tf::GameUIManager* ui = tf::GameUIManager::instance())
            ui->setTutorialState(tf::TutorialState::Phase1Finished);
          if (core && core->rules()) core->rules()->StartAnimation();
          // A new game then waits for its start block: take the first.
          tf::GameCoreRules* rules = core ? core->rules() : nullptr;
          if (rules && rules->waitingForNewBlockSelection()) rules->onNewBlockSelectionAtStartup(1);
          ++step;
        }
        break;
      case 3:
        if (t >= descentStart) mark = Mark::now(), ++step;
        break;
      case 4:
        if (t >= descentEnd) {
          report("descent", mark);
          if (tf::GameUIManager* ui = tf::GameUIManager::instance()) ui->onBtnPauseClick();
          ++step;
        }
        break;
      case 5:
        if (t >= pauseStart) mark = Mark::now(), ++step;
        break;
      case 6:
        if (t >= pauseEnd) report("paused", mark), tf::MainLoop::requestQuit(), ++step;
        break;
      default: break;
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  auto driver = std::make_shared<Driver>();
  for (size_t i = 0; i + 1 < args.size();) {
    if (args[i] == "--phase-seconds" || args[i] == "--shots") {
      if (args[i] == "--shots") {
        g_shots = args[i + 1];
      } else {
        driver->phase = std::atof(args[i + 1].c_str());
      }
      args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
    } else {
      ++i;
    }
  }
  return tf::runGame(args, [driver] {
    // The first game opens on its board, not on the demo.
    tf::Prefs::setInt("DemoShown", 1);
    tf::World::addHook(tf::World::Phase::BeforeUpdate, [driver] { driver->tick(); });
  });
}
