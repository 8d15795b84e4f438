#pragma once
// The scene graph: named nodes with a 2D transform and a layout size on the
// 1080 x 1920 reference canvas (origin at the centre, y up), owning their
// children and their components.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/object.h"

namespace tf {

class Component;

// A 2D affine transform: p' = (a*x + c*y + tx, b*x + d*y + ty).
struct Affine {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Affine operator*(const Affine& o) const;  // this after o
  Affine inverse() const;
};

class Node : public Object {
 public:
  explicit Node(std::string name = "Node");
  ~Node() override;

  // Creates a node under parent (or under the active scene's root when parent is null).
  static Node* create(std::string name, Node* parent = nullptr);

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

  // Hierarchy.
  Node* parent() const { return parent_; }
  const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
  size_t childCount() const { return children_.size(); }
  Node* child(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
  // Moves this node under newParent; keepWorld keeps its world position, scale and rotation.
  void setParent(Node* newParent, bool keepWorld = false);
  int siblingIndex() const;
  void setSiblingIndex(int index);
  void setAsLastSibling();
  void setAsFirstSibling();
  // A direct child by name, or a descendant by "a/b/c" path.
  Node* findChild(std::string_view path) const;
  // Depth-first search of the subtree (this node included) by name.
  Node* findDescendant(std::string_view name);
  bool isDescendantOf(const Node* other) const;

  // Active flags.
  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const;
  void setActive(bool on);

  // Transform, local to the parent.
  Vec3 localPosition() const { return position_; }
  void setLocalPosition(Vec3 p) { position_ = p; }
  void setLocalPosition(Vec2 p) { position_ = {p.x, p.y, position_.z}; }
  Vec3 localScale() const { return scale_; }
  void setLocalScale(Vec3 s) { scale_ = s; }
  void setLocalScale(float s) { scale_ = {s, s, s}; }
  float localRotation() const { return rotation_; }  // degrees about z
  void setLocalRotation(float degrees) { rotation_ = degrees; }

  // Transform in world (canvas) space.
  Vec3 worldPosition() const;
  void setWorldPosition(Vec3 p);
  Vec3 lossyScale() const;
  float worldRotation() const;
  Affine localMatrix() const;
  Affine worldMatrix() const;
  Vec2 worldToLocal(Vec2 world) const;  // into this node's own space
  Vec2 localToWorld(Vec2 local) const;

  // Layout rectangle in the node's own space, placed by its pivot (0..1, default centre).
  Vec2 size() const { return size_; }
  void setSize(Vec2 s) { size_ = s; }
  Vec2 pivot() const { return pivot_; }
  void setPivot(Vec2 p) { pivot_ = p; }
  Rect localRect() const { return {-pivot_.x * size_.x, -pivot_.y * size_.y, size_.x, size_.y}; }
  bool containsWorldPoint(Vec2 world) const;

  // Components.
  template <class T, class... Args>
  T* addComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    attach(std::move(owned));
    return raw;
  }
  template <class T>
  T* getComponent() const {
    for (auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get()); t && c->isAlive()) return t;
    }
    return nullptr;
  }
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) {
    T* found = nullptr;
    visit([&](Node& n) {
      if (found || (!includeInactive && !n.activeInHierarchy())) return;
      found = n.getComponent<T>();
    });
    return found;
  }
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) {
    std::vector<T*> out;
    visit([&](Node& n) {
      if (!includeInactive && !n.activeInHierarchy()) return;
      for (auto& c : n.components_) {
        if (auto* t = dynamic_cast<T*>(c.get()); t && c->isAlive()) out.push_back(t);
      }
    });
    return out;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Destroys the node and its subtree: handles read dead at once, memory goes at the end of the frame.
  void destroy();
  bool isDestroyed() const { return !isAlive(); }

  // Depth-first visit of the subtree, this node first.
  void visit(const std::function<void(Node&)>& fn);

 private:
  friend class Component;
  friend class World;
  void attach(std::unique_ptr<Component> c);
  void detachComponent(Component* c);
  std::unique_ptr<Node> release(Node* child);
  void markSubtreeDead();
  void propagateActive(bool becameActive);

  std::string name_;
  Node* parent_ = nullptr;
  std::vector<std::unique_ptr<Node>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  bool active_ = true;
  Vec3 position_{};
  Vec3 scale_{1, 1, 1};
  float rotation_ = 0;
  Vec2 size_{100, 100};
  Vec2 pivot_{0.5f, 0.5f};
};

}  // namespace tf
