/*
 * Keeps delayed calls in an unsorted list and finds the next one by a linear scan, the lower id
 * winning a tie in due time. Nothing runs until advanceTo, which moves the clock from step to
 * step, so a delay asked for inside a step counts from that step's due time. Pausing trades a due
 * time for the length still left, and resuming turns it back into a due time on the current clock.
 */
#include "board/rules/board_timeline.h"

#include <algorithm>

namespace tf {

BoardTimeline::Id BoardTimeline::after(double delay, std::function<void()> fn, Kind kind, Owner owner) {
  Step s;
  s.id = nextId_++;
  s.due = now_ + std::max(0.0, delay);
  s.kind = kind;
  s.owner = owner;
  s.fn = std::move(fn);
  steps_.push_back(std::move(s));
  return steps_.back().id;
}

void BoardTimeline::cancel(Id id) {
  std::erase_if(steps_, [id](const Step& s) { return s.id == id; });
}

void BoardTimeline::cancelOwner(Owner owner) {
  if (owner == 0) return;
  std::erase_if(steps_, [owner](const Step& s) { return s.owner == owner; });
}

void BoardTimeline::pauseOwner(Owner owner) {
  for (auto& s : steps_) {
    if (owner != 0 && s.owner == owner && !s.paused) {
      s.paused = true;
      s.remaining = s.due - now_;
    }
  }
}

void BoardTimeline::resumeOwner(Owner owner) {
  for (auto& s : steps_) {
    if (owner != 0 && s.owner == owner && s.paused) {
      s.paused = false;
      s.due = now_ + s.remaining;
    }
  }
}

int BoardTimeline::pendingChainSteps() const {
  return static_cast<int>(
      std::count_if(steps_.begin(), steps_.end(), [](const Step& s) { return s.kind == Kind::Chain; }));
}

int BoardTimeline::earliestDue(double limit) const {
  int best = -1;
  for (int i = 0; i < static_cast<int>(steps_.size()); ++i) {
    const Step& s = steps_[i];
    if (s.paused || s.due > limit) continue;
    if (best < 0 || s.due < steps_[best].due || (s.due == steps_[best].due && s.id < steps_[best].id)) best = i;
  }
  return best;
}

void BoardTimeline::advanceTo(double t) {
  // A tiny tolerance keeps sums of step lengths from missing their own end.
  const double limit = t + 1e-9;
  for (int i = earliestDue(limit); i >= 0; i = earliestDue(limit)) {
    // Taken out of the list before the call, because the step may itself add, cancel or clear
    // steps and so move or drop the entries.
    Step s = std::move(steps_[i]);
    steps_.erase(steps_.begin() + i);
    now_ = std::max(now_, s.due);
    // The search starts over after this call, so a step added here with zero delay still runs
    // within the same advance.
    s.fn();
  }
  now_ = std::max(now_, t);
}

std::optional<double> BoardTimeline::nextTime() const {
  int i = earliestDue(1e300);
  if (i < 0) return std::nullopt;
  return steps_[i].due;
}

void BoardTimeline::clear() { steps_.clear(); }

}  // namespace tf
