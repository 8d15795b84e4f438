#pragma once
// Scenes by name and build index, built by code, and the world that runs them:
// one active scene root, a root for nodes that survive scene loads, the per-frame
// update passes and the end-of-frame clean-up of destroyed objects.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/node.h"

namespace tf {

class World {
 public:
  using Builder = std::function<void(Node& sceneRoot)>;

  // Scenes are registered once at start-up ("Splash" 0, "Game" 1, "Home" 2).
  static void registerScene(std::string name, int buildIndex, Builder builder);
  static bool hasScene(const std::string& name);

  // Asks for a scene; it is loaded at the end of the current frame.
  static void loadScene(const std::string& name);
  // Loads at once (tests and start-up). Destroys the old scene's nodes, keeps surviving ones.
  static bool loadSceneNow(const std::string& name);
  static const std::string& activeSceneName();
  static int activeSceneIndex();

  // The canvas root of the active scene, and the root of nodes that survive loads.
  static Node* sceneRoot();
  static Node* persistentRoot();
  // Moves a root-level node (or the node's root) to the surviving root.
  static void dontDestroyOnLoad(Node* node);

  // Finds an active node by name in the scene and the surviving nodes.
  static Node* find(std::string_view name);

  // True while a scene builder runs: awake is deferred until every object exists.
  static bool isLoading();

  // Frame passes, called by the main loop in this order.
  static void update();
  static void lateUpdate();
  static void endFrame();
  static void applicationPause(bool paused);
  static void applicationFocus(bool focused);

  // Per-frame hooks other systems install (HTTP pump, dispatcher, scheduler, tweens).
  enum class Phase { BeforeUpdate, AfterUpdate, AfterLateUpdate };
  static void addHook(Phase phase, std::function<void()> fn);

  // Drops every scene, node and hook (tests call this between cases).
  static void reset();

 private:
  friend class Node;
  friend class Component;
  static void graveyard(std::unique_ptr<Node> node);
  static void graveyard(std::unique_ptr<Component> component);
  static void queueAwake(Component* c);
};

}  // namespace tf
