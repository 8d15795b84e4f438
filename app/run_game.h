#pragma once
// Starts the game as a player sees it: the options, the engine, the service stand-ins, the
// game's scenes and the splash. beforeRun, when given, runs just before the first frame.
#include <functional>
#include <string>
#include <vector>

namespace tf {

int runGame(const std::vector<std::string>& args, const std::function<void()>& beforeRun = {});

}  // namespace tf
