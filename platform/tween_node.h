#pragma once
// Shorthand tweens for nodes: moves (world or local, per axis, along a Bezier path),
// scales, rotations (to an angle or by an offset), punches, and fades of UI elements.
// Each tween belongs to the node (for a UI element, the element's node), so
// TweenManager::cancel(node) stops it and it ends with the node.
#include "platform/node.h"
#include "platform/tween.h"
#include "platform/ui_canvas_group.h"
#include "platform/ui_graphic.h"

namespace tf::tween {

TweenRef move(Node* node, Vec3 to, float duration);  // world position
TweenRef moveX(Node* node, float x, float duration);
TweenRef moveY(Node* node, float y, float duration);
TweenRef moveLocal(Node* node, Vec3 to, float duration);
TweenRef moveLocalX(Node* node, float x, float duration);
TweenRef moveLocalY(Node* node, float y, float duration);
// Along the path at even speed; the path is in world space, or in the parent's space when local.
TweenRef moveBezier(Node* node, BezierPath path, float duration, bool inParentSpace = false);

TweenRef scale(Node* node, float to, float duration);
TweenRef scale(Node* node, Vec3 to, float duration);

// Degrees about z: to an angle, or by an offset from the angle the tween starts at.
TweenRef rotate(Node* node, float degrees, float duration);
TweenRef rotateBy(Node* node, float degrees, float duration);

// Swings out by the amount and back to where it started.
TweenRef punchScale(Node* node, Vec3 amount, float duration, int vibrato = 4, float elasticity = 0.5f);
TweenRef punchPosition(Node* node, Vec3 amount, float duration, int vibrato = 4, float elasticity = 0.5f);
TweenRef punchRotation(Node* node, float degrees, float duration, int vibrato = 4, float elasticity = 0.5f);

// Images and texts (through their Graphic base), and group alphas.
TweenRef alpha(Graphic* element, float to, float duration);
TweenRef color(Graphic* element, Color to, float duration);
TweenRef alpha(CanvasGroup* group, float to, float duration);

}  // namespace tf::tween
