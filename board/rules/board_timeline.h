#pragma once
// The board's steps in time: delayed calls on the board's own clock, optionally owned by a
// block (its tweens) so they can be cancelled, paused and resumed together. Chain steps are
// counted, so the board knows while a chain cycle still has work pending. The owner feeds
// the clock (frame time in the game, the virtual clock in tests and the replay driver).
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace tf {

class BoardTimeline {
 public:
  using Id = std::uint64_t;
  using Owner = std::uint64_t;  // 0 = no owner
  enum class Kind { Plain, Chain };

  double now() const { return now_; }

  Id after(double delay, std::function<void()> fn, Kind kind = Kind::Plain, Owner owner = 0);
  void cancel(Id id);
  // Every step of one owner.
  void cancelOwner(Owner owner);
  void pauseOwner(Owner owner);
  void resumeOwner(Owner owner);

  // Chain steps still waiting (paused ones included).
  int pendingChainSteps() const;

  // Runs every step due at or before t, in time order (steps added meanwhile included), then
  // sets the clock to t. A clock set back is ignored.
  void advanceTo(double t);
  // Time of the earliest running step.
  std::optional<double> nextTime() const;
  // Drops every step (the board is going away).
  void clear();

 private:
  struct Step {
    Id id = 0;
    double due = 0;
    double remaining = 0;  // while paused
    bool paused = false;
    Kind kind = Kind::Plain;
    Owner owner = 0;
    std::function<void()> fn;
  };
  int earliestDue(double limit) const;

  std::vector<Step> steps_;
  double now_ = 0;
  Id nextId_ = 1;
};

}  // namespace tf
