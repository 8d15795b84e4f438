/*
 * Runs timed animations, delayed calls and sequences of them from a single manager. Builder calls
 * create a tween and adjust it by id; it waits in a pending list until the next update, counts
 * down its delay, captures its start and is then evaluated each frame until its plays are over. A
 * sequence is a tween that owns children and places them on its timeline. Tweens are marked dead
 * first and freed only when no update or callback is running, so raw pointers stay usable in
 * between. A tween whose target has gone stops and is removed.
 */
#include "platform/tween.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "platform/main_loop.h"
#include "platform/static_reset.h"
#include "platform/time.h"

namespace tf {
namespace {

struct Tween;

struct Child {
  double at = 0;
  std::unique_ptr<Tween> tween;
  int side = -1;  // where the sequence's time was last frame: before (-1), inside (0) or after (1)
};

// One record serves plain tweens, delayed calls and sequences: a plain tween has a driver, a
// delayed call only a completion, and a sequence children. Option changes made through a ref land
// directly in these fields.
struct Tween {
  TweenId id = 0;
  const Object* target = nullptr;
  std::weak_ptr<void> life;
  std::unique_ptr<TweenDriver> driver;
  std::vector<Child> children;  // a sequence's timeline

  double duration = 0;
  double delay = 0;
  Ease ease = Ease::Linear;
  EaseParams params;
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  bool unscaled = false;
  bool paused = false;
  bool started = false;
  bool dead = false;

  int play = 0;      // index of the current play
  double local = 0;  // seconds into the current play
  std::function<void()> onComplete;
  std::function<void(float)> onUpdate;

  // A tween without a target never counts as gone. The target pointer itself is not dereferenced
  // here, as the object may no longer exist.
  bool targetGone() const { return target && life.expired(); }
  // A count of 0 is treated as one play, and -1 stands for endless.
  int playCount() const { return loops < 0 ? -1 : std::max(loops, 1); }
  // Length of all plays; an endless tween inside a sequence counts once.
  double span() const { return duration * std::max(loops, 1); }
  // With any loop type but Restart, odd plays run backwards: 0 forward, 1 back, 2 forward.
  bool forward(int p) const { return loopType == LoopType::Restart || p % 2 == 0; }

  // Start values are taken when the tween first runs, not when it is created, so a delayed or
  // chained tween starts from wherever its target is by then.
  void capture() {
    started = true;
    if (driver) driver->capture();
  }

