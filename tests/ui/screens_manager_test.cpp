/*
 * Drives the screen manager through pushes, pops, the back key and scene loads, and checks the
 * stack, the screen positions and the logged errors. Probe screens made from templates count the
 * calls they receive. A push or pop is queued and applied between frames, so tests run a frame
 * before reading the stack and about 1.05 s before expecting a slide to be over. The last tests
 * cover banner visibility and a blocking screen that survives a restart through the stored
 * preferences.
 */
#include <stdexcept>

#include "core/constants.h"
#include "core/data/user_profile.h"
#include "core/globals.h"
#include "core/texts.h"
#include "platform/prefs.h"
#include "platform/settings.h"
#include "platform/ui_text.h"
#include "screen_fixture.h"
#include "ui/blocking_screen.h"
#include "ui/transition_manager.h"
#include "ui/ui_platform.h"

namespace tf::testing {
namespace {

// A screen that records what the manager asks of it; its back handler closes it the way
// every screen does: callback first, then its own pop.
class ProbeScreen : public Component, public IScreen {
 public:
  explicit ProbeScreen(ScreenType screenType) : type(screenType) {}
  // The pointer form of any_cast yields null on another type instead of throwing, so data without
  // a callback keeps the earlier one. A callback that is present but empty replaces it.
  void Init(const std::any& data) override {
    ++inits;
    if (auto* cb = std::any_cast<std::function<void()>>(&data)) onPop = *cb;
  }
  void CleanUp() override { ++cleanUps; }
  // The order matters: the count comes before the throw, so a failed attempt is still recorded,
  // and the callback comes before the pop, so a push made by the callback is queued ahead of this
  // screen's own removal.
  void OnBtnBack() override {
    ++backs;
    if (throwOnBack) throw std::runtime_error("broken back");
    if (onPop) onPop();
    ScreensManager::instance->popScreen(type);
  }
  ScreenType type;
  std::function<void()> onPop;
  int inits = 0, cleanUps = 0, backs = 0;
  bool throwOnBack = false;
};

// Returns a prefab that builds a new node on each call. The name "made" is a placeholder that the
// manager is expected to replace with the screen type's name.
ScreenPrefab probe(ScreenType type) {
  return [type](Node* parent) {
    Node* n = Node::create("made", parent);
    n->addComponent<ProbeScreen>(type);
    return n;
  };
}

// Full screens: Settings, ShopManager, PauseScreen (no slide), DailyRewardManager (destroyed).
// Small screens: Loader, InfoDialog, ChoiceDialogSmallTwoBtns, InputDialogSmall.
constexpr ScreenType A = ScreenType::Settings;
constexpr ScreenType B = ScreenType::ShopManager;
// A third full screen with the default slide, for tests that need one above A and B.
constexpr ScreenType C = ScreenType::GameOverScreen;
constexpr ScreenType D = ScreenType::PauseScreen;
// Its template is marked destroyed(): popping removes the object instead of parking it for reuse.
constexpr ScreenType Destroyed = ScreenType::DailyRewardManager;
constexpr ScreenType S1 = ScreenType::InfoDialog;
constexpr ScreenType S2 = ScreenType::ChoiceDialogSmallTwoBtns;
constexpr ScreenType Load = ScreenType::Loader;

// Any type left out here, such as PublicPolicy, has no template, and pushing it is refused.
ScreensSettings standardSettings() {
  ScreensSettings s;
  for (ScreenType t : {A, B, C}) s.screenTemplates.emplace_back(t, probe(t));
  s.screenTemplates.push_back(ScreenTemplate(D, probe(D)).noAnimation());
  s.screenTemplates.push_back(ScreenTemplate(Destroyed, probe(Destroyed)).destroyed());
  for (ScreenType t : {S1, S2, Load}) s.screenTemplates.push_back(ScreenTemplate(t, probe(t)).small());
  return s;
}

class ScreensManagerTest : public ScreenFixture {
 protected:
  // Some tests call this again in mid-test for a clean start. The base SetUp replaces the harness,
  // so node pointers taken earlier must not be used afterwards.
  void SetUp() override {
    ScreenFixture::SetUp();
    manager = loadScene(standardSettings());
    ASSERT_NE(manager, nullptr);
  }
  // The callback is wrapped even when empty, so each push through this helper overwrites the one
  // the probe held before.
  void push(ScreenType t, std::function<void()> onPop = {}) { manager->pushScreen(t, std::any(onPop)); }
  // Pushes and pops apply between frames.
  void frame() { harness->step(); }
  // Null when the type was never created or its object has been unregistered.
  Node* obj(ScreenType t) { return manager->screenObject(t); }
  ProbeScreen* screen(ScreenType t) { return obj(t) ? obj(t)->getComponent<ProbeScreen>() : nullptr; }
  // The exact comparison works because a finished slide lands on its target. While a screen is
  // sliding, neither onScreen nor parked holds.
  bool onScreen(ScreenType t) { return obj(t) && obj(t)->localPosition().x == 0; }
  bool parked(ScreenType t) { return obj(t) && obj(t)->localPosition().x == manager->offScreenXPos(); }
  // Lists the nodes from the bottom of the stack to the top.
  std::vector<Node*> stack() {
    std::vector<Node*> out;
    for (auto& h : manager->screenStack()) out.push_back(h.get());
    return out;
  }

