#pragma once
// Named pools of reusable nodes. A taken node is placed and switched on; a returned
// node is switched off and parked under the pool's parent until it is taken again.
// A pool grows only when told to (or when made to grow by itself), through its factory.
#include <functional>
#include <string>

#include "platform/node.h"

namespace tf {

class ObjectPool {
 public:
  using Factory = std::function<Node*()>;

  // Makes (or replaces) the pool `name` with `prefill` free nodes from the factory.
  // parkUnder may be null (returned nodes then stay where they are).
  static void create(const std::string& name, Factory factory, int prefill = 0, Node* parkUnder = nullptr,
                     bool growWhenEmpty = false);
  static bool has(const std::string& name);
  // Puts a node made elsewhere (a pool filled in a layout) into the pool as free.
  static void add(const std::string& name, Node* node);
  // Makes `count` more free nodes from the factory; returns how many were made.
  static int grow(const std::string& name, int count);

  // A free node, switched on, at the world position with the rotation (degrees about z),
  // or null when the pool has none and may not grow.
  static Node* take(const std::string& name, Vec3 worldPosition = {}, float rotation = 0);
  // Gives a node back to the pool it came from; false when no pool knows it.
  static bool giveBack(Node* node);

  static int freeCount(const std::string& name);
  static int size(const std::string& name);

  // Forgets every pool (the nodes themselves belong to the scene).
  static void reset();
};

}  // namespace tf
