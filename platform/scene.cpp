/*
 * Keeps two node trees, the current scene and a root that survives scene changes, and drives their
 * components through each frame. All of it shares one state object, whose roots are created on
 * demand. A frame runs update, then lateUpdate, then endFrame, which carries out a requested scene
 * load and frees what died. Callbacks may create, disable or destroy objects at any point, so each
 * pass first collects handles and checks every one again just before its call.
 */
#include "platform/scene.h"

#include <exception>
#include <map>

#include "platform/component.h"
#include "platform/log.h"
#include "platform/screen.h"

namespace tf {
namespace {

struct SceneEntry {
  int buildIndex = -1;
  World::Builder builder;
};

struct WorldState {
  std::map<std::string, SceneEntry> scenes;
  std::unique_ptr<Node> sceneRoot;
  std::unique_ptr<Node> persistentRoot;
  std::string activeName;
  int activeIndex = -1;
  std::string pendingLoad;
  // Above zero while a scene builder runs; components queued meanwhile get their awake only once
  // the builder has returned.
  int loadingDepth = 0;
  std::vector<Handle<Component>> pendingAwake;
  std::vector<std::unique_ptr<Node>> deadNodes;
  std::vector<std::unique_ptr<Component>> deadComponents;
  // Indexed by the numeric value of World::Phase, so a new phase needs a larger array.
  std::vector<std::function<void()>> hooks[3];
};

// Built on first use, so scenes can be registered even while other static objects are being
// initialised.
WorldState& state() {
  static WorldState s;
  return s;
}

std::unique_ptr<Node> makeRoot(const char* name) {
  auto root = std::make_unique<Node>(name);
  root->setSize(Screen::canvasSize());
  return root;
}

void ensureRoots() {
  auto& s = state();
  if (!s.sceneRoot) s.sceneRoot = makeRoot("Canvas");
  if (!s.persistentRoot) s.persistentRoot = makeRoot("DontDestroyOnLoad");
}

// Every live component of both roots, as handles, so callbacks may change the tree.
std::vector<Handle<Component>> liveComponents() {
  ensureRoots();
  std::vector<Handle<Component>> out;
  auto collect = [&](Node& n) {
    // Only inactive nodes are left out here. A disabled component on an active node is still
    // listed, which is why callers test isActiveAndEnabled themselves.
    if (!n.activeInHierarchy()) return;
    for (auto& c : n.components()) {
      if (c->isAlive()) out.emplace_back(c.get());
    }
  };
  state().sceneRoot->visit(collect);
  state().persistentRoot->visit(collect);
  return out;
}

// No exception from a component's callback crosses the main loop: it is logged and the
// frame goes on with the next component.
template <class Fn>
void guarded(Component* c, const char* what, Fn fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    log::error(std::string(what) + " of a component on " + (c->node() ? c->node()->name() : std::string("?")) +
               " failed: " + e.what());
  } catch (...) {
    log::error(std::string(what) + " of a component failed");
  }
}

// The roots follow the window's canvas; on a change every live component hears of it, parents
// first, so anchored layouts are placed again.
void followCanvasSize() {
  auto& s = state();
  const Vec2 size = Screen::canvasSize();
  // Both roots are compared, since one created later by ensureRoots could already have the new
  // size while the other does not.
  if (s.sceneRoot->size() == size && s.persistentRoot->size() == size) return;
  s.sceneRoot->setSize(size);
  s.persistentRoot->setSize(size);
  for (Node* root : {s.sceneRoot.get(), s.persistentRoot.get()}) {
    // Collected before the first callback, and without the active test of liveComponents, so
    // hidden layouts are placed for the new size too.
    std::vector<Handle<Component>> comps;
    root->visit([&](Node& n) {
      for (auto& c : n.components()) {
        if (c->isAlive()) comps.emplace_back(c.get());
      }
    });
    for (auto& h : comps) {
      if (Component* c = h.get()) guarded(c, "OnCanvasResized", [c] { c->onCanvasResized(); });
    }
  }
}

void runHooks(World::Phase phase) {
  auto& list = state().hooks[static_cast<int>(phase)];
  for (size_t i = 0; i < list.size(); ++i) list[i]();
}

}  // namespace

