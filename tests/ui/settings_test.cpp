// The settings screen: the switches, the privacy rows of players who must be asked, the mail
// links, the privacy actions with their lock, loader, time-outs and results, and the reset.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "core/app_manager.h"
#include "core/data/database_manager.h"
#include "core/data/record_fields.h"
#include "core/data/user_profile.h"
#include "core/event_bus_manager.h"
#include "core/globals.h"
#include "core/net/zelk_http_request.h"
#include "core/texts.h"
#include "platform/net/http_client.h"
#include "platform/net/reachability.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "platform/settings.h"
#include "platform/ui_text.h"
#include "screen_fixture.h"
#include "support/game_server.h"
#include "support/loopback_http_server.h"
#include "ui/choice_dialog_small_two_btns.h"
#include "ui/settings.h"
#include "ui/standard_dialogs.h"
#include "ui/ui_platform.h"
#include "ui/widgets/ex_button.h"

namespace tf::testing {
namespace {

using Policy = Texts::PolicyContents;

// Runs the Settings screen against a local GameServer with one stored player, while opened links
// are collected instead of leaving the test. The helpers are used in order: givePlayer() and
// server.script() set the stage, open() builds a fresh scene, clickRow() and answer() drive it,
// and settleNetwork() or advance() lets replies and time-outs arrive before top(), choice() and
// rowCaption() are read.
class SettingsTest : public ScreenFixture {
 protected:
  // The singletons are reset before the player is stored, because givePlayer() writes through
  // DatabaseManager and would otherwise meet the previous test's instance.
  void SetUp() override {
    ScreenFixture::SetUp();
    Reachability::install(Reachability::fixed(true));
    DatabaseManager::resetInstance();
    AppManager::resetInstance();
    AppManager::instance();
    auto& env = ZELKHttpRequest::environment();
    env.serverUrl = [this] { return server.baseUrl(); };
    UiPlatform::openUrl = [this](const std::string& url) { opened.push_back(url); };
    tf::Settings::load(std::string(TF_SOURCE_ASSETS) + "/settings.json", "");
    givePlayer("Germany");
  }
  // Requests are cancelled before the singletons go, so that no late reply is handled by a half
  // torn down game. UiPlatform::reset() also drops the hook that captures this fixture.
  void TearDown() override {
    HttpClient::shared().cancelAll();
    UiPlatform::reset();
    AppManager::resetInstance();
    DatabaseManager::resetInstance();
    tf::Settings::reset();
    Reachability::install(nullptr);
    ScreenFixture::TearDown();
  }
  // Starts from the stored profile if there is one, so repeated calls within a test rewrite the
  // same record. Setting hideMe and adConsent back to -100 undoes the 100 that an earlier loop
  // pass may have left. Globals then gets the profile as the database returns it, not the local
  // copy.
  void givePlayer(const std::string& country) {
    auto stored = DatabaseManager::instance()->GetUserProfile();
    UserProfile p = stored ? *stored : UserProfile{};
    p.userId = "u-1";
    p.country = country;
    p.hideMe = -100;
    p.adConsent = -100;
    DatabaseManager::instance()->SaveUserProfile(p);
    Globals::userProfile = DatabaseManager::instance()->GetUserProfile();
  }
  // May be called again in one test, since each call loads a new scene and replaces sm; pops is
  // not cleared. A failing ASSERT in here leaves only this helper, and the calling test goes on.
  void open(int playTime = 0) {
    sm = loadScene(standardScreensSettings({ScreenTemplate(ScreenType::Settings, ui::Settings::prefab())}), "Game", 1,
                   [](Node& root) { Node::create("EventBusManager", &root)->addComponent<EventBusManager>(); });
    sm->pushScreen(ScreenType::Settings, SettingsData{playTime, [this] { ++pops; }});
    harness->step(2);
    ASSERT_EQ(top(), ScreenType::Settings);
  }
  // Finds the type whose screen object is the very one at the back of the stack. DevDBScreen is
  // the answer for an empty stack or no match, so a comparison with any other type then fails.
  ScreenType top() {
    for (auto [type, name] : screenClassNames()) {
      if (!sm->screenStack().empty() && sm->screenObject(type) == sm->screenStack().back().get()) return type;
    }
    return ScreenType::DevDBScreen;
  }
  void clickRow(const std::string& name) {
    harness->get(name).getComponent<ExButton2>()->click();
    harness->step();
  }
  // Null when the dialog has no screen object. The title, message and answer helpers below use the
  // result unchecked, so the dialog must be open before they are called.
  ChoiceDialogSmallTwoBtns* choice() {
    Node* n = sm->screenObject(ScreenType::ChoiceDialogSmallTwoBtns);
    return n ? n->getComponent<ChoiceDialogSmallTwoBtns>() : nullptr;
  }
  std::string choiceTitle() { return choice()->titleText->text(); }
  std::string choiceMessage() { return choice()->msgText->text(); }
  // Button 0 confirms and button 1 declines.
  void answer(size_t button) {
    choice()->buttons[button]->click();
    harness->step(2);
  }
  // Frames until every reply has come back and been handled.
  void settleNetwork() {
    // Checks again after each frame, so a request started while handling a reply is waited for
    // too. The 20 rounds keep a server that never answers from hanging the test.
    for (int i = 0; i < 20 && HttpClient::shared().inFlight() > 0; ++i) {
      HttpClient::shared().settle(2.0);
      harness->step();
    }
    harness->step(2);
  }
  std::string rowCaption(const std::string& name) {
    return harness->get(name).findChild("Text")->getComponent<Text>()->text();
  }

