// The rotation of the promotional pop-ups (review, social login, share) and their booking.
#include <set>

#include "core/pop_up.h"
#include "economy/economy_fixture.h"

namespace tf::test {
namespace {

constexpr double kMinute = 60;
constexpr double kHour = 3600;

class PopUps : public EconomyTest {
 protected:
  // The starting state passes every time gate: installed a day ago, last pop-up 31 hours ago, and
  // all types on. The second install sets only the social kit; the analytics and attribution kits
  // of the base fixture must stay in place, as BookingAnAnswer reads their events.
  void SetUp() override {
    EconomyTest::SetUp();
    ServiceKits kits;
    kits.social = social;
    Services::install(kits);
    installedAgo(24 * kHour);
    lastPopUp(PopUpType::SHARE, 31 * kHour);
    configure({});
  }

  static DateTime now() { return DateTime::now(); }
  static void installedAgo(double seconds) { DateTime::writePref("installDt", now().addSeconds(-seconds)); }
  // The rotation reads the type and the date together, so both are written here.
  static void lastPopUp(const std::string& type, double secondsAgo) {
    Prefs::setString("lastPopUpType", type);
    DateTime::writePref("lastPopUpDt", now().addSeconds(-secondsAgo));
  }
  // tag3 is the limit on showings and stays text, so that a test can store one that is not a
  // number.
  static FeaturesConfig popUpRow(int type, const std::string& most, const std::string& title) {
    FeaturesConfig r = row(type, 1);
    r.tag3 = most;
    r.tag4 = title;
    r.tag5 = title + " message";
    return r;
  }
  // Every type on (rows present, review not yet given, not logged in) but those in `off`.
  void configure(const std::set<std::string>& off) {
    // Each type has its own switch: the review goes off by its flag, the login by being logged in,
    // and the share by having no row.
    Prefs::setInt("isReview", off.count(PopUpType::APP_REVIEW) ? 1 : 0);
    social->loggedIn = off.count(PopUpType::FB_LOGIN) > 0;
    std::vector<FeaturesConfig> rows;
    if (!off.count(PopUpType::SHARE)) rows.push_back(popUpRow(FeaturesTypes::SHARE, "5", "Share"));
    rows.push_back(popUpRow(FeaturesTypes::FACEBOOK_LOGIN, "5", "Login"));
    rows.push_back(popUpRow(FeaturesTypes::APP_REVIEW, "5", "Rate us on the Store?"));
    setRows(rows);
  }
  // The types getPopUp offers one after another, each switched off once it was offered.
  std::vector<std::string> offeredInTurn() {
    std::set<std::string> off;
    std::vector<std::string> order;
    // One round more than there are types, so a type offered twice would show up in the order.
    // Nothing is booked between rounds, so the last type shown stays the same and only the
    // switched-off set grows.
    for (int i = 0; i < 4; ++i) {
      configure(off);
      PopUp p = app->getPopUp();
      if (!p.doShow) break;
      order.push_back(p.PopUpType);
      off.insert(p.PopUpType);
    }
    return order;
  }

