#pragma once
// The headless test harness: a virtual clock the test advances in frames of 1/60 s, a
// temporary data folder, in-memory preferences, the silent audio backend, pointer and
// back-key drivers by node name or canvas position, readers of node state, and frames
// rendered offscreen to probe pixels or save a PNG. Every static of the engine (and every
// holder registered with StaticReset) is reset when a harness starts and when it ends.
#include <chrono>
#include <functional>
#include <string>

#include "platform/math.h"
#include "platform/renderer.h"
#include "support/temp_dir.h"

namespace tf {
class Node;
}

namespace tf::test {

// The wall-clock instant whose local time reads so.
std::chrono::system_clock::time_point localInstant(int y, int mo, int d, int h, int mi, int s);

// Resets every engine static and registered holder (the harness calls it itself).
void resetAll();

class Harness {
 public:
  static constexpr double kFrame = 1.0 / 60.0;

  // Window size in pixels of the offscreen screen (the game's default 540 x 960).
  explicit Harness(int widthPx = 540, int heightPx = 960);
  ~Harness();
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  const TempDir& dataDir() const { return data_; }

  // Registers a scene built by code and loads it at once.
  void loadScene(const std::string& name, std::function<void(Node&)> builder, int buildIndex = 0);
  void loadScene(const std::string& name);

  // Advances the clock by one frame and runs it.
  void step(int frames = 1);
  // Runs frames until at least `seconds` of unscaled time have passed.
  void stepSeconds(double seconds);

  // Nodes by name, searched in the scene and the surviving nodes, inactive ones included.
  Node* find(const std::string& name) const;
  Node& get(const std::string& name) const;  // fails the test when missing

  // Readers.
  std::string text(const std::string& name) const;       // the Text's string as set, tags included
  std::string plainText(const std::string& name) const;  // what it reads as: tags dropped, breaks as '\n'
  bool active(const std::string& name) const;            // active in the hierarchy
  Vec3 position(const std::string& name) const;          // world position
  Vec3 localPosition(const std::string& name) const;
  float alpha(const std::string& name) const;  // graphic alpha times group alphas

  // Pointer drivers: a node is addressed by the centre of its rectangle; positions are canvas units.
  Vec2 centreOf(const std::string& name) const;
  void press(Vec2 canvas);
  void moveTo(Vec2 canvas);
  void release(Vec2 canvas);
  void tap(Vec2 canvas);  // press, a frame, release, a frame
  void tap(const std::string& name);
  // Press, moves over `steps` frames, release.
  void drag(Vec2 from, Vec2 to, int steps = 10);
  void back();  // the back key, then one frame

  // Pictures: renders the current state (starting the offscreen renderer on first use).
  void render();
  Renderer::Pixel pixelAt(Vec2 canvas);
  Renderer::Pixel pixelAtScreen(int x, int y);
  bool savePng(const std::string& path);

 private:
  TempDir data_;
  int width_;
  int height_;
};

}  // namespace tf::test
