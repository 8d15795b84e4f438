/*
 * Simulates 2D particles and samples the colour gradients that tint them. ParticleEmitter drives
 * the system: enabling may start play, update() passes the frame time and the node's world
 * position to simulate(), and disabling stops and clears. simulate() ages and moves the existing
 * particles, drops expired ones, then lets emit() add new ones from the burst and the steady rate.
 * Stopping emission leaves living particles to run out unless a clear is asked for.
 */
#include "platform/particles.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/main_loop.h"
#include "platform/node.h"
#include "platform/time.h"

namespace tf {
namespace {

Color tint(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Needs at least one key. Outside the keys the nearest one's value holds; between keys at 0.2 and
// 0.6, t = 0.3 gives k = 0.25.
template <class Key, class Get, class Mix>
auto sampleKeys(const std::vector<Key>& keys, float t, Get get, Mix mix) {
  // Keys may come in any order; the nearest on each side of t are mixed.
  const Key* below = nullptr;
  const Key* above = nullptr;
  for (const Key& k : keys) {
    float kt = std::clamp(k.time, 0.f, 1.f);
    // Among keys with equal times the last one wins here and the first one wins for above.
    if (kt <= t && (!below || kt >= std::clamp(below->time, 0.f, 1.f))) below = &k;
    if (kt >= t && (!above || kt < std::clamp(above->time, 0.f, 1.f))) above = &k;
  }
  if (!below) return get(*above);
  if (!above) return get(*below);
  float t0 = std::clamp(below->time, 0.f, 1.f);
  float t1 = std::clamp(above->time, 0.f, 1.f);
  float k = t1 > t0 ? (t - t0) / (t1 - t0) : 0;
  return mix(get(*below), get(*above), k);
}

}  // namespace

Color ColorGradient::at(float time) const {
  float t = std::clamp(time, 0.f, 1.f);
  Color c{1, 1, 1, 1};
  if (!colors.empty()) {
    c = sampleKeys(
        colors, t, [](const ColorKey& k) { return k.color; }, [](Color a, Color b, float k) { return lerp(a, b, k); });
  }
  // Alpha comes from the alpha keys alone, and without them the result is opaque.
  c.a = 1;
  if (!alphas.empty()) {
    c.a = sampleKeys(
        alphas, t, [](const AlphaKey& k) { return k.alpha; }, [](float a, float b, float k) { return lerp(a, b, k); });
  }
  return c;
}

float ParticleSystem::pick(const Range<float>& r) {
  // A 32-bit draw shifted by 8 leaves 24 bits, which a float holds exactly, so u stays below 1.
  float u = static_cast<float>(rng_() >> 8) * (1.f / 16777216.f);
  return lerp(r.min, r.max, u);
}

Color ParticleSystem::pick(const Range<Color>& r) {
  float u = static_cast<float>(rng_() >> 8) * (1.f / 16777216.f);
  return lerp(r.min, r.max, u);
}

void ParticleSystem::play() {
  MainLoop::keepAwake();
  // Restarts the clock and the burst but keeps particles that are still alive.
  emitting_ = true;
  burstDue_ = true;
  playTime_ = 0;
  owed_ = 0;
}

void ParticleSystem::stop(bool clearAll) {
  emitting_ = false;
  burstDue_ = false;
  if (clearAll) clear();
}

void ParticleSystem::emit(int count, Vec2 origin) {
  const ParticleSettings& s = settings_;
  // At the cap the rest of the count is dropped, not saved for later.
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < s.maxParticles; ++i) {
    Particle p;
    p.position = origin;
    float angle = pick(s.direction) * std::numbers::pi_v<float> / 180;
    p.velocity = Vec2{std::cos(angle), std::sin(angle)} * pick(s.speed);
    p.size = pick(s.size);
    p.rotation = pick(s.rotation);
    p.spin = pick(s.spin);
    p.startColor = pick(s.color);
    p.color = s.colorOverLife ? tint(p.startColor, s.colorOverLifetime.at(0)) : p.startColor;
    // The floor keeps age / lifetime from dividing by zero.
    p.lifetime = std::max(pick(s.lifetime), 1e-3f);
    particles_.push_back(p);
  }
}

void ParticleSystem::simulate(float dt, Vec2 origin) {
  const ParticleSettings& s = settings_;
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity += s.gravity * dt;
    p.position += p.velocity * dt;
    p.rotation += p.spin * dt;
    if (s.colorOverLife) p.color = tint(p.startColor, s.colorOverLifetime.at(p.age / p.lifetime));
  }
  // Expired particles go before emission, so their places under the cap are free in this same
  // step.
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

  if (!emitting_) return;
  if (burstDue_) {
    burstDue_ = false;
    emit(s.burst, origin);
  }
  float emitTime = dt;
  playTime_ += dt;
  if (playTime_ >= s.duration) {
    if (s.looping && s.duration > 0) {
      playTime_ = std::fmod(playTime_, s.duration);
      burstDue_ = true;  // the next play's burst, next frame
    } else {
      // Only the part of the step inside the duration emits: with duration 2, dt 0.25 and
      // playTime_ 2.1, that is 0.15.
      emitTime -= playTime_ - s.duration;
      emitting_ = false;
    }
  }
  // The fraction carries over, so low rates still emit: 2.5 owed emits 2 now and leaves 0.5.
  owed_ += s.rate * std::max(emitTime, 0.f);
  int whole = static_cast<int>(owed_);
  owed_ -= static_cast<float>(whole);
  emit(whole, origin);
}

void ParticleSystem::forEachParticle(const std::function<void(const Particle&)>& fn) const {
  for (const Particle& p : particles_) fn(p);
}

void ParticleEmitter::onEnable() {
  if (system_.settings().playOnEnable) system_.play();
}

void ParticleEmitter::onDisable() { system_.stop(true); }

void ParticleEmitter::update() {
  system_.simulate(FrameTime::deltaTime(), node()->worldPosition().xy());
  if (system_.isAlive()) MainLoop::keepAwake();
}

}  // namespace tf
