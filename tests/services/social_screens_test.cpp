// The social-login screen and the profile screen in a scene of their own, against the loopback
// game server, a loopback picture server and the scripted social network.
#include <filesystem>
#include <fstream>

#include "core/constants.h"
#include "core/data/user_profile.h"
#include "core/texts.h"
#include "core/ui_globals.h"
#include "net/server_fixture.h"
#include "platform/dispatcher.h"
#include "platform/image_codec.h"
#include "platform/node.h"
#include "platform/scene.h"
#include "platform/services/services.h"
#include "platform/settings.h"
#include "platform/text_input.h"
#include "platform/tween.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"
#include "services/fb_screen.h"
#include "services/notification2.h"
#include "services/profile_screen.h"
#include "services/social_screens.h"
#include "session/screen_records.h"
#include "support/harness.h"
#include "support/loopback_http_server.h"
#include "ui/info_dialog.h"
#include "ui/screens_manager.h"
#include "ui/standard_dialogs.h"

namespace tf::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Records the record it was opened with and stays open.
class DevScreenStandIn : public Component, public IScreen {
 public:
  static inline std::vector<std::any> opened;
  void Init(const std::any& data) override { opened.push_back(data); }
  void CleanUp() override {}
  void OnBtnBack() override {}
};

ScreenTemplate standInRow(ScreenType type) {
  return ScreenTemplate(type, [](Node* parent) {
    Node* n = Node::create("DevStandIn", parent);
    n->addComponent<DevScreenStandIn>();
    return n;
  });
}

// A picture that stays above 1000 bytes when encoded: noise of one shade.
std::string picture(uint8_t shade, int size = 64) {
  PixelImage p;
  p.width = p.height = size;
  p.rgba.resize(static_cast<size_t>(size) * size * 4);
  // Seeding from the shade makes the picture repeatable: the same shade and size give the same
  // pixels. The unsigned arithmetic wraps around by definition.
  uint32_t noise = shade + 1u;
  for (size_t i = 0; i < p.rgba.size(); ++i) {
    noise = noise * 1664525u + 1013904223u;
    // Alpha is 255 and red is the shade, while green and blue take the top six bits of the noise,
    // 0 to 63. The noise is what keeps the JPEG from compressing to almost nothing.
    p.rgba[i] = static_cast<uint8_t>(i % 4 == 3 ? 255 : (i % 4 == 0 ? shade : noise >> 26));
  }
  return *ImageCodec::encodeJpeg(p);
}

// Builds a profile as the server would send it. An absent facebookId and an empty one are
// different inputs: the default is absent, and the id test passes "" on purpose.
json profileJson(const std::string& userId, const std::string& name, int stars,
                 const std::optional<std::string>& facebookId = std::nullopt) {
  UserProfile p;
  p.userId = userId;
  p.firstName = name;
  p.stars = stars;
  // Scores are zero-padded decimal strings, here 60 zeros and 4 digits, so 64 characters. The
  // screen must strip the padding and show 4,321.
  p.maxScore = std::string(60, '0') + "4321";
  p.facebookId = facebookId;
  // The round trip through text turns the output of toJson into a plain json value that can be put
  // in an envelope.
  return json::parse(records::toJson(p).dump());
}

