/*
 * Runs coroutines from one list, in the order they were started. Starting one takes its frame out
 * of the Routine object and runs it to its first co_await, which records in the promise what it
 * waits for; each update pass then resumes the entries whose wait is over. While a routine is
 * being stepped, stopping only marks entries, and the sweep that removes them and destroys their
 * frames waits until stepping ends. That keeps list positions stable and lets a routine stop
 * itself.
 */
#include "platform/routine.h"

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/log.h"
#include "platform/time.h"

namespace tf {
namespace {

// Waits end a hair early so a sum of frame times that rounds just below the target does
// not cost an extra frame.
constexpr double kEpsilon = 1e-6;

// The list owns the coroutine frame behind `handle`; copies of an Entry share that frame, so it
// must be destroyed exactly once.
struct Entry {
  RoutineId id;
  Handle<Component> owner;
  Routine::Handle handle;
  bool stopped = false;
};

std::vector<Entry> g_entries;
RoutineId g_nextId = 1;
bool g_updating = false;

bool ownerRuns(const Entry& e) {
  Component* c = e.owner.get();
  return c && c->isActiveAndEnabled();
}

void sweep() {
  if (g_updating) {
    return;
  }
  std::vector<Routine::Handle> frames;
  std::vector<Entry> kept;
  kept.reserve(g_entries.size());
  for (auto& e : g_entries) {
    // A routine swept because its owner is disabled is gone for good; enabling the owner again
    // does not bring it back.
    if (e.stopped || e.handle.done() || !ownerRuns(e)) {
      frames.push_back(e.handle);
    } else {
      kept.push_back(e);
    }
  }
  if (frames.empty()) return;
  g_entries = std::move(kept);
  // Destroy after the list is consistent: a frame's locals may stop other routines.
  for (auto h : frames) {
    h.destroy();
  }
}

// Resumes one routine.
void step(size_t index) {
  // The handle is copied out because the resumed code may start routines, and the growing list
  // would invalidate a reference into it.
  Routine::Handle h = g_entries[index].handle;
  h.promise().wait = Routine::promise_type::Wait::None;
  h.resume();
}

// `fn` is taken by value so that it lives in the coroutine frame for the whole wait.
Routine afterRoutine(float seconds, bool unscaled, std::function<void()> fn) {
  if (unscaled) {
    co_await WaitSecondsRealtime{seconds};
  } else {
    co_await WaitSeconds{seconds};
  }
  fn();
}

}  // namespace

// After this returns the coroutine goes to its final suspend point, so a failed routine counts as
// done and is swept like a finished one.
void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    log::error(std::string("A routine failed: ") + e.what());
  } catch (...) {
    log::error("A routine failed");
  }
}

std::suspend_always Routine::promise_type::await_transform(WaitSeconds w) {
  wait = Wait::Scaled;
  // An absolute deadline: 0.25 seconds awaited at time 10 wakes at 10.25. A wait of 0 still
  // suspends until a later update pass.
  wakeAt = FrameTime::time() + w.seconds;
  return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitSecondsRealtime w) {
  wait = Wait::Unscaled;
  wakeAt = FrameTime::unscaledTime() + w.seconds;
  return {};
}

std::suspend_always Routine::promise_type::await_transform(NextFrame) {
  wait = Wait::Frame;
  frame = FrameTime::frameCount();
  return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitUntil w) {
  wait = Wait::Condition;
  condition = std::move(w.condition);
  return {};
}

bool Routine::promise_type::ready() const {
  switch (wait) {
    case Wait::None: return true;
    case Wait::Scaled: return FrameTime::time() + kEpsilon >= wakeAt;
    case Wait::Unscaled: return FrameTime::unscaledTime() + kEpsilon >= wakeAt;
    // Strictly greater, so a routine that awaited NextFrame before this frame's update is not
    // resumed by it.
    case Wait::Frame: return FrameTime::frameCount() > frame;
    // An empty condition counts as met; otherwise it would hold the routine forever.
    case Wait::Condition: return !condition || condition();
  }
  return true;
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (h_) {
      h_.destroy();
    }
    h_ = o.h_;
    o.h_ = nullptr;
  }
  return *this;
}

Routine::~Routine() {
  if (h_) {
    h_.destroy();
  }
}

