// The leaderboard screen against a loopback game server: each tab asks for its kind with the
// best score as text and shows the server's rows, a late answer for an earlier tab is dropped,
// the own row, names shown as sent, the score toggle, failures, the friends tab and pictures.
#include <gtest/gtest.h>

#include <any>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/app_manager.h"
#include "core/data/database_manager.h"
#include "core/data/user_profile.h"
#include "core/event_bus_manager.h"
#include "core/globals.h"
#include "core/leader_board.h"
#include "core/net/zelk_http_request.h"
#include "core/constants.h"
#include "core/texts.h"
#include "platform/net/http_client.h"
#include "platform/net/reachability.h"
#include "platform/node.h"
#include "platform/prefs.h"
#include "platform/rich_text.h"
#include "platform/services/services.h"
#include "platform/settings.h"
#include "platform/tween.h"
#include "platform/ui_button.h"
#include "platform/ui_text.h"
#include "services/leader_board_rows.h"
#include "services/leader_board_screen.h"
#include "session/screen_records.h"
#include "support/game_server.h"
#include "support/harness.h"
#include "ui/i_screen.h"
#include "ui/list_view/list_view_manager.h"
#include "ui/list_view/listview_item.h"
#include "ui/screen_records.h"
#include "ui/screens_manager.h"
#include "ui/standard_dialogs.h"
#include "core/theme/theme_manager.h"

namespace tf::test {
namespace {

using nlohmann::json;

// Stands in for the screens the leaderboard opens: keeps the record it was opened with.
class OpenedStandIn : public Component, public IScreen {
 public:
  // Static, so the records can be read without finding the screen's node; SetUp clears them
  // because they would otherwise carry over from test to test.
  static inline std::vector<std::pair<ScreenType, std::any>> opened;
  ScreenType type = ScreenType::Profile;
  void Init(const std::any& data) override { opened.emplace_back(type, data); }
  void CleanUp() override {}
  // Pops by its own type, so one class can serve several screen types.
  void OnBtnBack() override {
    if (ScreensManager* sm = ScreensManager::instance.get()) sm->popScreen(type);
  }
};

// The type is captured by value because the factory runs later, when the screen is built. It goes
// into the component as well, so that Init records the right screen.
ScreenTemplate standIn(ScreenType type) {
  return ScreenTemplate(type, [type](Node* parent) {
    Node* n = Node::create("StandIn" + std::to_string(static_cast<int>(type)), parent);
    n->setSize({1080, 1920});
    n->addComponent<OpenedStandIn>()->type = type;
    return n;
  });
}

// count rows "<prefix>1".. with scores falling from 1000000 by 1000 a row.
json table(const std::string& prefix, int count) {
  // Ids count from 0 and names from 1: table("W", 3) gives W-0/W1 with 1000000, W-1/W2 with 999000
  // and W-2/W3 with 998000. Ranks start at 100, so a rank can't be mistaken for a position in the
  // list, and scores are sent as text.
  json rows = json::array();
  for (int i = 0; i < count; ++i) {
    rows.push_back({{"userId", prefix + "-" + std::to_string(i)},
                    {"firstName", prefix + std::to_string(i + 1)},
                    {"facebookId", nullptr},
                    {"score", std::to_string(1000000 - 1000 * i)},
                    {"rank", 100 + i},
                    {"careerRank", "x"}});
  }
  return rows;
}

// Runs the real leaderboard screen, request code and database against a loopback server. A test
// opens the board or clicks a tab, lets replies in with settle() or pumpFor(), then reads the
// labels, the screen stack and the requests the server recorded. The helpers that read rows go
// through screen() without a null check, so the board has to be open first.
class LeaderBoardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    harness = std::make_unique<Harness>();
    TweenManager::attachToMainLoop();
    // Global state and singletons outlive a test, so they are cleared before the services and the
    // profile are set up anew.
    Globals::resetAll();
    DatabaseManager::resetInstance();
    AppManager::resetInstance();
    OpenedStandIn::opened.clear();
    Reachability::install(Reachability::fixed(true));
    ServiceKits kits;
    // The fixture keeps its own pointers to these two, so a test can read the recorded events or
    // switch loggedIn while the screen is using them.
    kits.attribution = attribution;
    kits.social = social;
    Services::install(kits);
    DatabaseManager* db = DatabaseManager::instance();
    ASSERT_NE(db, nullptr);
    UserProfile p;
    p.userId = "u-1";
    p.firstName = "Guest 4242";
    // 127 digits with leading zeros: any conversion to a number on the way to the server would
    // change the text, which the first test compares character by character.
    p.maxScore = std::string(100, '0') + "123456789012345678901234567";  // past any 64-bit number
    db->SaveUserProfile(p);
    Globals::userProfile = db->GetUserProfile();
    AppManager::instance();  // installs the request environment, which the test points at its server
    // Has to come after AppManager::instance(), which would otherwise install its own environment
    // over this one.
    ZELKHttpRequest::environment().serverUrl = [this] { return server.baseUrl(); };
    weekly = table("W", 55);
    answerTables();
    harness->loadScene(
        "Board",
        [](Node& root) {
          Node::create("EventBus", &root)->addComponent<EventBusManager>();
          std::vector<ScreenTemplate> rows{ScreenTemplate(ScreenType::LeaderBoard, LeaderBoardScreen::prefab())};
          for (ScreenType t : {ScreenType::Profile, ScreenType::FBScreen, ScreenType::PlayHelpScreen})
            rows.push_back(standIn(t));
          Node::create("ScreensManager", &root)->addComponent<ScreensManager>(standardScreensSettings(std::move(rows)));
        },
        1);
    harness->step(2);
  }
  void TearDown() override {
    // Slow replies may still be on their way when a test ends, so they are cancelled while the
    // scene is still there.
    HttpClient::shared().cancelAll();
    harness.reset();
    Services::reset();
    Reachability::install(nullptr);
    Globals::resetAll();
    DatabaseManager::resetInstance();
    AppManager::resetInstance();
  }

