/*
 * Owns the game's audio sources and plays them through static calls that do nothing when no
 * controller is alive. awake makes the first controller the shared instance and builds its sources
 * from a table; start then replaces the themed clips, and the event listeners keep music and theme
 * in step with the settings. The theme lookup and the game-running query are handed in from
 * outside and may be unset. A second controller marks itself as a duplicate and stays out of the
 * set-up, the listeners and the resume handling.
 */
#include "core/sound/sound_controller.h"

#include "core/globals.h"
#include "core/utils/utillites.h"
#include "platform/log.h"
#include "platform/node.h"
#include "platform/scene.h"
#include "platform/services/haptics.h"
#include "platform/services/services.h"
#include "platform/static_reset.h"

namespace tf {
namespace {

struct Hooks {
  SoundController* instance = nullptr;
  std::function<std::string(SoundController::ThemedClip)> themeClip;
  std::function<bool()> gameRunning;
};

// Built on first use, so it can be reached during static initialisation, whatever the order of the
// source files.
Hooks& hooks() {
  static Hooks h;
  return h;
}

// The variable exists only for its initialiser: the comma expression registers the reset and
// yields true. The reset forgets the instance but keeps both callbacks.
[[maybe_unused]] const bool kResetRegistered = (StaticReset::add([] { hooks().instance = nullptr; }), true);

// The clips set up with the object; the themed ones are replaced when the theme loads.
struct SourceSetUp {
  // A pointer to member, so that one loop can fill a different field of the controller for each
  // row.
  Handle<AudioSource> SoundController::*field;
  const char* node;
  const char* clip;
  float volume;
  bool loop;
};

const SourceSetUp kSources[] = {
    {&SoundController::musicSource, "Music", "dark/Music", 0.5f, true},
    {&SoundController::clickSource, "Click", "dark/Click", 1, false},
    {&SoundController::blockMergSource, "BlockMerge", "dark/Block_Merge", 1, false},
    {&SoundController::blockPlacedSource, "BlockPlaced", "dark/Block_Placed", 1, false},
    {&SoundController::gameOverSource, "GameOver", "dark/Game_Over", 1, false},
    {&SoundController::gameOpenSource, "GameOpen", "dark/Game_Open", 1, false},
    {&SoundController::powerUpClickSource, "PowerUpClick", "dark/Powerup_Click", 1, false},
    {&SoundController::smashSource, "Smash", "dark/Smash", 1, false},
    {&SoundController::mergeTextSource, "MergeText", "common/Merge_Text", 1, false},
    {&SoundController::comboTextSource, "ComboText", "common/Combo_Text", 1, false},
};

constexpr int kClassicMergeClips = 5;  // "dark/Classic_Merge_1".."dark/Classic_Merge_5"

}  // namespace

SoundController* SoundController::instance() { return hooks().instance; }

void SoundController::setThemeClipLookup(std::function<std::string(ThemedClip)> lookup) {
  hooks().themeClip = std::move(lookup);
}

void SoundController::setGameRunningQuery(std::function<bool()> query) { hooks().gameRunning = std::move(query); }

void SoundController::awake() {
  if (hooks().instance && hooks().instance != this) {
    // The flag is needed besides destroy, because start, onEnable and the pause handler test it
    // before they touch shared sounds or listeners.
    duplicate_ = true;
    node()->destroy();
  } else {
    hooks().instance = this;
    node()->setName("Sounds");
    World::dontDestroyOnLoad(node());
    setUpSources();
  }
  Utillites::loadSettings();
}

void SoundController::setUpSources() {
  for (const auto& s : kSources) {
    Node* child = Node::create(s.node, node());
    auto* source = child->addComponent<AudioSource>();
    source->setClip(std::string(s.clip));
    source->setVolume(s.volume);
    source->setLoop(s.loop);
    this->*s.field = source;
  }
  // Emptied first, so that a repeated set-up does not add the clips twice.
  classicThemeMergeSounds.clear();
  for (int i = 1; i <= kClassicMergeClips; ++i) {
    // A clip that fails to load is skipped, so the list may be shorter than five and a position in
    // it need not match the clip's number.
    if (auto clip = AudioClip::load("dark/Classic_Merge_" + std::to_string(i))) {
      classicThemeMergeSounds.push_back(std::move(clip));
    }
  }
}

void SoundController::start() {
  if (!duplicate_) {
    loadCurrentThemeSounds();
  }
}

void SoundController::onEnable() {
  // A listener id of 0 means not subscribed; the test keeps a repeated enable from subscribing
  // twice.
  if (duplicate_ || musicListener_ != 0) {
    return;
  }
  musicListener_ = EventBusManager::subscribe(
      EvtType::MusicSettingChange, [] { setupMusic(); }, lifeToken());
  themeListener_ = EventBusManager::subscribe(
      EvtType::ThemeChange, [] { loadCurrentThemeSounds(); }, lifeToken());
}

void SoundController::unsubscribe() {
  // Both ids are set and cleared together, so testing one is enough. Clearing them makes the
  // second call harmless when onDisable is followed by onDestroy, and lets a later onEnable
  // subscribe again.
  if (musicListener_ != 0) {
    EventBusManager::unSubscribe(EvtType::MusicSettingChange, musicListener_);
    EventBusManager::unSubscribe(EvtType::ThemeChange, themeListener_);
    musicListener_ = themeListener_ = 0;
  }
}

void SoundController::onDisable() { unsubscribe(); }

void SoundController::onDestroy() {
  unsubscribe();
  // A duplicate going away must leave the real instance registered.
  if (hooks().instance == this) {
    hooks().instance = nullptr;
  }
}

void SoundController::onApplicationPause(bool paused) {
  if (!paused && !duplicate_) {
    // The settings are loaded before setupMusic, which reads the music switch from them.
    Utillites::loadSettings();
    setupMusic();
  }
}

// Taking the field rather than a source leaves the settings, instance and null checks in one place
// for the simple effects.
void SoundController::play(const Handle<AudioSource> SoundController::*source) {
  SoundController* self = instance();
  if (!Globals::gameSettings.sounds || !self) {
    return;
  }
  if (AudioSource* s = (self->*source).get()) {
    s->play();
  }
}

void SoundController::playClickEffects() {
  play(&SoundController::clickSource);
  // Vibration has its own setting and works with sounds off or without a controller.
  if (Globals::gameSettings.vibrate) {
    Services::haptics().play(HapticKind::LightImpact);
  }
}

void SoundController::playBlockMergeSfx() {
  SoundController* self = instance();
  if (!Globals::gameSettings.sounds || !self) {
    return;
  }
  AudioSource* source = self->blockMergSource.get();
  if (!source) {
    return;
  }
  if (Globals::gameSettings.selectedThemeId == classicThemeId && !self->classicThemeMergeSounds.empty()) {
    auto& clips = self->classicThemeMergeSounds;
    // Guards the access below in case the index does not fit the number of clips that were loaded.
    if (self->classicMergeSoundIndex < 0 || self->classicMergeSoundIndex >= static_cast<int>(clips.size())) {
      self->classicMergeSoundIndex = 0;
    }
    source->setClip(clips[static_cast<size_t>(self->classicMergeSoundIndex)]);
    // Successive merges step through the clips and wrap: with five loaded the positions run 0, 1,
    // 2, 3, 4, 0. resetMergeSoundIndex starts the row again from the first.
    self->classicMergeSoundIndex = (self->classicMergeSoundIndex + 1) % static_cast<int>(clips.size());
  }
  source->play();
}

void SoundController::resetMergeSoundIndex() {
  if (SoundController* self = instance()) {
    self->classicMergeSoundIndex = 0;
  }
}

void SoundController::playBlockPlacedSfx() { play(&SoundController::blockPlacedSource); }
void SoundController::playGameOverSfx() { play(&SoundController::gameOverSource); }
void SoundController::playGameOpenSfx() { play(&SoundController::gameOpenSource); }
void SoundController::playPowerupClickSfx() { play(&SoundController::powerUpClickSource); }
void SoundController::playSmashSfx() { play(&SoundController::smashSource); }
void SoundController::playComboTextSfx() { play(&SoundController::comboTextSource); }
void SoundController::playMergeTextSfx() { play(&SoundController::mergeTextSource); }

void SoundController::setupMusic() {
  SoundController* self = instance();
  AudioSource* music = self ? self->musicSource.get() : nullptr;
  if (!music) {
    return;
  }
  if (Globals::gameSettings.music && World::activeSceneName() == "Game") {
    // In the game scene with music on but no game running, the source is left as it is, neither
    // started nor stopped. Music off or another scene stops it.
    if (hooks().gameRunning && hooks().gameRunning()) {
      music->play();
    }
    return;
  }
  music->stop();
}

void SoundController::loadCurrentThemeSounds() {
  SoundController* self = instance();
  // Without a lookup the clips given in setUpSources stay in place.
  if (!self || !hooks().themeClip) {
    return;
  }
  if (AudioSource* placed = self->blockPlacedSource.get()) {
    placed->setClip(hooks().themeClip(ThemedClip::BlockPlaced));
  }
  // In the classic theme this clip is replaced at the next merge by one from the classic list, if
  // that list has clips.
  if (AudioSource* merge = self->blockMergSource.get()) {
    merge->setClip(hooks().themeClip(ThemedClip::BlockMerge));
  }
}

}  // namespace tf