RoutineId Routines::start(Component& owner, Routine routine) {
  // Ownership leaves the Routine object here, so its destructor does not destroy the frame a
  // second time.
  Routine::Handle h = routine.release();
  if (!h) {
    return 0;
  }
  if (!owner.isActiveAndEnabled()) {
    log::warning("A routine cannot start on a disabled or inactive component");
    h.destroy();
    return 0;
  }
  RoutineId id = g_nextId++;
  g_entries.push_back({id, Handle<Component>(&owner), h});
  // The old value is restored because a running routine may start another; the inner start must
  // not reopen sweeping while the outer one is still stepping.
  bool wasUpdating = g_updating;
  g_updating = true;
  step(g_entries.size() - 1);
  g_updating = wasUpdating;
  if (h.done()) {
    // Looked up by id, since the first step may itself have appended entries behind this one.
    for (auto& e : g_entries) {
      if (e.id == id) e.stopped = true;
    }
    sweep();
  }
  return id;
}

RoutineId Routines::after(Component& owner, float seconds, std::function<void()> fn, bool unscaled) {
  return start(owner, afterRoutine(seconds, unscaled, std::move(fn)));
}

// A routine that stops itself runs on to its next wait and is never resumed after it. An unknown
// id, or the 0 of a failed start, matches nothing.
void Routines::stop(RoutineId id) {
  for (auto& e : g_entries) {
    if (e.id == id) {
      e.stopped = true;
    }
  }
  sweep();
}

void Routines::stopAll(const Component& owner) {
  for (auto& e : g_entries) {
    if (e.owner.get() == &owner) {
      e.stopped = true;
    }
  }
  sweep();
}

bool Routines::isRunning(RoutineId id) {
  for (const auto& e : g_entries) {
    if (e.id == id) {
      return !e.stopped && !e.handle.done() && ownerRuns(e);
    }
  }
  return false;
}

size_t Routines::count() {
  return static_cast<size_t>(std::count_if(g_entries.begin(), g_entries.end(), [](const Entry& e) {
    return !e.stopped && !e.handle.done() && ownerRuns(e);
  }));
}

bool Routines::needsEveryFrame() {
  using W = Routine::promise_type::Wait;
  return std::any_of(g_entries.begin(), g_entries.end(), [](const Entry& e) {
    W w = e.handle.promise().wait;
    return !e.stopped && (w == W::Frame || w == W::Condition || w == W::None);
  });
}

double Routines::secondsToNextWake() {
  using W = Routine::promise_type::Wait;
  double best = -1;
  for (const auto& e : g_entries) {
    if (e.stopped) continue;
    const auto& p = e.handle.promise();
    double left;
    if (p.wait == W::Unscaled) {
      left = p.wakeAt - FrameTime::unscaledTime();
    } else if (p.wait == W::Scaled) {
      if (FrameTime::timeScale() <= 0) continue;
      // Scaled time left becomes real time: 2 seconds at a time scale of 0.5 take 4. At scale 0
      // the wait cannot end, so it is skipped above.
      left = (p.wakeAt - FrameTime::time()) / FrameTime::timeScale();
    } else {
      left = 0;
    }
    // Overdue waits count as 0, which leaves negative values to mean that nothing waits.
    left = std::max(0.0, left);
    if (best < 0 || left < best) best = left;
  }
  return best;
}

void Routines::update() {
  if (g_updating) {
    return;
  }
  g_updating = true;
  // Routines started during this pass have run their first step already.
  size_t n = g_entries.size();
  for (size_t i = 0; i < n && i < g_entries.size(); ++i) {
    Entry& e = g_entries[i];
    if (e.stopped || e.handle.done()) continue;
    if (!ownerRuns(e)) {
      e.stopped = true;
      continue;
    }
    if (e.handle.promise().ready()) {
      step(i);
    }
  }
  g_updating = false;
  sweep();
}

void Routines::collect() { sweep(); }

void Routines::reset() {
  std::vector<Entry> old;
  // The list is emptied first, so destructors of frame locals that call back into Routines find no
  // half-destroyed entries. Ids keep counting up, so an old id never matches a new routine.
  old.swap(g_entries);
  for (auto& e : old) {
    e.handle.destroy();
  }
}

}  // namespace tf
