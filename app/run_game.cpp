#include "app/run_game.h"

#include <cstdio>

#include "app/game_scenes.h"
#include "platform/app.h"
#include "platform/services/services.h"

namespace tf {

int runGame(const std::vector<std::string>& args, const std::function<void()>& beforeRun) {
  AppOptions options;
  std::string message;
  if (auto code = App::parseArgs(args, options, message)) {
    std::fputs(message.c_str(), *code == 0 ? stdout : stderr);
    return *code;
  }
  if (!App::init(options)) {
    App::shutdown();
    return 1;
  }
  Services::startForGame();
  registerGameScenes();
  if (beforeRun) beforeRun();
  int code = App::run("Splash");
  App::shutdown();
  return code;
}

}  // namespace tf