// Fixture that installs scripted kits, a local player u-1 and a scene holding just the screens
// manager. Tests script the server's replies first, then open a screen, let run() carry the
// replies through, and read the labels back through the harness.
class SocialScreens : public ServerTest {
 protected:
  void SetUp() override {
    // The harness is made before the server fixture starts and released after it has been torn
    // down, so it spans the whole life of that fixture.
    harness = std::make_unique<Harness>();
    TweenManager::attachToMainLoop();
    ServerTest::SetUp();
    DevScreenStandIn::opened.clear();
    ServiceKits kits;
    // The fixture keeps its own pointers to the kits, so a test scripts and inspects the same
    // objects that the services call.
    kits.social = social;
    kits.crashReporter = crashes;
    kits.engineAnalytics = engine;
    Services::install(kits);
    givePlayerAProfile("u-1");
    // The player's values are set on a copy, saved, and read back into Globals, so the database
    // and the global profile agree before a screen opens. The expected labels are 321, 1,500 and
    // 98,765.
    UserProfile p = *db().GetUserProfile();
    p.stars = 321;
    p.score = std::string(60, '0') + "1500";
    p.maxScore = std::string(60, '0') + "98765";
    db().SaveUserProfile(p);
    Globals::userProfile = db().GetUserProfile();
    // The reply differs from the local profile in name and stars. If a save reply were copied over
    // the local data, the checks for Guest 1 or 321 would fail.
    server.script("SaveUserProfile", ActionScript::envelope(profileJson("u-1", "x", 1)));
    // No gift waits by default; the gift test scripts its own amounts over this.
    server.script("GetSysGift", ActionScript::envelope(0));
    pictures.on("/pics/200000000000002/picture", [](const LoopbackRequest&) {
      auto r = LoopbackReply::ok(picture(200));
      r.contentType = "image/jpeg";
      return r;
    });
    fs::create_directories(config.path());
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before Settings::load reads it. The directory must exist first, or the stream would fail
    // silently.
    std::ofstream(config.path() / "settings.json") << R"({ "socialPictureUrl": ")" << pictures.url("/pics") << R"(" })";
    Settings::load(fs::path(TF_TEST_BINARY_DIR) / "assets" / "settings.json", config.path() / "settings.json");
    harness->loadScene(
        "Home",
        [](Node& root) {
          std::vector<ScreenTemplate> rows = socialScreenTemplates();
          rows.push_back(standInRow(ScreenType::DeveloperOptionScreen));
          rows.push_back(standInRow(ScreenType::DevDialogsTestScreen));
          Node::create("ScreensManager", &root)->addComponent<ScreensManager>(standardScreensSettings(std::move(rows)));
        },
        2);
    harness->step(2);
  }
  void TearDown() override {
    // rfind with position 0 is a starts-with test: it returns 0 when the text begins with "Layout
    // ". A layout error logged during a test therefore fails that test, even if its own checks
    // passed.
    for (const auto& e : errors) EXPECT_NE(e.rfind("Layout ", 0), 0u) << e;
    Services::reset();
    Settings::reset();
    ServerTest::TearDown();
    harness.reset();
  }

  // Looks for the screen's node on the manager's stack, because a node that exists is not proof
  // that the screen is open. The null check keeps an empty stack handle from matching a missing
  // screen.
  bool open(ScreenType t) const {
    Node* n = ScreensManager::instance->screenObject(t);
    for (auto& h : ScreensManager::instance->screenStack()) {
      if (n && h.get() == n) return true;
    }
    return false;
  }
  // Frames, the kits' deliveries and the network, until everything settled.
  void run(double seconds = 1.0) {
    // One round is not enough, because replies set off further work: a profile reply starts a
    // picture request, whose reply must again reach the main thread. The closing stepSeconds then
    // plays timers and animations.
    for (int i = 0; i < 40; ++i) {
      Dispatcher::main().drain();
      settle(0.5);
      HttpClient::shared().settle(0.5);
      harness->step();
    }
    harness->stepSeconds(seconds);
  }
  void push(ScreenType type, const std::any& data) {
    // A failed ASSERT returns from this helper but not from the calling test, which goes on to its
    // next line.
    ASSERT_TRUE(ScreensManager::instance->pushScreen(type, data));
    harness->step(2);
  }
  void openProfile(const std::string& userId) {
    // The callback counts how often the profile was popped, which lets tests check that closing is
    // reported once per opening.
    push(ScreenType::Profile, ProfileData{userId, [this] { ++profilePops; }});
    run();
  }
  // Null while no profile screen object exists. name() and the tests that use the result directly
  // need the profile to have been opened first.
  Profile* profile() const {
    Node* n = ScreensManager::instance->screenObject(ScreenType::Profile);
    return n ? n->getComponent<Profile>() : nullptr;
  }
  std::string name() const { return profile()->nameInput->text(); }
  std::string infoTitle() const {
    Node* n = ScreensManager::instance->screenObject(ScreenType::InfoDialog);
    InfoDialog* d = n ? n->getComponent<InfoDialog>() : nullptr;
    // A missing dialog and a missing title both give an empty string, so tests assert that the
    // dialog is open before they compare the title.
    return d && d->title ? d->title->text() : "";
  }
  // Both conditions count: a picture drawn while the placeholder is still active is not accepted
  // as shown.
  bool showsPicture() const { return harness->active("profileImage") && !harness->active("userPlaceholderImage"); }
  std::string shotPath(const std::string& name) const { return std::string(TF_TEST_BINARY_DIR) + "/" + name + ".png"; }

