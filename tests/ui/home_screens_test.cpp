// The home menu, the theme and wallpaper screens and the help screens, in a headless scene
// with the home screen manager's table; screens not built here are stand-ins that record
// the record they were pushed with.
#include <any>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "board/block_dummy.h"
#include "core/app_manager.h"
#include "core/data/user_profile.h"
#include "core/event_bus_manager.h"
#include "core/globals.h"
#include "core/theme/theme_manager.h"
#include "core/ui_globals.h"
#include "core/utils/abbreviation_utility.h"
#include "core/utils/utillites.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "platform/ui_button.h"
#include "platform/ui_image.h"
#include "platform/ui_scroll_list.h"
#include "platform/ui_text.h"
#include "screen_fixture.h"
#include "ui/help_screens.h"
#include "ui/home_ui_manager.h"
#include "ui/info_dialog.h"
#include "ui/screen_records.h"
#include "ui/standard_dialogs.h"
#include "ui/theme_selector.h"
#include "ui/ui_platform.h"

namespace tf::testing {
namespace {

// A screen that keeps the record it was pushed with.
class StandIn : public Component, public IScreen {
 public:
  // Held as std::any because the record type differs from screen to screen. A test casts it back
  // to the exact type, and std::any_cast throws if another type was pushed.
  std::any record;
  void Init(const std::any& data) override { record = data; }
  void CleanUp() override {}
  void OnBtnBack() override {}
};

// A test calls openHome first: until then manager and home are null, and the look-up helpers go
// through manager. Loading the scene again replaces both pointers, so screens and nodes fetched
// before belong to the old scene.
class HomeScreensTest : public ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    // Globals are static and outlive a test, so they are reset before the settings are loaded and
    // the profile is put in place.
    Globals::resetAll();
    Utillites::loadSettings();
    auto profile = std::make_shared<UserProfile>();
    profile->userId = "player-1";
    profile->stars = 345;
    // The profile keeps the best score as text, so the big integer goes through the converter
    // instead of being assigned.
    profile->maxScore = AbbreviationUtility::ScoreBigIntToString(mpz_class("123456789012"));
    Globals::userProfile = profile;
    ThemeManager::setAnalyticsLogger([this](const std::string& e, bool) { events.push_back(e); });
    UiPlatform::playClickEffects = [this] { ++clicks; };
    // The lambda reads videoReady at the time of the call, so a test can change the flag after
    // SetUp, as long as it does so before home asks.
    AppManager::instance().rewardedVideoCheck = [this] { return videoReady; };
    // An empty scene is enough here: the play test only looks at the name of the active scene
    // after the tap.
    World::registerScene("Game", 1, [](Node&) {});
  }
  void TearDown() override {
    // These callbacks hold a pointer to the fixture, so they are removed before it is destroyed; a
    // later call would otherwise reach a dead object.
    AppManager::instance().rewardedVideoCheck = nullptr;
    ThemeManager::setAnalyticsLogger(nullptr);
    Globals::userProfile.reset();
    ScreenFixture::TearDown();
  }