  // Tables by kind (weekly, monthly, global, friends) and the own row by kind, each after its delay.
  void answerTables() {
    // The table is picked when the request arrives, so a test can replace weekly or change
    // slowKind after SetUp. Kinds other than 50, 60 and 10 get the friends table, which is how
    // kind 20 is answered.
    server.respond("GetLeaderBoard", [this](const GameServerRequest& r) {
      const int kind = r.body().value("lbType", 0);
      const json rows = kind == 50 ? weekly : kind == 60 ? table("M", 12) : kind == 10 ? table("G", 30) : table("F", 3);
      // Only the kind named by slowKind waits 0.6 seconds, long enough for a test to act while
      // that reply is still out.
      return ActionScript::envelope(rows).delayedBy(kind == slowKind ? 0.6 : 0);
    });
    server.respond("GetOwnLeaderBoard", [this](const GameServerRequest& r) {
      const int kind = r.body().value("lbType", 0);
      // The rank carries the kind: 50 gives 5007, 60 gives 6007 and 10 gives 1007. The label alone
      // then tells which tab's own row is on screen.
      json own = {{"userId", "u-1"}, {"firstName", "Guest 4242"}, {"score", "987654321"}, {"rank", kind * 100 + 7}};
      return ActionScript::envelope(json::array({own})).delayedBy(kind == slowOwnKind ? 0.6 : 0);
    });
  }

