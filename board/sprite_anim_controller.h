#pragma once
// Plays a frame-by-frame sprite sequence on an image, starting a while after it is shown and
// repeating after a pause, but only while its target object and the target's parent are shown.
#include <string>
#include <vector>

#include "platform/node.h"
#include "platform/routine.h"
#include "platform/ui_image.h"

namespace tf {

class SpriteAnimController : public Component {
 public:
  float frameTime = 0.033334f;
  float repeatDelay = 3.5f;
  float startUpDelay = 3.5f;
  Node* targetObj = nullptr;
  Image* image = nullptr;
  std::vector<std::string> sprites;
  bool startWhenActive = true;
  bool repeatEnable = true;
  int index = 0;
  bool isAnimRunning = false;

  void Run();
  void onEnable() override;
  void onDisable() override;

 private:
  bool targetShown() const;
  Routine frames();
  RoutineId routine_ = 0;
};

}  // namespace tf
