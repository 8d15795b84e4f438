/*
 * Exercises loading, looking up and switching themes through the static calls of ThemeManager.
 * Tests start from cleared global state, an in-memory Prefs and a small scene holding the event
 * bus; a theme is then picked by storing its id and loading the settings, after which the look-ups
 * answer for it. The fixture records analytics events and ThemeChange announcements, so the side
 * effects of a switch can be checked. A derived fixture points Files at a temporary folder, where
 * tests supply broken, stale or absent theme files and check the fallbacks.
 */
#include "core/theme/theme_manager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "core/event_bus_manager.h"
#include "core/globals.h"
#include "core/utils/utillites.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/node.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "support/temp_dir.h"

namespace tf {
namespace {

class ThemeManagerTest : public ::testing::Test {
 protected:
  // Static state outlives a test object, so it is cleared here as well as in TearDown. The scene
  // with the EventBusManager is loaded before the subscription is made. The logger and the
  // subscriber both capture this, so neither may be called once the fixture is destroyed.
  void SetUp() override {
    World::reset();
    Globals::resetAll();
    ThemeManager::reset();
    Prefs::openInMemory();
    ThemeManager::setAnalyticsLogger(
        [this](const std::string& name, bool attribution) { events.emplace_back(name, attribution); });
    World::registerScene("Splash", 0,
                         [](Node& root) { Node::create("EventBusManager", &root)->addComponent<EventBusManager>(); });
    World::loadSceneNow("Splash");
    EventBusManager::subscribe(EvtType::ThemeChange, [this] { ++themeChanges; });
  }
  // The sink goes first: a test may have installed one that captures its own locals, which are
  // gone by now, and nothing the resets log may reach it.
  void TearDown() override {
    log::setSink(nullptr);
    World::reset();
    Globals::resetAll();
    ThemeManager::reset();
    Prefs::openInMemory();
  }
  // Selects a theme the way a saved choice is restored, through Prefs and loadSettings. The id is
  // not checked here, so an unknown one can be passed to reach the fallback.
  void useTheme(int id) {
    Prefs::setInt("themeId", id);
    Utillites::loadSettings();
  }