  void open(int kind = 50) {
    // The callback counts closings, so tests can check that the board closes exactly once or not
    // at all.
    ScreensManager::instance->pushScreen(ScreenType::LeaderBoard, LeaderboardData{kind, [this] { ++closes; }});
    harness->step(2);
  }
  // Frames until every request has been answered and handled, and the list has filled.
  void settle(double listSeconds = 2) {
    // Repeats because handling one reply can send the next request, as the own row is asked for
    // after its table. The limit of 100 rounds keeps a request that never finishes from hanging
    // the test.
    for (int i = 0; i < 100 && HttpClient::shared().inFlight() > 0; ++i) {
      HttpClient::shared().settle(2.0);
      harness->step();
    }
    // Long tables are filled in batches over several frames, so the list needs time after the last
    // reply.
    harness->stepSeconds(listSeconds);
  }
  // Frames on real time, so replies arrive when the network brings them.
  void pumpFor(double seconds) {
    // Unlike settle(), this does not wait for every request, so a test can look at the board while
    // one reply is in and another is not. The short sleeps leave real time for the replies to
    // travel.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      harness->step();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  LeaderBoardScreen* screen() const {
    Node* n = ScreensManager::instance->screenObject(ScreenType::LeaderBoard);
    return n ? n->getComponent<LeaderBoardScreen>() : nullptr;
  }
  ListViewManager& list() const { return *screen()->lvLeaderboard.get(); }
  std::vector<std::string> stack() const {
    std::vector<std::string> out;
    // Names come in stack order, and only the six types listed here are recognised; a screen of
    // another type would be left out of the result.
    for (auto& h : ScreensManager::instance->screenStack()) {
      for (ScreenType t : {ScreenType::LeaderBoard, ScreenType::Loader, ScreenType::InfoDialog, ScreenType::Profile,
                           ScreenType::FBScreen, ScreenType::PlayHelpScreen}) {
        if (ScreensManager::instance->screenObject(t) == h.get()) out.push_back(screenTypeName(t));
      }
    }
    return out;
  }
  // The names the list shows, row by row, as a player reads them.
  std::vector<std::string> shownNames() const {
    std::vector<std::string> out;
    // Rows of an earlier, longer table stay in itemList but inactive, so they are skipped.
    for (auto& r : list().itemList) {
      if (r && r->node()->activeSelf()) out.push_back(r->leftText1->plainText());
    }
    return out;
  }
  // The member pointer chooses the label, so one helper reads each text part of a row; at() throws
  // for a row that does not exist.
  std::string rowText(int i, Handle<Text> ListviewItem::*part) const {
    return (list().itemList.at(i).get()->*part)->plainText();
  }
  std::string ownText(Handle<Text> ListviewItem::*part) const { return (screen()->userLB.get()->*part)->plainText(); }
  // The own row is judged by its height and not by its active flag: it counts as shown once it is
  // above half of kParkedY. Half way leaves room for the exact resting place to change.
  bool ownRowShown() const { return screen()->userLB->node()->localPosition().y > LeaderBoardScreen::kParkedY / 2; }
  void click(Handle<Button> LeaderBoardScreen::*button) {
    (screen()->*button)->click();
    // Clicks the button directly, then gives the screen two frames to react before the test looks.
    harness->step(2);
  }
  std::vector<int> askedKinds(const std::string& action) const {
    // Kinds in the order the server received them; a request without lbType would show up as 0.
    std::vector<int> out;
    for (auto& r : server.requests(action)) out.push_back(r.body().value("lbType", 0));
    return out;
  }
  std::vector<std::string> attributionNames() const {
    std::vector<std::string> out;
    for (auto& e : attribution->events) out.push_back(e.name);
    return out;
  }

  std::unique_ptr<Harness> harness;
  GameServer server;
  json weekly;
  // Zero matches none of the kinds asked for here (50, 60, 10 and 20), so no reply is slow until a
  // test sets one.
  int slowKind = 0, slowOwnKind = 0;
  int closes = 0;
  std::shared_ptr<ScriptedAttribution> attribution = std::make_shared<ScriptedAttribution>();
  std::shared_ptr<ScriptedSocialNetwork> social = std::make_shared<ScriptedSocialNetwork>();
};

