// The developer screens: the options leading to the others, the weights of new blocks in
// configuration row 810, the five volumes, the haptic kind and the database listings.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>

#include "board/rules/complexity_manager.h"
#include "board/rules/random_source.h"
#include "core/data/database_manager.h"
#include "core/data/user_profile.h"
#include "core/event_bus_manager.h"
#include "core/globals.h"
#include "core/sound/sound_controller.h"
#include "core/texts.h"
#include "core/ui_globals.h"
#include "platform/audio.h"
#include "platform/prefs.h"
#include "platform/services/services.h"
#include "platform/text_input.h"
#include "platform/ui_button.h"
#include "platform/ui_text.h"
#include "screen_fixture.h"
#include "ui/developer_screens.h"
#include "ui/input_dialog_small.h"
#include "ui/standard_dialogs.h"
#include "core/theme/theme_manager.h"
#include "ui/ui_platform.h"
#include "ui/widgets/dropdown.h"

namespace tf::testing {
namespace {

// Runs the developer screens on a real screen manager, with haptics and click effects replaced by
// recorders. The database, the globals and the platform hooks are shared across tests in the
// process, so SetUp puts them in a known state and TearDown drops the hooks and the database
// instance.
class DeveloperScreensTest : public ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    Globals::resetAll();
    DatabaseManager::resetInstance();
    haptics = std::make_shared<ScriptedHaptics>();
    ServiceKits kits;
    // The kit shares the recorder with the fixture, so a test can read back what was played.
    kits.haptics = haptics;
    Services::install(kits);
    // Counts clicks instead of playing them. The lambda captures this, so TearDown has to reset
    // the hook before the fixture goes away.
    UiPlatform::playClickEffects = [this] { ++clicks; };
    auto profile = DatabaseManager::instance()->GetUserProfile();
    // Starts from the stored profile, or from defaults if there is none, and then fixes the fields
    // the database listing is checked against.
    UserProfile p = profile ? *profile : UserProfile{};
    p.userId = "dev-1";
    p.stars = 4321;
    p.pushDeviceToken = "push-token-ABCD1234";
    p.fbAccessToken = std::nullopt;
    DatabaseManager::instance()->SaveUserProfile(p);
    // The sound tests reach their controller through SoundController::instance(), so the scene
    // carries one beside the event bus.
    sm = loadScene(standardScreensSettings(developerScreenTemplates()), "Home", 2, [](Node& root) {
      Node::create("EventBus", &root)->addComponent<EventBusManager>();
      Node::create("Sounds", &root)->addComponent<SoundController>();
    });
    ASSERT_NE(sm, nullptr);
  }
  void TearDown() override {
    UiPlatform::reset();
    DatabaseManager::resetInstance();
    ScreenFixture::TearDown();
  }

  // A failed ASSERT in a helper returns from the helper alone and the calling test goes on. The
  // 0.6 s gives the screen time to open.
  void push(ScreenType type, const std::any& record) {
    ASSERT_TRUE(sm->pushScreen(type, record));
    advance(0.6);
  }
  Node* screen(ScreenType type) { return sm->screenObject(type); }
  // An empty stack gives false before back() is reached, which would be undefined on an empty
  // container.
  bool onTop(ScreenType type) { return !sm->screenStack().empty() && sm->screenStack().back().get() == screen(type); }
  // Clicks the button at path below the screen's root ("ClickRow/Up").
  void press(ScreenType type, const std::string& path) {
    Node* n = screen(type);
    ASSERT_NE(n, nullptr);
    // The first part of the path may sit at any depth, while the parts after it must be direct
    // children in turn: "KindDropdown/Options/Option2" finds KindDropdown anywhere, then its child
    // Options, then that node's child Option2.
    Node* b = n->findDescendant(path.substr(0, path.find('/')));
    for (size_t at = path.find('/'); b && at != std::string::npos; at = path.find('/', at + 1)) {
      const size_t end = path.find('/', at + 1);
      // Without a further slash the rest of the path is taken; otherwise the length end - at - 1
      // leaves out both slashes.
      b = b->findChild(path.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1));
    }
    ASSERT_NE(b, nullptr) << path;
    ASSERT_NE(b->getComponent<Button>(), nullptr) << path;
    b->getComponent<Button>()->click();
    advance(0.6);
  }
  std::string textOf(ScreenType type, const std::string& name) {
    Node* n = screen(type)->findDescendant(name);
    return n && n->getComponent<Text>() ? n->getComponent<Text>()->text() : "<none>";
  }
  // Null unless the dialog exists and is on top of the stack, so the tests can read null as
  // "closed".
  InputDialogSmall* input() {
    Node* n = screen(ScreenType::InputDialogSmall);
    return n && onTop(ScreenType::InputDialogSmall) ? n->getComponent<InputDialogSmall>() : nullptr;
  }
  std::string weights() { return DatabaseManager::instance()->GetFeaturesConfig(810)->tag2; }
  // Copies the whole row and changes tag2 alone, so the title and the other columns survive the
  // save. Row 810 must exist.
  void setWeights(const std::string& tag2) {
    FeaturesConfig row = *DatabaseManager::instance()->GetFeaturesConfig(810);
    row.tag2 = tag2;
    DatabaseManager::instance()->SaveFeaturesConfig(row);
  }

  std::shared_ptr<ScriptedHaptics> haptics;
  ScreensManager* sm = nullptr;
  int clicks = 0;
};

