/*
 * Polls for a press on each update: a press restarts the sprite's fade from full alpha, while the
 * particle burst moves to the press point and plays only when that point hits something.
 */
#include "board/touch_burst.h"

#include "core/theme/theme_looks.h"
#include "platform/input.h"
#include "platform/screen.h"

namespace tf {

Destroy* Destroy::create(Node* parent) {
  Node* n = Node::create("TouchBurst", parent);
  n->setSize({120, 120});
  auto* d = n->addComponent<Destroy>();
  d->sprite = n->addComponent<Image>();
  d->sprite->setCornerRadius(60);
  d->sprite->setColor({1, 1, 1, 0});
  d->sprite->setRaycastTarget(false);
  d->Particles = Node::create("Particles", n)->addComponent<ParticleEmitter>();
  d->Particles->settings() = ThemeLooks::particles("touchBurst");
  d->Particles->settings().playOnEnable = false;
  d->Particles->stop(true);  // it played when it was switched on
  return d;
}

Routine Destroy::fade() {
  for (float a = 1; a > -0.05f; a -= 0.05f) {
    sprite->setAlpha(a < 0 ? 0 : a);
    co_await WaitSeconds{0.05f};
  }
  sprite->setAlpha(0);
  fade_ = 0;
}

void Destroy::update() {
  if (!Input::pointerWentDown()) return;
  if (sprite) {
    // Stopping the running fade keeps two routines from writing the sprite's alpha at once; fade()
    // zeroes fade_ when it finishes, so nonzero means one is still running.
    if (fade_) Routines::stop(fade_);
    fade_ = Routines::start(*this, fade());
  }
  Vec2 at = Screen::toCanvas(Input::pointerScreenPosition());
  if (Input::hitTest(at) && Particles) {
    Particles->node()->setWorldPosition(Vec3{at.x, at.y, 0});
    Particles->play();
  }
}

}  // namespace tf