TEST_F(LeaderBoardTest, EachTabAsksForItsKindWithTheBestScoreAsTextAndShowsTheServersRows) {
  open(50);
  // The loader lies on top of the board while the first table is on its way.
  EXPECT_EQ(stack(), (std::vector<std::string>{"LeaderBoard", "Loader"}));
  settle();
  EXPECT_EQ(stack(), std::vector<std::string>{"LeaderBoard"});
  EXPECT_EQ(harness->text("titleText"), "LEADERBOARD");
  std::vector<std::string> want;
  for (int i = 1; i <= 55; ++i) want.push_back("W" + std::to_string(i));
  EXPECT_EQ(shownNames(), want) << "all 55 rows in the order sent, the last ones in batches";
  // The list shows positions, the own row the server's rank.
  EXPECT_EQ(rowText(0, &ListviewItem::rightText1), "1");
  // The server sent rank 154 for this row (100 + 54), so 55 can only come from its position.
  EXPECT_EQ(rowText(54, &ListviewItem::rightText1), "55");
  // The second row's score is 1000000 - 1000, shown with separators.
  EXPECT_EQ(rowText(1, &ListviewItem::leftText2), "999,000");
  EXPECT_EQ(ownText(&ListviewItem::leftText1), "You");
  EXPECT_EQ(ownText(&ListviewItem::leftText2), "Rank:\n5007");
  EXPECT_EQ(ownText(&ListviewItem::rightText1), "987,654,321");
  EXPECT_TRUE(ownRowShown());

  click(&LeaderBoardScreen::btnMonthly);
  settle();
  EXPECT_EQ(shownNames().front(), "M1");
  EXPECT_EQ(shownNames().size(), 12u) << "the rows of the longer table are hidden";
  EXPECT_EQ(ownText(&ListviewItem::leftText2), "Rank:\n6007");
  click(&LeaderBoardScreen::btnGlobal);
  settle();
  EXPECT_EQ(shownNames().size(), 30u);
  EXPECT_EQ(ownText(&ListviewItem::leftText2), "Rank:\n1007");
  click(&LeaderBoardScreen::btnGlobal);  // the tab shown: no new request
  settle();

  // Global was clicked twice but appears once, for the table and for the own row alike.
  EXPECT_EQ(askedKinds("GetLeaderBoard"), (std::vector<int>{50, 60, 10}));
  EXPECT_EQ(askedKinds("GetOwnLeaderBoard"), (std::vector<int>{50, 60, 10}));
  for (const auto& r : server.requests("GetLeaderBoard")) {
    const auto body = r.body();
    EXPECT_EQ(r.area, "leaderBoardMgr");
    EXPECT_TRUE(body.at("lbId").is_null());
    ASSERT_TRUE(body.at("maxScore").is_string()) << "the best score goes whole, as text";
    EXPECT_EQ(body.at("maxScore"), Globals::userProfile->maxScore);
    // A JSON object here iterates in key order, so comparing the whole list also catches a field
    // too many.
    std::vector<std::string> keys;
    for (auto it = body.begin(); it != body.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"lbId", "lbType", "maxScore"}));
  }
  // One event for each tab shown, with none for the second click on global.
  EXPECT_EQ(attributionNames(),
            (std::vector<std::string>{"Weekly_Leaderboard", "Monthly_Leaderboard", "Global_Leaderboard"}));
  EXPECT_EQ(screen()->m_leaderboardType, LeaderBoardTypes::GLOBAL);

  harness->back();
  harness->step(2);
  // The close callback runs once, however many tabs were visited.
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(stack().empty());
}