  // The home scene with the home table, stand-ins for the screens of other menus.
  void openHome() {
    std::vector<ScreenTemplate> rows = themeScreenTemplates();
    // The temporary list lives until the loop ends, so its rows can be moved out instead of
    // copied.
    for (auto& t : helpScreenTemplates()) rows.push_back(std::move(t));
    for (ScreenType t : {ScreenType::Settings, ScreenType::DailyRewardManager, ScreenType::FortuneWheelScreen,
                         ScreenType::LeaderBoard, ScreenType::Profile, ScreenType::ShopManager}) {
      rows.emplace_back(t, [](Node* parent) {
        Node* n = Node::create("StandIn", parent);
        n->addComponent<StandIn>();
        return n;
      });
    }
    manager = loadScene(standardScreensSettings(std::move(rows)), "Home", 2, [this](Node& root) {
      Node::create("EventBusManager", &root)->addComponent<EventBusManager>();
      home = HomeUIManager::build(root);
    });
    // Gives home time for its start-up work, which includes offering a due daily reward. Tests
    // that want an empty stack rely on no reward being due or no video being ready.
    advance(0.5);
  }
  // A due pop-up daily reward: installed long ago, last reward two days back.
  void makeDailyRewardDue() {
    // Call this before openHome, since the offer is made while home starts. Both dates are taken
    // from one reading of the clock, so they stay exactly eight days apart.
    const DateTime now = DateTime::now();
    DateTime::writePref("installDt", now.addDays(-10));
    DateTime::writePref(UIGlobals::lastDailyRewardGotDTKey, now.addDays(-2));
  }
  // The search starts at the screen's own node, so names that several screens share, such as
  // CloseBtn, are found in the right one. The result is null when the screen does not exist or has
  // no such part.
  Node* part(ScreenType type, const std::string& name) {
    Node* root = manager->screenObject(type);
    return root ? root->findDescendant(name) : nullptr;
  }
  template <class T>
  T* partOf(ScreenType type, const std::string& name) {
    Node* n = part(type, name);
    return n ? n->getComponent<T>() : nullptr;
  }
  std::any topRecord(ScreenType type) {
    Node* n = manager->screenObject(type);
    StandIn* s = n ? n->getComponent<StandIn>() : nullptr;
    return s ? s->record : std::any();
  }
  // Aims at the middle of the local rectangle and not at the node's origin, so the pivot does not
  // matter: a rectangle at (0, -100) sized 200 by 100 is tapped at (100, -50). On a null node the
  // assertion leaves this helper only, and the calling test goes on.
  void tapNode(Node* n) {
    ASSERT_NE(n, nullptr);
    Rect r = n->localRect();
    harness->tap(n->localToWorld({r.x + r.w / 2, r.y + r.h / 2}));
  }
  // Translates the manager's stack into screen types, from the bottom to the top, by comparing
  // node pointers. A type that is not in the inner list is silently left out, so a newly used
  // screen has to be added there before a test can see it.
  std::vector<ScreenType> stack() {
    std::vector<ScreenType> out;
    for (auto& h : manager->screenStack()) {
      for (ScreenType t : {ScreenType::ThemeSelector, ScreenType::BackgroundSelectorScreen, ScreenType::InfoDialog,
                           ScreenType::Settings, ScreenType::DailyRewardManager, ScreenType::FortuneWheelScreen,
                           ScreenType::LeaderBoard, ScreenType::Profile, ScreenType::ShopManager,
                           ScreenType::PlayHelpScreen, ScreenType::PowerupsHelpScreen, ScreenType::ScoringHelpScreen}) {
        if (manager->screenObject(t) == h.get()) out.push_back(t);
      }
    }
    return out;
  }
  // The picture is only written, not compared with a reference; the check fails if the file cannot
  // be saved.
  void shot(const std::string& name) {
    std::filesystem::create_directories(std::string(TF_TEST_BINARY_DIR) + "/screenshots");
    harness->render();
    EXPECT_TRUE(harness->savePng(std::string(TF_TEST_BINARY_DIR) + "/screenshots/" + name + ".png"));
  }

  ScreensManager* manager = nullptr;
  HomeUIManager* home = nullptr;
  std::vector<std::string> events;
  int clicks = 0;
  bool videoReady = false;
};

TEST_F(HomeScreensTest, HomeShowsTheThemedMenuWithDiamondsAndBestScore) {
  openHome();
  ASSERT_NE(home, nullptr);
  EXPECT_EQ(harness->text("UserDia"), "345");
  // The expected text comes from the same helper that abbreviates scores, so this checks which
  // score is shown and with what limit, not the format itself.
  EXPECT_EQ(harness->text("UserBestScore"), AbbreviationUtility::AbbreviateScore(mpz_class("123456789012"), 9));
  EXPECT_EQ(home->btnPlayImage->sprite(), "dark/Btn_Play");
  EXPECT_EQ(home->gameBgImage->sprite(), "dark/GameBG");
  EXPECT_EQ(home->coinBGImage->sprite(), "dark/BG_Coins");
  EXPECT_EQ(manager->stackCount(), 0);
  // The one message let through comes from having no server address here; another error logged
  // while home opens fails the test.
  for (auto& e : errors) {
    if (e.find("Game server address is not set") == std::string::npos) ADD_FAILURE() << e;  // the profile upload
  }
  shot("home_dark");
}

TEST_F(HomeScreensTest, PlayLoadsTheGame) {
  openHome();
  harness->tap("PlayButton");
  // The scene is not expected to have changed within the tap itself, so some frames pass before
  // its name is read.
  advance(0.2);
  EXPECT_EQ(World::activeSceneName(), "Game");
  EXPECT_EQ(clicks, 1);
}

