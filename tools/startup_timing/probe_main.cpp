// The game as it starts for a player, plus "--quit-on-scene NAME": once the first frame of that
// scene has been drawn, print "FRAME_DRAWN <monotonic seconds>" and quit. Used by measure.py.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/run_game.h"
#include "platform/main_loop.h"
#include "platform/renderer.h"
#include "platform/scene.h"
#include "platform/time.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string quitScene;
  for (size_t i = 0; i + 1 < args.size(); ++i) {
    if (args[i] == "--quit-on-scene") {
      quitScene = args[i + 1];
      args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
      break;
    }
  }
  return tf::runGame(args, [&quitScene] {
    if (quitScene.empty()) return;
    // The first frame drawn while that scene is active (a frame left unchanged is not drawn).
    auto drawn = std::make_shared<int64_t>(tf::Renderer::framesDrawn());
    tf::MainLoop::addHook(tf::MainLoop::Stage::Drawn, [quitScene, drawn] {
      const bool drew = tf::Renderer::framesDrawn() != *drawn;
      *drawn = tf::Renderer::framesDrawn();
      if (drew && tf::World::activeSceneName() == quitScene && !tf::MainLoop::quitRequested()) {
        std::printf("FRAME_DRAWN %.6f\n", tf::Clock::monotonic());
        std::fflush(stdout);
        tf::MainLoop::requestQuit();
      }
    });
  });
}