// Two late arrivals, tested apart: first a whole table that comes after its tab was left, then
// only an own row. In both the tab shown last has to win.
TEST_F(LeaderBoardTest, SwitchingTabsQuicklyShowsOnlyTheLastTabsRows) {
  open(50);
  settle();
  // Monthly is slow in both answers; the player closes its loader and takes global at once.
  slowKind = slowOwnKind = 60;
  click(&LeaderBoardScreen::btnMonthly);
  // Monthly's loader is on top, so back closes that and not the board, which leaves the tabs free
  // to click.
  harness->back();
  click(&LeaderBoardScreen::btnGlobal);
  pumpFor(0.3);
  // After 0.3 of the 0.6 seconds global's two replies are in. Just one request is left, since
  // monthly's own row is asked for only once its table has come.
  ASSERT_EQ(HttpClient::shared().inFlight(), 1u) << "monthly is still on its way";
  harness->stepSeconds(2);
  EXPECT_EQ(shownNames().front(), "G1");
  // Together with the first 0.3 seconds this passes the 0.6 second delay, so the monthly table
  // arrives while global is on screen.
  pumpFor(0.5);
  settle();
  EXPECT_EQ(shownNames().size(), 30u);
  EXPECT_EQ(shownNames().front(), "G1") << "the late monthly table is dropped";
  EXPECT_EQ(screen()->m_leaderboardType, LeaderBoardTypes::GLOBAL);
  EXPECT_EQ(ownText(&ListviewItem::leftText2), "Rank:\n1007");
  EXPECT_EQ(stack(), std::vector<std::string>{"LeaderBoard"});

  // The own row of an earlier tab arriving late does not replace the one of the tab shown.
  slowKind = 0;
  // Now the weekly table comes at once and only its own row is late, so the tab is fully shown
  // when the player leaves it.
  slowOwnKind = 50;
  click(&LeaderBoardScreen::btnWeekly);
  pumpFor(0.3);
  ASSERT_EQ(shownNames().front(), "W1");
  ASSERT_EQ(HttpClient::shared().inFlight(), 1u) << "the weekly own row is still on its way";
  click(&LeaderBoardScreen::btnMonthly);
  // The weekly own row arrives during this wait; taking it over would turn the rank from 6007 into
  // 5007.
  pumpFor(0.6);
  settle();
  EXPECT_EQ(shownNames().front(), "M1");
  EXPECT_EQ(ownText(&ListviewItem::leftText2), "Rank:\n6007");
  EXPECT_EQ(screen()->m_leaderboardType, LeaderBoardTypes::MONTHLY);
}

TEST_F(LeaderBoardTest, GuestNamesShortenTheOwnGuestRowReadsYouAndNamesShowAsSent) {
  // Each row has a name and a score of a different kind: a long guest number, the player's own
  // guest name, markup, a guest name with non-ASCII characters, and a plain name with a numeric
  // score. The own row, u-1, is part of this table, which saves its separate request.
  weekly = json::array({
      {{"userId", "a"}, {"firstName", "Guest 12345678"}, {"score", "12abc"}, {"rank", 1}},
      {{"userId", "u-1"}, {"firstName", "Guest 4242"}, {"score", "5000"}, {"rank", 2}},
      {{"userId", "b"}, {"firstName", "<size=200>Big</size> \\n<sup>x</sup></noparse>"}, {"score", "-4"}, {"rank", 3}},
      {{"userId", "c"}, {"firstName", "Guestß日本語"}, {"score", ""}, {"rank", 4}},
      {{"userId", "d"}, {"firstName", "Ann"}, {"score", 77}, {"rank", 5}},
  });
  open(50);
  settle();
  // A guest name keeps its last four characters: "Guest 12345678" becomes "Guest... 5678". They
  // are counted as characters and not bytes, so "ß日本語" stays whole. The player's own guest row
  // reads "YOU" instead.
  EXPECT_EQ(shownNames(),
            (std::vector<std::string>{"Guest... 5678", "YOU", "<size=200>Big</size> \\n<sup>x</sup></noparse>",
                                      "Guest... ß日本語", "Ann"}));
  // The tags in a name do nothing: one run of the label's own size.
  Text* tagged = list().itemList.at(2)->leftText1.get();
  // A working size tag would give a run of size 200, and the other tags would split the text or
  // change its kind.
  for (const RichRun& run : parseRichText(tagged->text(), tagged->fontSize())) {
    EXPECT_EQ(run.kind, RichRun::Kind::Text);
    EXPECT_EQ(run.size, tagged->fontSize());
  }
  // Scores that are not all digits read 0; a number sent as a number is read as its digits.
  EXPECT_EQ(rowText(0, &ListviewItem::leftText2), "0");
  EXPECT_EQ(rowText(2, &ListviewItem::leftText2), "0");
  EXPECT_EQ(rowText(3, &ListviewItem::leftText2), "0");
  EXPECT_EQ(rowText(4, &ListviewItem::leftText2), "77");
  // The player's row came with the table: its rank shows at once, with no request of its own.
  EXPECT_TRUE(server.requests("GetOwnLeaderBoard").empty());
  // This rank is the one in the table, 2, and not 5007, which a separate request would have
  // brought.
  EXPECT_EQ(ownText(&ListviewItem::leftText2), "Rank:\n2");
  EXPECT_TRUE(ownRowShown());

  // Logged in to the social network, the own guest row keeps its name.
  social->loggedIn = true;
  // Clicking the tab already shown asks for nothing, so the test goes to monthly and back to have
  // the weekly rows built again with the login in place.
  click(&LeaderBoardScreen::btnMonthly);
  settle();
  click(&LeaderBoardScreen::btnWeekly);
  settle();
  EXPECT_EQ(shownNames().at(1), "Guest... 4242");
}