TEST_F(HomeScreensTest, EachButtonPushesItsScreenWithItsRecord) {
  openHome();
  struct Case {
    const char* button;
    ScreenType type;
  };
  // One row has to name Case: the loop deduces the element type of the list from it, and the plain
  // braced rows are then converted to that type.
  for (Case c : {Case{"DailyRewardButton", ScreenType::DailyRewardManager},
                 {"WheelButton", ScreenType::FortuneWheelScreen},
                 {"LeaderboardButton", ScreenType::LeaderBoard},
                 {"SettingsButton", ScreenType::Settings},
                 {"ShopButton", ScreenType::ShopManager},
                 {"ProfileButton", ScreenType::Profile},
                 {"ThemesButton", ScreenType::ThemeSelector}}) {
    SCOPED_TRACE(c.button);
    // Cleared before the tap, so that the true value found afterwards must have been set by
    // opening this screen.
    Globals::blockInterstitialAds = false;
    harness->tap(c.button);
    advance(0.5);
    ASSERT_EQ(stack(), std::vector<ScreenType>{c.type});
    EXPECT_TRUE(Globals::blockInterstitialAds);
    std::any rec = topRecord(c.type);
    std::function<void()> close;
    switch (c.type) {
      case ScreenType::DailyRewardManager: close = std::any_cast<DailyRewardData>(rec).onPop; break;
      case ScreenType::FortuneWheelScreen: {
        auto onPop = std::any_cast<FortuneWheelScreenData>(rec).onPop;
        // The wheel's callback takes the reward, unlike the others. Passing 0 stands for a wheel
        // closed without a win and gives it the same shape as the other close actions.
        close = [onPop] { onPop(0); };
        break;
      }
      case ScreenType::LeaderBoard: {
        auto r = std::any_cast<LeaderboardData>(rec);
        EXPECT_EQ(r.leaderboardType, 50);
        close = r.onPop;
        break;
      }
      case ScreenType::Settings: {
        auto r = std::any_cast<SettingsData>(rec);
        EXPECT_EQ(r.playTime, 0);
        close = r.onPop;
        break;
      }
      case ScreenType::ShopManager: {
        auto r = std::any_cast<ShopData>(rec);
        EXPECT_FALSE(r.isFromLevelEnd);
        close = r.onPop;
        break;
      }
      case ScreenType::Profile: {
        auto r = std::any_cast<ProfileData>(rec);
        EXPECT_EQ(r.userId, "player-1");
        close = r.onPop;
        break;
      }
      // Reached by the theme selector, which is the real screen here. Its record is empty and
      // close stays unset, so it is closed with the back action below.
      default: break;
    }
    if (c.type == ScreenType::ThemeSelector) {
      pressBack();
    } else {
      // Every close action (the leaderboard's and a wheel without reward included) clears the block.
      ASSERT_TRUE(close);
      // The profile is changed without telling home, so the label can show 400 only after a close
      // action has redrawn it. The old amount is put back for the next row.
      Globals::userProfile->stars = 400;
      close();
      EXPECT_EQ(harness->text("UserDia"), "400");
      Globals::userProfile->stars = 345;
      manager->popScreen(c.type);
    }
    advance(0.5);
    EXPECT_FALSE(Globals::blockInterstitialAds);
    EXPECT_EQ(manager->stackCount(), 0);
  }
  for (auto& e : errors) {
    if (e.find("Game server address is not set") == std::string::npos) ADD_FAILURE() << e;  // the profile upload
  }
}

TEST_F(HomeScreensTest, ADueDailyRewardIsOfferedAtStartOnlyWithAVideo) {
  for (bool video : {false, true}) {
    SCOPED_TRACE(video);
    videoReady = video;
    // The second pass loads home again in the same test. Preferences written during the first pass
    // are wiped, and the due dates are written afresh, so only videoReady differs between the
    // passes.
    Prefs::deleteAll();
    makeDailyRewardDue();
    Globals::blockInterstitialAds = false;
    openHome();
    if (video) {
      EXPECT_EQ(stack(), std::vector<ScreenType>{ScreenType::DailyRewardManager});
      EXPECT_TRUE(Globals::blockInterstitialAds);
      // Checks that the record carries a callable close action, because an empty std::function
      // would throw when the reward screen called it.
      ASSERT_TRUE(std::any_cast<DailyRewardData>(topRecord(ScreenType::DailyRewardManager)).onPop);
    } else {
      EXPECT_EQ(manager->stackCount(), 0);
      EXPECT_FALSE(Globals::blockInterstitialAds);
    }
  }
}