  test::GameServer server;
  ScreensManager* sm = nullptr;
  // Addresses handed to UiPlatform::openUrl, in the order they were asked for.
  std::vector<std::string> opened;
  int pops = 0;
};

// One loop serves all three switches: the member pointer picks the GameSettings field, and events
// says how many publishes one flip should cause.
TEST_F(SettingsTest, SwitchesFlipAndStoreTheirSettingOnlyMusicPublishes) {
  struct Case {
    const char* row;
    const char* key;
    bool GameSettings::*field;
    int events;
  } cases[] = {{"MusicRow", "music", &GameSettings::music, 1},
               {"SoundRow", "sounds", &GameSettings::sounds, 0},
               {"VibrationRow", "vibrate", &GameSettings::vibrate, 0}};
  Globals::gameSettings = GameSettings{};
  open();
  int musicEvents = 0;
  // Subscribed after open(), which puts the EventBusManager into the scene.
  EventBusManager::subscribe(EvtType::MusicSettingChange, [&] { ++musicEvents; });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    const int before = musicEvents;
    EXPECT_EQ(harness->get(c.row).findChild("State")->getComponent<Text>()->text(), "OFF");
    clickRow(c.row);
    EXPECT_TRUE(Globals::gameSettings.*c.field);
    // The default of -1 tells a key that was never written from a stored 0.
    EXPECT_EQ(Prefs::getInt(c.key, -1), 1);
    EXPECT_EQ(harness->get(c.row).findChild("State")->getComponent<Text>()->text(), "ON");
    clickRow(c.row);
    EXPECT_EQ(Prefs::getInt(c.key, -1), 0);
    // The row was clicked twice, so music expects 2 * 1 = 2 events and the others 2 * 0 = 0.
    EXPECT_EQ(musicEvents - before, 2 * c.events);
  }
  harness->back();
  EXPECT_EQ(pops, 1);
  harness->step(2);
  EXPECT_EQ(sm->stackCount(), 0);
}

TEST_F(SettingsTest, PrivacyRowsOnlyForPlayersWhoMustBeAsked) {
  struct Case {
    const char* country;
    bool ccpa;
    bool shown;
  } cases[] = {{"Germany", false, true}, {"Canada", false, false}, {"United States", true, true}};
  // Nothing in the loop clears the CCPA preference, so the case that sets it has to stay last or
  // it would leak into the countries after it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.country);
    givePlayer(c.country);
    if (c.ccpa) Prefs::setInt("CCPA", 100);
    open();
    // Rows that do not apply stay in the scene and are only switched off, which is why they can
    // still be fetched by name.
    for (const char* row : {"RequestDataRow", "DeleteDataRow", "HideDataRow", "ConsentRow"}) {
      EXPECT_EQ(harness->get(row).activeSelf(), c.shown) << row;
    }
    EXPECT_TRUE(harness->get("MusicRow").activeSelf());
    EXPECT_EQ(rowCaption("HideDataRow"), Policy::hideTitle);
    EXPECT_EQ(rowCaption("ConsentRow"), Policy::consentTurnONTitle);
    EXPECT_EQ(harness->text("versionText"), "Version " + Globals::AppVersion);
  }
}