// The id becomes a part of the picture URL's path, so only letters, digits, "_" and "-" as in
// "1234_ab-C" are shown to pass. Anything else gives an empty URL, meaning no picture.
TEST_F(LeaderBoardTest, OnlyAPlainSocialIdGivesARowAPicture) {
  Settings::load(std::filesystem::path(TF_TEST_BINARY_DIR) / "assets" / "settings.json", "");
  // The prefix comes from the loaded settings; were it empty, the comparison below would prove
  // little, so the test stops there.
  const std::string prefix = Constants::setting("socialPictureUrl");
  ASSERT_FALSE(prefix.empty());
  EXPECT_EQ(lbrows::pictureUrl(std::string("1234_ab-C")), prefix + "/1234_ab-C/picture?width=128&height=128");
  // Put into the URL as they are, these would leave the path empty, climb out of it, add a level
  // to it, start a query, or do the same in percent-encoded form.
  for (const char* id : {"", "../me", "a/b", "x?y=1#", "%2e%2e"}) {
    EXPECT_EQ(lbrows::pictureUrl(std::string(id)), "") << id;
  }
  EXPECT_EQ(lbrows::pictureUrl(std::nullopt), "");
  Settings::reset();
}

TEST_F(LeaderBoardTest, TheScoreToggleRedrawsTheRowsHeldWithoutAskingTheServer) {
  weekly = table("W", 3);
  // Thirteen digits, long enough for the short and the full form to differ. The other scores in
  // the table have at most seven.
  weekly[0]["score"] = "1234567890123";
  open(50);
  settle();
  // Counts requests of every kind, so that a redraw asking for anything at all would be noticed at
  // the end.
  const size_t asked = server.requests().size();
  Text* caption = screen()->scoreBtnStatusText.get();
  // The caption names the mode a click would switch to, so "Full Score" stands beside short
  // scores.
  EXPECT_EQ(caption->text(), "Full Score");
  // The short form drops the last six digits and adds M: 1234567890123 becomes 1,234,567M.
  EXPECT_EQ(rowText(0, &ListviewItem::leftText2), "1,234,567M");
  harness->get("btnLBScoreMode").getComponent<Button>()->click();
  harness->stepSeconds(1);
  EXPECT_EQ(caption->text(), "Short Score");
  EXPECT_EQ(rowText(0, &ListviewItem::leftText2), "1,234,567,890,123");
  // Nine digits read the same here as in the first test, where the board is in its starting mode.
  EXPECT_EQ(ownText(&ListviewItem::rightText1), "987,654,321");
  harness->get("btnLBScoreMode").getComponent<Button>()->click();
  harness->stepSeconds(1);
  EXPECT_EQ(caption->text(), "Full Score");
  EXPECT_EQ(rowText(0, &ListviewItem::leftText2), "1,234,567M");
  EXPECT_TRUE(ownRowShown());
  EXPECT_EQ(server.requests().size(), asked);
}

