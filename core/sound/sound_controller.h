#pragma once
// The one place that makes noise and taps the haptics: a persistent "Sounds" object with an
// audio source per kind of sound. Every play does nothing while the sound setting is off; the
// click also gives a light haptic while vibration is on. Music follows the music setting and
// plays only in a running game. The merge and placed clips come from the current theme, and
// the Dark theme cycles its merge clips over the steps of one chain.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/event_bus_manager.h"
#include "platform/audio.h"
#include "platform/component.h"
#include "platform/object.h"

namespace tf {

class SoundController : public Component {
 public:
  // The theme whose merge clips cycle.
  static constexpr int classicThemeId = 701;

  static SoundController* instance();

  // The sources, set up when the object is created (null handles read as missing).
  Handle<AudioSource> musicSource;
  Handle<AudioSource> clickSource;
  Handle<AudioSource> blockMergSource;
  Handle<AudioSource> blockPlacedSource;
  Handle<AudioSource> gameOverSource;
  Handle<AudioSource> gameOpenSource;
  Handle<AudioSource> powerUpClickSource;
  Handle<AudioSource> smashSource;
  Handle<AudioSource> mergeTextSource;
  Handle<AudioSource> comboTextSource;
  std::vector<std::shared_ptr<AudioClip>> classicThemeMergeSounds;
  int classicMergeSoundIndex = 0;

  static void playClickEffects();
  static void playBlockMergeSfx();
  static void resetMergeSoundIndex();
  static void playBlockPlacedSfx();
  static void playGameOverSfx();
  static void playGameOpenSfx();
  static void playPowerupClickSfx();
  static void playSmashSfx();
  static void playComboTextSfx();
  static void playMergeTextSfx();
  // Music on in the game scene while a game runs: play from the start; music off or any
  // other scene: stop; otherwise unchanged. Runs on the music setting's event and on the
  // return from the background; the game scene also runs it when it starts, resumes and ends.
  static void setupMusic();
  static void loadCurrentThemeSounds();

  // The themed clips come from the theme layer above, which installs this look-up.
  enum class ThemedClip { BlockMerge, BlockPlaced };
  static void setThemeClipLookup(std::function<std::string(ThemedClip)> lookup);
  // Whether the game scene's HUD exists with its game not completed; installed by the game
  // session layer (without it no game counts as running).
  static void setGameRunningQuery(std::function<bool()> query);

  void awake() override;
  void start() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  void onApplicationPause(bool paused) override;

 private:
  void setUpSources();
  void unsubscribe();
  static void play(const Handle<AudioSource> SoundController::*source);

  EventBusManager::ListenerId musicListener_ = 0;
  EventBusManager::ListenerId themeListener_ = 0;
  bool duplicate_ = false;
};

}  // namespace tf