  // Puts the tween at `local` seconds into play p.
  void evaluate(int p, double at);
  // Puts a finite tween at `t` seconds from its first start (a child of a sequence).
  void evaluateAt(double t) {
    if (duration <= 0) {
      evaluate(std::max(playCount(), 1) - 1, 0);
      return;
    }
    int last = std::max(loops, 1) - 1;
    // With a duration of 2 and 3 loops, t = 5 gives play 2 at 1 second. At the very end t = 6
    // would give play 3, so the index is held at 2 and the time becomes 2, the end of the last
    // play.
    int p = std::min(static_cast<int>(t / duration), last);
    evaluate(p, std::min(t - p * duration, duration));
  }
};

bool sameOwner(const std::weak_ptr<void>& a, const std::weak_ptr<void>& b) {
  // Compares the control blocks rather than the pointers, which still works once both tokens have
  // expired.
  return !a.owner_before(b) && !b.owner_before(a);
}

bool isTargetOf(const Tween& t, const Object* target) {
  // The address alone is not enough, since a new object may be allocated where a dead one was; the
  // life token tells them apart.
  return t.target == target && target && sameOwner(t.life, target->lifeToken());
}

void Tween::evaluate(int p, double at) {
  // A zero duration counts as finished, which also avoids dividing by zero.
  double u = duration > 0 ? std::clamp(at / duration, 0.0, 1.0) : 1.0;
  bool fwd = forward(p);
  float progress = static_cast<float>(fwd ? u : 1 - u);
  // On a backward play the easing gets the reversed progress, so the motion retraces the forward
  // curve instead of easing afresh from the end.
  if (driver) driver->apply(applyEase(ease, progress, params));
  if (!children.empty()) {
    // The timeline uses the progress before easing, so an ease set on a sequence does not shift
    // its children.
    double seqTime = progress * duration;
    auto visit = [&](Child& c) {
      // Checked again for each child, because a completion called by an earlier one may have
      // cancelled the sequence or destroyed its target.
      if (dead || targetGone()) return;
      Tween& k = *c.tween;
      if (k.dead || k.targetGone()) return;
      double rel = seqTime - c.at;
      double len = k.span();
      int side = rel < 0 ? -1 : (rel >= len ? 1 : 0);
      // A child outside its range is evaluated only on the frame the time crosses its edge, which
      // puts it exactly at its start or end. After that it is left alone and does not fight later
      // children over the same property.
      if (side != 0 && side == c.side) return;
      int was = c.side;
      c.side = side;
      if (!k.started) {
        // A child not yet reached must not capture, or it would record its start before the
        // earlier children have moved the target.
        if (side < 0) return;
        k.capture();
      }
      k.evaluateAt(std::clamp(rel, 0.0, len));
      // Completion fires on crossing the end going forward, not on the way back. A callback child
      // has length 0, so reaching its time takes it straight from before to after and fires it
      // once.
      if (side == 1 && was != 1 && fwd && k.onComplete) {
        auto fn = k.onComplete;  // a copy: the callback may run again on the next loop
        fn();
      }
    };
    // Children are visited in the order they were added, and in reverse on a backward play, so the
    // later ones are undone first.
    if (fwd) {
      for (size_t i = 0; i < children.size(); ++i) visit(children[i]);
    } else {
      for (size_t i = children.size(); i-- > 0;) visit(children[i]);
    }
  }
  // Listeners get the progress without easing, after the driver and children have been updated.
  if (onUpdate && !dead) onUpdate(progress);
}

class Manager {
 public:
  TweenRef add(const Object* target, std::unique_ptr<TweenDriver> driver, double duration) {
    auto t = std::make_unique<Tween>();
    t->id = nextId_++;
    if (target) {
      t->target = target;
      t->life = target->lifeToken();
    }
    t->driver = std::move(driver);
    t->duration = std::max(duration, 0.0);
    Tween* raw = t.get();
    // The indexes hold raw pointers while the lists own the tweens. The pointers stay valid as the
    // lists grow or shift because each tween is a separate allocation.
    byId_[raw->id] = raw;
    if (target) byTarget_[target].push_back(raw);
    pending_.push_back(std::move(t));
    // A tween on an object that is already dead never runs.
    if (target && !target->isAlive()) raw->dead = true;
    return TweenRef(raw->id);
  }

  Tween* find(TweenId id) {
    auto it = byId_.find(id);
    // A dead tween may still be stored until the next compact(), but looks absent to callers from
    // the moment it is marked.
    return it == byId_.end() || it->second->dead ? nullptr : it->second;
  }

  // Takes a tween that has not run yet out of the manager, for a sequence.
  std::unique_ptr<Tween> detach(TweenId id) {
    Tween* t = find(id);
    // Only a tween still in the pending list can move into a sequence; once an update has taken it
    // over, this returns null even if its delay is still running.
    if (!t || t->started) return nullptr;
    auto it = std::find_if(pending_.begin(), pending_.end(), [&](auto& p) { return p.get() == t; });
    if (it == pending_.end()) return nullptr;
    std::unique_ptr<Tween> owned = std::move(*it);
    pending_.erase(it);
    // From here the child's own id finds nothing, and cancelling or pausing by its target no
    // longer reaches it. It is controlled through the sequence.
    unindex(*owned);
    return owned;
  }

  void update(double scaled, double unscaled) {
    // A callback may end up calling update again; the nested call does nothing, so no tween is
    // stepped twice.
    if (updating_) return;
    updating_ = true;
    // While busy_ is above zero compact() does nothing, so a callback that cancels tweens cannot
    // free the one being stepped or shift the list under this loop.
    ++busy_;
    for (auto& p : pending_) active_.push_back(std::move(p));
    pending_.clear();
    size_t count = active_.size();  // tweens made during this frame wait for the next one
    for (size_t i = 0; i < count; ++i) {
      Tween& t = *active_[i];
      if (t.dead) continue;
      if (t.targetGone()) {
        t.dead = true;
        continue;
      }
      if (!t.paused) step(t, t.unscaled ? unscaled : scaled);
    }
    --busy_;
    updating_ = false;
    compact();
  }

  template <class Fn>
  void forTarget(const Object* target, Fn fn) {
    auto it = byTarget_.find(target);
    if (it == byTarget_.end()) return;
    std::vector<Tween*> list = it->second;  // fn may start new tweens on the target
    for (Tween* t : list) {
      if (!t->dead && isTargetOf(*t, target)) fn(*t);
    }
  }

