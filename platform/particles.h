#pragma once
// A small particle emitter: a burst when it plays and a steady rate while it runs, each
// particle with a lifetime, start speed, size, colour and rotation drawn from ranges by
// a seeded generator, pulled by gravity and tinted by a colour over its life. Particles
// live in world (canvas) space as plain data; the renderer draws them with forEachParticle.
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"

namespace tf {

// Colour and alpha keys over a particle's life (times 0..1, clamped); the ends hold.
struct ColorGradient {
  struct ColorKey {
    Color color;
    float time = 0;
  };
  struct AlphaKey {
    float alpha = 1;
    float time = 0;
  };
  std::vector<ColorKey> colors;  // none: white
  std::vector<AlphaKey> alphas;  // none: opaque
  Color at(float time) const;
};

template <class T>
struct Range {
  T min{};
  T max{};
};

struct ParticleSettings {
  float duration = 1;  // seconds of emission per play
  bool looping = false;
  bool playOnEnable = true;
  int burst = 0;   // particles at the start of each play
  float rate = 0;  // particles per second while emitting
  int maxParticles = 500;
  Range<float> lifetime{1, 1};
  Range<float> speed{100, 100};    // canvas units per second
  Range<float> direction{0, 360};  // degrees, 0 along +x, counter-clockwise
  Range<float> size{20, 20};       // canvas units
  Range<Color> color{{1, 1, 1, 1}, {1, 1, 1, 1}};
  Range<float> rotation{0, 0};  // start angle in degrees
  Range<float> spin{0, 0};      // degrees per second
  Vec2 gravity{0, 0};           // canvas units per second squared (y up)
  bool colorOverLife = false;
  ColorGradient colorOverLifetime;
  std::string sprite;  // empty: a plain round dot
};

struct Particle {
  Vec2 position;
  Vec2 velocity;
  float size = 0;
  float rotation = 0;
  float spin = 0;
  Color startColor;
  Color color;  // start colour times the colour over life
  float age = 0;
  float lifetime = 1;
};

// The simulation alone, without a node: emits at a given origin.
class ParticleSystem {
 public:
  explicit ParticleSystem(uint32_t seed = 1) : rng_(seed) {}
  ParticleSettings& settings() { return settings_; }
  const ParticleSettings& settings() const { return settings_; }
  void seed(uint32_t seed) { rng_.seed(seed); }

  void play();
  // Stops emitting; the particles already out live their lives unless cleared.
  void stop(bool clear = false);
  void clear() { particles_.clear(); }
  bool isEmitting() const { return emitting_; }
  // Emitting, or particles still alive.
  bool isAlive() const { return emitting_ || !particles_.empty(); }
  void emit(int count, Vec2 origin);

  void simulate(float dt, Vec2 origin);

  const std::vector<Particle>& particles() const { return particles_; }
  void forEachParticle(const std::function<void(const Particle&)>& fn) const;

 private:
  float pick(const Range<float>& r);
  Color pick(const Range<Color>& r);

  ParticleSettings settings_;
  std::mt19937 rng_;
  std::vector<Particle> particles_;
  bool emitting_ = false;
  bool burstDue_ = false;
  float playTime_ = 0;
  float owed_ = 0;  // fraction of a particle carried to the next frame
};

// The emitter on a node: emits at the node's world position on scaled frame time.
class ParticleEmitter : public Component {
 public:
  ParticleSystem& system() { return system_; }
  ParticleSettings& settings() { return system_.settings(); }
  void play() { system_.play(); }
  void stop(bool clear = false) { system_.stop(clear); }
  const std::string& sprite() const { return system_.settings().sprite; }
  void forEachParticle(const std::function<void(const Particle&)>& fn) const { system_.forEachParticle(fn); }

  void onEnable() override;
  void onDisable() override;
  void update() override;

 private:
  ParticleSystem system_;
};

}  // namespace tf