TEST_F(SettingsTest, MailsAndLinksOpenAfterAFifthOfASecondEscaped) {
  open();
  clickRow("ContactRow");
  // clickRow() runs a single frame, too short for the delayed opening; the 0.25 s that follow
  // carry it past the fifth of a second.
  EXPECT_TRUE(opened.empty());
  advance(0.25);
  ASSERT_EQ(opened.size(), 1u);
  // Escaped form of ", (Ref: u-1), 200", where u-1 is the user id set by givePlayer().
  const std::string ref = "%2C%20%28Ref%3A%20u-1%29%2C%20200";
  EXPECT_EQ(opened[0], "mailto:support@tallyfold.example.com?subject=User%20feedback%20on%20Tallyfold%20v" +
                           Globals::AppVersion + ref + "&body=Tallyfold%20team%2C");

  clickRow("RequestDataRow");
  EXPECT_EQ(choiceTitle(), "REQUEST YOUR DATA");
  // Unlike the contact row, this mail is expected within the two frames that answer() runs, with
  // no further wait.
  answer(0);
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_NE(opened[1].find("?subject=Request%20for%20TallyfoldGame%20Data%20v"), std::string::npos) << opened[1];
  EXPECT_NE(opened[1].find(ref + "&body=Tallyfold%20team%2C%0A%09%20Kindly%2C%20E-mail%20me%20my%20game%20data."),
            std::string::npos)
      << opened[1];
  EXPECT_EQ(top(), ScreenType::Settings);

  // Both rows are clicked within one delay. Both pages must still open, in click order, so the
  // second click may not cancel the first.
  clickRow("PrivacyRow");
  clickRow("TermsRow");
  advance(0.25);
  ASSERT_EQ(opened.size(), 4u);
  EXPECT_EQ(opened[2], "https://tallyfold.example.com/privacy");
  EXPECT_EQ(opened[3], "https://tallyfold.example.com/terms");
}

TEST_F(SettingsTest, SocialPageOpensTheWebPageOnlyWhenTheAppDidNotTakeOver) {
  open();
  clickRow("FacebookRow");
  // Long enough for both steps: the app address goes out first, and the web page follows because
  // no pause arrived in between.
  advance(1.3);
  EXPECT_EQ(opened, (std::vector<std::string>{"fb://page/tallyfold", "https://www.facebook.com/tallyfold"}));
  opened.clear();
  clickRow("TwitterRow");
  advance(0.3);
  // A pause sent to the components of the whole scene stands for the other app coming to the
  // front. It has to fall after the app address was opened and before the web page would be, hence
  // 0.3 s before it and 1.2 s after.
  World::sceneRoot()->visit([](Node& n) {
    for (auto& c : n.components()) c->onApplicationPause(true);
  });
  advance(1.2);
  EXPECT_EQ(opened, std::vector<std::string>{"twitter://user?screen_name=tallyfold"});
}

