#pragma once
// Delayed calls for the files of the game screen that also see the board's own motion types.
#include <functional>

namespace tf {

class Object;

// Runs fn once after `seconds` of game time; dropped when the owner is destroyed.
void callLater(const Object* owner, float seconds, std::function<void()> fn);

}  // namespace tf
