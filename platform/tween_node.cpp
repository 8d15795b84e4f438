/*
 * Builds tweens by pairing a getter and a setter over a node or UI element and handing them to
 * TweenManager. Node tweens go through toValue or byValue, whose callbacks hold the raw node;
 * element tweens go through elementValue, whose callbacks hold a handle; a Bezier move supplies
 * only a setter. No start value is read during these calls, since the driver captures it at the
 * tween's first update. The returned TweenRef takes further options such as delay or easing.
 */
#include "platform/tween_node.h"

namespace tf::tween {
namespace {

// Node tweens may hold the raw node: the manager never calls them once the node is dead.
template <class V, class Get, class Set>
TweenRef toValue(Node* node, Get get, Set set, V to, float duration) {
  // The empty reference has id 0, which is no tween, so callers may chain options without testing
  // the node first.
  if (!node) return {};
  return TweenManager::to<V>(
      node, [node, get] { return get(*node); }, [node, set](const V& v) { set(*node, v); }, to, duration);
}

// The offset is added to the value found at the first update, not at the call: a turn by 90 made
// at 30 degrees ends at 140 if the node has reached 50 by then.
template <class V, class Get, class Set>
TweenRef byValue(Node* node, Get get, Set set, V offset, float duration) {
  if (!node) return {};
  return TweenManager::by<V>(
      node, [node, get] { return get(*node); }, [node, set](const V& v) { set(*node, v); }, offset, duration);
}

Vec3 world(const Node& n) { return n.worldPosition(); }
void setWorld(Node& n, const Vec3& p) { n.setWorldPosition(p); }
Vec3 local(const Node& n) { return n.localPosition(); }
void setLocal(Node& n, const Vec3& p) { n.setLocalPosition(p); }
Vec3 scaleOf(const Node& n) { return n.localScale(); }
void setScale(Node& n, const Vec3& s) { n.setLocalScale(s); }
float angle(const Node& n) { return n.localRotation(); }
void setAngle(Node& n, const float& a) { n.setLocalRotation(a); }

// An element may be destroyed on its own while its node lives on: it is held by a handle.
template <class V, class C, class Get, class Set>
TweenRef elementValue(C* element, Get get, Set set, V to, float duration) {
  if (!element) return {};
  // Owning the tween by the node lets a cancel on the node reach it; an element without a node
  // owns its own tween. The choice is made once, here.
  const Object* owner = element->node() ? static_cast<const Object*>(element->node()) : element;
  Handle<C> h(element);
  // If the element dies before its node, the tween goes on: the getter then yields a default value
  // and the setter does nothing.
  return TweenManager::to<V>(
      owner, [h, get] { return h ? get(*h) : V{}; },
      [h, set](const V& v) {
        if (h) set(*h, v);
      },
      to, duration);
}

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
        // The position is read afresh at each step and only x replaced, so a moveY running on the
        // same node, or other code changing y or z, keeps its effect.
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
  // Path points are absolute positions in the chosen space. The node's own position is not read,
  // so it jumps to the path's first point when the tween starts.
  auto set = [node, inParentSpace](const Vec3& p) { inParentSpace ? setLocal(*node, p) : setWorld(*node, p); };
  return TweenManager::bezier(node, set, std::move(path), duration);
}

// Sets z along with x and y: a scale to 2 ends at (2, 2, 2).
TweenRef scale(Node* node, float to, float duration) { return scale(node, Vec3{to, to, to}, duration); }
TweenRef scale(Node* node, Vec3 to, float duration) { return toValue(node, scaleOf, setScale, to, duration); }

// The angle is blended as a plain number, with no search for the shorter way round: from 350 to 10
// it turns back through 340 degrees.
TweenRef rotate(Node* node, float degrees, float duration) { return toValue(node, angle, setAngle, degrees, duration); }

TweenRef rotateBy(Node* node, float degrees, float duration) {
  return byValue(node, angle, setAngle, degrees, duration);
}

// The punch easing scales the offset: with a start of 1 and an amount of 0.2, an eased value of
// 0.5 gives 1.1, and 0 gives the start again.
TweenRef punchScale(Node* node, Vec3 amount, float duration, int vibrato, float elasticity) {
  return byValue(node, scaleOf, setScale, amount, duration).ease(Ease::Punch, punchParams(vibrato, elasticity));
}

// Works on the local position, so the swing follows a parent that moves meanwhile.
TweenRef punchPosition(Node* node, Vec3 amount, float duration, int vibrato, float elasticity) {
  return byValue(node, local, setLocal, amount, duration).ease(Ease::Punch, punchParams(vibrato, elasticity));
}

TweenRef punchRotation(Node* node, float degrees, float duration, int vibrato, float elasticity) {
  return byValue(node, angle, setAngle, degrees, duration).ease(Ease::Punch, punchParams(vibrato, elasticity));
}

// The accessors can take a plain reference because elementValue tests the handle before it calls
// them.
TweenRef alpha(Graphic* element, float to, float duration) {
  return elementValue(
      element, [](const Graphic& g) { return g.alpha(); }, [](Graphic& g, const float& a) { g.setAlpha(a); }, to,
      duration);
}

TweenRef color(Graphic* element, Color to, float duration) {
  return elementValue(
      element, [](const Graphic& g) { return g.color(); }, [](Graphic& g, const Color& c) { g.setColor(c); }, to,
      duration);
}

TweenRef alpha(CanvasGroup* group, float to, float duration) {
  return elementValue(
      group, [](const CanvasGroup& g) { return g.alpha(); }, [](CanvasGroup& g, const float& a) { g.setAlpha(a); }, to,
      duration);
}

}  // namespace tf::tween