TEST_F(HomeScreensTest, AWheelResultOf25ShowsTheRewardAnd0ShowsNothing) {
  openHome();
  // Calls the handler directly, as the wheel's close action would, so no wheel has to be opened. A
  // reward of 0 must leave the stack empty, while 25 must end up in the dialog's text.
  home->onWheelScreenPop(0);
  advance(0.5);
  EXPECT_EQ(manager->stackCount(), 0);
  home->onWheelScreenPop(25);
  advance(1.1);
  ASSERT_EQ(stack(), std::vector<ScreenType>{ScreenType::InfoDialog});
  EXPECT_EQ(partOf<Text>(ScreenType::InfoDialog, "Title")->text(), "Daily Reward");
  EXPECT_EQ(partOf<Text>(ScreenType::InfoDialog, "InfoText")->text(), "Congratulations!\n+25 Diamonds Rewarded!");
  EXPECT_EQ(partOf<Text>(ScreenType::InfoDialog, "InfoText")->alignment(), static_cast<TextAlign>(7));
}

TEST_F(HomeScreensTest, AThemePickedInTheListReThemesHomeAtOnce) {
  openHome();
  harness->tap("ThemesButton");
  advance(1.1);
  shot("theme_selector_dark");
  ThemeSelector* list = manager->screenObject(ScreenType::ThemeSelector)->getComponent<ThemeSelector>();
  ASSERT_EQ(list->themeItems.size(), 5u);
  tapNode(list->themeItems[1]->btnSelect->node());  // Wood
  // Home is checked after only 0.2 seconds, while the empty stack is checked a second later: the
  // new look must not wait for the list to finish closing.
  advance(0.2);
  EXPECT_EQ(Globals::gameSettings.selectedThemeId, 702);
  EXPECT_EQ(home->btnPlayImage->sprite(), "wood/Btn_Play");
  EXPECT_EQ(home->btnSettingsImage->sprite(), "wood/Btn_Settings");
  EXPECT_EQ(harness->get("Title").getComponent<Text>()->color(), ThemeManager::CurrentTheme().textColor.toColor());
  advance(1);
  EXPECT_EQ(manager->stackCount(), 0);
  shot("home_wood");
}

TEST_F(HomeScreensTest, TheThemeListMarksTheThemeInUseAndATapAppliesItOnce) {
  openHome();
  // A wallpaper is stored first so that its removal can be seen: picking a theme must bring the id
  // back to -1.
  ThemeManager::setCurrentWallpaperId(2);
  int closed = 0;
  // The first two openings end with back and the third stays open for the tap. If an opening added
  // a further listener to the entries, the tap would report the theme three times; the test
  // expects one event and one change.
  for (int opening = 0; opening < 3; ++opening) {  // entries keep one listener each
    manager->pushScreen(ScreenType::ThemeSelector, ThemeSelectorData{0, [&] { ++closed; }});
    advance(1.1);
    if (opening < 2) {
      pressBack();
      advance(0.5);
    }
  }
  ThemeSelector* list = manager->screenObject(ScreenType::ThemeSelector)->getComponent<ThemeSelector>();
  ASSERT_EQ(list->themeItems.size(), 5u);
  int inUse = 0, select = 0;
  for (ThemeItem* item : list->themeItems) {
    const std::string label = item->btnSelectText->text();
    inUse += label == "IN USE";
    select += label == "SELECT";
    // Nothing has been chosen yet, so the default theme 701 must be the one marked, and the other
    // four entries offer SELECT.
    const bool dark = item->themeId == 701;
    EXPECT_EQ(label, dark ? "IN USE" : "SELECT");
    EXPECT_EQ(item->selectionImage->color(), (dark ? Color::rgba8(159, 14, 14, 255) : Color{0.5f, 0.5f, 0.5f, 1}));
    // Each entry in its own theme's sprites and colours.
    const std::string folder = ThemeManager::themeFolder(item->themeId);
    EXPECT_EQ(item->background->sprite(), folder + "/DialogBG");
    EXPECT_EQ(item->btnSelectOutline->sprite(), folder + "/Btn_Type_Small");
    ASSERT_EQ(item->previewBlocks.size(), 9u);
    // Index 4 is the middle of the nine preview blocks. A block's value is 2 to the power
    // ValueExp, so this one stands for 32.
    EXPECT_EQ(item->previewBlocks[4]->ValueExp, 5);
    // rfind with start position 0 can match only at the beginning, so this is a prefix test: it
    // accepts any sprite from the entry's own theme folder.
    EXPECT_EQ(item->previewBlocks[4]->bgImage->sprite().rfind(folder + "/", 0), 0u)
        << item->previewBlocks[4]->bgImage->sprite();
  }
  EXPECT_EQ(inUse, 1);
  EXPECT_EQ(select, 4);
  EXPECT_EQ(list->themeItems[0]->txtName->text(), ThemeManager::GameColorThemes().themes[0].themeName);

  // Tapping the theme in use still stores, reports, clears the wallpaper and closes.
  events.clear();
  int changes = 0;
  EventBusManager::subscribe(EvtType::ThemeChange, [&] { ++changes; });
  tapNode(list->themeItems[0]->btnSelect->node());
  advance(0.5);
  EXPECT_EQ(events, std::vector<std::string>{"Theme_701"});
  EXPECT_EQ(changes, 1);
  // The default given here is 0, so reading 701 proves that the id was written to the preferences
  // and not just kept in memory.
  EXPECT_EQ(Prefs::getInt("themeId", 0), 701);
  EXPECT_EQ(ThemeManager::CurrentWallpaperId(), -1);
  // Two closings came from back and one from the tap, so the callback runs once whichever way the
  // list closes.
  EXPECT_EQ(closed, 3);
  EXPECT_EQ(manager->stackCount(), 0);
}