  // Every listed tween is marked dead before the first completion runs, so a completion finds the
  // whole group already cancelled. busy_ keeps them in memory until the callbacks return.
  void cancel(std::vector<Tween*> list, bool runCompletions) {
    ++busy_;
    std::vector<std::function<void()>> completions;
    for (Tween* t : list) {
      if (t->dead) continue;
      t->dead = true;
      if (runCompletions && t->onComplete && !t->targetGone()) completions.push_back(std::move(t->onComplete));
    }
    for (auto& fn : completions) fn();
    --busy_;
    compact();
  }

  std::vector<Tween*> ofTarget(const Object* target) {
    std::vector<Tween*> out;
    forTarget(target, [&](Tween& t) { out.push_back(&t); });
    return out;
  }

  std::vector<Tween*> all() {
    std::vector<Tween*> out;
    for (auto* list : {&active_, &pending_}) {
      for (auto& t : *list) {
        if (!t->dead) out.push_back(t.get());
      }
    }
    return out;
  }

  size_t activeCount() {
    size_t n = 0;
    for (auto* list : {&active_, &pending_}) {
      // A sequence counts as one, since its children are in neither list.
      for (auto& t : *list) n += !t->dead && !t->targetGone();
    }
    return n;
  }

  double secondsToNextFrame(double timeScale) {
    double best = -1;
    for (auto* list : {&active_, &pending_}) {
      for (auto& t : *list) {
        if (t->dead || t->paused || t->targetGone()) continue;
        double rate = t->unscaled ? 1.0 : timeScale;
        if (rate <= 0) continue;
        // A running tween needs the very next frame, hence 0; a waiting one needs its delay in
        // real seconds, so a delay of 2 at time scale 0.5 gives 4. A result of -1 means nothing is
        // due, as when only paused tweens are left or scaled ones at scale 0.
        double wait = t->started ? 0 : t->delay / rate;
        if (best < 0 || wait < best) best = wait;
      }
    }
    return best;
  }

  void reset() {
    if (busy_ > 0) {  // from inside a callback: the running frame still holds these tweens
      for (Tween* t : all()) t->dead = true;
      return;
    }
    // nextId_ is not set back, so a ref kept from before the reset cannot match a newer tween.
    active_.clear();
    pending_.clear();
    byId_.clear();
    byTarget_.clear();
  }

 private:
  void step(Tween& t, double dt) {
    if (!t.started) {
      if (t.delay > dt) {
        t.delay -= dt;
        return;
      }
      // The part of the frame beyond the delay counts as play time: a delay of 0.3 in a frame of
      // 0.5 starts the tween 0.2 seconds in.
      dt -= t.delay;
      t.delay = 0;
      t.capture();
    }
    t.local += dt;
    int plays = t.playCount();
    // A long frame can cover several plays. With a duration of 1, a local time of 0.8 and a step
    // of 0.5, the play is evaluated at its end, and 1.3 - 1 = 0.3 carries into the next.
    while (t.local >= t.duration) {
      t.evaluate(t.play, t.duration);  // the end of this play, so no play is skipped over
      // The evaluation may have run callbacks that cancelled this tween or destroyed its target;
      // then neither another play nor the completion may follow.
      if (t.dead || t.targetGone()) return;
      ++t.play;
      if (plays >= 0 && t.play >= plays) {
        finish(t);
        return;
      }
      // A restarted timeline runs its tweens and callbacks again; a ping-pong pass turns back over them.
      if (t.loopType == LoopType::Restart) {
        for (auto& c : t.children) c.side = -1;
      }
      if (plays < 0) t.play %= 2;  // only the direction matters when endless
      if (t.duration <= 0) {       // an endless zero-length tween plays once a frame
        t.local = 0;
        return;
      }
      t.local -= t.duration;
    }
    t.evaluate(t.play, t.local);
  }

  void finish(Tween& t) {
    // Marked before the callback, so inside it the tween already reads as inactive. A new tween
    // started there waits in the pending list for the next update.
    t.dead = true;
    if (auto fn = std::move(t.onComplete)) fn();
  }

  void unindex(Tween& t) {
    byId_.erase(t.id);
    if (!t.target) return;
    auto it = byTarget_.find(t.target);
    if (it == byTarget_.end()) return;
    // Erases only the pointer, so it has to happen while the tween still exists, before the owning
    // list lets it go.
    std::erase(it->second, &t);
    if (it->second.empty()) byTarget_.erase(it);
  }