TEST_F(DeveloperScreensTest, OptionsLeadToTheOtherScreensAndBackRunsTheCallback) {
  int pops = 0;
  push(ScreenType::DeveloperOptionScreen, DeveloperOptionScreenData{[&] { ++pops; }});
  ASSERT_TRUE(onTop(ScreenType::DeveloperOptionScreen));
  const struct {
    const char* button;
    ScreenType opens;
  } cases[] = {{"SoundBtn", ScreenType::DeveloperSoundScreen},
               {"VibrationBtn", ScreenType::DeveloperVibrationScreen},
               {"DatabaseBtn", ScreenType::DevDBScreen}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    // Taken afresh in each round because the click count keeps growing through the loop.
    const int before = clicks;
    press(ScreenType::DeveloperOptionScreen, c.button);
    EXPECT_TRUE(onTop(c.opens));
    EXPECT_GT(clicks, before);
    pressBack();
    advance(0.6);
    EXPECT_TRUE(onTop(ScreenType::DeveloperOptionScreen));
  }
  // Coming back from the three other screens must not run the option screen's own callback;
  // leaving the option screen itself must run it once.
  EXPECT_EQ(pops, 0);
  pressBack();
  advance(0.6);
  EXPECT_EQ(pops, 1);
  EXPECT_EQ(sm->stackCount(), 0);
}

TEST_F(DeveloperScreensTest, ARecordOfAnotherTypeIsRefusedAndLogged) {
  for (ScreenType t : {ScreenType::DeveloperOptionScreen, ScreenType::DeveloperSoundScreen,
                       ScreenType::DeveloperVibrationScreen, ScreenType::DevDBScreen}) {
    SCOPED_TRACE(screenTypeName(t));
    // Cleared in each round, or the message logged for an earlier screen would satisfy the check
    // for this one.
    errors.clear();
    push(t, SettingsData{});
    EXPECT_TRUE(loggedContaining(kWrongRecordMessage));
    pressBack();
    advance(0.6);
  }
}