  std::unique_ptr<Harness> harness;
  std::shared_ptr<ScriptedSocialNetwork> social = std::make_shared<ScriptedSocialNetwork>();
  std::shared_ptr<ScriptedCrashReporter> crashes = std::make_shared<ScriptedCrashReporter>();
  std::shared_ptr<ScriptedEngineAnalytics> engine = std::make_shared<ScriptedEngineAnalytics>();
  LoopbackHttpServer pictures;
  TempDir config;
  int profilePops = 0;
};

TEST_F(SocialScreens, OwnProfileShowsLocalDataAndTheMatchingSocialButton) {
  for (bool loggedIn : {false, true}) {
    SCOPED_TRACE(loggedIn ? "logged in" : "logged out");
    // Set before opening, because the screen has to choose between its login and logout buttons
    // for this state.
    social->loggedIn = loggedIn;
    openProfile("u-1");
    ASSERT_TRUE(open(ScreenType::Profile));
    EXPECT_EQ(name(), "Guest 1");
    EXPECT_EQ(harness->text("starText"), "321");
    EXPECT_EQ(harness->text("scoreText"), "1,500");
    EXPECT_EQ(harness->text("bestScoreText"), "98,765");
    EXPECT_TRUE(harness->active("playerScore"));
    EXPECT_EQ(harness->active("btnFbLogOut"), loggedIn);
    EXPECT_EQ(harness->active("btnFbLogIn"), !loggedIn);
    EXPECT_FALSE(harness->active("devPanel"));
    EXPECT_FALSE(harness->active("pencilImage"));
    EXPECT_FALSE(profile()->nameInput->enabled()) << "the name is read-only";
    EXPECT_TRUE(server.requests("GetUserProfile").empty()) << "the own profile needs no request";
    harness->back();
    // Thirty frames let the closing animation end; before that the screen can still be on the
    // stack.
    harness->step(30);
    EXPECT_FALSE(open(ScreenType::Profile));
  }
  EXPECT_EQ(profilePops, 2);
}

TEST_F(SocialScreens, TheGiftButtonShowsOnlyWhileAGiftWaits) {
  for (int gift : {0, 25}) {
    SCOPED_TRACE(gift);
    // Scripted anew on each pass and before the opening, as the profile asks for the gift when it
    // opens. An amount of 0 hides the button and 25 shows it.
    server.script("GetSysGift", ActionScript::envelope(gift));
    openProfile("u-1");
    EXPECT_EQ(harness->active("giftBtn"), gift > 0);
    harness->back();
    harness->step(30);
  }
}