TEST_F(SettingsTest, DeletionLocksShowsTheLoaderAsksAfterTwoSecondsAndBlocksOnSuccess) {
  // The reply takes 0.3 s and carries no data, only the status 100 that counts as success here.
  server.script("RemoveMyData", test::ActionScript::envelope(nullptr, 100).delayedBy(0.3));
  open();
  clickRow("DeleteDataRow");
  EXPECT_EQ(choiceMessage(), Policy::deleteInfoText);
  answer(0);
  EXPECT_EQ(top(), ScreenType::Loader);
  // The two entries are Settings and the loader.
  EXPECT_EQ(sm->stackCount(), 2) << "the choice dialog went before the lock";
  EXPECT_TRUE(sm->isScreenLocked);
  harness->back();
  EXPECT_EQ(top(), ScreenType::Loader) << "the back key does nothing while locked";
  // Brackets the two-second delay: nothing is sent by 1.8 s, and by 1.8 + 0.3 = 2.1 s the request
  // is out.
  advance(1.8);
  EXPECT_TRUE(server.requests("RemoveMyData").empty());
  advance(0.3);
  settleNetwork();
  EXPECT_EQ(server.requests("RemoveMyData").size(), 1u);
  EXPECT_FALSE(sm->isScreenLocked);
  // The blocking screen covers everything for good, the loader included.
  Node* blocking = harness->find("BlockingScreen");
  ASSERT_NE(blocking, nullptr);
  EXPECT_TRUE(blocking->activeInHierarchy());
  // The last of n children has index n - 1, which places it in front of its siblings.
  EXPECT_EQ(blocking->siblingIndex(), static_cast<int>(blocking->parent()->childCount()) - 1);
  EXPECT_EQ(Prefs::getInt("BlockingScreen", -100), 100);
}

TEST_F(SettingsTest, DeletionRefusedOrUnansweredShowsTheNoInternetDialog) {
  struct Case {
    const char* name;
    test::ActionScript reply;
    // Seconds from the confirmation until the dialog is expected, counted over both advance()
    // calls below.
    double wait;
  } cases[] = {{"refused", test::ActionScript::envelope(nullptr, -100), 2.2},
               {"no answer in 15 s", test::ActionScript::silence(), 15.2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server.script("RemoveMyData", c.reply);
    open();
    clickRow("DeleteDataRow");
    answer(0);
    // Gets past the two-second delay, so the request is on its way before the network is settled.
    advance(2.1);
    // Skipped for the silent server, whose request would stay in flight through all the rounds.
    if (!c.reply.never) settleNetwork();
    // Leaves 0.1 s for the refusal and 13.1 s for the silence, which takes the latter past 15 s.
    advance(c.wait - 2.1);
    harness->step(2);
    EXPECT_FALSE(sm->isScreenLocked);
    ASSERT_EQ(top(), ScreenType::ChoiceDialogSmallTwoBtns);
    EXPECT_EQ(choiceTitle(), "DELETE YOUR DATA");
    EXPECT_EQ(choiceMessage(), Texts::noInternetMsg);
    EXPECT_EQ(sm->stackCount(), 2) << "the loader went";
    EXPECT_EQ(harness->find("BlockingScreen"), nullptr);
    // Drops the unanswered request, so it cannot reach into the next case.
    HttpClient::shared().cancelAll();
  }
}

// The row caption follows the upload, while the local record holds the new value in either case.
TEST_F(SettingsTest, HideAndConsentReportSuccessOnlyAfterTheUploadWasTaken) {
  struct Case {
    const char* row;
    bool uploaded;
    const char* captionAfter;
    int UserProfile::*field;
  } cases[] = {{"HideDataRow", true, "Show Your Data", &UserProfile::hideMe},
               {"HideDataRow", false, "Hide Your Data", &UserProfile::hideMe},
               {"ConsentRow", true, "Turn Off Consent", &UserProfile::adConsent},
               {"ConsentRow", false, "Turn On Consent", &UserProfile::adConsent}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.row) + (c.uploaded ? " uploaded" : " not uploaded"));
    givePlayer("Germany");
    // The server answers an upload with the profile it keeps.
    const nlohmann::json kept = records::toJson(*Globals::userProfile);
    server.script("SaveUserProfile",
                  c.uploaded ? test::ActionScript::envelope(kept).delayedBy(0.3) : test::ActionScript::silence());
    open();
    clickRow(c.row);
    answer(0);
    EXPECT_TRUE(sm->isScreenLocked);
    EXPECT_EQ(top(), ScreenType::Loader);
    if (c.uploaded) {
      settleNetwork();
    } else {
      // 14.8 s stays just short of the 15 s limit, and another 0.3 s crosses it.
      advance(14.8);
      EXPECT_TRUE(sm->isScreenLocked) << "waits for the upload";
      advance(0.3);
      harness->step(2);
    }
    EXPECT_FALSE(sm->isScreenLocked);
    ASSERT_EQ(top(), ScreenType::ChoiceDialogSmallTwoBtns);
    // The no-internet text must appear exactly when the upload was not taken.
    EXPECT_EQ(choiceMessage() == Texts::noInternetMsg, !c.uploaded);
    EXPECT_EQ(rowCaption(c.row), c.captionAfter);
    EXPECT_EQ(DatabaseManager::instance()->GetUserProfile().get()->*c.field, 100) << "kept for the next upload";
    EXPECT_EQ(sm->stackCount(), 2);
    HttpClient::shared().cancelAll();
  }
}

