/*
 * Plays one named clip at a time. play() picks the state and shows its start at once; from then on
 * update() feeds the frame time to advance(), which counts finished loops and passes the clip time
 * to show(). There the tracks are applied before onFrame runs. While a clip plays, each update
 * keeps the main loop awake, so idle pacing does not hold it up.
 */
#include "platform/animator.h"

#include <algorithm>

#include "platform/main_loop.h"
#include "platform/time.h"

namespace tf {

float AnimTrack::valueAt(float time) const {
  if (keys.empty()) return 0;
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // The end checks above leave a key on both sides; where keys share a time, a is the last of
  // them.
  auto next = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
  const Key& a = *(next - 1);
  const Key& b = *next;
  if (stepped || b.time <= a.time) return a.value;
  return a.value + (b.value - a.value) * (time - a.time) / (b.time - a.time);
}

void Animator::addState(std::string name, AnimState state) { states_[std::move(name)] = std::move(state); }

bool Animator::play(const std::string& name, std::function<void()> onComplete) {
  auto it = states_.find(name);
  if (it == states_.end()) return false;
  current_ = name;
  playing_ = true;
  time_ = 0;
  loopsDone_ = 0;
  onComplete_ = std::move(onComplete);
  MainLoop::keepAwake();
  show(it->second, 0);
  return true;
}

void Animator::stop() {
  playing_ = false;
  onComplete_ = nullptr;
}

void Animator::show(const AnimState& state, float time) {
  for (const AnimTrack& track : state.tracks) {
    if (track.apply) track.apply(track.valueAt(time));
  }
  if (state.onFrame) state.onFrame(time);
}

void Animator::advance(float dt) {
  if (!playing_ || dt < 0) return;
  auto it = states_.find(current_);
  if (it == states_.end()) {
    playing_ = false;
    return;
  }
  const AnimState& state = it->second;
  const std::string playingState = current_;
  time_ += dt;
  while (time_ >= state.duration) {
    ++loopsDone_;
    // A loop count of 0 plays once, like 1; a negative one never ends.
    if (state.loops >= 0 && loopsDone_ >= std::max(state.loops, 1)) {
      time_ = state.duration;
      show(state, time_);
      // A callback may play another state or destroy the animator.
      if (!isAlive() || !playing_ || current_ != playingState) return;
      playing_ = false;
      // The state is cleared and the callback moved out first, so it may call play() again or
      // destroy the animator; nothing is touched after it.
      if (auto fn = std::move(onComplete_)) fn();
      return;
    }
    if (state.duration <= 0) {
      // An endless clip without length would never leave this loop, so it shows time 0 once per
      // call.
      time_ = 0;
      break;
    }
    time_ -= state.duration;
  }
  show(state, time_);
}

void Animator::update() {
  advance(FrameTime::deltaTime());
  if (playing_) MainLoop::keepAwake();
}

}  // namespace tf