TEST_F(SocialScreens, AnotherPlayersProfileComesFromTheServer) {
  server.script("GetUserProfile", ActionScript::envelope(json::array({profileJson("u-9", "Ann Lee", 55)})));
  openProfile("u-9");
  // The exact body is compared, so an extra field would fail too. at(0) throws when no request was
  // made, which also fails the test.
  EXPECT_EQ(server.requests("GetUserProfile").at(0).body().dump(), R"({"userId":"u-9"})");
  EXPECT_FALSE(open(ScreenType::Loader));
  EXPECT_EQ(name(), "Ann Lee");
  EXPECT_EQ(harness->text("starText"), "55");
  EXPECT_EQ(harness->text("bestScoreText"), "4,321");
  // For another player the current score and both social buttons stay hidden; stars and best score
  // remain.
  EXPECT_FALSE(harness->active("playerScore"));
  EXPECT_FALSE(harness->active("btnFbLogIn"));
  EXPECT_FALSE(harness->active("btnFbLogOut"));
}

TEST_F(SocialScreens, AProfileThatCannotBeFetchedSaysSoAndClosesWithTheDialog) {
  // Two ways to fail: the server answers 503, or it answers properly with an empty list because no
  // such player exists. Both must end in the same dialog.
  for (auto reply : {ActionScript::raw("down", 503), ActionScript::envelope(json::array())}) {
    server.script("GetUserProfile", reply);
    // Taken on each pass, so the check below measures this opening alone. Confirming the dialog
    // must also pop the profile behind it, exactly once.
    const int pops = profilePops;
    openProfile("u-9");
    ASSERT_TRUE(open(ScreenType::InfoDialog));
    EXPECT_EQ(infoTitle(), Texts::ProfileTexts::title);
    harness->tap("OkBtn");
    harness->step(30);
    EXPECT_FALSE(open(ScreenType::Profile));
    EXPECT_EQ(profilePops, pops + 1);
  }
}

TEST_F(SocialScreens, PicturesComeFromTheNetworkOnceThenFromTheCache) {
  server.script("GetUserProfile",
                ActionScript::envelope(json::array({profileJson("u-9", "Ann Lee", 55, "200000000000002")})));
  openProfile("u-9");
  EXPECT_TRUE(showsPicture());
  // The cache file is named after the social id, so the id ends up in a file name as well as in
  // the request path.
  EXPECT_TRUE(fs::is_regular_file(Files::dataDir() / "Images" / "200000000000002.jpg"));
  EXPECT_EQ(pictures.requests().size(), 1u);
  harness->back();
  harness->step(30);
  openProfile("u-9");
  EXPECT_TRUE(showsPicture());
  EXPECT_EQ(pictures.requests().size(), 1u) << "the second visit reads the cache";
  EXPECT_EQ(profile()->currentUrl.rfind("file://", 0), 0u);
}

TEST_F(SocialScreens, IdsThatAreNoPlainIdAskForNothing) {
  // The ids hold path separators, query characters, a space, or nothing at all. None may reach the
  // picture address or the cache file name, so currentUrl stays empty and the placeholder remains.
  for (const char* id : {"../../etc/passwd", "1/picture?x=", "a b", ""}) {
    SCOPED_TRACE(id);
    server.script("GetUserProfile", ActionScript::envelope(json::array({profileJson("u-9", "Ann Lee", 55, id)})));
    openProfile("u-9");
    EXPECT_FALSE(showsPicture());
    EXPECT_EQ(profile()->currentUrl, "");
    harness->back();
    harness->step(30);
  }
  // Checked after the loop, so it covers the four ids together.
  EXPECT_TRUE(pictures.requests().empty());
}