TEST_F(HomeScreensTest, TheWallpaperListHighlightsAndScrollsToTheStoredChoice) {
  openHome();
  const int n = static_cast<int>(ThemeManager::wallpaperSprites().size());
  // The rows below store wallpaper id 2, which needs at least three wallpapers to be a valid
  // choice.
  ASSERT_GE(n, 3);
  struct Case {
    int stored;
    // The list begins with an entry for no wallpaper, so an entry is the id plus one: -1 gives 0
    // and 2 gives 3. An id past the end, such as n + 4, falls back to entry 0.
    int entry;
    bool scrolls;
  };
  // An id beyond the list counts as the empty entry.
  for (Case c : {Case{-1, 0, false}, {0, 1, false}, {2, 3, true}, {n + 4, 0, false}}) {
    SCOPED_TRACE(c.stored);
    ThemeManager::setCurrentWallpaperId(c.stored);
    manager->pushScreen(ScreenType::BackgroundSelectorScreen, BackgroundSelectorData{});
    // Long enough for the entries and the highlight to be set up, but short enough that the list
    // has not begun to scroll; the offset is checked for both moments.
    advance(0.1);
    auto* screen =
        manager->screenObject(ScreenType::BackgroundSelectorScreen)->getComponent<BackgroundSelectorScreen>();
    ASSERT_EQ(static_cast<int>(screen->itemsList.size()), n + 1);
    EXPECT_EQ(screen->currentBGIndex, c.entry);
    for (int i = 0; i <= n; ++i) {
      EXPECT_EQ(screen->itemsList[static_cast<size_t>(i)].selectorImage->color(),
                (i == c.entry ? BackgroundSelectorScreen::kHighlight : Color{1, 1, 1, 1}));
    }
    EXPECT_EQ(screen->itemsList[0].background->sprite(), "");
    EXPECT_EQ(screen->itemsList[1].background->sprite(), ThemeManager::wallpaperSprites()[0]);
    EXPECT_EQ(screen->scrollbar->scrollOffset(), 0);
    advance(1.0);
    const float entry = screen->itemsList[0].root->size().y;
    // An entry takes its height plus a gap of 50. With entries 200 high, entry 3 would put the
    // offset at (200 + 50) * 3 = 750. Entry 1 is expected to leave the list at 0.
    EXPECT_FLOAT_EQ(screen->scrollbar->scrollOffset(), c.scrolls ? (entry + 50) * static_cast<float>(c.entry) : 0.f);
    if (c.stored == 2) shot("wallpaper_selector");
    screen->onBtnCancel();
    advance(0.5);
  }
  // The last stored id is still the one past the end: the screen shows entry 0 for it but does not
  // correct the stored value.
  EXPECT_EQ(ThemeManager::CurrentWallpaperId(), n + 4);  // cancel stored nothing
}