TEST_F(LeaderBoardTest, FailuresShowTheErrorWhichClosesTheBoardOnlyBeforeAnyTable) {
  // Four ways of getting no table: an empty list, a refusal in the envelope, an HTTP 500 with a
  // body that is no JSON, and a well-formed reply holding an object where a list belongs. All must
  // end in the same dialog.
  struct Case {
    const char* name;
    ActionScript reply;
  } cases[] = {
      {"empty table", ActionScript::envelope(json::array())},
      {"refused", ActionScript::envelope(nullptr, -100)},
      {"server error", ActionScript::raw("oops", 500)},
      {"no list", ActionScript::envelope(json::object({{"rows", 1}}))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server.script("GetLeaderBoard", c.reply);
    // Every round opens a new board, so the count of closings starts again at zero.
    closes = 0;
    open(50);
    // There are no rows to fill, so half a second is enough for the dialog to come up.
    settle(0.5);
    EXPECT_EQ(stack(), (std::vector<std::string>{"LeaderBoard", "InfoDialog"}));
    Node* dialog = ScreensManager::instance->screenObject(ScreenType::InfoDialog);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findDescendant("Title")->getComponent<Text>()->text(), Texts::errorTitle);
    EXPECT_EQ(dialog->findDescendant("InfoText")->getComponent<Text>()->text(), Texts::noInternetMsg);
    harness->tap("OkBtn");
    harness->step(2);
    // With no table to return to, OK takes the board away along with the dialog, and the close
    // callback runs once.
    EXPECT_TRUE(stack().empty());
    EXPECT_EQ(closes, 1);
  }

  // Once a table was shown, a failure leaves the table and its tab in place.
  answerTables();
  open(50);
  settle();
  // The weekly board is complete at this point; only the request for the next tab fails.
  server.script("GetLeaderBoard", ActionScript::envelope(json::array()));
  click(&LeaderBoardScreen::btnGlobal);
  settle(0.5);
  harness->tap("OkBtn");
  harness->step(2);
  EXPECT_EQ(stack(), std::vector<std::string>{"LeaderBoard"});
  EXPECT_EQ(shownNames().size(), 55u);
  // The type goes with the rows shown, not with the tab clicked, so it still says weekly after
  // global failed.
  EXPECT_EQ(screen()->m_leaderboardType, LeaderBoardTypes::WEEKLY);

  // An own row that fails to come stays out of sight.
  server.script("GetOwnLeaderBoard", ActionScript::envelope(nullptr, -100));
  answerTables();
  server.script("GetOwnLeaderBoard", ActionScript::envelope(nullptr, -100));
  click(&LeaderBoardScreen::btnMonthly);
  settle();
  EXPECT_EQ(shownNames().front(), "M1");
  // The monthly table itself came through, so the board stays usable and only the own row is
  // missing.
  EXPECT_FALSE(ownRowShown());
}

