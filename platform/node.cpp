/*
 * Keeps the tree of nodes, works out their transforms and runs component callbacks as parts of the
 * tree are switched, moved or destroyed. A parent owns its children through unique_ptr, while
 * parent_ is a plain back pointer, so a move releases the node from one list and pushes it into
 * another. World values are computed on demand by walking up parent_, with nothing cached. Code
 * that runs callbacks first collects handles, because a callback may change the tree; destroyed
 * nodes and components pass to World's graveyard.
 */
#include "platform/node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/component.h"
#include "platform/log.h"
#include "platform/scene.h"

namespace tf {

Affine Affine::operator*(const Affine& o) const {
  return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
          b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

Affine Affine::inverse() const {
  float det = a * d - b * c;
  // A zero scale flattens the matrix and leaves nothing to divide by, so only the translation is
  // undone then.
  if (std::fabs(det) < 1e-12f) {
    return {1, 0, 0, 1, -tx, -ty};
  }
  Affine r{d / det, -b / det, -c / det, a / det, 0, 0};
  // The translation is chosen so that (tx, ty) maps back to the origin: scale 2 with tx 10 gives
  // r.a 0.5 and r.tx -5.
  r.tx = -(r.a * tx + r.c * ty);
  r.ty = -(r.b * tx + r.d * ty);
  return r;
}

Node::Node(std::string name) : name_(std::move(name)) {}

Node::~Node() {
  // Children and components go with the node; their callbacks already ran in destroy().
  components_.clear();
  children_.clear();
}

Node* Node::create(std::string name, Node* parent) {
  if (!parent) parent = World::sceneRoot();
  auto owned = std::make_unique<Node>(std::move(name));
  Node* raw = owned.get();
  raw->parent_ = parent;
  parent->children_.push_back(std::move(owned));
  return raw;
}

bool Node::activeInHierarchy() const {
  for (const Node* n = this; n; n = n->parent_) {
    // A dead ancestor counts as inactive too, whatever its flag says.
    if (!n->active_ || !n->isAlive()) return false;
  }
  return true;
}

void Node::setActive(bool on) {
  if (on == active_) return;
  // Under an inactive ancestor both readings are false, so the flag changes without any callback.
  bool before = activeInHierarchy();
  active_ = on;
  bool after = activeInHierarchy();
  if (before != after) propagateActive(after);
}

void Node::propagateActive(bool becameActive) {
  if (World::isLoading()) return;  // the load finishes awake and enable for everything at once
  std::vector<Handle<Component>> comps;
  visit([&](Node& n) {
    if (becameActive && !n.activeInHierarchy()) return;
    for (auto& c : n.components_) comps.emplace_back(c.get());
  });
  for (auto& h : comps) {
    Component* c = h.get();
    if (!c) continue;
    if (becameActive) {
      // An earlier callback in this loop may have switched the node off again.
      if (!c->node()->activeInHierarchy()) continue;
      c->runAwake();
      if (c->enabled()) c->runEnable();
    } else {
      c->runDisable();
    }
  }
}

void Node::setParent(Node* newParent, bool keepWorld) {
  if (!newParent) newParent = World::sceneRoot();
  // Refusing itself and its own descendants keeps the tree free of cycles; the walks up parent_
  // would otherwise never end.
  if (newParent == parent_ || newParent == this || newParent->isDescendantOf(this)) return;
  // World values depend on the old chain of parents, so they are read before the move.
  Vec3 wp = worldPosition();
  float wr = worldRotation();
  Vec3 ws = lossyScale();
  bool before = activeInHierarchy();
  std::unique_ptr<Node> self = parent_ ? parent_->release(this) : nullptr;
  // A node without a parent, such as a root, has no list to be released from and stays where it
  // is.
  if (!self) return;
  parent_ = newParent;
  newParent->children_.push_back(std::move(self));
  if (keepWorld) {
    Vec3 ps = newParent->lossyScale();
    // World scale 3 under a parent scale of 2 becomes local 1.5; under a parent scale near zero
    // the world value is kept as it is.
    auto div = [](float a, float b) { return std::fabs(b) < 1e-9f ? a : a / b; };
    scale_ = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
    rotation_ = wr - newParent->worldRotation();
    setWorldPosition(wp);
  }
  bool after = activeInHierarchy();
  if (before != after) propagateActive(after);
}

std::unique_ptr<Node> Node::release(Node* child) {
  auto it = std::find_if(children_.begin(), children_.end(),
                         [&](const std::unique_ptr<Node>& p) { return p.get() == child; });
  if (it == children_.end()) return nullptr;
  std::unique_ptr<Node> out = std::move(*it);
  children_.erase(it);
  return out;
}

int Node::siblingIndex() const {
  if (!parent_) return 0;
  auto& sib = parent_->children_;
  for (size_t i = 0; i < sib.size(); ++i) {
    if (sib[i].get() == this) return static_cast<int>(i);
  }
  return 0;
}

void Node::setSiblingIndex(int index) {
  if (!parent_) return;
  auto self = parent_->release(this);
  if (!self) return;
  auto& sib = parent_->children_;
  // The index counts positions after this node was taken out: in A, B, C, moving A to 1 gives B,
  // A, C.
  index = std::clamp(index, 0, static_cast<int>(sib.size()));
  sib.insert(sib.begin() + index, std::move(self));
}

// The count still includes this node, so it is one too high after the release and gets clamped:
// with three children, 3 becomes 2.
void Node::setAsLastSibling() { setSiblingIndex(parent_ ? static_cast<int>(parent_->children_.size()) : 0); }
void Node::setAsFirstSibling() { setSiblingIndex(0); }

// Each step follows the first living child with that name and never backtracks, so with two
// children called "a", "a/b" looks only in the first.
Node* Node::findChild(std::string_view path) const {
  const Node* cur = this;
  while (!path.empty() && cur) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Node* next = nullptr;
    for (auto& c : cur->children_) {
      if (c->isAlive() && c->name_ == part) {
        next = c.get();
        break;
      }
    }
    cur = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  // Still at the start means the path was empty, which finds nothing.
  return const_cast<Node*>(cur == this ? nullptr : cur);
}

Node* Node::findDescendant(std::string_view name) {
  if (name_ == name && isAlive()) return this;
  for (auto& c : children_) {
    if (Node* f = c->findDescendant(name)) return f;
  }
  return nullptr;
}

bool Node::isDescendantOf(const Node* other) const {
  for (const Node* n = parent_; n; n = n->parent_) {
    if (n == other) return true;
  }
  return false;
}

Affine Node::localMatrix() const {
  float rad = rotation_ * std::numbers::pi_v<float> / 180.f;
  float cs = std::cos(rad), sn = std::sin(rad);
  // Scale applies first, then rotation, then translation: at 90 degrees with scale (2, 1), the
  // point (1, 0) lands at (0, 2) from the position.
  return {cs * scale_.x, sn * scale_.x, -sn * scale_.y, cs * scale_.y, position_.x, position_.y};
}

Affine Node::worldMatrix() const { return parent_ ? parent_->worldMatrix() * localMatrix() : localMatrix(); }

Vec3 Node::worldPosition() const {
  // The node's own scale and rotation don't move its origin, so the parent's matrix is enough. The
  // z value passes through unchanged.
  Vec2 p = parent_ ? parent_->worldMatrix().apply(position_.xy()) : position_.xy();
  return {p.x, p.y, position_.z};
}

void Node::setWorldPosition(Vec3 p) {
  Vec2 local = parent_ ? parent_->worldMatrix().inverse().apply(p.xy()) : p.xy();
  position_ = {local.x, local.y, p.z};
}

Vec3 Node::lossyScale() const {
  Vec3 s = scale_;
  for (const Node* n = parent_; n; n = n->parent_) {
    // Factors multiply axis by axis and ignore rotation, so under a rotated, unevenly scaled
    // parent this differs from the scale within worldMatrix().
    s = {s.x * n->scale_.x, s.y * n->scale_.y, s.z * n->scale_.z};
  }
  return s;
}

float Node::worldRotation() const {
  float r = rotation_;
  for (const Node* n = parent_; n; n = n->parent_) r += n->rotation_;
  return r;
}

Vec2 Node::worldToLocal(Vec2 world) const { return worldMatrix().inverse().apply(world); }
Vec2 Node::localToWorld(Vec2 local) const { return worldMatrix().apply(local); }

bool Node::containsWorldPoint(Vec2 world) const { return localRect().contains(worldToLocal(world)); }

void Node::attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->node_ = this;
  components_.push_back(std::move(c));
  if (World::isLoading()) {
    World::queueAwake(raw);
    return;
  }
  if (activeInHierarchy()) {
    raw->runAwake();
    // runAwake() may destroy the component, hence the check before enabling it.
    if (raw->isAlive() && raw->enabled()) raw->runEnable();
  }
}

void Node::detachComponent(Component* c) {
  auto it = std::find_if(components_.begin(), components_.end(),
                         [&](const std::unique_ptr<Component>& p) { return p.get() == c; });
  if (it == components_.end()) return;
  std::unique_ptr<Component> owned = std::move(*it);
  components_.erase(it);
  // Ownership moves on instead of ending here, so a component can be detached from inside its own
  // callback.
  World::graveyard(std::move(owned));
}

void Node::visit(const std::function<void(Node&)>& fn) {
  fn(*this);
  // Snapshot: the callback may add or remove children; removed ones live until the frame ends.
  std::vector<Node*> kids;
  kids.reserve(children_.size());
  for (auto& c : children_) kids.push_back(c.get());
  for (Node* k : kids) {
    if (k->isAlive()) k->visit(fn);
  }
}

void Node::markSubtreeDead() {
  for (auto& c : components_) c->kill();
  for (auto& ch : children_) ch->markSubtreeDead();
  markDead();
}

void Node::destroy() {
  // Makes a second call harmless once the node is dead.
  if (!isAlive()) return;
  std::vector<Handle<Component>> comps;
  visit([&](Node& n) {
    for (auto& c : n.components_) comps.emplace_back(c.get());
  });
  for (auto& h : comps) {
    if (Component* c = h.get()) {
      c->runDisable();
      c->runDestroy();
    }
  }
  // Marking waits until the callbacks are done, so during them the nodes of the subtree can still
  // be reached through handles.
  markSubtreeDead();
  if (parent_) {
    if (auto self = parent_->release(this)) World::graveyard(std::move(self));
  }
}

}  // namespace tf
