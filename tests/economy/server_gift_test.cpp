// The server gift and the daily-reward months that remote configuration delivers.
#include "economy/economy_fixture.h"

namespace tf::test {
namespace {

// Sends gift requests and daily-reward configuration through the app and compares the callbacks,
// the profile and the stored rows with tables. Asking for a gift and granting it are separate: the
// cloud calls only report an amount to the callback, and giveGift changes the profile.
// Daily-reward months arrive as configuration rows whose tags carry the reward list, the
// confirmation text, the year and the month. They are stored as a whole or not at all, and a
// reward already availed keeps that state.
struct Answer {
  std::vector<int> statuses;
  std::any response;
};

class ServerGift : public EconomyTest {
 protected:
  // Sends a request with a recording callback and returns what it received. The callback refers to
  // the local answer, so settle() has to finish before the function returns.
  template <class Send>
  Answer ask(Send send) {
    Answer a;
    send([&a](int status, const std::any& res) {
      a.statuses.push_back(status);
      a.response = res;
    });
    EXPECT_TRUE(settle());
    return a;
  }
  static std::optional<int> intOf(const std::any& a) {
    // The pointer form of any_cast gives null for an empty value or another type instead of
    // throwing, so a failed request reads as no value.
    const int* v = std::any_cast<int>(&a);
    return v ? std::optional<int>(*v) : std::nullopt;
  }
};

TEST_F(ServerGift, GiveGiftTable) {
  struct Case {
    int qty;
    int stars, isAddFree;
    bool uploaded;
  };
  // A gift of 1 switches isAddFree to 100 and adds no stars, while 50 adds its amount: 200 + 50 =
  // 250. A gift of 0 changes nothing yet is still uploaded; a negative one is refused before any
  // upload.
  const Case cases[] = {
      {1, 200, 100, true},
      {50, 250, -100, true},
      {0, 200, -100, true},
      {-20, 200, -100, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("gift " + std::to_string(c.qty));
    storeProfile([](UserProfile& p) {
      p.stars = 200;
      p.isAddFree = -100;
    });
    const size_t uploads = server.requests("SaveUserProfile").size();
    app->giveGift(c.qty);
    EXPECT_EQ(profile().stars, c.stars);
    EXPECT_EQ(profile().isAddFree, c.isAddFree);
    expectProfileAgrees();
    ASSERT_TRUE(settle());
    EXPECT_EQ(server.requests("SaveUserProfile").size(), uploads + (c.uploaded ? 1 : 0));
  }
  EXPECT_TRUE(loggedError("A gift of -20 is refused"));
}

TEST_F(ServerGift, GiftActionsReachTheirCallbacks) {
  struct Case {
    const char* name;
    bool confirm;  // AvailSysGift, else GetSysGift
    ActionScript reply;
    int status;
    std::optional<int> value;
  };
  // A negative amount is reported as success with 0, so the caller sees no gift. A fraction such
  // as 2.5 is a failure and delivers no integer at all.
  const Case cases[] = {
      {"pending gift", false, ActionScript::envelope(50), 100, 50},
      {"no gift", false, ActionScript::envelope(0), 100, 0},
      {"negative gift reads as none", false, ActionScript::envelope(-3), 100, 0},
      {"gift that is no integer", false, ActionScript::envelope(2.5), -100, std::nullopt},
      {"failure envelope", false, ActionScript::envelope(50, -100), -100, std::nullopt},
      {"confirmed", true, ActionScript::envelope(100), 100, 100},
      {"not confirmed", true, ActionScript::envelope("no"), -100, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const char* action = c.confirm ? "AvailSysGift" : "GetSysGift";
    server.script(action, c.reply);
    // Sampled per action, because several rows send the same action and the count must grow by
    // exactly one.
    const size_t before = server.requests(action).size();
    Answer a = c.confirm ? ask([&](CallBackDelegate cb) { app->AvailGift(cb); })
                         : ask([&](CallBackDelegate cb) { app->getGiftFromCloud(cb); });
    EXPECT_EQ(server.requests(action).size(), before + 1);
    EXPECT_EQ(server.requests(action).back().area, "miscMgr");
    EXPECT_EQ(a.statuses, std::vector<int>{c.status});
    EXPECT_EQ(intOf(a.response), c.value);
  }
  EXPECT_TRUE(loggedError("negative gift of -3"));
  EXPECT_EQ(profile().stars, 200) << "asking grants nothing";
}

TEST_F(ServerGift, NoInternetReachesTheCallback) {
  Reachability::install(Reachability::fixed(false));
  Answer a = ask([&](CallBackDelegate cb) { app->getGiftFromCloud(cb); });
  // The callback still runs once without a connection, so a caller waiting for an answer is not
  // left hanging.
  EXPECT_EQ(a.statuses, std::vector<int>{-100});
}

class DailyRewardMonths : public EconomyTest {
 protected:
  // Year and month are passed as text, as the tags of the row hold them, which lets a test supply
  // values that are not numbers.
  static FeaturesConfig monthRow(int type, const std::string& tag1, const std::string& year, const std::string& month) {
    FeaturesConfig r = row(type, 1, tag1);
    r.title = "March";
    r.tag2 = "Claim your diamonds!";
    r.tag3 = year;
    r.tag4 = month;
    return r;
  }
  // The month text "old" and the default quantity 5 differ from the downloads, so it shows whether
  // a row was overwritten.
  static DailyRewardDef stored(int id, int year, int month, int isAvailed, std::string availedDt, int isActive,
                               int qty = 5) {
    DailyRewardDef d;
    d.id = id;
    d.year = year;
    d.monthNo = month;
    d.monthText = "old";
    d.itemOrder = id % 100;
    d.itemQty = qty;
    d.isAvailed = isAvailed;
    d.availedDt = std::move(availedDt);
    d.isActive = isActive;
    return d;
  }
  // Sorted by id, which lets the tests compare rows by index.
  std::vector<DailyRewardDef> all() {
    return records::query<DailyRewardDef>(db().database(), "SELECT * FROM DailyRewardDef order by id");
  }
};

TEST_F(DailyRewardMonths, MonthStoredWithTheAvailedStateCarriedOver) {
  ASSERT_FALSE(db().SaveDailyRewardDef({
      stored(1, 2027, 3, 100, "2027-03-01 10:00:00", 100),
      stored(9, 2027, 3, -100, "", 100, 40),                 // of the month, not in the download
      stored(2, 2026, 12, 100, "2026-12-02 09:00:00", 100),  // same id, stored under another month
  }));
  // Rows are matched by id alone. Id 1 changes its quantity from 5 to 10 but keeps its availed
  // date, and id 2 moves from December 2026 to March 2027 with its availed state. Id 3 is new and
  // starts neither availed nor active.
  app->HandleDailyRewardResponseFromCloud(
      monthRow(201703,
               R"({"DailyReward":[{"id":1,"itemQty":10,"itemOrder":1},{"id":2,"itemQty":20,"itemOrder":2},
                         {"id":3,"itemQty":30,"itemOrder":3}]})",
               "2027", "3"));