TEST_F(SocialScreens, ALatePictureOfAnEarlierOpeningIsDropped) {
  pictures.on("/pics/300000000000003/picture", [](const LoopbackRequest&) {
    auto r = LoopbackReply::ok(picture(90));
    r.contentType = "image/jpeg";
    return r;
  });
  server.script("GetUserProfile",
                ActionScript::envelope(json::array({profileJson("u-9", "Ann Lee", 55, "300000000000003")})));
  // push() is used instead of openProfile(), whose run() would also bring the picture in and leave
  // nothing late to test.
  push(ScreenType::Profile, ProfileData{"u-9", {}});
  // The server answered, the picture is on its way; the player opens the own profile instead.
  for (int i = 0; i < 20 && server.requests("GetUserProfile").empty(); ++i) {
    // Short rounds that stop as soon as the profile request is seen, at most 20, so the test gets
    // no further ahead than needed.
    settle(0.5);
    harness->step();
  }
  settle();
  harness->step(2);
  // Proves that the first opening did ask for a picture. Without this the final check would pass
  // even if no late picture existed.
  ASSERT_FALSE(profile()->currentUrl.empty());
  harness->back();
  harness->step(30);
  // The same screen type is opened for the other user, and the run() inside gives the late picture
  // its chance to arrive.
  openProfile("u-1");
  EXPECT_EQ(name(), "Guest 1");
  EXPECT_FALSE(showsPicture()) << "the first opening's picture does not replace the placeholder";
}