TEST_F(DeveloperScreensTest, WeightsAreStoredOnlyWhenValidAndOnlyWithRow810) {
  Mt19937Random random(1);
  ComplexityManager draw(random);
  // These weights add up to 1+2+3+4+5+6 = 21, the number looked for after the save below.
  draw.blockProbabsDynamic = {1, 2, 3, 4, 5, 6};
  setWeights("100,100,100,100,100,100");
  push(ScreenType::DeveloperOptionScreen, DeveloperOptionScreenData{});

  press(ScreenType::DeveloperOptionScreen, "ProbabilitiesBtn");
  ASSERT_NE(input(), nullptr);
  EXPECT_EQ(input()->titleText->text(), "Prob Values");
  EXPECT_EQ(input()->inputField->text(), "100,100,100,100,100,100");

  // Refused texts keep the dialog open with the invalid-value error and store nothing.
  const char* bad[] = {"1,2,3,4,5",    "1,2,3,4,5,6,7", "0,0,0,0,0,0",
                       "1,2,-3,4,5,6", "1,2,x,4,5,6",   "1,2,3,4,5,6; drop table FeaturesConfig",
                       "1,,2,3,4,5"};
  // The texts cover too few and too many parts, weights that are all zero, a negative one, a
  // letter, trailing SQL and an empty part.
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    input()->inputField->setText(text);
    press(ScreenType::InputDialogSmall, "SaveBtn");
    ASSERT_NE(input(), nullptr);
    EXPECT_EQ(input()->errorText->text(), Texts::inputDlgInvalidErrorMsg);
    EXPECT_EQ(weights(), "100,100,100,100,100,100");
  }
  // A single zero among the weights is accepted; it is the row of nothing but zeros that is
  // refused.
  input()->inputField->setText("10,20,30,40,0,5");
  press(ScreenType::InputDialogSmall, "SaveBtn");
  EXPECT_EQ(input(), nullptr);
  EXPECT_EQ(weights(), "10,20,30,40,0,5");
  // 21 is the sum of the weights held by draw, not of the saved text, which adds up to 105. The
  // test never calls draw itself, so the save has to reach it.
  EXPECT_EQ(draw.totalWeight, 21);  // the draw re-summed the weights it uses
  // Stored with the value as text in one row; the table still reads.
  EXPECT_EQ(DatabaseManager::instance()->GetFeaturesConfig(810)->title, "PiecesProbabs");

  // An empty tag2, then no row at all: the button opens nothing.
  for (bool removeRow : {false, true}) {
    SCOPED_TRACE(removeRow ? "no row" : "empty tag2");
    if (removeRow) {
      DatabaseManager::instance()->database().exec("DELETE FROM FeaturesConfig WHERE type = 810");
      DatabaseManager::resetInstance();  // the configuration is read afresh
    } else {
      setWeights("");
    }
    press(ScreenType::DeveloperOptionScreen, "ProbabilitiesBtn");
    EXPECT_TRUE(onTop(ScreenType::DeveloperOptionScreen));
  }
}

TEST_F(DeveloperScreensTest, VolumesReadRoundedClampAtBothEndsAndAreAllStoredOnBack) {
  // The preferences are written before the push because the screen shows them once it is open. The
  // key "open" is left out on purpose to get the default.
  Prefs::setFloat("click", 1.0f);
  Prefs::setFloat("merg", 0.0f);
  Prefs::setFloat("placed", 0.34f);
  Prefs::setFloat("over", 7.0f);  // a garbage value reads as the nearest end
  int pops = 0;
  push(ScreenType::DeveloperSoundScreen, DeveloperSoundScreenData{[&] { ++pops; }});
  const ScreenType S = ScreenType::DeveloperSoundScreen;
  auto value = [&](const char* row) {
    return screen(S)->findDescendant(row)->findChild("Value")->getComponent<Text>()->text();
  };
  EXPECT_EQ(value("ClickRow"), "1.0");
  EXPECT_EQ(value("MergeRow"), "0.0");
  EXPECT_EQ(value("PlacedRow"), "0.3");
  EXPECT_EQ(value("OverRow"), "1.0");
  EXPECT_EQ(value("OpenRow"), "1.0");  // no preference yet

  press(S, "ClickRow/Up");
  press(S, "MergeRow/Down");
  EXPECT_EQ(value("ClickRow"), "1.0");
  EXPECT_EQ(value("MergeRow"), "0.0");
  // A step is 0.1, so ten presses take the row from 0.0 to 1.0 and the last two must be held at
  // the end.
  for (int i = 0; i < 12; ++i) press(S, "MergeRow/Up");
  EXPECT_EQ(value("MergeRow"), "1.0");
  // From a shown 0.3, seven steps of 0.1 reach 1.0.
  for (int i = 0; i < 7; ++i) press(S, "PlacedRow/Up");
  EXPECT_EQ(value("PlacedRow"), "1.0");
  // Four steps of 0.1 down from 1.0 give 0.6. The check on the source shows that it takes the new
  // volume while the screen is still open.
  for (int i = 0; i < 4; ++i) press(S, "OpenRow/Down");
  EXPECT_EQ(value("OpenRow"), "0.6");
  EXPECT_FLOAT_EQ(SoundController::instance()->gameOpenSource->volume(), 0.6f);

  pressBack();
  advance(0.6);
  EXPECT_EQ(pops, 1);
  const struct {
    const char* key;
    float v;
  } stored[] = {{"click", 1.0f}, {"merg", 1.0f}, {"placed", 1.0f}, {"over", 1.0f}, {"open", 0.6f}};
  // The "over" row was never pressed, yet its 7.0 must come back as 1.0, so going back stores the
  // clamped value. The default of -1 lies outside the volume range and exposes a key that was not
  // written.
  for (const auto& s : stored) EXPECT_FLOAT_EQ(Prefs::getFloat(s.key, -1), s.v) << s.key;
}