TEST_F(LeaderBoardTest, TheFriendsTabAsksForALoginFirstAndHasNoOwnRow) {
  open(50);
  settle();
  click(&LeaderBoardScreen::btnFriends);
  ASSERT_EQ(OpenedStandIn::opened.size(), 1u);
  ASSERT_EQ(OpenedStandIn::opened[0].first, ScreenType::FBScreen);
  // any_cast needs the exact record type and throws for any other, so this also checks what kind
  // of data was passed.
  const auto login = std::any_cast<FBScreenData>(OpenedStandIn::opened[0].second);
  EXPECT_EQ(login.fbAction, FBAction::LoginDialog);
  EXPECT_EQ(login.title, Texts::fbLoginTitle);
  EXPECT_EQ(login.message, Texts::lbFbLoginMsg);
  EXPECT_EQ(askedKinds("GetLeaderBoard"), std::vector<int>{50}) << "nothing asked before the login";

  // Closed without logging in: nothing; after a login the friends table comes.
  login.onPop(false);
  harness->step(2);
  EXPECT_EQ(askedKinds("GetLeaderBoard"), std::vector<int>{50});
  // The callback gets false both times and only the social service's state differs, which shows
  // that the screen goes by the service and not by the argument.
  social->loggedIn = true;
  login.onPop(false);
  harness->step(2);
  settle();
  EXPECT_EQ(askedKinds("GetLeaderBoard"), (std::vector<int>{50, 20}));
  // Still only the weekly request: the friends tab asks for its table and nothing more.
  EXPECT_EQ(askedKinds("GetOwnLeaderBoard"), std::vector<int>{50});
  EXPECT_EQ(shownNames(), (std::vector<std::string>{"F1", "F2", "F3"}));
  EXPECT_FALSE(ownRowShown()) << "the friends table has no own row";
  EXPECT_EQ(screen()->m_leaderboardType, LeaderBoardTypes::FRIENDS);
}

TEST_F(LeaderBoardTest, PicturesOpenTheProfileOfTheirRowAndTheAboutButtonTheHelp) {
  open(50);
  settle();
  // Index 3 is the row with id W-3, named W4, so the expected id can't be confused with the name.
  list().itemList.at(3)->leftImageButton->click();
  harness->step(2);
  // The own row is not part of this table; its id u-1 comes from the own-row reply.
  screen()->userLB->leftImageButton->click();
  harness->step(2);
  harness->get("btnScoreAbout").getComponent<Button>()->click();
  harness->step(2);
  ASSERT_EQ(OpenedStandIn::opened.size(), 3u);
  EXPECT_EQ(std::any_cast<ProfileData>(OpenedStandIn::opened[0].second).userId, "W-3");
  EXPECT_EQ(std::any_cast<ProfileData>(OpenedStandIn::opened[1].second).userId, "u-1");
  EXPECT_EQ(OpenedStandIn::opened[2].first, ScreenType::PlayHelpScreen);
}

TEST_F(LeaderBoardTest, AFilledBoardIsDrawn) {
  ThemeManager::reset();
  // LoadTheme runs after the choice is made, and both come before the board opens, so that the
  // rows are built with this theme.
  Globals::gameSettings.selectedThemeId = 701;
  ThemeManager::LoadTheme();
  weekly = table("Player ", 55);
  // An unclosed tag in a name, to have markup go through the actual drawing and not just the text
  // checks.
  weekly[2]["firstName"] = "<b>Tag</b> <size=90>Name";
  open(50);
  settle();
  harness->render();
  const std::string path = std::string(TF_TEST_BINARY_DIR) + "/screenshots/leaderboard_weekly.png";
  // The folder may not exist in a new build tree, so it is created before the picture is saved.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  EXPECT_TRUE(harness->savePng(path));
  // The own row is drawn over the list, in a colour of its own.
  const auto own = harness->pixelAt(harness->centreOf("userLB") + Vec2{300, 0});
  const auto bg = harness->pixelAt(harness->centreOf("gameBG"));
  // Compares red, green and blue only, leaving alpha out.
  EXPECT_NE(std::tie(own.r, own.g, own.b), std::tie(bg.r, bg.g, bg.b));
  // The theme is shared state, so it is dropped again for the tests that follow.
  ThemeManager::reset();
}

}  // namespace
}  // namespace tf::test