TEST_F(SocialScreens, TheNameRuleNeedsFiveLettersBesideSpaces) {
  openProfile("u-1");
  struct Case {
    std::string typed;
    // "Abcd " has five characters but four letters, and " A b c d " has nine characters but also
    // four letters, so both are refused. The repeated "Abcde " is entered while that name is
    // already stored.
    bool accepted;
  } cases[] = {{"Abcd ", false}, {" A b c d ", false}, {"Abcde ", true}, {"Abcde ", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // Read on each pass, because an accepted name becomes the one a later refusal would have to
    // restore.
    const std::string before = Globals::userProfile->firstName;
    profile()->onNameEndEditingInputField(c.typed);
    harness->step(2);
    if (c.accepted) {
      EXPECT_EQ(db().GetUserProfile()->firstName, c.typed) << "stored with its space";
    } else {
      EXPECT_EQ(db().GetUserProfile()->firstName, before);
      EXPECT_EQ(name(), before) << "the old name is put back";
      ASSERT_TRUE(profile()->noti.get());
      EXPECT_EQ(profile()->noti->msgText->text(), "Name should have at least 5 characters");
    }
  }
  // The toast fades in, stays three seconds and goes.
  Handle<Notification2> toast = profile()->noti;
  // A second refusal makes a fresh toast, and the handle is read again so that the timing below is
  // measured on that one.
  profile()->onNameEndEditingInputField("Ab");
  toast = profile()->noti;
  harness->stepSeconds(1);
  EXPECT_NEAR(toast->msgText->alpha(), 1, 0.01);
  harness->stepSeconds(3);
  // The handle gives null once the toast is destroyed, so it can still be asked after the removal.
  EXPECT_FALSE(toast.get()) << "removed after its fade-out";
}

TEST_F(SocialScreens, TheDeveloperPanelIsForDevelopersOnly) {
  UIGlobals::isDeveloperUser = true;
  openProfile("u-1");
  ASSERT_TRUE(harness->active("devPanel"));
  harness->tap("btnGetDiamonds");
  run(0.1);
  // 321 + 2500 = 2821. The star label shows it without a thousands separator, unlike the score
  // labels.
  EXPECT_EQ(db().GetUserProfile()->stars, 321 + 2500);
  EXPECT_EQ(harness->text("starText"), std::to_string(321 + 2500));
  EXPECT_FALSE(server.requests("SaveUserProfile").empty()) << "saved forced";

  harness->tap("btnDevOptions");
  harness->step(3);
  harness->tap("btnTestScreen");
  harness->step(3);
  ASSERT_EQ(DevScreenStandIn::opened.size(), 2u);
  // The pointer form of any_cast gives null on a wrong type instead of throwing, so a mismatch
  // shows as a failed check. The order follows the two taps above.
  EXPECT_NE(std::any_cast<DeveloperOptionScreenData>(&DevScreenStandIn::opened[0]), nullptr);
  EXPECT_NE(std::any_cast<DevDialogsTestScreenData>(&DevScreenStandIn::opened[1]), nullptr);

  // Choose pieces asks for the list; saving it closes the profile.
  harness->tap("btnDevChoosePieces");
  harness->step(30);
  ASSERT_TRUE(open(ScreenType::InputDialogSmall));
  harness->tap("SaveBtn");
  harness->step(30);
  EXPECT_FALSE(open(ScreenType::InputDialogSmall));
  EXPECT_FALSE(open(ScreenType::Profile));
}

TEST_F(SocialScreens, TheCrashTestReportsThroughTheCrashReporter) {
  UIGlobals::isDeveloperUser = true;
  openProfile("u-1");
  // Calls the handler directly. The test exception must end as one report and one analytics event,
  // with the profile still open afterwards.
  profile()->onBtnCrashTest();
  ASSERT_EQ(crashes->reports.size(), 1u);
  EXPECT_EQ(crashes->reports[0].message, "test exception for version: " + Globals::AppVersion);
  EXPECT_EQ(engine->events, std::vector<std::string>{"Test_" + Globals::AppVersion});
  EXPECT_TRUE(open(ScreenType::Profile)) << "the game goes on";
}

TEST_F(SocialScreens, TheLoginInvitationWaitsForItsButton) {
  server.script("GetUserProfileByFBId", ActionScript::envelope(json::array()));
  // The LD form is the same invitation with more room for the message.
  push(ScreenType::FBScreen, FBScreenData{"LOGIN", "m", FBAction::LoginDialog, {}});
  // Measured while the first form is open, to compare with the LD form opened next.
  const float height = harness->get("msgText").size().y;
  harness->back();
  harness->step(30);
  push(ScreenType::FBScreen, FBScreenData{"LOGIN", "m", FBAction::LoginDialogLD, {}});
  EXPECT_TRUE(harness->active("btnLogin"));
  EXPECT_GT(harness->get("msgText").size().y, height);
  harness->back();
  harness->step(30);
  EXPECT_FALSE(open(ScreenType::FBScreen));

  // popArg starts as true, so the final false can only come from the callback. popped shows that
  // it ran.
  bool popped = false, popArg = true;
  push(ScreenType::FBScreen, FBScreenData{"LOGIN", "Log in to see your friends", FBAction::LoginDialog, [&](bool b) {
                                            popped = true;
                                            popArg = b;
                                          }});
  run();
  EXPECT_TRUE(harness->active("btnLogin"));
  EXPECT_EQ(harness->text("titleText"), "LOGIN");
  // run() has already given the screen time to act, so a count of 0 means that it really waits for
  // the tap.
  EXPECT_EQ(social->script.count("logIn"), 0) << "nothing starts before the button";
  harness->tap("btnLogin");
  run();
  EXPECT_EQ(social->script.count("logIn"), 1);
  ASSERT_TRUE(open(ScreenType::InfoDialog));
  EXPECT_EQ(infoTitle(), Texts::TitlesTexts::welcomeTitle);
  EXPECT_EQ(harness->plainText("InfoText"), "Welcome\nTest Player\n");
  EXPECT_FALSE(open(ScreenType::Loader));
  harness->tap("OkBtn");
  harness->step(30);
  EXPECT_FALSE(open(ScreenType::FBScreen));
  EXPECT_TRUE(popped);
  EXPECT_FALSE(popArg);
}

TEST_F(SocialScreens, LoginStartsAtOnceAndAFailureSaysSo) {
  // Before the network's kit started: the login follows its start.
  social->script.set("logIn", Reply::Fail);
  push(ScreenType::FBScreen, FBScreenData{"", "", FBAction::Login, {}});
  EXPECT_FALSE(harness->active("btnLogin"));
  run();
  EXPECT_TRUE(social->initialized);
  EXPECT_EQ(social->script.count("logIn"), 1);
  ASSERT_TRUE(open(ScreenType::InfoDialog));
  EXPECT_EQ(infoTitle(), Texts::fbLoginFailTitle);
  harness->tap("OkBtn");
  harness->step(30);
  EXPECT_FALSE(open(ScreenType::FBScreen));
  // A failed login must leave the local profile unlinked.
  EXPECT_EQ(db().GetUserProfile()->facebookId, std::nullopt);
}

TEST_F(SocialScreens, TheProfileLogsInAndShowsTheNewName) {
  // The empty list means that no stored player belongs to this social account, so the current
  // guest takes over the account's name.
  server.script("GetUserProfileByFBId", ActionScript::envelope(json::array()));
  openProfile("u-1");
  harness->tap("btnFbLogIn");
  run();
  ASSERT_TRUE(open(ScreenType::InfoDialog));
  harness->tap("OkBtn");
  harness->step(30);
  EXPECT_FALSE(open(ScreenType::FBScreen));
  ASSERT_TRUE(open(ScreenType::Profile));
  EXPECT_EQ(name(), "Test Player");
  EXPECT_TRUE(harness->active("btnFbLogOut"));

  // Logout: two seconds after the answer the loader and the screen close.
  harness->tap("btnFbLogOut");
  // Kept short, so that the screen is still seen open during its two-second wait; the steps below
  // pass the rest.
  run(0.5);
  EXPECT_TRUE(open(ScreenType::FBScreen));
  harness->stepSeconds(2);
  harness->step(30);
  EXPECT_FALSE(open(ScreenType::FBScreen));
  EXPECT_FALSE(open(ScreenType::Loader));
  EXPECT_FALSE(social->loggedIn);
  EXPECT_NE(name(), "Test Player") << "a fresh guest";
  EXPECT_TRUE(harness->active("btnFbLogIn"));
}

TEST_F(SocialScreens, Pictures) {
  push(ScreenType::FBScreen, FBScreenData{Texts::fbLoginTitle, Texts::lbFbLoginMsg, FBAction::LoginDialog, {}});
  harness->stepSeconds(1);
  harness->render();
  EXPECT_TRUE(harness->savePng(shotPath("social_fb_screen")));
  harness->back();
  harness->step(30);

  openProfile("u-1");
  harness->render();
  EXPECT_TRUE(harness->savePng(shotPath("social_profile_own")));
  profile()->onNameEndEditingInputField("Ab");
  // Long enough for the toast to be on screen, and well before its three seconds are over.
  harness->stepSeconds(0.6);
  harness->render();
  EXPECT_TRUE(harness->savePng(shotPath("social_profile_toast")));
  harness->back();
  harness->step(30);

  server.script("GetUserProfile",
                ActionScript::envelope(json::array({profileJson("u-9", "Ann Lee", 55, "200000000000002")})));
  openProfile("u-9");
  EXPECT_TRUE(showsPicture());
  harness->render();
  EXPECT_TRUE(harness->savePng(shotPath("social_profile_other")));
  harness->back();
  harness->step(30);

  // A linked developer: the own picture from the cache, and the developer panel.
  UIGlobals::isDeveloperUser = true;
  fs::create_directories(Files::dataDir() / "Images");
  // Puts the file where the cache looks for this id, so the profile finds its picture without a
  // download. Binary mode keeps the JPEG bytes unchanged.
  std::ofstream(Files::dataDir() / "Images" / "400000000000004.jpg", std::ios::binary) << picture(40);
  UserProfile me = *Globals::userProfile;
  me.facebookId = "400000000000004";
  me.firstName = "Dev Player";
  db().SaveUserProfile(me);
  social->loggedIn = true;
  // The other player's picture was downloaded above, so the check compares with this count and not
  // with zero.
  const size_t downloads = pictures.requests().size();
  openProfile("u-1");
  EXPECT_TRUE(showsPicture());
  EXPECT_EQ(pictures.requests().size(), downloads);
  harness->render();
  EXPECT_TRUE(harness->savePng(shotPath("social_profile_own_dev_cached")));
}

}  // namespace
}  // namespace tf::test