  std::vector<std::pair<std::string, bool>> events;
  // Counts ThemeChange announcements, which a wallpaper change raises too.
  int themeChanges = 0;
};

// No id has been stored at this point, so the test also fixes the default selection, 701.
TEST_F(ThemeManagerTest, LoadSettingsLoadsTheSortedThemesAndTheSelectedOne) {
  Utillites::loadSettings();
  const auto& themes = ThemeManager::GameColorThemes().themes;
  ASSERT_EQ(themes.size(), 5u);
  for (size_t i = 0; i < themes.size(); ++i) {
    // The shipped text lists 702, 701, 704, 703, 705, so this holds only if loading sorts by id.
    EXPECT_EQ(themes[i].themeId, 701 + static_cast<int>(i));
    EXPECT_EQ(themes[i].blockThemes.size(), 608u);
  }
  EXPECT_EQ(ThemeManager::CurrentTheme().themeId, 701);
  EXPECT_EQ(ThemeManager::CurrentTheme().themeName, "Dark");
}

TEST_F(ThemeManagerTest, DarkLooksAtTheEdges) {
  useTheme(701);
  EXPECT_EQ(ThemeManager::GetBlockTheme(608).bgColor, (Color32{249, 69, 101, 255}));
  EXPECT_EQ(ThemeManager::GetBlockTextColor(608), Color::rgba8(255, 255, 255, 255));
  EXPECT_EQ(ThemeManager::GetInfinityColor(608), Color::rgba8(255, 255, 255, 255));
  // Dark repeats 17 colours from exponent 42 on, so 59 = 42 + 17 is back at the first of them.
  EXPECT_EQ(ThemeManager::GetBlockTheme(59).bgColor, (Color32{249, 150, 141, 255}));
  // The last exponent of the cycle: (607 - 42) % 17 = 4, which gives the colour of 46.
  EXPECT_EQ(ThemeManager::GetBlockTheme(607).bgColor, (Color32{0, 120, 141, 255}));
  // In Dark the merge tail and lane highlight take the block's own background colour.
  EXPECT_EQ(ThemeManager::GetMergeTailColor(1), Color::rgba8(37, 155, 209));
  EXPECT_EQ(ThemeManager::GetLanesHighlightColor(8), Color::rgba8(85, 213, 178));
  EXPECT_EQ(ThemeManager::GetBlockTextColor(8), Color::rgba8(64, 64, 64));
  // Out-of-table exponents clamp to the table.
  EXPECT_EQ(ThemeManager::GetBlockTheme(0), ThemeManager::GetBlockTheme(1));
  EXPECT_EQ(ThemeManager::GetBlockTheme(9999), ThemeManager::GetBlockTheme(608));
}

TEST_F(ThemeManagerTest, PerThemeLookUpsTable) {
  struct Case {
    int id;
    // Not the mergeAnimIndex of the theme text: Natural expects 2 here while its text holds 0.
    int textAnim;
    std::string blockSprite;
    std::string font;
    std::string mergeClip;
    Color blockText;
  } cases[] = {
      {701, 0, "dark/Block_Type1", "DejaVuSans-Bold", "dark/Block_Merge", Color::rgba8(240, 240, 240)},
      {702, 1, "wood/Block_Type1", "DejaVuSerif-Bold", "wood/Block_Merge", Color::rgba8(123, 53, 20)},
      {703, 2, "natural/Block_Type1", "DejaVuSansCondensed-Bold", "natural/Block_Merge", Color::rgba8(120, 117, 35)},
      {704, 1, "white/Block_Type1", "DejaVuSans-Bold", "white/Block_Merge", Color::rgba8(255, 255, 255)},
      {705, 2, "jewel/Gem_1", "DejaVuSerifCondensed-Bold", "jewel/Block_Merge", Color::rgba8(247, 199, 93)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    useTheme(c.id);
    EXPECT_EQ(ThemeManager::CurrentTheme().themeId, c.id);
    EXPECT_EQ(ThemeManager::getTextAnimType(), c.textAnim);
    EXPECT_EQ(ThemeManager::getBlockSprite(0, 1), c.blockSprite);
    // Sprite ids count from 0 and file names from 1, so id 2 is Block_Type3. This holds for Jewel
    // too, whose gems replace only the lower ids.
    EXPECT_EQ(ThemeManager::getBlockSprite(2, 1), ThemeManager::themeFolder(c.id) + "/Block_Type3");
    EXPECT_EQ(ThemeManager::GetBlockFont(), c.font);
    EXPECT_EQ(ThemeManager::getSound(Sound_Type::Block_Merge), c.mergeClip);
    EXPECT_EQ(ThemeManager::GetBlockTextColor(5), c.blockText);
    EXPECT_EQ(ThemeManager::getSprite(Sprite_Type::Btn_Close), ThemeManager::themeFolder(c.id) + "/Btn_Close");
  }
  // The loop left 705 selected, so these calls must answer for the id they are given, not for the
  // current theme.
  EXPECT_EQ(ThemeManager::GetSpriteByThemeId(704, Sprite_Type::DialogBG), "white/DialogBG");
  // The second argument makes no difference to the Wood sprite, but in Jewel it picks the gem.
  EXPECT_EQ(ThemeManager::GetBlockSpriteByThemeId(702, 9), "wood/Block_Type1");
  EXPECT_EQ(ThemeManager::GetBlockSpriteByThemeId(705, 3), "jewel/Gem_3");
}

TEST_F(ThemeManagerTest, JewelListsWrapByTheirLength) {
  // A short list of known names makes the wrap visible. Exponents count from 1, so the entry is
  // (exponent - 1) % length.
  ThemeManager::setJewelBlocksSprites({"j1", "j2", "j3", "j4"});
  useTheme(705);
  const int L = 4;
  EXPECT_EQ(ThemeManager::getBlockSprite(0, L + 1), ThemeManager::getBlockSprite(0, 1));
  EXPECT_EQ(ThemeManager::getBlockSprite(0, 2 * L), "j4");
  // (7 - 1) % 4 = 2, the third name. Sprite id 1 draws from the jewel list just as id 0 does.
  EXPECT_EQ(ThemeManager::getBlockSprite(1, 7), "j3");
  EXPECT_EQ(ThemeManager::getBlockSprite(2, 7), "jewel/Block_Type3") << "id 2 is not a jewel sprite";
  const auto& colours = ThemeManager::jewelBlockColours();
  // The length is read from the list, so the checks below hold for whatever number of colours it
  // has.
  const int C = static_cast<int>(colours.size());
  EXPECT_EQ(ThemeManager::GetMergeTailColor(C + 1), colours[0]);
  EXPECT_EQ(ThemeManager::GetLanesHighlightColor(2 * C), colours[C - 1]);
  EXPECT_EQ(ThemeManager::GetMergeTailColor(608), colours[(608 - 1) % C]);
}

TEST_F(ThemeManagerTest, ThemeChangeIsStoredReportedAnnouncedAndDropsTheWallpaper) {
  Utillites::loadSettings();
  // The wallpaper is set first so that the theme change below has one to drop.
  ThemeManager::OnWallpaperChanged(3);
  EXPECT_EQ(ThemeManager::CurrentWallpaperId(), 3);
  EXPECT_EQ(Prefs::getInt("themeId"), 701) << "a wallpaper leaves the theme alone";
  EXPECT_EQ(themeChanges, 1);

  ThemeManager::OnThemeChanged(704);
  EXPECT_EQ(Globals::gameSettings.selectedThemeId, 704);
  EXPECT_EQ(Prefs::getInt("themeId"), 704);
  EXPECT_EQ(ThemeManager::CurrentTheme().themeName, "White");
  EXPECT_EQ(ThemeManager::CurrentTheme().textColor, (Color32{0, 0, 0, 255}));
  EXPECT_EQ(ThemeManager::CurrentTheme().outlineColor, (Color32{53, 53, 53, 255}));
  // -1 stands for no wallpaper.
  EXPECT_EQ(ThemeManager::CurrentWallpaperId(), -1);
  EXPECT_EQ(themeChanges, 2);
  // The whole list is compared, so loading the settings must log nothing and each change exactly
  // one event.
  EXPECT_EQ(events, (std::vector<std::pair<std::string, bool>>{{"Wallpaper_3", true}, {"Theme_704", true}}));

  // The choice survives a reload of the settings.
  Globals::resetAll();
  // Only Globals was cleared; Prefs still holds 704, and the selection has to come back from
  // there.
  Utillites::loadSettings();
  EXPECT_EQ(ThemeManager::CurrentTheme().themeId, 704);
}

TEST_F(ThemeManagerTest, UnknownStoredThemeReadsAsDark) {
  log::setSink([](log::Level, std::string_view) {});
  useTheme(712);
  EXPECT_EQ(ThemeManager::CurrentTheme().themeId, 701);
  // The fallback is written back, replacing the unknown id in Prefs.
  EXPECT_EQ(Prefs::getInt("themeId"), 701);
}

// Both scenes create their own ThemeManager. The first must move to the persistent root and the
// second must give way to it.
TEST_F(ThemeManagerTest, ServiceObjectIsUniqueAndSurvivesLoads) {
  World::registerScene("Game", 1, [](Node& root) { Node::create("Themes", &root)->addComponent<ThemeManager>(); });
  World::registerScene("Home", 2, [](Node& root) { Node::create("Themes", &root)->addComponent<ThemeManager>(); });
  World::loadSceneNow("Game");
  ThemeManager* first = ThemeManager::Instance();
  ASSERT_NE(first, nullptr);
  World::loadSceneNow("Home");
  // Ends the frame before counting, so that a duplicate whose removal waits for the frame's end is
  // not counted.
  World::endFrame();
  EXPECT_EQ(ThemeManager::Instance(), first);
  EXPECT_EQ(World::persistentRoot()->getComponentsInChildren<ThemeManager>().size(), 1u);
  EXPECT_EQ(World::sceneRoot()->getComponentsInChildren<ThemeManager>().size(), 0u);
}

class ThemeManagerBrokenAssets : public ThemeManagerTest {
 protected:
  // The base set-up runs against the real assets; the switch to the temporary folder comes after
  // it. That folder starts without theme files, so each test sees only what it writes.
  void SetUp() override {
    ThemeManagerTest::SetUp();
    original = Files::assetsDir();
    Files::setAssetsDir(dir.path());
    log::setSink([this](log::Level level, std::string_view) { errors += level == log::Level::Error; });
  }
  // Restores the real assets folder before the base resets run and before dir is destroyed with
  // the fixture.
  void TearDown() override {
    Files::setAssetsDir(original);
    ThemeManagerTest::TearDown();
  }
  // Creates missing parent folders and replaces an existing file. The stream is a temporary, so
  // the file is flushed and closed when the statement ends and can be read at once.
  void write(const std::string& rel, const std::string& bytes) {
    std::filesystem::create_directories((dir.path() / rel).parent_path());
    std::ofstream(dir.path() / rel) << bytes;
  }
  test::TempDir dir;
  // The real assets folder, from which tests copy shipped files while Files points elsewhere.
  std::filesystem::path original;
  int errors = 0;
};

TEST_F(ThemeManagerBrokenAssets, UnreadableThemesFallBackToTheDefaultWoodTheme) {
  // The JSON stops in the middle of an object, so parsing must fail.
  write("themes/AllThemesDef.json", "{\"themes\": [ {\"themeId\": 701 ");
  std::ifstream shipped(original / "themes/defaultThemeDef.json");
  write("themes/defaultThemeDef.json", std::string(std::istreambuf_iterator<char>(shipped), {}));
  // 703 is a shipped theme, but the fallback holds only 702, so the selection and the stored id
  // must both move to 702.
  useTheme(703);
  EXPECT_GE(errors, 1);
  EXPECT_EQ(ThemeManager::CurrentTheme().themeId, 702);
  EXPECT_EQ(Globals::gameSettings.selectedThemeId, 702);
  EXPECT_EQ(Prefs::getInt("themeId"), 702);
  ASSERT_EQ(ThemeManager::GameColorThemes().themes.size(), 1u);
  // The default theme has 120 looks: above that the last one answers.
  EXPECT_EQ(ThemeManager::GetBlockTheme(300), ThemeManager::GetBlockTheme(120));
  EXPECT_EQ(ThemeManager::GetBlockTextColor(300), Color::rgba8(123, 53, 20));
}

TEST_F(ThemeManagerBrokenAssets, APackNotMadeFromTheTextIsPassedOverForTheText) {
  std::ifstream shipped(original / "themes/AllThemesDef.json");
  write("themes/AllThemesDef.json", std::string(std::istreambuf_iterator<char>(shipped), {}));
  write("themes/AllThemesDef.pack", "TFTHEME1 left over from another build");
  int warnings = 0;
  // Replaces the fixture's sink to count warnings as well. It refers to a local, which is why
  // TearDown drops the sink before anything else.
  log::setSink([&](log::Level level, std::string_view) {
    errors += level == log::Level::Error;
    warnings += level == log::Level::Warning;
  });
  useTheme(703);
  // A pack that does not match is only a warning, since the text beside it still gives all five
  // themes.
  EXPECT_EQ(errors, 0);
  EXPECT_GE(warnings, 1) << "the pack passed over";
  EXPECT_EQ(ThemeManager::GameColorThemes().themes.size(), 5u);
  EXPECT_EQ(ThemeManager::CurrentTheme().themeId, 703);
}

// Neither the themes text nor the default theme exists here. Theme 702 is still selected but has
// no looks, so look-ups must cope with an empty list.
TEST_F(ThemeManagerBrokenAssets, NoThemeTextAtAllStillAnswersLookUps) {
  useTheme(701);
  EXPECT_EQ(ThemeManager::CurrentTheme().themeId, 702);
  EXPECT_EQ(ThemeManager::GetBlockTextColor(5), (Color{0, 0, 0, 0})) << "no looks: transparent, logged";
  EXPECT_FALSE(ThemeManager::getBlockSprite(0, 5).empty());
  EXPECT_GE(errors, 3);
}

}  // namespace
}  // namespace tf
