#pragma once
// Receives the platform's low-memory message (delivered to the object named "MemoryManager")
// and logs it. Lives on from the splash scene; a later copy removes itself.
#include <string>

#include "platform/component.h"
#include "platform/object.h"

namespace tf {

class MemoryManager : public Component {
 public:
  static inline Handle<MemoryManager> instance;

  void awake() override;
  void onDestroy() override;
  void ReceivedMemoryWarning(const std::string& message);
};

}  // namespace tf