TEST_F(SettingsTest, AnUploadTakenAfterTheTimeOutStillShowsTheNewState) {
  // A profile server that answers only when the test lets it (after the time-out).
  test::LoopbackHttpServer late;
  std::atomic<bool> release{false};
  nlohmann::ordered_json envelope = {{"status", 100},      {"statusMsg", "Success"},
                                     {"errorCode", 0},     {"errorMsg", ""},
                                     {"http_status", 200}, {"data", records::toJson(*Globals::userProfile)}};
  late.on("/userProfileMgr", [&](const test::LoopbackRequest&) {
    // Holds the reply back in real time, for at most about 1000 * 10 ms = 10 s, so a test that
    // stops early does not block the handler forever.
    for (int i = 0; i < 1000 && !release; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return test::LoopbackReply::ok(envelope.dump());
  });
  // Replaces the address from SetUp(), so the upload goes to the withheld server.
  ZELKHttpRequest::environment().serverUrl = [&] { return late.url("/"); };
  open();
  clickRow("HideDataRow");
  answer(0);
  advance(15.1);
  EXPECT_FALSE(sm->isScreenLocked);
  EXPECT_EQ(choiceMessage(), Texts::noInternetMsg);
  EXPECT_EQ(rowCaption("HideDataRow"), "Hide Your Data");
  // The time-out has already been reported; the reply that now gets through must correct both the
  // caption and the text of the open dialog.
  release = true;
  settleNetwork();
  EXPECT_EQ(rowCaption("HideDataRow"), "Show Your Data");
  EXPECT_EQ(choiceMessage(), Policy::hideSuccessText);
}

TEST_F(SettingsTest, ResetAsksAndResetsTheGame) {
  auto p = *Globals::userProfile;
  p.savedGame = "{\"x\":1}";
  p.score = std::string(63, '0') + "7";
  DatabaseManager::instance()->SaveUserProfile(p);
  Globals::userProfile = DatabaseManager::instance()->GetUserProfile();
  // Set beforehand so that the reset has something to clear.
  Globals::blockInterstitialAds = true;
  open(42);
  clickRow("ResetRow");
  EXPECT_EQ(choiceTitle(), "RESET GAME");
  EXPECT_EQ(choiceMessage(), "Are you sure you want to reset your game?\n This will set your current score to zero.");
  answer(1);
  EXPECT_EQ(top(), ScreenType::Settings) << "NO keeps the game";
  EXPECT_EQ(DatabaseManager::instance()->GetUserProfile()->savedGame, "{\"x\":1}");
  clickRow("ResetRow");
  answer(0);
  harness->step(2);
  EXPECT_FALSE(Globals::blockInterstitialAds);
  EXPECT_TRUE(DatabaseManager::instance()->GetUserProfile()->savedGame.empty());
  // sm now holds the old manager's address. It is only compared here and must not be dereferenced
  // after the reload.
  EXPECT_NE(ScreensManager::instance.get(), sm) << "the scene was loaded again";
}

}  // namespace
}  // namespace tf::testing