TEST_F(DeveloperScreensTest, PlayButtonsPlayTheirOwnSource) {
  // Sounds are switched on so that a muted game cannot be the reason for a silent button.
  Globals::gameSettings.sounds = true;
  push(ScreenType::DeveloperSoundScreen, DeveloperSoundScreenData{});
  SoundController* sc = SoundController::instance();
  // Pairs a row with a pointer to the controller member it should play, so the loop can read the
  // source's id from the live controller.
  const struct {
    const char* row;
    Handle<AudioSource> SoundController::*source;
  } cases[] = {{"MergeRow", &SoundController::blockMergSource},
               {"PlacedRow", &SoundController::blockPlacedSource},
               {"OverRow", &SoundController::gameOverSource},
               {"OpenRow", &SoundController::gameOpenSource}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    // Old records go first, or a sound played for an earlier row could be taken for this one.
    Audio::clearRecords();
    press(ScreenType::DeveloperSoundScreen, std::string(c.row) + "/Play");
    bool played = false;
    // One Play record from the expected source is enough; other records are passed over.
    for (const auto& rec : Audio::records()) {
      played |= rec.source == (sc->*c.source)->id() && rec.action == Audio::Record::Action::Play;
    }
    EXPECT_TRUE(played);
  }
}

TEST_F(DeveloperScreensTest, TheChosenHapticKindIsTriedAndSelected) {
  push(ScreenType::DeveloperVibrationScreen, DeveloperVibrationScreenData{});
  Dropdown* d = screen(ScreenType::DeveloperVibrationScreen)->findDescendant("KindDropdown")->getComponent<Dropdown>();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->options(), (std::vector<std::string>{"selection", "success", "warning", "failure", "light impact",
                                                    "medium impact", "heavy impact", "none"}));
  press(ScreenType::DeveloperVibrationScreen, "KindDropdown");
  EXPECT_TRUE(d->isOpen());
  // Options are numbered from zero: 0 is selection, 1 success and 2 warning.
  press(ScreenType::DeveloperVibrationScreen, "KindDropdown/Options/Option2");
  EXPECT_FALSE(d->isOpen());
  EXPECT_EQ(textOf(ScreenType::DeveloperVibrationScreen, "Label"), "warning");

  std::vector<std::string> debug;
  // Installed after the dropdown steps, so the list gathers debug messages from the test button
  // onwards.
  log::setSink([&](log::Level level, std::string_view m) {
    if (level == log::Level::Debug) debug.emplace_back(m);
  });
  press(ScreenType::DeveloperVibrationScreen, "TestBtn");
  // Comparing the whole list also proves that the kind was played exactly once.
  EXPECT_EQ(haptics->played, std::vector<HapticKind>{HapticKind::Warning});
  EXPECT_NE(std::find(debug.begin(), debug.end(), "Selected Item = 2"), debug.end());
  EXPECT_EQ(UIGlobals::hapticType, HapticKind::LightImpact);  // trying does not select

  press(ScreenType::DeveloperVibrationScreen, "SelectBtn");
  EXPECT_EQ(UIGlobals::hapticType, HapticKind::Warning);
  EXPECT_EQ(textOf(ScreenType::DeveloperVibrationScreen, "SelectedText"), "warning");

  // Taps keep the light kind.
  UiPlatform::playClickEffects = nullptr;
  Globals::gameSettings.vibrate = true;
  haptics->played.clear();
  // Called directly, with the fixture's counter unhooked above, so that the controller's own
  // effect runs. The selected kind is Warning at this point, so a light impact shows that taps
  // ignore the selection.
  SoundController::playClickEffects();
  EXPECT_EQ(haptics->played, std::vector<HapticKind>{HapticKind::LightImpact});
}