  const auto rows = all();
  ASSERT_EQ(rows.size(), 4u);
  struct Expect {
    int id, qty, order, isAvailed;
    std::string availedDt;
    int isActive;
  };
  const Expect expected[] = {
      {1, 10, 1, 100, "2027-03-01 10:00:00", 100},
      {2, 20, 2, 100, "2026-12-02 09:00:00", 100},
      {3, 30, 3, -100, "", -100},
      {9, 40, 9, -100, "", 100},
  };
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE("id " + std::to_string(expected[i].id));
    const auto& r = rows[i];
    EXPECT_EQ(r.id, expected[i].id);
    EXPECT_EQ(r.itemQty, expected[i].qty);
    EXPECT_EQ(r.itemOrder, expected[i].order);
    EXPECT_EQ(r.isAvailed, expected[i].isAvailed);
    EXPECT_EQ(r.availedDt, expected[i].availedDt);
    EXPECT_EQ(r.isActive, expected[i].isActive);
    // Row 9 was not in the download and is not rewritten, so the texts of the new month are not
    // expected on it.
    if (r.id != 9) {
      EXPECT_EQ(r.year, 2027);
      EXPECT_EQ(r.monthNo, 3);
      EXPECT_EQ(r.monthText, "March");
      EXPECT_EQ(r.confMsg, "Claim your diamonds!");
      EXPECT_EQ(r.itemDesc, "Hints");
    }
  }
}

