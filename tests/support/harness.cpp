/*
 * Drives the engine without a window, one fixed frame at a time. Construction resets the engine's
 * shared state, then puts the virtual clock, temporary data folder, screen size and recording
 * audio in place. From then on time moves only through step(), which advances the clock and runs
 * one frame by the same amount. The pointer and key drivers each feed one input event and step a
 * frame, so its effects can be read on return. Pictures are apart from this: the offscreen
 * renderer starts when one is first asked for.
 */
#include "support/harness.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <ctime>

#include "platform/audio.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/main_loop.h"
#include "platform/node.h"
#include "platform/prefs.h"
#include "platform/routine.h"
#include "platform/scene.h"
#include "platform/screen.h"
#include "platform/static_reset.h"
#include "platform/time.h"
#include "platform/ui_canvas_group.h"
#include "platform/ui_graphic.h"
#include "platform/ui_text.h"

namespace tf::test {
namespace {

// 2025-03-14 12:00:00 UTC: a fixed start for the virtual wall clock.
Clock::WallTime virtualStart() { return Clock::WallTime(std::chrono::seconds(1741953600)); }

// Looks below root, never at root itself. A match that is no longer alive is passed over and the
// search goes on with the next child.
Node* findIn(Node* root, const std::string& name) {
  if (!root) return nullptr;
  for (size_t i = 0; i < root->childCount(); ++i) {
    if (Node* n = root->child(i)->findDescendant(name); n && n->isAlive()) return n;
  }
  return nullptr;
}

}  // namespace

// std::tm counts years from 1900 and months from 0, so March 2025 becomes 125 and 2. The -1 in
// tm_isdst lets mktime work out whether daylight saving applies on that date.
std::chrono::system_clock::time_point localInstant(int y, int mo, int d, int h, int mi, int s) {
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  tm.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&tm));
}

void resetAll() {
  World::reset();
  Routines::reset();
  MainLoop::reset();
  Input::reset();
  Audio::reset();
  Renderer::shutdown();
  FrameTime::reset();
  Prefs::openInMemory();
  StaticReset::runAll();
}

// resetAll() comes first because it would otherwise undo the settings made after it.
Harness::Harness(int widthPx, int heightPx) : width_(widthPx), height_(heightPx) {
  resetAll();
  Clock::useVirtual(virtualStart());
  Files::setDataDir(data_.path());
  Files::setAssetsDir(TF_TEST_BINARY_DIR "/assets");
  Screen::setSize(width_, height_);
  Audio::useRecording();
}

// The members outlive this body, so the data folder still exists while the engine is torn down.
Harness::~Harness() {
  resetAll();
  Clock::useReal();
}

void Harness::loadScene(const std::string& name, std::function<void(Node&)> builder, int buildIndex) {
  World::registerScene(name, buildIndex, std::move(builder));
  loadScene(name);
}

void Harness::loadScene(const std::string& name) { ASSERT_TRUE(World::loadSceneNow(name)) << name; }

void Harness::step(int frames) {
  for (int i = 0; i < frames; ++i) {
    Clock::advance(kFrame);
    MainLoop::frame(kFrame);
  }
}

// Rounds up to whole frames: 0.51 s is 30.6 frames and runs 31. The small subtraction keeps a
// quotient that rounding left a hair above a whole number from costing an extra frame.
void Harness::stepSeconds(double seconds) {
  int frames = static_cast<int>(std::ceil(seconds / kFrame - 1e-9));
  step(frames);
}

// A node of the scene wins over a persistent one of the same name.
Node* Harness::find(const std::string& name) const {
  if (Node* n = findIn(World::sceneRoot(), name)) return n;
  return findIn(World::persistentRoot(), name);
}

// The failure recorded here does not stop the test, so callers still need a node to work on. They
// share one static placeholder.
Node& Harness::get(const std::string& name) const {
  Node* n = find(name);
  if (!n) {
    ADD_FAILURE() << "no node named " << name;
    static Node placeholder("missing");
    return placeholder;
  }
  return *n;
}

std::string Harness::text(const std::string& name) const {
  auto* t = get(name).getComponent<Text>();
  return t ? t->text() : std::string();
}

std::string Harness::plainText(const std::string& name) const {
  auto* t = get(name).getComponent<Text>();
  return t ? t->plainText() : std::string();
}

bool Harness::active(const std::string& name) const {
  Node* n = find(name);
  return n && n->activeInHierarchy();
}

Vec3 Harness::position(const std::string& name) const { return get(name).worldPosition(); }
Vec3 Harness::localPosition(const std::string& name) const { return get(name).localPosition(); }

// A node without a Graphic counts as fully opaque, leaving just the alpha of its groups.
float Harness::alpha(const std::string& name) const {
  Node& n = get(name);
  auto* g = n.getComponent<Graphic>();
  return (g ? g->alpha() : 1.f) * CanvasGroup::groupAlpha(&n);
}

Vec2 Harness::centreOf(const std::string& name) const {
  Node& n = get(name);
  Rect r = n.localRect();
  return n.localToWorld({r.x + r.w * 0.5f, r.y + r.h * 0.5f});
}

void Harness::press(Vec2 canvas) {
  Input::pointerDown(Screen::toScreen(canvas));
  step();
}

void Harness::moveTo(Vec2 canvas) {
  Input::pointerMove(Screen::toScreen(canvas));
  step();
}

void Harness::release(Vec2 canvas) {
  Input::pointerUp(Screen::toScreen(canvas));
  step();
}

void Harness::tap(Vec2 canvas) {
  press(canvas);
  release(canvas);
}

void Harness::tap(const std::string& name) { tap(centreOf(name)); }

// The press already stands at from, so moves start at i = 1 and the last one lands exactly on to.
// Ten steps move by tenths and take 12 frames with press and release.
void Harness::drag(Vec2 from, Vec2 to, int steps) {
  press(from);
  for (int i = 1; i <= steps; ++i) moveTo(lerp(from, to, static_cast<float>(i) / steps));
  release(to);
}

void Harness::back() {
  Input::backKey();
  step();
}

void Harness::render() {
  if (!Renderer::ready()) {
    ASSERT_TRUE(Renderer::initOffscreen(width_, height_));
  }
  Renderer::invalidate();
  Renderer::render();
}

Renderer::Pixel Harness::pixelAt(Vec2 canvas) {
  Vec2 p = Screen::toScreen(canvas);
  return pixelAtScreen(static_cast<int>(p.x), static_cast<int>(p.y));
}

// Draws only if the renderer has not started yet. Otherwise it reads the picture last drawn, so
// call render() first to see later changes.
Renderer::Pixel Harness::pixelAtScreen(int x, int y) {
  if (!Renderer::ready()) render();
  return Renderer::pixel(x, y);
}

bool Harness::savePng(const std::string& path) {
  if (!Renderer::ready()) render();
  return Renderer::saveScreenshot(path);
}

}  // namespace tf::test
