#pragma once
// The touch burst: on every press it fades its own sprite out in small steps and, when the
// press lands on something that takes pointer hits, plays its particle burst there.
#include "platform/node.h"
#include "platform/particles.h"
#include "platform/routine.h"
#include "platform/ui_image.h"

namespace tf {

class Destroy : public Component {
 public:
  ParticleEmitter* Particles = nullptr;
  Image* sprite = nullptr;

  // Builds the effect (its sprite and a small white burst) under parent.
  static Destroy* create(Node* parent);

  void update() override;

 private:
  Routine fade();
  RoutineId fade_ = 0;
};

}  // namespace tf
