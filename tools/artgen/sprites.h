#pragma once
// The game's sprites: every themed sprite kind for each theme, the jewel gems, the wood
// merge frames, the Jewel leaves, the wallpapers and the shared block decorations.
#include <functional>
#include <string>
#include <vector>

namespace art {

// One task per sprite, each writing "<root>/<folder>/<name>.png" and answering whether it could.
std::vector<std::function<bool()>> spriteTasks(const std::string& root);

}  // namespace art