TEST_F(HomeScreensTest, WallpaperBackStoresTheChoiceAndCancelDoesNot) {
  openHome();
  ThemeManager::setCurrentWallpaperId(-1);
  // Cancel comes first because it leaves the id at -1, so the back pass starts from the same state
  // without another reset.
  for (bool back : {false, true}) {
    SCOPED_TRACE(back);
    events.clear();
    int closed = 0;
    manager->pushScreen(ScreenType::BackgroundSelectorScreen, BackgroundSelectorData{[&] { ++closed; }});
    advance(1.1);
    auto* screen =
        manager->screenObject(ScreenType::BackgroundSelectorScreen)->getComponent<BackgroundSelectorScreen>();
    // Entry 2 is wallpaper id 1, since entry 0 is the empty choice. That is why back must store 1
    // and report Wallpaper_1.
    tapNode(screen->itemsList[2].root.get());
    EXPECT_EQ(screen->currentBGIndex, 2);
    EXPECT_EQ(screen->itemsList[2].selectorImage->color(), BackgroundSelectorScreen::kHighlight);
    EXPECT_EQ(screen->itemsList[0].selectorImage->color(), (Color{1, 1, 1, 1}));
    EXPECT_EQ(ThemeManager::CurrentWallpaperId(), -1);  // nothing stored yet
    if (back) {
      pressBack();
    } else {
      tapNode(part(ScreenType::BackgroundSelectorScreen, "CancelBtn"));
    }
    advance(0.5);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(manager->stackCount(), 0);
    EXPECT_EQ(ThemeManager::CurrentWallpaperId(), back ? 1 : -1);
    EXPECT_EQ(events, back ? std::vector<std::string>{"Wallpaper_1"} : std::vector<std::string>{});
  }
}

TEST_F(HomeScreensTest, TheThemeListOpensTheWallpaperListWhichReturnsToIt) {
  openHome();
  // The close callback is left empty; the theme list has to open and stay usable without one.
  manager->pushScreen(ScreenType::ThemeSelector, ThemeSelectorData{0, {}});
  advance(1.1);
  tapNode(part(ScreenType::ThemeSelector, "WallpapersBtn"));
  advance(1.1);
  EXPECT_EQ(stack(), (std::vector<ScreenType>{ScreenType::ThemeSelector, ScreenType::BackgroundSelectorScreen}));
  pressBack();
  advance(0.5);
  EXPECT_EQ(stack(), std::vector<ScreenType>{ScreenType::ThemeSelector});
}

TEST_F(HomeScreensTest, ThePlayHelpShowsTheSuffixesAndTheMillionAndUpSamples) {
  openHome();
  int closed = 0;
  manager->pushScreen(ScreenType::PlayHelpScreen, PlayHelpScreenData{[&] { ++closed; }});
  advance(1.1);
  auto* help = manager->screenObject(ScreenType::PlayHelpScreen)->getComponent<PlayHelpScreen>();
  ASSERT_EQ(help->blocksFromMList.size(), 60u);
  std::vector<int> exps;
  for (BlockDummy* b : help->blocksFromMList) exps.push_back(b->ValueExp);
  std::vector<int> expected;
  // The three runs give 28, 29 and 3 exponents, 60 in all. A factor of 1000 is about 9.97
  // doublings, so the step is mostly 10 and drops to 9 from 290 to 299 and from 579 to 588.
  for (int e = 20; e <= 290; e += 10) expected.push_back(e);
  for (int e = 299; e <= 579; e += 10) expected.push_back(e);
  for (int e : {588, 598, 608}) expected.push_back(e);
  ASSERT_EQ(expected.size(), 60u);
  EXPECT_EQ(exps, expected);
  // Each sample is the first value of its power of 1000.
  for (size_t j = 0; j < 59; ++j) {
    SCOPED_TRACE(j);
    // Big integers are needed because the powers go far beyond 64 bits. For j = 0, 2^20 = 1048576
    // reaches 1000^2 and 2^19 = 524288 does not. The loop stops before the sixtieth sample, 608,
    // which is the infinity block.
    mpz_class value, below, thousand;
    mpz_ui_pow_ui(value.get_mpz_t(), 2, static_cast<unsigned long>(expected[j]));
    mpz_ui_pow_ui(below.get_mpz_t(), 2, static_cast<unsigned long>(expected[j] - 1));
    mpz_ui_pow_ui(thousand.get_mpz_t(), 1000, j + 2);
    EXPECT_GE(value, thousand);
    EXPECT_LT(below, thousand);
  }
  ASSERT_GE(help->blocksPrefixTextList.size(), 3u);
  EXPECT_EQ(help->blocksPrefixTextList[0]->text(), "K: 10<sup> <size=50>3</size></sup>");
  EXPECT_EQ(help->blocksPrefixTextList[1]->text(), "M: 10<sup> <size=50>6</size></sup>");
  EXPECT_EQ(help->blocksPrefixTextList[2]->text(), "B: 10<sup> <size=50>9</size></sup>");
  // 2^14 is 16384, a value in the thousands, while exponents 2 and 3 give the blocks 4 and 8.
  EXPECT_EQ(help->block_K->ValueExp, 14);
  EXPECT_EQ(help->block4->ValueExp, 2);
  EXPECT_EQ(help->block8->ValueExp, 3);
  EXPECT_EQ(help->blockInfinity->ValueExp, 608);
  EXPECT_EQ(help->block_infinity->ValueExp, 608);
  ASSERT_FALSE(help->blocks2List.empty());
  for (BlockDummy* b : help->blocks2List) EXPECT_EQ(b->ValueExp, 1);
  // Past the tables: no suffix beyond the list, no sample beyond infinity.
  const size_t suffixes = AbbreviationUtility::abbreviations().size();
  EXPECT_EQ(PlayHelpScreen::suffixLabel(static_cast<int>(suffixes) - 2).empty(), false);
  EXPECT_EQ(PlayHelpScreen::suffixLabel(static_cast<int>(suffixes) - 1), "");
  EXPECT_EQ(PlayHelpScreen::suffixLabel(-1), "");
  EXPECT_GT(PlayHelpScreen::sampleExponent(60), PlayHelpScreen::infinityExp);
  shot("play_help");
  // Scrolls down so that the second picture shows the samples, which the first one does not reach.
  partOf<ScrollList>(ScreenType::PlayHelpScreen, "HelpList")->setScrollOffset(1500);
  advance(0.1);
  shot("play_help_samples");
  pressBack();
  advance(0.5);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(manager->stackCount(), 0);
}