  void compact() {
    // Nested calls leave the work to the outermost one, which compacts after bringing busy_ back
    // to zero.
    if (busy_ > 0) return;
    for (auto* list : {&active_, &pending_}) {
      std::erase_if(*list, [&](const std::unique_ptr<Tween>& t) {
        if (!t->dead && !t->targetGone()) return false;
        unindex(*t);
        return true;
      });
    }
  }

  TweenId nextId_ = 1;
  std::vector<std::unique_ptr<Tween>> active_;
  std::vector<std::unique_ptr<Tween>> pending_;
  std::unordered_map<TweenId, Tween*> byId_;
  std::unordered_map<const Object*, std::vector<Tween*>> byTarget_;
  bool updating_ = false;
  int busy_ = 0;
};

Manager& manager() {
  static Manager m;
  return m;
}

// The harness returns every static holder to its start between tests.
[[maybe_unused]] const bool kResetRegistered = (StaticReset::add([] { manager().reset(); }), true);

Tween* findTween(TweenId id) { return manager().find(id); }

}  // namespace

bool TweenRef::isActive() const { return findTween(id_) != nullptr; }

TweenRef& TweenRef::delay(float seconds) {
  // Has an effect only before the tween starts; afterwards the delay is no longer read. As with
  // the other setters, a ref whose tween has ended or moved into a sequence does nothing.
  if (Tween* t = findTween(id_)) t->delay = std::max(0.f, seconds);
  return *this;
}

TweenRef& TweenRef::ease(Ease e) {
  if (Tween* t = findTween(id_)) t->ease = e;
  return *this;
}

TweenRef& TweenRef::ease(Ease e, EaseParams params) {
  if (Tween* t = findTween(id_)) {
    t->ease = e;
    t->params = params;
  }
  return *this;
}

TweenRef& TweenRef::overshoot(float amount) {
  if (Tween* t = findTween(id_)) t->params.overshoot = amount;
  return *this;
}

TweenRef& TweenRef::period(float period) {
  if (Tween* t = findTween(id_)) t->params.period = period;
  return *this;
}

TweenRef& TweenRef::loops(int count, LoopType type) {
  if (Tween* t = findTween(id_)) {
    t->loops = count < 0 ? -1 : count;
    t->loopType = type;
  }
  return *this;
}

TweenRef& TweenRef::unscaled(bool on) {
  if (Tween* t = findTween(id_)) t->unscaled = on;
  return *this;
}

TweenRef& TweenRef::onComplete(std::function<void()> fn) {
  if (Tween* t = findTween(id_)) t->onComplete = std::move(fn);
  return *this;
}

TweenRef& TweenRef::onUpdate(std::function<void(float)> fn) {
  if (Tween* t = findTween(id_)) t->onUpdate = std::move(fn);
  return *this;
}

SequenceRef& SequenceRef::insert(float at, TweenRef tween) {
  Tween* seq = findTween(id_);
  // The timeline is fixed once the sequence has started; later inserts are ignored and the given
  // tween stays with the manager.
  if (!seq || seq->started) return *this;
  auto child = manager().detach(tween.id());
  if (!child) return *this;
  // The child's own delay becomes its place on the timeline.
  double start = std::max(0.0, static_cast<double>(at)) + child->delay;
  child->delay = 0;
  // Inserting at 1 a tween with a delay of 0.5 and a span of 2 starts it at 1.5 and extends the
  // sequence to at least 3.5. The span is read now, so options must be set on the child
  // beforehand.
  seq->duration = std::max(seq->duration, start + child->span());
  seq->children.push_back({start, std::move(child)});
  return *this;
}

SequenceRef& SequenceRef::append(TweenRef tween) {
  Tween* seq = findTween(id_);
  return seq ? insert(static_cast<float>(seq->duration), tween) : *this;
}

SequenceRef& SequenceRef::join(TweenRef tween) {
  Tween* seq = findTween(id_);
  if (!seq) return *this;
  // Joins at the actual start of the child added last, which already includes that child's delay;
  // the joined tween's own delay is added on top.
  float at = seq->children.empty() ? 0.f : static_cast<float>(seq->children.back().at);
  return insert(at, tween);
}

SequenceRef& SequenceRef::appendInterval(float seconds) {
  Tween* seq = findTween(id_);
  if (seq && !seq->started) seq->duration += std::max(0.f, seconds);
  return *this;
}

SequenceRef& SequenceRef::appendCallback(std::function<void()> fn) {
  Tween* seq = findTween(id_);
  return seq ? insertCallback(static_cast<float>(seq->duration), std::move(fn)) : *this;
}

SequenceRef& SequenceRef::insertCallback(float at, std::function<void()> fn) {
  // A callback is a tween with no target, no driver and zero length, so the timeline needs no
  // separate case for it.
  TweenRef call = manager().add(nullptr, nullptr, 0);
  call.onComplete(std::move(fn));
  return insert(at, call);
}

void TweenManager::update(float scaledDelta, float unscaledDelta) {
  manager().update(std::max(0.f, scaledDelta), std::max(0.f, unscaledDelta));
}

void TweenManager::attachToMainLoop() {
  MainLoop::addHook(MainLoop::Stage::Tweens, [] { update(FrameTime::deltaTime(), FrameTime::unscaledDeltaTime()); });
  // The wake source gives the loop the time until a tween next needs a frame, so waiting delays
  // need not keep it drawing.
  MainLoop::addWakeSource([] { return secondsToNextFrame(FrameTime::timeScale()); });
}

TweenRef TweenManager::add(const Object* target, std::unique_ptr<TweenDriver> driver, float duration) {
  return manager().add(target, std::move(driver), duration);
}

TweenRef TweenManager::value(const Object* target, float from, float end, float duration,
                             std::function<void(float)> onValue) {
  auto set = [fn = std::move(onValue)](const float& v) {
    if (fn) fn(v);
  };
  return to<float>(
      target, [from] { return from; }, std::move(set), end, duration);
}

namespace {

class PathDriver : public TweenDriver {
 public:
  PathDriver(std::function<void(const Vec3&)> set, BezierPath path) : set_(std::move(set)), path_(std::move(path)) {}
  // The path holds its own points, so there is no start value to read from the target.
  void capture() override {}
  void apply(float eased) override {
    if (!path_.empty()) set_(path_.pointAtDistance(eased));
  }

