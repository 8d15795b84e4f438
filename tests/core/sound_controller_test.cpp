/*
 * Checks which audio sources start or stop, and which haptic pulses fire, for the sound
 * controller's static play calls and for its reactions to events. The fixture loads a scene
 * holding an event bus and a controller, and installs a scripted haptics service plus a query that
 * says whether a game is running. Nothing is heard: the audio layer records each action, and
 * helpers turn those records into short strings to compare. Settings are changed either directly
 * in the globals, which takes effect at once, or in the stored preferences, which count after the
 * next reload.
 */
#include "core/sound/sound_controller.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/event_bus_manager.h"
#include "core/globals.h"
#include "core/theme/theme_manager.h"
#include "platform/audio.h"
#include "platform/node.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "platform/services/services.h"
#include "support/harness.h"

namespace tf {
namespace {

class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Globals::resetAll();
    // The fixture keeps its own pointer to the haptics object that it installs, so tests can read
    // the pulses played through the service.
    haptics = std::make_shared<ScriptedHaptics>();
    ServiceKits kits;
    kits.haptics = haptics;
    Services::install(kits);
    // The query reads a fixture member through this, so TearDown has to clear it before the
    // fixture goes away.
    SoundController::setGameRunningQuery([this] { return gameRunning; });
    // All three scenes create a bus and a controller of their own. Each later scene load therefore
    // also tests that a duplicate does not replace the first controller.
    auto withSounds = [](Node& root) {
      Node::create("EventBusManager", &root)->addComponent<EventBusManager>();
      Node::create("SoundController", &root)->addComponent<SoundController>();
    };
    World::registerScene("Game", 1, withSounds);
    World::registerScene("Home", 2, withSounds);
    h.loadScene("Splash", withSounds, 0);
    h.step();
    // Drops whatever was recorded while the controller was created, so a test sees just its own
    // actions.
    Audio::clearRecords();
  }
  void TearDown() override {
    SoundController::setGameRunningQuery(nullptr);
    Services::reset();
    Globals::resetAll();
  }

  // Dereferences the instance without a check, so it may be used only while a controller exists.
  // Tests that destroy it compare the pointer from instance() instead.
  SoundController& sc() { return *SoundController::instance(); }

  // "<source node>:<clip>" of every play since the last clear.
  std::vector<std::string> plays() const {
    std::vector<std::string> out;
    for (const auto& r : Audio::records()) {
      if (r.action == Audio::Record::Action::Play) out.push_back(r.node + ":" + r.clip);
    }
    return out;
  }
  // Keeps the play and stop actions of one source in the order they happened. Other kinds of
  // record are left out, so an empty result means that the source was neither started nor stopped.
  std::vector<std::string> actions(const std::string& node) const {
    std::vector<std::string> out;
    for (const auto& r : Audio::records()) {
      if (r.node != node) continue;
      if (r.action == Audio::Record::Action::Play) out.push_back("play");
      if (r.action == Audio::Record::Action::Stop) out.push_back("stop");
    }
    return out;
  }
  // Replaces the controller's merge clips with n clips numbered from 1. With n = 0 the list is
  // left empty, which selects the theme's own merge clip.
  void setClassicClips(int n) {
    sc().classicThemeMergeSounds.clear();
    for (int i = 1; i <= n; ++i) {
      sc().classicThemeMergeSounds.push_back(AudioClip::load("dark/Classic_Merge_" + std::to_string(i)));
    }
  }

  test::Harness h;
  std::shared_ptr<ScriptedHaptics> haptics;
  bool gameRunning = false;
};

// The test stores no settings itself, so the values seen here are the ones the controller produces
// on a first start, including the theme id found in the preferences.
TEST_F(SoundTest, CreationLoadsTheFreshInstallSettingsAndTheThemeClips) {
  ASSERT_NE(SoundController::instance(), nullptr);
  EXPECT_EQ(sc().node()->name(), "Sounds");
  EXPECT_FALSE(Globals::gameSettings.music);
  EXPECT_TRUE(Globals::gameSettings.sounds);
  EXPECT_TRUE(Globals::gameSettings.vibrate);
  EXPECT_EQ(Prefs::getInt("themeId"), 701);
  ASSERT_TRUE(sc().blockPlacedSource);
  EXPECT_EQ(sc().blockPlacedSource->clip()->name(), "dark/Block_Placed");
  EXPECT_EQ(sc().blockMergSource->clip()->name(), "dark/Block_Merge");
  EXPECT_EQ(sc().classicThemeMergeSounds.size(), 5u);
}

