/*
 * Keeps pools in one shared map by name, each holding handles to its nodes and a second list of
 * those now free. Nodes come from a factory or through add, are parked at once, then cycle between
 * take and giveBack. Handles to dead nodes are pruned before a pool is searched or counted, so a
 * node destroyed while in use simply drops out.
 */
#include "platform/pool.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "platform/log.h"
#include "platform/static_reset.h"

namespace tf {
namespace {

struct Pool {
  ObjectPool::Factory factory;
  Handle<Node> parkUnder;
  bool growWhenEmpty = false;
  std::vector<Handle<Node>> members;
  std::vector<Handle<Node>> free;

  void prune() {
    std::erase_if(members, [](const Handle<Node>& h) { return !h; });
    std::erase_if(free, [](const Handle<Node>& h) { return !h; });
  }
  bool knows(const Node* node) const {
    return std::any_of(members.begin(), members.end(), [&](const Handle<Node>& h) { return h.get() == node; });
  }
  bool isFree(const Node* node) const {
    return std::any_of(free.begin(), free.end(), [&](const Handle<Node>& h) { return h.get() == node; });
  }
  // Appends without checking for duplicates, so callers must rule out a node already free;
  // otherwise two takes could hand out the same one.
  void park(Node* node) {
    node->setActive(false);
    if (Node* parent = parkUnder.get(); parent && node->parent() != parent) node->setParent(parent);
    free.emplace_back(node);
  }
  // Stops early when there is no factory or it returns null, so the result can be less than count.
  int grow(int count) {
    int made = 0;
    for (; made < count && factory; ++made) {
      Node* node = factory();
      if (!node) break;
      members.emplace_back(node);
      park(node);
    }
    return made;
  }
};

std::unordered_map<std::string, Pool>& pools() {
  static std::unordered_map<std::string, Pool> p;
  return p;
}

// The harness returns every static holder to its start between tests.
[[maybe_unused]] const bool kResetRegistered = (StaticReset::add([] { pools().clear(); }), true);

Pool* find(const std::string& name) {
  auto it = pools().find(name);
  if (it == pools().end()) return nullptr;
  it->second.prune();
  return &it->second;
}

}  // namespace

// Replacing a pool forgets its old nodes without destroying them.
void ObjectPool::create(const std::string& name, Factory factory, int prefill, Node* parkUnder, bool growWhenEmpty) {
  Pool& pool = pools()[name];
  pool = Pool{};
  pool.factory = std::move(factory);
  pool.parkUnder = Handle<Node>(parkUnder);
  pool.growWhenEmpty = growWhenEmpty;
  pool.grow(prefill);
}

bool ObjectPool::has(const std::string& name) { return pools().count(name) > 0; }

// An unknown name gets a new pool without a factory, which can never grow.
void ObjectPool::add(const std::string& name, Node* node) {
  if (!node || !node->isAlive()) return;
  Pool& pool = pools()[name];
  pool.prune();
  if (pool.knows(node)) return;
  pool.members.emplace_back(node);
  pool.park(node);
}

int ObjectPool::grow(const std::string& name, int count) {
  Pool* pool = find(name);
  return pool ? pool->grow(count) : 0;
}

Node* ObjectPool::take(const std::string& name, Vec3 worldPosition, float rotation) {
  Pool* pool = find(name);
  if (!pool) {
    log::warning("No object pool named " + name);
    return nullptr;
  }
  // A grown node is parked on the free list first, so back() below has an entry either way.
  if (pool->free.empty() && !(pool->growWhenEmpty && pool->grow(1) == 1)) return nullptr;
  Node* node = pool->free.back().get();
  pool->free.pop_back();
  node->setWorldPosition(worldPosition);
  // Converts world rotation to local: 90 wanted under a parent turned 30 gives 60.
  float parentTurn = node->parent() ? node->parent()->worldRotation() : 0;
  node->setLocalRotation(rotation - parentTurn);
  node->setActive(true);
  return node;
}

// Returning a node twice is harmless: the second call still gives true but does not park it again.
bool ObjectPool::giveBack(Node* node) {
  if (!node || !node->isAlive()) return false;
  for (auto& [name, pool] : pools()) {
    pool.prune();
    if (!pool.knows(node)) continue;
    if (!pool.isFree(node)) pool.park(node);
    return true;
  }
  return false;
}

int ObjectPool::freeCount(const std::string& name) {
  Pool* pool = find(name);
  return pool ? static_cast<int>(pool->free.size()) : 0;
}

int ObjectPool::size(const std::string& name) {
  Pool* pool = find(name);
  return pool ? static_cast<int>(pool->members.size()) : 0;
}

void ObjectPool::reset() { pools().clear(); }

}  // namespace tf