  // Belongs to the loaded scene, so a test that loads another scene must assign the new manager
  // here.
  ScreensManager* manager = nullptr;
};

TEST_F(ScreensManagerTest, FullScreenHidesWhatIsBelowOnlyAfterItsSlide) {
  push(A);
  advance(1.1);
  ASSERT_TRUE(onScreen(A));
  push(B);
  frame();
  EXPECT_EQ(obj(B)->localPosition().x, manager->offScreenXPos()) << "filled while still off-screen";
  EXPECT_EQ(screen(B)->inits, 1);
  // The slide takes about a second: at 0.9 s A must still be visible, and at 1.05 s it must be
  // parked.
  advance(0.9);
  EXPECT_TRUE(onScreen(A)) << "A stays shown during B's slide";
  advance(0.15);
  EXPECT_TRUE(parked(A));
  EXPECT_TRUE(onScreen(B));
  EXPECT_EQ(obj(B)->name(), "ShopManager");
  EXPECT_EQ(obj(B)->parent(), World::sceneRoot());
}

TEST_F(ScreensManagerTest, SmallScreensShowEverythingDownToTheFirstFullScreen) {
  struct Case {
    const char* name;
    std::vector<ScreenType> pushes;
    std::vector<ScreenType> shown, hidden;
  };
  // The rule is read from the top down. For A, B, S1, S2 the walk passes the small S2 and S1 and
  // stops at the full B, so only A is hidden. With small screens alone there is no stop, and
  // nothing is hidden.
  const std::vector<Case> cases = {
      {"small over full", {A, S1}, {A, S1}, {}},
      {"full over small over full", {A, S1, B}, {B}, {A, S1}},
      {"run of smalls", {A, B, S1, S2}, {B, S1, S2}, {A}},
      {"smalls alone", {S1, S2, Load}, {S1, S2, Load}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs an empty stack, so the harness and manager are built anew.
    SetUp();
    for (ScreenType t : c.pushes) {
      push(t);
      advance(1.05);
    }
    for (ScreenType t : c.shown) EXPECT_TRUE(onScreen(t)) << screenTypeName(t);
    for (ScreenType t : c.hidden) EXPECT_TRUE(parked(t)) << screenTypeName(t);
  }
}

TEST_F(ScreensManagerTest, ClosingFromTheMiddleKeepsTheOrderAbove) {
  // B's close callback pushes C; the pop then removes B from below it.
  push(A);
  // Closing B queues the push of C first and the pop of B second, so B is no longer on top when
  // its pop is applied.
  push(B, [this] { push(C); });
  advance(1.05);
  screen(B)->OnBtnBack();
  frame();
  EXPECT_EQ(stack(), (std::vector<Node*>{obj(A), obj(C)}));
  EXPECT_EQ(screen(B)->cleanUps, 1);
  advance(1.05);
  EXPECT_TRUE(onScreen(C));
  EXPECT_TRUE(parked(A));
  EXPECT_TRUE(parked(B));

  SetUp();
  // All four pushes and the pop wait in the same queue and are applied in order within one frame:
  // A, B, C, S1, then B is taken out.
  for (ScreenType t : {A, B, C, S1}) push(t);
  manager->popScreen(B);
  frame();
  EXPECT_EQ(stack(), (std::vector<Node*>{obj(A), obj(C), obj(S1)}));
}

TEST_F(ScreensManagerTest, PoppingAClosedScreenSlidesItOutAndCleansUp) {
  push(A);
  advance(1.05);
  manager->popScreen(A);
  advance(0.3);
  ASSERT_TRUE(parked(A));
  // Puts the closed screen back in view by hand, so that the second pop has something visible to
  // move away.
  obj(A)->setLocalPosition(Vec3{0, 0, 0});
  manager->popScreen(A);
  frame();
  // A pop of a screen that exists but is not on the stack still calls CleanUp.
  EXPECT_EQ(screen(A)->cleanUps, 2);
  EXPECT_EQ(manager->stackCount(), 0);
  advance(0.3);
  EXPECT_TRUE(parked(A));

  manager->popScreen(B);  // never created
  frame();
  EXPECT_EQ(obj(B), nullptr);
  EXPECT_TRUE(errors.empty());
}

TEST_F(ScreensManagerTest, TheLockDropsPushPopAndBack) {
  push(A);
  advance(1.05);
  manager->isScreenLocked = true;
  push(B);
  EXPECT_EQ(obj(B), nullptr);
  // This direct call raises the back count to 1, so the same count after the back key shows that
  // the key was held off by the lock.
  screen(A)->OnBtnBack();  // its own close button calls pop in vain
  EXPECT_EQ(manager->stackCount(), 1);
  pressBack();
  EXPECT_EQ(screen(A)->backs, 1) << "the back key never reached it";
  manager->isScreenLocked = false;
  pressBack();
  EXPECT_EQ(manager->stackCount(), 0);
}

TEST_F(ScreensManagerTest, DestroyedScreenPushedAgainSoonGetsANewObject) {
  push(Destroyed);
  frame();
  // A handle, unlike a raw pointer, turns false once its node is destroyed, which the checks below
  // depend on.
  Handle<Node> first = obj(Destroyed);
  advance(1.05);
  manager->popScreen(Destroyed);
  frame();
  EXPECT_EQ(obj(Destroyed), nullptr) << "unregistered at once";
  // The old object is still sliding out at this point, so the old and the new object exist side by
  // side for a while.
  advance(0.1);
  push(Destroyed);
  frame();
  Handle<Node> second = obj(Destroyed);
  ASSERT_TRUE(second);
  EXPECT_NE(second.get(), first.get());
  // By now 0.35 s have passed since the pop, enough for the delayed destruction. It must hit the
  // old object and not the new one registered under the same type.
  advance(0.25);
  EXPECT_FALSE(first) << "the old object is still destroyed";
  EXPECT_TRUE(second);
  EXPECT_EQ(manager->stackCount(), 1);
}

TEST_F(ScreensManagerTest, ScreenWithoutSlideIsPlacedAfterAPause) {
  push(A);
  advance(1.05);
  push(D);
  // The pause ends between 0.25 and 0.35 s. Until then D stays off-screen and A stays visible, so
  // there is no empty moment in between.
  advance(0.25);
  EXPECT_TRUE(parked(D));
  EXPECT_TRUE(onScreen(A));
  advance(0.1);
  EXPECT_TRUE(onScreen(D));
  EXPECT_TRUE(parked(A));
  manager->popScreen(D);
  frame();
  EXPECT_TRUE(parked(D)) << "taken away at once";
  EXPECT_TRUE(onScreen(A));
}

TEST_F(ScreensManagerTest, ScreenPushedTwiceHasOneEntryAndOnePopClosesIt) {
  int firstCaller = 0, secondCaller = 0;
  push(A);
  push(Load, [&] { ++firstCaller; });
  push(S1);
  // The second push moves the existing entry to the top instead of adding another: A, Load, S1
  // becomes A, S1, Load. Init runs again with the new callback.
  push(Load, [&] { ++secondCaller; });
  frame();
  EXPECT_EQ(stack(), (std::vector<Node*>{obj(A), obj(S1), obj(Load)}));
  EXPECT_EQ(screen(Load)->inits, 2);
  manager->popScreen(Load);
  frame();
  EXPECT_EQ(stack(), (std::vector<Node*>{obj(A), obj(S1)}));
  pressBack();
  pressBack();
  EXPECT_EQ(manager->stackCount(), 0);
  // popScreen does not run the close callback; only a screen's own back handler does.
  EXPECT_EQ(firstCaller + secondCaller, 0);
}

TEST_F(ScreensManagerTest, AScreenClosingItselfAfterItsCallbackAskedAgainClosesOnce) {
  // The dialog's close callback asks the next question with the same dialog type; the dialog
  // then pops itself. The pop closes the old question and the new one stays open.
  int firstClosed = 0, secondClosed = 0;
  // Since the push is applied between frames, Init does not replace this callback while it is
  // still running. The queue then holds the new push followed by the pop, and that pop must count
  // against the old question.
  push(S2, [&] {
    ++firstClosed;
    push(S2, [&] { ++secondClosed; });
  });
  advance(1.05);
  screen(S2)->OnBtnBack();
  frame();
  EXPECT_EQ(stack(), (std::vector<Node*>{obj(S2)}));
  EXPECT_EQ(screen(S2)->inits, 2);
  // Two Inits against one CleanUp: the first question is closed and the second is open on the same
  // object.
  EXPECT_EQ(screen(S2)->cleanUps, 1);
  advance(1.05);
  EXPECT_TRUE(onScreen(S2));
  pressBack();
  EXPECT_EQ(manager->stackCount(), 0);
  EXPECT_EQ(firstClosed, 1);
  EXPECT_EQ(secondClosed, 1);
  EXPECT_EQ(screen(S2)->cleanUps, 2);
}

TEST_F(ScreensManagerTest, PushAnswersWhetherItWasTakenAndAppliesBetweenFrames) {
  EXPECT_TRUE(manager->pushScreen(A, std::any(std::function<void()>())));
  EXPECT_EQ(manager->stackCount(), 0) << "applied at the end of the frame";
  EXPECT_TRUE(manager->hasPending());
  frame();
  EXPECT_EQ(stack(), (std::vector<Node*>{obj(A)}));
  EXPECT_TRUE(manager->pushScreen(A, std::any(std::function<void()>()))) << "a re-push of the top is no failure";
  frame();
  EXPECT_EQ(stack(), (std::vector<Node*>{obj(A)}));
  EXPECT_EQ(screen(A)->inits, 2);
  // A type without a template is refused in the call itself, not later when the queue is applied.
  EXPECT_FALSE(manager->pushScreen(ScreenType::PublicPolicy, std::any()));
  manager->isScreenLocked = true;
  EXPECT_FALSE(manager->pushScreen(B, std::any()));
  manager->isScreenLocked = false;
}

TEST_F(ScreensManagerTest, AnOpenScreenCoversWhatIsNotPartOfTheTopScreen) {
  // Placed under the manager's own node, so it belongs to no screen.
  Node* outside = Node::create("Outside", manager->node());
  EXPECT_FALSE(manager->covers(outside)) << "nothing open";
  push(A);
  frame();
  Node* inA = Node::create("InA", obj(A));
  EXPECT_TRUE(manager->covers(outside));
  EXPECT_FALSE(manager->covers(inA)) << "a part of the top screen itself";
  push(B);
  frame();
  EXPECT_TRUE(manager->covers(inA)) << "the screen above covers it";
}

TEST_F(ScreensManagerTest, BackKeyReachesOnlyTheTopScreen) {
  pressBack();  // empty stack: nothing
  EXPECT_TRUE(errors.empty());
  int closed = 0;
  push(A);
  push(S1, [&] { ++closed; });
  frame();
  pressBack();
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(screen(A)->backs, 0);
  EXPECT_EQ(stack(), (std::vector<Node*>{obj(A)}));

  // The probe throws before it reaches its pop, so the screen stays on the stack. The manager must
  // catch the exception and log its text.
  screen(A)->throwOnBack = true;
  pressBack();
  EXPECT_TRUE(loggedContaining("broken back"));
  EXPECT_EQ(manager->stackCount(), 1);
}

TEST_F(ScreensManagerTest, MissingTemplateOrInterfaceIsLoggedByName) {
  push(ScreenType::PublicPolicy);
  EXPECT_TRUE(loggedContaining("PublicPolicy"));
  EXPECT_EQ(manager->stackCount(), 0);

  ScreensSettings s;
  // Two kinds of broken prefab: one returns a node with no IScreen component, the other returns no
  // node. Neither may leave an entry on the stack.
  s.screenTemplates.emplace_back(A, [](Node* parent) { return Node::create("plain", parent); });
  s.screenTemplates.emplace_back(B, [](Node*) { return nullptr; });
  manager = loadScene(std::move(s), "Home", 2);
  // loadScene does not empty the error list, so it is cleared here to keep earlier messages out of
  // the checks.
  errors.clear();
  push(A);
  frame();
  EXPECT_TRUE(loggedContaining("No interface for screen: Settings"));
  push(B);
  frame();
  EXPECT_TRUE(loggedContaining("ShopManager"));
  EXPECT_EQ(manager->stackCount(), 0);
}

// Screens placed in the scene, recognised by their class name.
class Settings : public ProbeScreen {
 public:
  // The class name itself is what the manager looks up, so renaming this class breaks the test. It
  // also hides the platform's settings class, which is why that one is written tf::Settings below.
  Settings() : ProbeScreen(ScreenType::Settings) {}
};
// Its class name is not the plain type name LeaderBoard, and the placed object is expected to be
// passed over in favour of the template.
class LeaderBoardScreen : public ProbeScreen {
 public:
  LeaderBoardScreen() : ProbeScreen(ScreenType::LeaderBoard) {}
};
class ThemeSelector : public ProbeScreen {
 public:
  ThemeSelector() : ProbeScreen(ScreenType::ThemeSelector) {}
};

TEST_F(ScreensManagerTest, PlacedScreensAreRecognisedByClassName) {
  ScreensSettings s;
  s.screenTemplates.emplace_back(ScreenType::LeaderBoard, probe(ScreenType::LeaderBoard));
  manager = loadScene(std::move(s), "Home", 2, [](Node& root) {
    Node::create("settingsPanel", &root)->addComponent<Settings>();
    Node::create("secondSettings", &root)->addComponent<Settings>();
    Node::create("board", &root)->addComponent<LeaderBoardScreen>();
    Node::create("themes", &root)->addComponent<ThemeSelector>();
  });
  EXPECT_EQ(obj(ScreenType::ThemeSelector), nullptr) << "ThemeSelector has no name entry";
  Node* settings = obj(ScreenType::Settings);
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->name(), "Settings");
  EXPECT_EQ(settings->localPosition().x, manager->offScreenXPos());
  EXPECT_TRUE(loggedContaining("Exception: index: 1, "));
  // Still found under its original name, whereas the recognised settings panel was renamed to
  // "Settings".
  Node* placedBoard = World::find("board");
  push(ScreenType::LeaderBoard);
  frame();
  EXPECT_NE(obj(ScreenType::LeaderBoard), placedBoard) << "made from its template instead";
}

TEST_F(ScreensManagerTest, TopTrimMovesTheTopEdgeBelowTheParentsTop) {
  ScreensSettings s = standardSettings();
  s.isSetScreenSize = true;
  manager = loadScene(std::move(s), "Home", 2);
  push(A);
  frame();
  // With the pivot in the middle, a height of 1920 spans -960 to 960. Trimming lowers the top by
  // 75 to 885 and leaves the bottom at -960, for a height of 1845.
  obj(A)->setSize({1080, 1920});  // a screen that fills its parent
  obj(A)->setPivot({0.5f, 0.5f});
  push(A);
  push(A);  // trimming again changes nothing
  frame();
  const Rect r = obj(A)->localRect();
  EXPECT_FLOAT_EQ(r.y, -960) << "bottom edge kept";
  EXPECT_FLOAT_EQ(r.y + r.h, 960 - 75);
}

TEST_F(ScreensManagerTest, OffScreenPositionFollowsTheDisplayWidth) {
  // The expected values do not simply grow with the width: the narrowest display has the largest
  // offset. The size hook is set before loading because the new manager takes its position from
  // it.
  for (auto [width, expected] : {std::pair{720.f, 1800.f}, {1080.f, 1200.f}, {1440.f, 1600.f}}) {
    // The init-capture copies the width because C++17 does not let a lambda capture a structured
    // binding by name.
    UiPlatform::displaySize = [w = width] { return Vec2{w, w * 16 / 9}; };
    manager = loadScene(standardSettings(), "Home", 2);
    EXPECT_EQ(manager->offScreenXPos(), expected);
    EXPECT_EQ(TransitionManager::offScreenXPos, expected);
  }
}

TEST_F(ScreensManagerTest, BannerShowsOnlyWithNoScreenOpenInTheGame) {
  int shown = 0, destroyed = 0;
  Globals::userProfile = std::make_shared<UserProfile>();
  // In this test -100 stands for a user who gets banners and 100 for one who does not.
  Globals::userProfile->isAddFree = -100;
  UiPlatform::showBanner = [&] { ++shown; };
  UiPlatform::destroyBanner = [&] { ++destroyed; };
  // Loaded again so that the manager starts with the profile and the banner hooks in place. The
  // default scene index 1 is the game.
  manager = loadScene(standardSettings());
  EXPECT_TRUE(manager->isBannerAdVisible());
  EXPECT_EQ(shown, 1);
  push(A);
  advance(0.9);
  EXPECT_TRUE(manager->isBannerAdVisible());
  // The banner goes when the slide ends, not when the push is made, but it comes back in the first
  // frame after the pop.
  advance(0.15);
  EXPECT_FALSE(manager->isBannerAdVisible());
  EXPECT_EQ(destroyed, 1);
  manager->popScreen(A);
  frame();
  EXPECT_TRUE(manager->isBannerAdVisible());
  EXPECT_EQ(shown, 2);

  Globals::userProfile->isAddFree = 100;
  manager = loadScene(standardSettings());
  EXPECT_FALSE(manager->isBannerAdVisible());
  // A banner that finishes loading late must not appear for a user without ads.
  manager->onBannerLoaded();
  EXPECT_EQ(shown, 2);

  manager = loadScene(standardSettings(), "Home", 2);
  // Banners are allowed again for this user, which leaves the scene index 2 as the reason for
  // showing none.
  Globals::userProfile->isAddFree = -100;
  push(A);
  manager->popScreen(A);
  frame();
  EXPECT_FALSE(manager->isBannerAdVisible()) << "never outside the game";
  // The profile is global and would otherwise stay set for later tests.
  Globals::userProfile.reset();
}

class BlockingScreenTest : public ScreenFixture {};

TEST_F(BlockingScreenTest, BlockingScreenComesBackAtEveryStartAndStopsTheManager) {
  // The file lies in the harness's data folder. Loading a second scene keeps the same harness, so
  // the stored value is still there for the simulated restart.
  const std::string prefsFile = harness->dataDir().str() + "/prefs.json";
  tf::Settings::load(std::string(TF_SOURCE_ASSETS) + "/settings.json", harness->dataDir().path() / "none.json");
  Prefs::open(prefsFile);
  int quits = 0;
  std::string opened;
  UiPlatform::openUrl = [&](const std::string& url) { opened = url; };
  UiPlatform::quit = [&] { ++quits; };
  // loadScene consumes its settings, so each start gets a newly built set.
  auto settings = [] {
    ScreensSettings s = standardSettings();
    s.blockingTemplate = BlockingScreen::prefab();
    return s;
  };
  ScreensManager* manager = loadScene(settings());
  manager->pushScreen(A, std::any(std::function<void()>()));
  manager->showGameBlockScreen();
  EXPECT_EQ(Prefs::getInt("BlockingScreen"), 100);

  Prefs::open(prefsFile);  // as after a restart
  // Nothing asks for the blocking screen this time: the stored value alone must bring it back.
  manager = loadScene(settings(), "Home", 2);
  Node* blocking = World::sceneRoot()->findChild("BlockingScreen");
  ASSERT_NE(blocking, nullptr);
  EXPECT_EQ(harness->get("Message").getComponent<Text>()->text(), Texts::PolicyContents::noDataText);
  EXPECT_EQ(blocking->localPosition(), (Vec3{0, 0, 0}));
  // As the last child of the scene root it comes after all its siblings.
  EXPECT_EQ(blocking->siblingIndex(), static_cast<int>(World::sceneRoot()->childCount()) - 1);
  manager->pushScreen(A, std::any(std::function<void()>()));
  EXPECT_EQ(manager->stackCount(), 0) << "nothing but the OK button reacts";
  harness->tap("OkBtn");
  EXPECT_EQ(opened, tf::Settings::text("storePageUrl"));
  // Without this check, a missing setting would let two empty strings pass as equal.
  EXPECT_FALSE(opened.empty());
  EXPECT_EQ(quits, 1);
}

}  // namespace
}  // namespace tf::testing
