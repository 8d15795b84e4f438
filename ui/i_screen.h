#pragma once
// The contract of every screen: the manager calls Init right after a push with the
// caller's record, CleanUp right after a pop, and OnBtnBack when the back key is pressed
// while the screen is on top (close buttons are bound to it too).
#include <any>

namespace tf {

class IScreen {
 public:
  virtual ~IScreen() = default;
  virtual void Init(const std::any& data) = 0;
  virtual void CleanUp() = 0;
  virtual void OnBtnBack() = 0;
};

// Logged by a screen whose Init got a record of another type.
inline constexpr const char* kWrongRecordMessage = "The passed object is not of expected type";

}  // namespace tf