TEST_F(DailyRewardMonths, BadMonthsStoreNothingAndDoNotThrow) {
  ASSERT_FALSE(db().SaveDailyRewardDef({stored(1, 2027, 3, 100, "2027-03-01 10:00:00", 100)}));
  // The last text has a good entry before one whose id is a string. The good entry must not be
  // stored either, so the list has to be checked in full before anything is written.
  const std::string bad[] = {
      "not json",
      R"([{"id":1,"itemQty":10,"itemOrder":1}])",
      R"({"DailyReward":{"id":1}})",
      R"({"DailyReward":[{"id":2,"itemQty":20,"itemOrder":2},{"id":"3","itemQty":30,"itemOrder":3}]})",
  };
  for (const auto& tag1 : bad) {
    SCOPED_TRACE(tag1);
    errors.clear();
    app->HandleDailyRewardResponseFromCloud(monthRow(201703, tag1, "2027", "3"));
    EXPECT_TRUE(loggedError("Daily-reward month 201703 was not stored"));
    ASSERT_EQ(all().size(), 1u);
    // The quantity stored beforehand is still 5, so a rejected month leaves existing rows as they
    // were.
    EXPECT_EQ(all()[0].itemQty, 5);
  }
}

TEST_F(DailyRewardMonths, YearAndMonthThatAreNoNumbersReadAsZero) {
  app->HandleDailyRewardResponseFromCloud(
      monthRow(201799, R"({"DailyReward":[{"id":7,"itemQty":10,"itemOrder":1}]})", "soon", ""));
  ASSERT_EQ(all().size(), 1u);
  EXPECT_EQ(all()[0].year, 0);
  EXPECT_EQ(all()[0].monthNo, 0);
}

TEST_F(DailyRewardMonths, ConfigurationDownloadStoresMonthRows) {
  // Here tag1 is a JSON object and tag3 and tag4 are numbers, whereas the other tests pass text,
  // so the download has to accept both forms. The plain row of type 43 stands after the broken
  // month on purpose: it is stored only if the loop goes on.
  server.script(
      "GetConfigs",
      ActionScript::envelope(nlohmann::json::array(
          {{{"type", 201704},
            {"title", "April"},
            {"status", 1},
            {"tag1", {{"DailyReward", {{{"id", 41}, {"itemQty", 15}, {"itemOrder", 1}}}}}},
            {"tag2", "Welcome back"},
            {"tag3", 2027},
            {"tag4", 4},
            {"updatedAt", "2026-06-01 00:00:00"}},
           {{"type", 201705}, {"title", "May"}, {"status", 1}, {"tag1", "broken"}, {"tag3", 2027}, {"tag4", 5}},
           {{"type", 43}, {"status", 1}, {"updatedAt", "2026-06-01 00:00:00"}}})));
  app->getFeaturesConfigFromCloud(true);
  ASSERT_TRUE(settle());
  const auto rows = all();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].id, 41);
  EXPECT_EQ(rows[0].monthText, "April");
  EXPECT_EQ(rows[0].year, 2027);
  EXPECT_EQ(rows[0].monthNo, 4);
  EXPECT_TRUE(db().GetFeaturesConfig(43)) << "a broken month does not stop the download";
}

}  // namespace
}  // namespace tf::test