  std::shared_ptr<ScriptedSocialNetwork> social = std::make_shared<ScriptedSocialNetwork>();
};

// The fixed order is review, login, share. After a review or a login the walk covers the other two
// types and does not return to the one last shown. After a share, the end of the list, it starts
// from the top and so reaches share again, 31 hours being enough for a repeat.
TEST_F(PopUps, TheRotationStartsAfterTheLastTypeShown) {
  const std::string R = PopUpType::APP_REVIEW, F = PopUpType::FB_LOGIN, S = PopUpType::SHARE;
  struct Case {
    std::optional<std::string> lastType;  // none: the key is missing
    std::vector<std::string> order;
  } cases[] = {
      {S, {R, F, S}},  {F, {S, R}},
      {R, {F, S}},     {"POPUP_UNKNOWN", {R, F, S}},  // as before the first entry
      {"", {R, F, S}}, {std::nullopt, {R, F, S}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lastType.value_or("(missing)"));
    lastPopUp(c.lastType.value_or(""), 31 * kHour);
    // lastPopUp has just written an empty type along with the date; deleting the type afterwards
    // leaves the date, so this row differs from the empty one in that key alone.
    if (!c.lastType) Prefs::deleteKey("lastPopUpType");
    EXPECT_EQ(offeredInTurn(), c.order);
  }
}

// Two waits apply to every type: about ten minutes after the install and about 720 since the last
// pop-up. Each pair of rows misses one limit just under it and passes just over it, with the other
// wait well past. Share is the type offered because login was the last one shown.
TEST_F(PopUps, TimeGates) {
  struct Case {
    const char* name;
    double installedAgo, lastAgo;
    bool offered;
  } cases[] = {
      {"9:59 after install", 9 * kMinute + 59, 40 * kHour, false},
      {"10:01 after install", 10 * kMinute + 1, 40 * kHour, true},
      {"719 minutes after the last", 24 * kHour, 719 * kMinute, false},
      {"721 minutes after the last", 24 * kHour, 721 * kMinute, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    installedAgo(c.installedAgo);
    lastPopUp(PopUpType::FB_LOGIN, c.lastAgo);
    PopUp p = app->getPopUp();
    EXPECT_EQ(p.doShow, c.offered);
    if (c.offered) {
      EXPECT_EQ(p.PopUpType, PopUpType::SHARE);
    }
  }
  // The last row left a pop-up date 721 minutes back, which passes, so the refusal comes from the
  // missing install date.
  Prefs::deleteKey("installDt");
  EXPECT_FALSE(app->getPopUp().doShow) << "no install date counts as installed now";
}

// With the other two off, share can only follow itself. Both ages are beyond the general wait of
// some 12 hours, so the 30 hours for a repeat decide.
TEST_F(PopUps, TheSameTypeAgainOnlyAfterThirtyHours) {
  configure({PopUpType::APP_REVIEW, PopUpType::FB_LOGIN});
  lastPopUp(PopUpType::SHARE, 29 * kHour + 59 * kMinute);
  PopUp p = app->getPopUp();
  EXPECT_FALSE(p.doShow);
  EXPECT_EQ(p.PopUpType, PopUpType::SHARE) << "the last type examined comes back, switched off";
  lastPopUp(PopUpType::SHARE, 30 * kHour + kMinute);
  p = app->getPopUp();
  EXPECT_TRUE(p.doShow);
  EXPECT_EQ(p.PopUpType, PopUpType::SHARE);
}

// A type is offered while its count is not above the limit, so a limit of 2 allows showings at
// counts 0, 1 and 2, three in all. Text that is not a number acts as 0 and allows one, and -1
// allows none.
TEST_F(PopUps, MostShowingsAsWritten) {
  struct Case {
    std::string most;
    int shown;  // how many bookings until it is off
  } cases[] = {{"2", 3}, {"0", 1}, {"abc", 1}, {"-1", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.most);
    // The count is stored under the type's own name and would carry over from the row before.
    Prefs::deleteKey(PopUpType::SHARE);
    setRows({popUpRow(FeaturesTypes::SHARE, c.most, "Share")});
    int shown = 0;
    // The cap of 10 ends the loop if a pop-up never switches off, so the test fails instead of
    // hanging.
    for (PopUp p = app->GetPopUpByType(PopUpType::SHARE); p.doShow && shown < 10;
         p = app->GetPopUpByType(PopUpType::SHARE)) {
      EXPECT_EQ(p.popupCount, shown);
      app->performActionOnPopUp(p);
      ++shown;
    }
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(Prefs::getInt(PopUpType::SHARE), c.shown);
  }
}

TEST_F(PopUps, TextsAndSwitchesOfEachType) {
  PopUp review = app->GetPopUpByType(PopUpType::APP_REVIEW);
  EXPECT_TRUE(review.doShow);
  // The stored title says Store and comes back as Play Store; the message keeps the stored
  // wording.
  EXPECT_EQ(review.Title, "Rate us on the Play Store?");
  EXPECT_EQ(review.Message, "Rate us on the Store? message");
  EXPECT_EQ(review.BtnOkText, "Rate 5 Star");
  EXPECT_EQ(app->GetPopUpByType(PopUpType::FB_LOGIN).BtnOkText, "Facebook Login");
  EXPECT_EQ(app->GetPopUpByType(PopUpType::SHARE).BtnOkText, "Share Now");
  EXPECT_EQ(app->GetPopUpByType(PopUpType::SHARE).Title, "Share");

  social->loggedIn = true;
  EXPECT_FALSE(app->GetPopUpByType(PopUpType::FB_LOGIN).doShow);
  social->loggedIn = false;

  FeaturesConfig inactive = popUpRow(FeaturesTypes::SHARE, "5", "Share");
  inactive.status = 0;
  // This replaces the whole set of rows, which is why the review below has none.
  setRows({inactive});
  EXPECT_FALSE(app->GetPopUpByType(PopUpType::SHARE).doShow) << "a row switched off";
  EXPECT_FALSE(app->GetPopUpByType(PopUpType::APP_REVIEW).doShow) << "no row, no pop-up";
  EXPECT_FALSE(app->GetPopUpByType("POPUP_OTHER").doShow);
}

// Any answer, a refusal included, stores the type, the time and one more showing. Only an accepted
// pop-up logs its event, under the same name to the engine and to attribution.
TEST_F(PopUps, BookingAnAnswer) {
  PopUp review = app->GetPopUpByType(PopUpType::APP_REVIEW);
  review.BtnCancelPressed = true;
  app->performActionOnPopUp(review);
  EXPECT_EQ(Prefs::getString("lastPopUpType"), PopUpType::APP_REVIEW);
  EXPECT_EQ(DateTime::readPref("lastPopUpDt", DateTime()), now());
  EXPECT_EQ(Prefs::getInt(PopUpType::APP_REVIEW), 1);
  EXPECT_TRUE(engineAnalytics->events.empty()) << "a declined pop-up logs nothing";
  // Asking by type skips the time gates: this one was booked a moment ago and is still offered.
  EXPECT_TRUE(app->GetPopUpByType(PopUpType::APP_REVIEW).doShow);

  struct Case {
    const char* type;
    const char* event;
  } accepted[] = {{PopUpType::APP_REVIEW, "Review_Popup"},
                  {PopUpType::FB_LOGIN, "FB_Login_PopUp"},
                  {PopUpType::SHARE, "Share_PopUp"}};
  for (const auto& c : accepted) {
    PopUp p = app->GetPopUpByType(c.type);
    p.BtnOkPressed = true;
    app->performActionOnPopUp(p);
    EXPECT_EQ(engineAnalytics->events.back(), c.event);
    EXPECT_EQ(attribution->events.back().name, c.event);
  }
  EXPECT_EQ(Prefs::getInt("isReview"), 1);
  EXPECT_EQ(Prefs::getInt(PopUpType::APP_REVIEW), 2);
  // Two bookings are well under the limit of 5, so it is the isReview flag that switches the type
  // off.
  EXPECT_FALSE(app->GetPopUpByType(PopUpType::APP_REVIEW).doShow) << "a review given is never asked again";
}

}  // namespace
}  // namespace tf::test
