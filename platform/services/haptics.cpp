/*
 * Lists and names the haptic kinds, and plays one by logging its name.
 */
#include "platform/services/haptics.h"

#include <string>

#include "platform/log.h"

namespace tf {

const std::array<HapticKind, 8>& allHapticKinds() {
  // Keep in step with the enum: with an entry missing, the code still compiles and the last slot
  // becomes Selection, the enumerator with value zero.
  static const std::array<HapticKind, 8> kinds = {
      HapticKind::Selection,   HapticKind::Success,      HapticKind::Warning,     HapticKind::Failure,
      HapticKind::LightImpact, HapticKind::MediumImpact, HapticKind::HeavyImpact, HapticKind::None};
  return kinds;
}

const char* hapticKindName(HapticKind kind) {
  switch (kind) {
    case HapticKind::Selection: return "selection";
    case HapticKind::Success: return "success";
    case HapticKind::Warning: return "warning";
    case HapticKind::Failure: return "failure";
    case HapticKind::LightImpact: return "light impact";
    case HapticKind::MediumImpact: return "medium impact";
    case HapticKind::HeavyImpact: return "heavy impact";
    case HapticKind::None: return "none";
  }
  // Reached only by a value outside the enum.
  return "?";
}

void LocalHaptics::play(HapticKind kind) {
  if (kind != HapticKind::None) {
    log::debug(std::string("Haptic: ") + hapticKindName(kind));
  }
}

}  // namespace tf
