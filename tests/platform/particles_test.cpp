/*
 * Checks particle emission, motion, colour and lifetime by stepping a ParticleSystem by hand, then
 * checks the component that ties one to a node. The system tests pass the time step and the
 * emission point straight to simulate(), so they need no world or clock. The emitter test sets up
 * both and runs real frames.
 */
#include <gtest/gtest.h>

#include "platform/node.h"
#include "platform/particles.h"
#include "platform/scene.h"
#include "platform/time.h"

namespace tf {
namespace {

ParticleSettings longLived() {
  ParticleSettings s;
  // Ten seconds outlasts the tests that use this, so their counts change only through emission.
  s.lifetime = {10, 10};
  return s;
}

TEST(ParticleSystemTest, BurstThenRateForTheDurationOfAPlay) {
  ParticleSystem ps;
  ps.settings() = longLived();
  ps.settings().burst = 10;
  ps.settings().rate = 20;
  ps.settings().duration = 1;
  ps.play();
  // A step of zero emits the burst but leaves no time for the rate to add anything.
  ps.simulate(0, {});
  EXPECT_EQ(ps.particles().size(), 10u);
  for (int i = 0; i < 4; ++i) ps.simulate(0.25f, {});
  // The burst of 10 plus 20 per second for 1 s gives 30. The further second below adds none, as
  // the duration is over.
  EXPECT_EQ(ps.particles().size(), 30u);
  EXPECT_FALSE(ps.isEmitting());
  ps.simulate(1, {});
  EXPECT_EQ(ps.particles().size(), 30u);

  ps.settings().looping = true;
  // Passing true must also remove the 30 live particles: the count below is three bursts of 10 and
  // nothing more.
  ps.stop(true);
  ps.play();
  ps.settings().rate = 0;
  for (int i = 0; i < 5; ++i) ps.simulate(0.5f, {});  // bursts at 0, 1 and 2 s
  EXPECT_EQ(ps.particles().size(), 30u);
  EXPECT_TRUE(ps.isEmitting());
}

TEST(ParticleSystemTest, ParticlesDrawFromTheirRangesAndDieAtTheEndOfTheirLife) {
  ParticleSystem ps(7);
  ParticleSettings& s = ps.settings();
  s.burst = 200;
  s.lifetime = {0.5f, 1};
  s.speed = {10, 20};
  s.size = {4, 8};
  s.color = {{1, 0, 0, 1}, {1, 1, 0, 1}};
  ps.play();
  ps.simulate(0, {100, 200});
  ASSERT_EQ(ps.particles().size(), 200u);
  // No time has passed yet, so each particle still sits at the emission point with its starting
  // values. Both ends of the colour range have red 1, so only green may vary.
  ps.forEachParticle([](const Particle& p) {
    EXPECT_EQ(p.position, (Vec2{100, 200}));
    EXPECT_GE(p.velocity.length(), 10 - 1e-3f);
    EXPECT_LE(p.velocity.length(), 20 + 1e-3f);
    EXPECT_GE(p.size, 4);
    EXPECT_LE(p.size, 8);
    EXPECT_GE(p.color.g, 0);
    EXPECT_LE(p.color.g, 1);
    EXPECT_EQ(p.color.r, 1);
  });
  // Lifetimes lie between 0.5 and 1 s, so at 0.75 s some particles have died and some have not; at
  // 1 s none can be left.
  ps.simulate(0.75f, {});
  EXPECT_GT(ps.particles().size(), 0u);
  EXPECT_LT(ps.particles().size(), 200u);
  ps.simulate(0.25f, {});
  EXPECT_TRUE(ps.particles().empty());
  EXPECT_FALSE(ps.isAlive());
}

TEST(ParticleSystemTest, SameSeedSameParticles) {
  auto run = [](uint32_t seed) {
    ParticleSystem ps(seed);
    ps.settings() = longLived();
    ps.settings().burst = 5;
    ps.settings().speed = {0, 100};
    ps.play();
    ps.simulate(0.1f, {});
    // The last of the five is compared, so the draws made for the earlier ones have to match as
    // well.
    return ps.particles().back().velocity;
  };
  EXPECT_EQ(run(3), run(3));
  EXPECT_NE(run(3), run(4));
}

TEST(ParticleSystemTest, GravityPullsAndColourFollowsTheLife) {
  ParticleSystem ps;
  ParticleSettings& s = ps.settings();
  s.burst = 1;
  s.lifetime = {2, 2};
  s.speed = {0, 0};
  s.gravity = {0, -100};
  s.color = {{1, 1, 1, 0.5f}, {1, 1, 1, 0.5f}};
  s.colorOverLife = true;
  s.colorOverLifetime.colors = {{{1, 0, 0, 1}, 0}, {{0, 0, 1, 1}, 1}};
  s.colorOverLifetime.alphas = {{1, 0.15f}, {1, 0.65f}, {0, 1.2f}};  // a key past the end holds at 1
  ps.play();
  ps.simulate(0, {});
  // 100 steps of 0.01 s make 1 s, half of the 2 s life, so the colour is midway between red and
  // blue. The fall is 0.5 * 100 * 1 = 50, and the tolerance of 1 covers the error of moving in
  // steps.
  for (int i = 0; i < 100; ++i) ps.simulate(0.01f, {});
  const Particle& p = ps.particles().front();
  EXPECT_NEAR(p.position.y, -50, 1);  // half of g t squared
  EXPECT_NEAR(p.color.r, 0.5f, 1e-3f);
  EXPECT_NEAR(p.color.b, 0.5f, 1e-3f);
  EXPECT_NEAR(p.color.a, 0.5f, 1e-3f);  // start alpha times 1
  for (int i = 0; i < 80; ++i) ps.simulate(0.01f, {});
  // At 1.8 s the life is 0.9 done. The last alpha key counts as 1, not 1.2, so alpha has fallen
  // 0.25 / 0.35 of the way from 1 to 0: about 0.286, or 0.143 after the start alpha of 0.5.
  EXPECT_NEAR(ps.particles().front().color.a, 0.5f * (1 - (0.9f - 0.65f) / 0.35f), 1e-3f);
}

TEST(ParticleSystemTest, CapOnLiveParticles) {
  ParticleSystem ps;
  ps.settings() = longLived();
  ps.settings().burst = 50;
  ps.settings().maxParticles = 20;
  ps.play();
  ps.simulate(0, {});
  EXPECT_EQ(ps.particles().size(), 20u);
}

TEST(ParticleEmitterTest, EmitsAtItsNodeAndClearsWhenSwitchedOff) {
  World::reset();
  FrameTime::reset();
  World::registerScene("Game", 1, [](Node&) {});
  World::loadSceneNow("Game");
  Node* parent = Node::create("parent");
  parent->setLocalPosition(Vec3{30, 40, 0});
  Node* n = Node::create("burst", parent);
  // Switched off before the emitter is added, so nothing plays until its settings are in place.
  n->setActive(false);
  auto* emitter = n->addComponent<ParticleEmitter>();
  emitter->settings() = longLived();
  emitter->settings().burst = 3;
  emitter->settings().speed = {0, 0};
  auto frame = [] {
    FrameTime::beginFrame(1.f / 60);
    World::update();
    World::lateUpdate();
    World::endFrame();
  };
  frame();
  EXPECT_TRUE(emitter->system().particles().empty());
  n->setActive(true);  // switching it on plays it
  frame();
  // The second frame shows that the burst is not repeated: the count stays at 3.
  frame();
  int seen = 0;
  emitter->forEachParticle([&](const Particle& p) {
    ++seen;
    EXPECT_EQ(p.position, (Vec2{30, 40}));
  });
  EXPECT_EQ(seen, 3);
  n->setActive(false);
  EXPECT_TRUE(emitter->system().particles().empty());
  World::reset();
  FrameTime::reset();
}

}  // namespace
}  // namespace tf