TEST_F(HomeScreensTest, HelpScreensCloseByTheirButtonOrBackAfterTheirOnPop) {
  openHome();
  struct Case {
    ScreenType type;
    // Wraps a close callback in the record type of this screen, so that one loop can push three
    // different records.
    std::function<std::any(std::function<void()>)> record;
    // Null means that no picture is taken; the play help already gets its pictures in its own
    // test.
    const char* picture;
  };
  std::vector<Case> cases{
      {ScreenType::PlayHelpScreen, [](auto f) { return std::any(PlayHelpScreenData{f}); }, nullptr},
      {ScreenType::PowerupsHelpScreen, [](auto f) { return std::any(PlowerupsHelpScreenData{f}); }, "powerups_help"},
      {ScreenType::ScoringHelpScreen, [](auto f) { return std::any(ScoringHelpScreenData{f}); }, "scoring_help"}};
  for (auto& c : cases) {
    for (const char* way : {"CloseBtn", "OkBtn", "back"}) {
      SCOPED_TRACE(std::string(way) + " " + std::to_string(static_cast<int>(c.type)));
      int closed = 0;
      bool onStackWhenClosed = false;
      // The callback refers to locals of this pass, so the screen has to be closed before the pass
      // ends.
      manager->pushScreen(c.type, c.record([&] {
        ++closed;
        // Records whether the screen was still on the stack when its callback ran: the callback
        // comes before the pop, so the count must be 1 at that moment.
        onStackWhenClosed = manager->stackCount() == 1;
      }));
      advance(0.6);
      if (c.picture && std::string(way) == "CloseBtn") shot(c.picture);
      if (std::string(way) == "back") {
        pressBack();
      } else {
        tapNode(part(c.type, way));
      }
      advance(0.5);
      EXPECT_EQ(closed, 1);
      EXPECT_TRUE(onStackWhenClosed);
      EXPECT_EQ(manager->stackCount(), 0);
    }
    // The wrong record is refused with the logged error.
    errors.clear();
    // The screen is still pushed although its record is refused, so it has to be popped here
    // before the next type is tried.
    manager->pushScreen(c.type, std::any(InfoData{}));
    advance(0.6);
    EXPECT_TRUE(loggedContaining("The passed object is not of expected type"));
    manager->popScreen(c.type);
    advance(0.5);
  }
}

}  // namespace
}  // namespace tf::testing
