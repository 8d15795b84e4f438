#pragma once
// A small animator: named states, each a clip of a fixed length that plays once, a number
// of times or without end. A clip drives what it animates through a per-frame callback
// with its time, or through keyframe tracks of values handed to setters.
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/component.h"

namespace tf {

struct AnimTrack {
  struct Key {
    float time = 0;  // seconds into the clip
    float value = 0;
  };
  std::vector<Key> keys;  // in time order
  bool stepped = false;   // hold each key's value until the next (sprite frames), instead of blending
  std::function<void(float)> apply;
  float valueAt(float time) const;
};

struct AnimState {
  float duration = 1;
  int loops = 1;  // -1 plays without end
  std::function<void(float time)> onFrame;
  std::vector<AnimTrack> tracks;
};

class Animator : public Component {
 public:
  void addState(std::string name, AnimState state);
  bool hasState(const std::string& name) const { return states_.count(name) > 0; }
  // Starts the state from its beginning (also when it is playing); onComplete runs after
  // its last loop. False for an unknown state.
  bool play(const std::string& name, std::function<void()> onComplete = {});
  // Stops where it is, without the completion.
  void stop();

  bool isPlaying() const { return playing_; }
  const std::string& currentState() const { return current_; }
  float stateTime() const { return time_; }

  // Moves the clip on by dt seconds; update() does it on scaled frame time.
  void advance(float dt);
  void update() override;

 private:
  void show(const AnimState& state, float time);

  std::unordered_map<std::string, AnimState> states_;
  std::string current_;
  bool playing_ = false;
  float time_ = 0;
  int loopsDone_ = 0;
  std::function<void()> onComplete_;
};

}  // namespace tf