void World::registerScene(std::string name, int buildIndex, Builder builder) {
  // Registering a name again replaces its earlier index and builder.
  state().scenes[std::move(name)] = {buildIndex, std::move(builder)};
}

bool World::hasScene(const std::string& name) { return state().scenes.count(name) > 0; }

// Only notes the name, so the calling component's scene stays intact until endFrame. The last
// request in a frame wins.
void World::loadScene(const std::string& name) { state().pendingLoad = name; }

bool World::loadSceneNow(const std::string& name) {
  auto& s = state();
  auto it = s.scenes.find(name);
  // Checked before anything is touched, so an unknown name leaves the current scene running.
  if (it == s.scenes.end()) {
    log::error("Scene not found: " + name);
    return false;
  }
  ensureRoots();
  // An immediate load overrides an earlier request, which would otherwise replace the new scene at
  // the end of the frame.
  s.pendingLoad.clear();
  // The old scene goes: its objects get disable and destroy, and read dead from now on.
  s.sceneRoot->destroy();
  // Kept in memory until endFrame, because the caller may itself be a component of the old scene.
  s.deadNodes.push_back(std::move(s.sceneRoot));
  s.sceneRoot = makeRoot("Canvas");
  s.activeName = name;
  s.activeIndex = it->second.buildIndex;

  ++s.loadingDepth;
  Builder builder = it->second.builder;  // a builder may register scenes
  builder(*s.sceneRoot);
  --s.loadingDepth;

  // Awake for every object of the scene, then enable, before any start.
  auto queued = std::move(s.pendingAwake);
  s.pendingAwake.clear();
  for (auto& h : queued) {
    // The handle and the active state are read again because an earlier awake may have destroyed
    // this component or deactivated its node.
    if (Component* c = h.get(); c && c->node()->activeInHierarchy()) c->runAwake();
  }
  // A disabled component on an active node has had its awake above but is passed over here.
  for (auto& h : queued) {
    if (Component* c = h.get(); c && c->isActiveAndEnabled()) c->runEnable();
  }
  return true;
}

const std::string& World::activeSceneName() { return state().activeName; }
int World::activeSceneIndex() { return state().activeIndex; }

Node* World::sceneRoot() {
  ensureRoots();
  return state().sceneRoot.get();
}

Node* World::persistentRoot() {
  ensureRoots();
  return state().persistentRoot.get();
}

void World::dontDestroyOnLoad(Node* node) {
  if (!node || !node->isAlive()) return;
  Node* top = node;
  // Climbs to the ancestor directly below a root, so the whole branch moves: for Canvas > Music >
  // Track, passing Track moves Music with all its children.
  while (top->parent() && top->parent() != sceneRoot() && top->parent() != persistentRoot()) {
    top = top->parent();
  }
  if (top->parent() == persistentRoot()) return;
  top->setParent(persistentRoot(), true);
}

// Searches the scene before the persistent tree and returns the first match in visiting order.
// Inactive nodes and the two roots themselves are not found.
Node* World::find(std::string_view name) {
  ensureRoots();
  for (Node* root : {state().sceneRoot.get(), state().persistentRoot.get()}) {
    Node* found = nullptr;
    root->visit([&](Node& n) {
      if (!found && n.name() == name && n.activeInHierarchy() && &n != root) found = &n;
    });
    if (found) return found;
  }
  return nullptr;
}

bool World::isLoading() { return state().loadingDepth > 0; }

