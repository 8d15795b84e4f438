#pragma once
// The game's sounds, synthesised: the nine themed clips of each theme, the classic merge
// clips of the Dark theme and the caption clips shared by every theme.
#include <functional>
#include <string>
#include <vector>

namespace art {

// One task per clip, each writing "<root>/<folder>/<name>.wav" and answering whether it could.
std::vector<std::function<bool()>> soundTasks(const std::string& root);

}  // namespace art