TEST_F(DeveloperScreensTest, DatabaseListingsMaskTokensAndAMissingMilestoneListsNothing) {
  // Loaded from the row SetUp saved, so the 4321 stars shown on opening are the stored ones.
  Globals::userProfile = DatabaseManager::instance()->GetUserProfile();
  push(ScreenType::DevDBScreen, DevDBScreenData{});
  const ScreenType S = ScreenType::DevDBScreen;
  EXPECT_EQ(textOf(S, "ResponseText"), "4321");

  press(S, "ProfileBtn");
  const std::string profile = textOf(S, "ResponseText");
  EXPECT_NE(profile.find("userId: dev-1\n"), std::string::npos);
  EXPECT_NE(profile.find("stars: 4321\n"), std::string::npos);
  // The last four characters stay readable behind the mask; the search that follows makes sure the
  // start of the token appears nowhere.
  EXPECT_NE(profile.find("pushDeviceToken: ****1234\n"), std::string::npos);
  EXPECT_EQ(profile.find("push-token"), std::string::npos);
  EXPECT_NE(profile.find("fbAccessToken: \n"), std::string::npos);  // null reads as empty
  EXPECT_NE(profile.find("afId: "), std::string::npos);

  press(S, "MilestoneBtn");
  EXPECT_NE(textOf(S, "ResponseText").find("blockExp: 608\n"), std::string::npos);
  // Status 0 takes the milestone out of use without deleting its row. The next press must query
  // again and replace the earlier listing with nothing.
  DatabaseManager::instance()->database().exec("UPDATE MilestoneDef SET status = 0 WHERE blockExp = 608");
  press(S, "MilestoneBtn");
  EXPECT_EQ(textOf(S, "ResponseText"), "");

  press(S, "QueryBtn");
  ASSERT_NE(input(), nullptr);
  EXPECT_EQ(input()->inputField->text(), "Like 1,12,2");
  EXPECT_EQ(input()->titleText->text(), "");
  press(ScreenType::InputDialogSmall, "SaveBtn");
  EXPECT_TRUE(onTop(S));
}

// Calls the formatter without opening a screen. ordered_json keeps the order of insertion, so the
// whole output can be compared as one string.
TEST(DevDBListing, ShortTokensShowNothingAndLongValuesAreCut) {
  nlohmann::ordered_json row;
  row["fbAccessToken"] = "abc";
  row["savedGame"] = std::string(500, 'x');
  const std::string out = DevDBScreen::listing(row);
  // "abc" has fewer than the four characters a mask would leave readable, so none of it shows. The
  // 500 characters are cut to 41 plus three dots.
  EXPECT_EQ(out, "fbAccessToken: ****\nsavedGame: " + std::string(41, 'x') + "...\n");
}

// Pictures of the four screens for a person to look at, probed for a blank frame.
TEST_F(DeveloperScreensTest, PicturesOfTheScreens) {
  ThemeManager::LoadTheme();
  const std::string folder = std::string(TF_TEST_BINARY_DIR) + "/screenshots";
  std::filesystem::create_directories(folder);
  Globals::userProfile = DatabaseManager::instance()->GetUserProfile();
  auto shoot = [&](const std::string& name) {
    advance(1);
    harness->render();
    EXPECT_TRUE(harness->savePng(folder + "/" + name + ".png"));
    // Samples the column at x = 270 at every 8th pixel, 120 in all. Channels are cut to 16 levels
    // and packed into one number so that close shades tend to count once: (200, 100, 50) becomes
    // 12, 6, 3, or 0xC63. A blank frame yields one colour, so more than three are asked for.
    std::set<int> colours;
    for (int y = 0; y < 960; y += 8) {
      const auto p = harness->pixelAtScreen(270, y);
      colours.insert((p.r / 16) << 8 | (p.g / 16) << 4 | (p.b / 16));
    }
    EXPECT_GT(colours.size(), 3u) << name;
  };
  push(ScreenType::DeveloperOptionScreen, DeveloperOptionScreenData{});
  shoot("developer_options");
  press(ScreenType::DeveloperOptionScreen, "SoundBtn");
  shoot("developer_sound");
  pressBack();
  press(ScreenType::DeveloperOptionScreen, "VibrationBtn");
  press(ScreenType::DeveloperVibrationScreen, "KindDropdown");
  shoot("developer_vibration_open");
  press(ScreenType::DeveloperVibrationScreen, "KindDropdown/Options/Option5");
  press(ScreenType::DeveloperVibrationScreen, "SelectBtn");
  shoot("developer_vibration");
  pressBack();
  press(ScreenType::DeveloperOptionScreen, "DatabaseBtn");
  press(ScreenType::DevDBScreen, "ProfileBtn");
  shoot("dev_db_profile");
  // The message after << is evaluated only when the check fails, and then the list has a first
  // entry to show.
  EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
}  // namespace tf::testing