 private:
  std::function<void(const Vec3&)> set_;
  BezierPath path_;
};

}  // namespace

TweenRef TweenManager::bezier(const Object* target, std::function<void(const Vec3&)> set, BezierPath path,
                              float duration) {
  return add(target, std::make_unique<PathDriver>(std::move(set), std::move(path)), duration);
}

TweenId TweenManager::delayedCall(float seconds, std::function<void()> fn, bool unscaled) {
  return delayedCall(nullptr, seconds, std::move(fn), unscaled);
}

TweenId TweenManager::delayedCall(const Object* owner, float seconds, std::function<void()> fn, bool unscaled) {
  // The delay does the waiting, and the zero-length tween completes in the update that reaches its
  // end. If the owner dies first, the call is dropped.
  return add(owner, nullptr, 0).delay(seconds).unscaled(unscaled).onComplete(std::move(fn));
}

SequenceRef TweenManager::sequence(const Object* target) { return SequenceRef(add(target, nullptr, 0).id()); }

void TweenManager::cancel(const Object* target, bool runCompletions) {
  // Tweens made without a target are not reachable this way; they need their id or cancelAll.
  if (!target) return;
  Manager& m = manager();
  m.cancel(m.ofTarget(target), runCompletions);
}

void TweenManager::cancel(TweenId id, bool runCompletions) {
  if (Tween* t = findTween(id)) manager().cancel({t}, runCompletions);
}

void TweenManager::cancelAll(bool runCompletions) {
  Manager& m = manager();
  m.cancel(m.all(), runCompletions);
}

void TweenManager::pause(const Object* target) {
  // Affects only tweens that exist now; one started on the target afterwards runs normally.
  manager().forTarget(target, [](Tween& t) { t.paused = true; });
}

void TweenManager::resume(const Object* target) {
  manager().forTarget(target, [](Tween& t) { t.paused = false; });
}

void TweenManager::pause(TweenId id) {
  if (Tween* t = findTween(id)) t->paused = true;
}

void TweenManager::resume(TweenId id) {
  if (Tween* t = findTween(id)) t->paused = false;
}

bool TweenManager::isTweening(const Object* target) {
  bool any = false;
  // Tweens that are paused or still in their delay count as well.
  manager().forTarget(target, [&](Tween& t) { any = any || !t.targetGone(); });
  return any;
}

bool TweenManager::isTweening(TweenId id) {
  Tween* t = findTween(id);
  return t && !t->targetGone();
}

double TweenManager::secondsToNextFrame(double timeScale) { return manager().secondsToNextFrame(timeScale); }

size_t TweenManager::activeCount() { return manager().activeCount(); }

void TweenManager::reset() { manager().reset(); }

}  // namespace tf
