#pragma once
// Shared interface state and the interface's fixed codes and preference keys.
#include <string>
#include <vector>

namespace tf {

// The haptic kinds, in the order the developers' vibration screen lists them.
enum class HapticKind { Selection, Success, Warning, Failure, LightImpact, MediumImpact, HeavyImpact, None };

struct UIGlobals {
  static std::vector<int> evt_blocksExp_Attr;
  static HapticKind hapticType;
  static int minMergeCountForAnim;
  static int mergeTextAnimType;
  static bool fromSplash;
  // The developer-user list: empty until loadDeveloperIds() reads the setting "developerIds".
  static std::vector<std::string> developerIds;
  static bool isDeveloperUser;

  static constexpr int minMergeForCombo = 3;
  static constexpr int minMergeForDiamond = 4;
  static constexpr const char* shareRewardKey = "RewardOnShare";
  static constexpr const char* tutorialStateKey = "TutorialState";
  static constexpr const char* noOfLivesKey = "noOfLifes";
  static constexpr const char* startupMergesKey = "StartupMerges";
  static constexpr const char* lastDailyRewardGotDTKey = "lastDailyRewardGotDTKey";
  static constexpr const char* dev_clickKey = "click";
  static constexpr const char* dev_mergKey = "merg";
  static constexpr const char* dev_placedKey = "placed";
  static constexpr const char* dev_openKey = "open";
  static constexpr const char* dev_overKey = "over";

  // Initial values again (part of Globals::resetAll).
  static void reset();
  // Start-up calls this once the settings are loaded.
  static void loadDeveloperIds();
};

}  // namespace tf
