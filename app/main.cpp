// The tallyfold executable: reads the options, starts the engine and runs the scenes.
#include <cstdio>
#include <string>
#include <vector>

#include "app/game_scenes.h"
#include "platform/app.h"
#include "platform/services/services.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  tf::AppOptions options;
  std::string message;
  if (auto code = tf::App::parseArgs(args, options, message)) {
    std::fputs(message.c_str(), *code == 0 ? stdout : stderr);
    return *code;
  }
  if (!tf::App::init(options)) {
    tf::App::shutdown();
    return 1;
  }
  tf::Services::startForGame();
  tf::registerGameScenes();
  int code = tf::App::run("Splash");
  tf::App::shutdown();
  return code;
}