// The two switches work independently: sound decides about the click and vibration about the
// pulse, so muting one must not silence the other.
TEST_F(SoundTest, ClickTableOfSoundAndVibrationSettings) {
  struct Case {
    bool sounds, vibrate;
    size_t clicks, pulses;
  } cases[] = {{true, true, 1, 1}, {false, true, 0, 1}, {true, false, 1, 0}, {false, false, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.sounds) + std::to_string(c.vibrate));
    // Both records are emptied for each row, since the counts would otherwise add up over the
    // table.
    Audio::clearRecords();
    haptics->played.clear();
    Globals::gameSettings.sounds = c.sounds;
    Globals::gameSettings.vibrate = c.vibrate;
    SoundController::playClickEffects();
    EXPECT_EQ(plays().size(), c.clicks);
    EXPECT_EQ(haptics->played.size(), c.pulses);
    if (c.pulses) {
      EXPECT_EQ(haptics->played[0], HapticKind::LightImpact);
    }
    if (c.clicks) {
      EXPECT_EQ(plays()[0], "Click:dark/Click");
    }
  }
}

TEST_F(SoundTest, EveryPlayStartsItsSourceOnlyWhileSoundsAreOn) {
  struct Case {
    const char* name;
    void (*play)();
    std::string expected;
  } cases[] = {
      {"placed", SoundController::playBlockPlacedSfx, "BlockPlaced:dark/Block_Placed"},
      {"game over", SoundController::playGameOverSfx, "GameOver:dark/Game_Over"},
      {"game open", SoundController::playGameOpenSfx, "GameOpen:dark/Game_Open"},
      {"power-up", SoundController::playPowerupClickSfx, "PowerUpClick:dark/Powerup_Click"},
      {"smash", SoundController::playSmashSfx, "Smash:dark/Smash"},
      {"combo text", SoundController::playComboTextSfx, "ComboText:common/Combo_Text"},
      {"merge text", SoundController::playMergeTextSfx, "MergeText:common/Merge_Text"},
      {"merge", SoundController::playBlockMergeSfx, "BlockMerge:dark/Classic_Merge_1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The index is reset once, before the muted call. The audible merge that follows must still
    // play clip 1, which shows that a muted merge does not move the sequence on.
    SoundController::resetMergeSoundIndex();
    Globals::gameSettings.sounds = false;
    Audio::clearRecords();
    c.play();
    EXPECT_TRUE(plays().empty());
    Globals::gameSettings.sounds = true;
    c.play();
    EXPECT_EQ(plays(), std::vector<std::string>{c.expected});
  }
  // Vibration is on here, so the empty list means that none of these effects brings a pulse of its
  // own.
  EXPECT_TRUE(haptics->played.empty());
}

TEST_F(SoundTest, ClassicMergeClipsCycleOverAChainAndRestartAtPlacement) {
  setClassicClips(3);
  SoundController::resetMergeSoundIndex();
  // Five merges over three clips play 1, 2, 3, 1, 2. The reset after them makes the next merge
  // start at 1 again instead of going on with 3.
  for (int step = 0; step < 5; ++step) SoundController::playBlockMergeSfx();
  SoundController::resetMergeSoundIndex();
  SoundController::playBlockMergeSfx();
  const std::string m = "BlockMerge:dark/Classic_Merge_";
  EXPECT_EQ(plays(), (std::vector<std::string>{m + "1", m + "2", m + "3", m + "1", m + "2", m + "1"}));
}

// With no classic clips there is no index to cycle through, and the source plays the clip that the
// theme gave it each time.
TEST_F(SoundTest, EmptyClassicListKeepsTheThemeMergeClip) {
  setClassicClips(0);
  SoundController::playBlockMergeSfx();
  SoundController::playBlockMergeSfx();
  EXPECT_EQ(plays(), (std::vector<std::string>{"BlockMerge:dark/Block_Merge", "BlockMerge:dark/Block_Merge"}));
}

TEST_F(SoundTest, ThemeChangeReloadsTheMergeAndPlacedClips) {
  ThemeManager::OnThemeChanged(702);
  SoundController::resetMergeSoundIndex();
  SoundController::playBlockMergeSfx();
  SoundController::playBlockMergeSfx();
  SoundController::playBlockPlacedSfx();
  EXPECT_EQ(plays(), (std::vector<std::string>{"BlockMerge:wood/Block_Merge", "BlockMerge:wood/Block_Merge",
                                               "BlockPlaced:wood/Block_Placed"}));
  // No index reset follows this change back. The merges played under the other theme must not
  // shift the classic sequence, so the next one starts at clip 1.
  ThemeManager::OnThemeChanged(701);
  SoundController::playBlockMergeSfx();
  EXPECT_EQ(plays().back(), "BlockMerge:dark/Classic_Merge_1");
}

// Turning music on starts it only in a running game. A completed game leaves the source as it is,
// and home stops it whatever the setting. Turning music off stops it in both scenes.
TEST_F(SoundTest, MusicRuleByScene) {
  struct Case {
    const char* name;
    const char* scene;
    bool music;
    bool running;
    std::vector<std::string> expected;
  } cases[] = {
      {"on in a running game plays", "Game", true, true, {"play"}},
      {"on in a completed game leaves it", "Game", true, false, {}},
      {"on at home keeps it silent", "Home", true, true, {"stop"}},
      {"off in a game stops", "Game", false, true, {"stop"}},
      {"off at home stops", "Home", false, false, {"stop"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    h.loadScene(c.scene);
    h.step();
    // Start from music that plays, so a stop is visible.
    sc().musicSource->play();
    // Cleared after the forced play, so that this play is not counted as a reaction to the event.
    Audio::clearRecords();
    Globals::gameSettings.music = c.music;
    gameRunning = c.running;
    // The setting and the running flag must be in place before this call, because the controller
    // reads them while it handles the event.
    EventBusManager::publishEvent(EvtType::MusicSettingChange);
    EXPECT_EQ(actions("Music"), c.expected);
    sc().musicSource->stop();
  }
}

TEST_F(SoundTest, OneControllerSurvivesSceneLoadsAndStopsListeningWhenGone) {
  SoundController* first = SoundController::instance();
  h.loadScene("Game");
  h.step();
  EXPECT_EQ(SoundController::instance(), first);
  EXPECT_EQ(World::persistentRoot()->getComponentsInChildren<SoundController>().size(), 1u);

  Globals::gameSettings.music = true;
  gameRunning = true;
  first->node()->destroy();
  // Lets the destruction finish before the instance is checked.
  h.step();
  EXPECT_EQ(SoundController::instance(), nullptr);
  // The setting and the query both ask for music here, so a listener left behind by the destroyed
  // controller would show up as a play.
  EventBusManager::publishEvent(EvtType::MusicSettingChange);
  SoundController::playClickEffects();
  EXPECT_TRUE(plays().empty());
  EXPECT_EQ(haptics->played.size(), 1u) << "the haptic needs no sound object";
}

TEST_F(SoundTest, ReturnToARunningGameRestartsMusicThatIsOn) {
  h.loadScene("Game");
  h.step();
  // Writes the preference, not the global, which is still off. Music can start on return only if
  // the settings are reloaded before the music rule is applied.
  Prefs::setInt("music", 1);
  gameRunning = true;
  Audio::clearRecords();
  World::applicationPause(true);
  EXPECT_TRUE(actions("Music").empty());
  World::applicationPause(false);
  EXPECT_EQ(actions("Music"), std::vector<std::string>{"play"});
}

// The stored values differ from the loaded ones, so the test shows when they are read: not on the
// way to the background, but on the way back.
TEST_F(SoundTest, ReturnFromBackgroundReloadsTheSettings) {
  Prefs::setInt("sounds", 0);
  Prefs::setInt("music", 1);
  World::applicationPause(true);
  EXPECT_TRUE(Globals::gameSettings.sounds) << "going to the background changes nothing";
  World::applicationPause(false);
  EXPECT_FALSE(Globals::gameSettings.sounds);
  EXPECT_TRUE(Globals::gameSettings.music);
}

}  // namespace
}  // namespace tf
