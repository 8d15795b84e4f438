/*
 * Runs a frame as a fixed list of steps and works out how long the app may sleep before the next
 * one. Hooks and wake sources registered by other systems live in global lists here; frame() runs
 * the hooks stage by stage, and secondsToNextFrame() takes the soonest need among all sources.
 */
#include "platform/main_loop.h"

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "platform/dispatcher.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/net/http_client.h"
#include "platform/renderer.h"
#include "platform/routine.h"
#include "platform/scene.h"
#include "platform/time.h"

namespace tf {
namespace {

struct Hook {
  MainLoop::HookId id;
  MainLoop::Stage stage;
  std::function<void()> fn;
};

std::vector<Hook> g_hooks;
std::vector<std::function<double()>> g_wakes;
MainLoop::HookId g_nextHook = 1;
bool g_keepAwake = false;
bool g_quit = false;

void runStage(MainLoop::Stage stage) {
  // A hook may add or remove hooks: run over a copy.
  std::vector<Hook> hooks;
  // Because of the copy, a hook removed by an earlier one still runs this time, and one added
  // waits for the stage's next run.
  for (const auto& h : g_hooks) {
    if (h.stage == stage) hooks.push_back(h);
  }
  for (auto& h : hooks) {
    try {
      h.fn();
    } catch (const std::exception& e) {
      log::error(std::string("A frame hook failed: ") + e.what());
    }
  }
}

}  // namespace

MainLoop::HookId MainLoop::addHook(Stage stage, std::function<void()> fn) {
  g_hooks.push_back({g_nextHook, stage, std::move(fn)});
  return g_nextHook++;
}

void MainLoop::removeHook(HookId id) {
  g_hooks.erase(std::remove_if(g_hooks.begin(), g_hooks.end(), [id](const Hook& h) { return h.id == id; }),
                g_hooks.end());
}

void MainLoop::addWakeSource(std::function<double()> fn) { g_wakes.push_back(std::move(fn)); }
void MainLoop::keepAwake() { g_keepAwake = true; }

void MainLoop::frame(double unscaledDt) {
  // Cleared first, so a keepAwake() made during the frame still stands when secondsToNextFrame()
  // is asked afterwards.
  g_keepAwake = false;
  FrameTime::beginFrame(unscaledDt);
  Input::beginFrame();
  Input::dispatch();
  HttpClient::shared().pump();
  runStage(Stage::HttpPump);
  Dispatcher::main().drain();
  runStage(Stage::Dispatcher);
  runStage(Stage::Scheduler);
  World::update();
  Routines::update();
  runStage(Stage::Tweens);
  World::lateUpdate();
  Routines::collect();
  if (Renderer::ready()) Renderer::render();
  runStage(Stage::Drawn);
  World::endFrame();
}

double MainLoop::secondsToNextFrame() {
  if (g_keepAwake || Input::hasPending() || Input::pointerHeld() || HttpClient::shared().inFlight() > 0) return 0;
  double best = Routines::secondsToNextWake();
  // A negative best means nothing is pending yet. From -1, a dispatcher due in 0.5 gives 0.5, a
  // wake source saying 0.2 lowers it to 0.2, and one saying -1 is passed over.
  if (auto due = Dispatcher::main().nextDueIn(); due && (best < 0 || *due < best)) best = *due;
  for (auto& w : g_wakes) {
    double s = w ? w() : -1;
    if (s >= 0 && (best < 0 || s < best)) best = s;
  }
  return best;
}

void MainLoop::requestQuit() { g_quit = true; }
bool MainLoop::quitRequested() { return g_quit; }

void MainLoop::reset() {
  // g_nextHook keeps counting, so an id from before the reset cannot remove a later hook.
  Dispatcher::main().clear();
  g_hooks.clear();
  g_wakes.clear();
  g_keepAwake = false;
  g_quit = false;
}

}  // namespace tf
