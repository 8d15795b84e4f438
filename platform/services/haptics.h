#pragma once
// Haptic feedback: the eight kinds a haptics service plays. The stand-in logs at debug level.
#include <array>
#include <vector>

namespace tf {

enum class HapticKind { Selection, Success, Warning, Failure, LightImpact, MediumImpact, HeavyImpact, None };

// In the order a developer picks them: selection, success, warning, failure, light impact,
// medium impact, heavy impact, none.
const std::array<HapticKind, 8>& allHapticKinds();
const char* hapticKindName(HapticKind kind);

class Haptics {
 public:
  virtual ~Haptics() = default;
  virtual void play(HapticKind kind) = 0;
};

class LocalHaptics : public Haptics {
 public:
  void play(HapticKind kind) override;
};

class ScriptedHaptics : public Haptics {
 public:
  void play(HapticKind kind) override { played.push_back(kind); }
  std::vector<HapticKind> played;
};

}  // namespace tf