void World::update() {
  ensureRoots();
  followCanvasSize();
  runHooks(Phase::BeforeUpdate);
  auto comps = liveComponents();
  for (auto& h : comps) {
    Component* c = h.get();
    if (c && c->isActiveAndEnabled() && c->awoken_ && !c->started_) {
      // Set before the call, so a start that throws is not repeated every frame.
      c->started_ = true;
      guarded(c, "Start", [c] { c->start(); });
    }
  }
  // A separate loop, so all starts of this pass come before its first update. Components created
  // during the pass are not in the list and start in the next frame.
  for (auto& h : comps) {
    Component* c = h.get();
    if (c && c->isActiveAndEnabled() && c->started_) guarded(c, "Update", [c] { c->update(); });
  }
  runHooks(Phase::AfterUpdate);
}

void World::lateUpdate() {
  // A fresh list, so it can include components created during update; the started_ test holds
  // those back until they have had their start.
  for (auto& h : liveComponents()) {
    Component* c = h.get();
    if (c && c->isActiveAndEnabled() && c->started_) guarded(c, "Late update", [c] { c->lateUpdate(); });
  }
  runHooks(Phase::AfterLateUpdate);
}

void World::endFrame() {
  auto& s = state();
  if (!s.pendingLoad.empty()) {
    // Moved into a local because loadSceneNow takes a reference and clears pendingLoad, which
    // would empty the name while it is still needed.
    std::string name = std::move(s.pendingLoad);
    s.pendingLoad.clear();
    loadSceneNow(name);
  }
  // Freeing may run destructors that destroy more objects: loop until quiet.
  while (!s.deadNodes.empty() || !s.deadComponents.empty()) {
    // The batch is moved out and freed when these locals go out of scope, components before nodes.
    // Whatever the destructors hand to the graveyard lands in the emptied lists and is taken by
    // the next round.
    auto nodes = std::move(s.deadNodes);
    auto comps = std::move(s.deadComponents);
    s.deadNodes.clear();
    s.deadComponents.clear();
  }
}

void World::applicationPause(bool paused) {
  for (auto& h : liveComponents()) {
    // Unlike update, this does not ask for started_, so a component can hear of a pause before its
    // start.
    if (Component* c = h.get(); c && c->isActiveAndEnabled()) {
      guarded(c, "Application pause", [c, paused] { c->onApplicationPause(paused); });
    }
  }
}

void World::applicationFocus(bool focused) {
  for (auto& h : liveComponents()) {
    if (Component* c = h.get(); c && c->isActiveAndEnabled()) {
      guarded(c, "Application focus", [c, focused] { c->onApplicationFocus(focused); });
    }
  }
}

void World::addHook(Phase phase, std::function<void()> fn) {
  state().hooks[static_cast<int>(phase)].push_back(std::move(fn));
}

void World::reset() {
  auto& s = state();
  // Both trees are destroyed before either pointer is moved away; a callback asking for a root
  // would otherwise make ensureRoots create a new one.
  if (s.sceneRoot) s.sceneRoot->destroy();
  if (s.persistentRoot) s.persistentRoot->destroy();
  s.deadNodes.push_back(std::move(s.sceneRoot));
  s.deadNodes.push_back(std::move(s.persistentRoot));
  s.pendingAwake.clear();
  // Cleared after the destroy calls, so a load requested by one of their callbacks is dropped and
  // the endFrame below only frees objects.
  s.pendingLoad.clear();
  s.activeName.clear();
  s.activeIndex = -1;
  for (auto& h : s.hooks) h.clear();
  s.scenes.clear();
  endFrame();
}

// Takes ownership until endFrame, so raw pointers still in use further up the call stack stay
// valid for the rest of the frame.
void World::graveyard(std::unique_ptr<Node> node) { state().deadNodes.push_back(std::move(node)); }
void World::graveyard(std::unique_ptr<Component> c) { state().deadComponents.push_back(std::move(c)); }
// Held as a handle, so a component destroyed before its turn reads null and is skipped.
void World::queueAwake(Component* c) { state().pendingAwake.emplace_back(c); }

}  // namespace tf
