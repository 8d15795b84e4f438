#include "platform/tween_node.h"

namespace tf::tween {
namespace {

// Node tweens may hold the raw node: the manager never calls them once the node is dead.
template <class V, class Get, class Set>
TweenRef toValue(Node* node, Get get, Set set, V to, float duration) {
  if (!node) return {};
  return TweenManager::to<V>(node, [node, get] { return get(*node); },
                             [node, set](const V& v) { set(*node, v); }, to, duration);
}

template <class V, class Get, class Set>
TweenRef byValue(Node* node, Get get, Set set, V offset, float duration) {
  if (!node) return {};
  return TweenManager::by<V>(node, [node, get] { return get(*node); },
                             [node, set](const V& v) { set(*node, v); }, offset, duration);
}

Vec3 world(const Node& n) { return n.worldPosition(); }
void setWorld(Node& n, const Vec3& p) { n.setWorldPosition(p); }
Vec3 local(const Node& n) { return n.localPosition(); }
void setLocal(Node& n, const Vec3& p) { n.setLocalPosition(p); }
Vec3 scaleOf(const Node& n) { return n.localScale(); }
void setScale(Node& n, const Vec3& s) { n.setLocalScale(s); }
float angle(const Node& n) { return n.localRotation(); }
void setAngle(Node& n, const float& a) { n.setLocalRotation(a); }

EaseParams punchParams(int vibrato, float elasticity) {
  EaseParams p;
  p.vibrato = vibrato;
  p.elasticity = elasticity;
  return p;
}

}  // namespace

TweenRef move(Node* node, Vec3 to, float duration) { return toValue(node, world, setWorld, to, duration); }

TweenRef moveX(Node* node, float x, float duration) {
  return toValue(
      node, [](const Node& n) { return n.worldPosition().x; },
      [](Node& n, const float& v) {
        Vec3 p = n.worldPosition();
        n.setWorldPosition({v, p.y, p.z});
      },
      x, duration);
}

TweenRef moveY(Node* node, float y, float duration) {
  return toValue(
      node, [](const Node& n) { return n.worldPosition().y; },
      [](Node& n, const float& v) {
        Vec3 p = n.worldPosition();
        n.setWorldPosition({p.x, v, p.z});
      },
      y, duration);
}

TweenRef moveLocal(Node* node, Vec3 to, float duration) { return toValue(node, local, setLocal, to, duration); }

TweenRef moveLocalX(Node* node, float x, float duration) {
  return toValue(
      node, [](const Node& n) { return n.localPosition().x; },
      [](Node& n, const float& v) {
        Vec3 p = n.localPosition();
        n.setLocalPosition(Vec3{v, p.y, p.z});
      },
      x, duration);
}

TweenRef moveLocalY(Node* node, float y, float duration) {
  return toValue(
      node, [](const Node& n) { return n.localPosition().y; },
      [](Node& n, const float& v) {
        Vec3 p = n.localPosition();
        n.setLocalPosition(Vec3{p.x, v, p.z});
      },
      y, duration);
}

TweenRef moveBezier(Node* node, BezierPath path, float duration, bool inParentSpace) {
  if (!node) return {};
  auto set = [node, inParentSpace](const Vec3& p) { inParentSpace ? setLocal(*node, p) : setWorld(*node, p); };
  return TweenManager::bezier(node, set, std::move(path), duration);
}

TweenRef scale(Node* node, float to, float duration) { return scale(node, Vec3{to, to, to}, duration); }
TweenRef scale(Node* node, Vec3 to, float duration) { return toValue(node, scaleOf, setScale, to, duration); }

TweenRef rotate(Node* node, float degrees, float duration) {
  return toValue(node, angle, setAngle, degrees, duration);
}

TweenRef rotateBy(Node* node, float degrees, float duration) {
  return byValue(node, angle, setAngle, degrees, duration);
}

TweenRef punchScale(Node* node, Vec3 amount, float duration, int vibrato, float elasticity) {
  return byValue(node, scaleOf, setScale, amount, duration).ease(Ease::Punch, punchParams(vibrato, elasticity));
}

TweenRef punchPosition(Node* node, Vec3 amount, float duration, int vibrato, float elasticity) {
  return byValue(node, local, setLocal, amount, duration).ease(Ease::Punch, punchParams(vibrato, elasticity));
}

TweenRef punchRotation(Node* node, float degrees, float duration, int vibrato, float elasticity) {
  return byValue(node, angle, setAngle, degrees, duration).ease(Ease::Punch, punchParams(vibrato, elasticity));
}

}  // namespace tf::tween
