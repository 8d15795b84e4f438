// Each game-server action against the loopback server: what is sent and what the reply does.
#include <gtest/gtest.h>

#include <fstream>

#include "core/constants.h"
#include "core/data/database_manager.h"
#include "core/data/user_profile.h"
#include "core/leader_board.h"
#include "core/net/server_actions.h"
#include "net/server_fixture.h"
#include "platform/image_codec.h"

namespace tf {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;
using test::ActionScript;
using test::GameServer;

class ServerActions : public test::ServerTest {};

// The detour through text gives a plain json value, whatever JSON type toJson returns.
json profileJson(const std::string& userId, int stars) {
  UserProfile p;
  p.userId = userId;
  p.stars = stars;
  return json::parse(records::toJson(p).dump());
}

// The list comparison checks the order of the fields as well as their names, and shows that
// firstName is left out when there is no profile.
TEST_F(ServerActions, FormWithoutAProfileSaysNA) {
  Globals::userProfile.reset();
  call(Constants::GetSysGift);
  // at(0) throws if no request arrived, so the test fails there instead of reading past the end.
  auto r = server.requests("GetSysGift").at(0);
  EXPECT_EQ(r.area, "miscMgr");
  EXPECT_EQ(r.fieldNames(), (std::vector<std::string>{"data", "apiSubType", "userId", "country", "pushDeviceToken",
                                                      "appVersion", "os", "fbAccessToken", "facebookId", "appId"}));
  EXPECT_EQ(r.field("userId"), "NA");
  EXPECT_EQ(r.field("appVersion"), std::to_string(Globals::AppVersionNumeric));
  EXPECT_EQ(r.field("os"), "android");
}

TEST_F(ServerActions, FormWithAProfileCarriesItsFields) {
  givePlayerAProfile("u-7");
  // Has to be set before the call, because the form takes the token and the id from this function
  // and not from the stored profile.
  app->socialSession = [] { return SocialSession{"fb-tok", "1234567890123"}; };
  call(Constants::GetSysGift);
  auto r = server.requests("GetSysGift").at(0);
  EXPECT_EQ(r.field("userId"), "u-7");
  EXPECT_EQ(r.field("firstName"), "Guest 1");
  EXPECT_EQ(r.field("country"), "UnKnown");
  // A profile without a push token sends the word null as text, not an empty field.
  EXPECT_EQ(r.field("pushDeviceToken"), "null");
  EXPECT_EQ(r.field("fbAccessToken"), "fb-tok");
  EXPECT_EQ(r.field("facebookId"), "1234567890123");
}

TEST_F(ServerActions, DeviceInfoIsAcknowledgedOnce) {
  ordered_json body;
  body["operatingSystem"] = "Linux";
  auto r = call(Constants::updateUserDeviceInfo, body);
  // Comparing the whole list also proves that the callback ran once; a second call would add
  // another entry.
  EXPECT_EQ(r.statuses, std::vector<int>{100});
  EXPECT_EQ(server.requests("updateUserDeviceInfo").at(0).area, "analyticsMgr");
  EXPECT_EQ(Prefs::getString("isDeviceInfoSynced"), "yes");
}

// The request asks for changes since the newest updatedAt that is not in the future. With the
// clock at 2027-01-01 12:00:00, the row of 2999 is passed over and 2026-06-01 is sent; taking 2999
// would ask for changes from a time that no real change reaches.
TEST_F(ServerActions, GetConfigsSendsTheNewestChangeTimeAndStoresTheRows) {
  auto a = row(500, 1);
  a.updatedAt = "2026-05-01 10:00:00";
  auto b = row(501, 1);
  b.updatedAt = "2026-06-01 00:00:00";
  auto future = row(502, 1);
  future.updatedAt = "2999-01-01 00:00:00";
  setRows({a, b, future});
  server.script("GetConfigs", ActionScript::envelope(json::parse(R"([
      {"type": 900, "title": "t", "status": 100, "tag1": { "a" : 1 }, "tag2": 7, "tag4": true,
       "tag5": null, "dt": "2026-12-31 23:00:00", "updatedAt": "2026-12-31 23:00:00",
       "actDt": "2026-01-01 00:00:00", "minVersion": 0, "os": "android"},
      {"type": -1, "status": 1, "tag1": "2027-01-01 12:34:56"}
  ])")));
  app->getFeaturesConfigFromCloud(false);
  ASSERT_TRUE(settle());
  auto reqs = server.requests("GetConfigs");
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_EQ(reqs[0].area, "configMgr");
  // The raw field is compared, so the two-space layout and the order of the keys count. The flag
  // travels as the text "False" and not as a JSON boolean.
  EXPECT_EQ(reqs[0].field("data"), "{\n  \"updatedAt\": \"2026-06-01 00:00:00\",\n  \"onlyDR\": \"False\"\n}");

  // The tags follow the same rules as in a direct fromJson call: compact JSON, "True" with a
  // capital, and empty text for both null and missing.
  auto stored = storedRow(900);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->tag1, R"({"a":1})");
  EXPECT_EQ(stored->tag2, "7");
  EXPECT_EQ(stored->tag3, "");
  EXPECT_EQ(stored->tag4, "True");
  EXPECT_EQ(stored->tag5, "");
  EXPECT_EQ(stored->dt, "2026-12-31 23:00:00");
  ASSERT_TRUE(app->GetFeaturesConfig(900)) << "the cache is reloaded";

  // The item with type -1 carries the server's clock in tag1. 12:34:56 is 34 * 60 + 56 = 2096 s
  // ahead of the fixture's 12:00:00.
  EXPECT_EQ(Globals::ServerDateTime, Clock::wallNow() + std::chrono::seconds(34 * 60 + 56));
  // The preference holds the binary form of the date as decimal text, so whoever reads it must
  // turn it back the same way.
  EXPECT_EQ(Prefs::getString("ServerDateTime"), std::to_string(DateTime::parse("2027-01-01 12:34:56")->toBinary()));
}

// With nothing stored the request starts from 2001-01-01, not from the year 1 value that stands
// for a missing date elsewhere.
TEST_F(ServerActions, GetConfigsWithNoRowsAsksSinceNever) {
  setRows({});
  app->getFeaturesConfigFromCloud(false);
  ASSERT_TRUE(settle());
  EXPECT_EQ(server.requests("GetConfigs").at(0).body().dump(),
            R"({"updatedAt":"2001-01-01 00:00:00","onlyDR":"False"})");
}

// Items are stored one after another with no rollback. In the second case 700 is stored, "x" fails
// the download, and 701 is not reached. A payload that is no list fails before anything is stored.
// The caller gets -100 in all three cases, even when part of the list was kept.
TEST_F(ServerActions, ABadConfigurationPayloadFailsAndKeepsWhatWasStored) {
  struct Case {
    const char* name;
    const char* payload;
    std::vector<int> storedTypes;  // of 700, 701
  } cases[] = {
      {"not a list", R"({"type": 700})", {}},
      {"bad item in the middle", R"([{"type": 700}, "x", {"type": 701}])", {700}},
      {"clock row without a date", R"([{"type": 700}, {"type": -1, "tag1": "soon"}, {"type": 701}])", {700}},
  };
  for (const auto& c : cases) {
    // Clears the 700 of the case before. Row 5 is in none of the payloads, so its unchanged tag
    // shows that a download merges into the table and does not replace it.
    setRows({row(5, 1, "keep")});
    server.script("GetConfigs", ActionScript::envelope(json::parse(c.payload)));
    auto r = call(Constants::GetConfigs, ordered_json::object());
    EXPECT_EQ(r.statuses, std::vector<int>{-100}) << c.name;
    std::vector<int> stored;
    for (int t : {700, 701}) {
      if (storedRow(t)) {
        stored.push_back(t);
      }
    }
    EXPECT_EQ(stored, c.storedTypes) << c.name;
    EXPECT_EQ(storedRow(5)->tag1, "keep") << c.name;
  }
}

// runSqls executes what the SqlsDef table holds, so a download must not be able to write there.
// The reply tries it beside the data list, through extra keys inside an item, and through SQL in
// the tags. The download still succeeds: unknown keys are ignored, not refused.
TEST_F(ServerActions, AConfigurationDownloadNeverTouchesStoredStatements) {
  // The whole table is compared before and after, so an added, changed or deleted statement would
  // show.
  const std::string before = dumpTable("SqlsDef");
  ASSERT_FALSE(before.empty()) << "the shipped database has stored statements";
  server.script("GetConfigs", ActionScript::raw(R"({"status": 100,
      "SqlsDef": [{"id": "1", "sqlText": "DROP TABLE UserProfile", "status": 1}],
      "data": [
        {"type": 109, "status": 100, "tag1": "60", "SqlsDef": {"id": "9", "sqlText": "DELETE FROM MilestoneDef"},
         "sqlText": "DELETE FROM MilestoneDef", "id": "1", "sqlOrder": "0"},
        {"type": 110, "title": "SqlsDef", "tag1": "DROP TABLE SqlsDef", "tag2": "'); DELETE FROM SqlsDef; --"}
      ]})"));
  auto r = call(Constants::GetConfigs, ordered_json::object());
  EXPECT_EQ(r.statuses, std::vector<int>{100});
  EXPECT_EQ(dumpTable("SqlsDef"), before);
  // The quote and the statement behind it come back unchanged, so the tag was stored as a value
  // and not run as part of the SQL.
  EXPECT_EQ(storedRow(110)->tag2, "'); DELETE FROM SqlsDef; --");
}

// Three star counts tell the sources apart: 200 is in the database, 12345 only in memory and 999
// only in the reply. The request and the profile afterwards must both show 200.
TEST_F(ServerActions, SaveUserProfileSendsTheStoredRowAndRereadsIt) {
  givePlayerAProfile("u-1");
  Globals::userProfile->stars = 12345;  // an unsaved change that must not travel
  server.script("SaveUserProfile", ActionScript::envelope(profileJson("u-1", 999)));
  // Holding the old pointer keeps that object alive, so a new profile cannot get the same address
  // and the later comparison really shows a reload.
  const auto before = Globals::userProfile;
  app->updateUserProfileToCloud();
  ASSERT_TRUE(settle());
  auto reqs = server.requests("SaveUserProfile");
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_EQ(reqs[0].area, "userProfileMgr");
  const auto body = reqs[0].body();
  std::vector<std::string> keys;
  for (const auto& [k, v] : body.items()) {
    keys.push_back(k);
  }
  // The expected keys come from the field list itself, so a field added to UserProfile is covered
  // here without a change. Their order must match too.
  std::vector<std::string> expected;
  for (const auto& f : UserProfile::fields()) {
    expected.push_back(f.name);
  }
  EXPECT_EQ(keys, expected);
  EXPECT_EQ(body["userId"], "u-1");
  EXPECT_EQ(body["stars"], 200);
  EXPECT_EQ(body["currentOS"], "android");
  // In the JSON body the version is a number, whereas the form field of the same name carries it
  // as text.
  EXPECT_TRUE(body["appVersion"].is_number_integer());
  EXPECT_EQ(body["appVersion"], Globals::AppVersionNumeric);

  EXPECT_EQ(db().GetUserProfile()->stars, 200) << "the reply does not change the stored row";
  ASSERT_TRUE(Globals::userProfile);
  EXPECT_NE(Globals::userProfile, before);
  EXPECT_EQ(Globals::userProfile->stars, 200);
  EXPECT_TRUE(body["fbAccessToken"].is_null()) << "not logged in to the social network";

  // The token is read when the request is built, so a login after the first upload shows in the
  // second one.
  app->socialSession = [] { return SocialSession{"fb-tok", "42"}; };
  app->updateUserProfileToCloud();
  ASSERT_TRUE(settle());
  EXPECT_EQ(server.requests("SaveUserProfile").at(1).body()["fbAccessToken"], "fb-tok");
}

// An empty list is a success without a result, so a callback must check has_value() before it
// casts; a cast of an empty std::any throws.
TEST_F(ServerActions, ListRepliesGiveTheirLastEntry) {
  struct Case {
    int code;
    json payload;
    std::string expectedUserId;  // "" = no result
  } cases[] = {
      {Constants::GetUserProfile, json::array(), ""},
      {Constants::GetUserProfile, {profileJson("a", 1), profileJson("b", 2), profileJson("c", 3)}, "c"},
      {Constants::GetUserProfileByFBId, {profileJson("only", 1)}, "only"},
      {Constants::GetUserProfileByFBId, json::array(), ""},
  };
  for (const auto& c : cases) {
    server.script(serverAction(c.code)->name, ActionScript::envelope(c.payload));
    ordered_json body;
    body["userId"] = "a";
    auto r = call(c.code, body);
    EXPECT_EQ(r.statuses, std::vector<int>{100}) << c.code;
    if (c.expectedUserId.empty()) {
      EXPECT_FALSE(r.response.has_value()) << c.code;
    } else {
      ASSERT_TRUE(r.response.has_value()) << c.code;
      // The cast must name the exact stored type, a shared_ptr to UserProfile; a cast to
      // UserProfile itself would throw.
      EXPECT_EQ(std::any_cast<std::shared_ptr<UserProfile>>(r.response)->userId, c.expectedUserId);
    }
  }
  EXPECT_EQ(server.requests("GetUserProfile").at(0).body().dump(), R"({"userId":"a"})");

  server.script("GetUserProfile", ActionScript::envelope({{"userId", "x"}}));
  EXPECT_EQ(call(Constants::GetUserProfile).statuses, std::vector<int>{-100}) << "an object is no list";
}

// The rows accept mixed types: score 55 becomes the text "55", rank "2" becomes the number 2, and
// a null facebookId stays unset. The table leaves out a bad row and logs it, but the own-row
// request fails if its entry is no object.
TEST_F(ServerActions, LeaderBoardAndGiftReplies) {
  const json board = json::parse(R"([
      {"userId": "a", "firstName": "Ann", "facebookId": "123", "score": "900", "rank": 1, "careerRank": "7"},
      "not a row",
      {"userId": "b", "firstName": "Bo", "facebookId": null, "score": 55, "rank": "2"}])");
  server.script("GetLeaderBoard", ActionScript::envelope(board));
  // Takes the first and third entry and leaves out the text between them. Both are valid rows, so
  // getting "b" shows that the last one is chosen.
  server.script("GetOwnLeaderBoard", ActionScript::envelope(json::array({board[0], board[2]})));
  server.script("GetSysGift", ActionScript::envelope(25));
  server.script("AvailSysGift", ActionScript::envelope(100));
  const auto rows = std::any_cast<std::vector<LeaderBoard>>(call(Constants::GetLeaderBoard).response);
  ASSERT_EQ(rows.size(), 2u) << "the item that is no object is left out";
  EXPECT_TRUE(loggedError("rows are not objects"));
  EXPECT_EQ(rows[0].firstName, "Ann");
  EXPECT_EQ(rows[0].facebookId, std::optional<std::string>("123"));
  EXPECT_EQ(rows[0].careerRank, "7");
  EXPECT_EQ(rows[1].facebookId, std::nullopt);
  EXPECT_EQ(rows[1].score, "55");
  EXPECT_EQ(rows[1].rank, 2);
  const auto own = std::any_cast<LeaderBoard>(call(Constants::GetOwnLeaderBoard).response);
  EXPECT_EQ(own.userId, "b") << "the list's last entry";
  EXPECT_EQ(std::any_cast<int>(call(Constants::GetSysGift).response), 25);
  EXPECT_EQ(std::any_cast<int>(call(Constants::AvailSysGift).response), 100);
  EXPECT_EQ(server.requests("GetLeaderBoard").at(0).area, "leaderBoardMgr");

  // No own row yet: success with nothing; an own row that is no object fails.
  server.script("GetOwnLeaderBoard", ActionScript::envelope(json::array()));
  const auto none = call(Constants::GetOwnLeaderBoard);
  EXPECT_EQ(none.statuses, std::vector<int>{100});
  EXPECT_FALSE(none.response.has_value());
  server.script("GetOwnLeaderBoard", ActionScript::envelope(json::array({1})));
  EXPECT_EQ(call(Constants::GetOwnLeaderBoard).statuses, std::vector<int>{-100});
  server.script("GetLeaderBoard", ActionScript::envelope(json::object()));
  EXPECT_EQ(call(Constants::GetLeaderBoard).statuses, std::vector<int>{-100}) << "an object is no list";

  // A gift must be a JSON number. The text "25" is refused, although the leader board rows do take
  // numbers as text.
  server.script("GetSysGift", ActionScript::envelope("25"));
  EXPECT_EQ(call(Constants::GetSysGift).statuses, std::vector<int>{-100});
}

// The best score stays text all the way: 43 characters, the three leading zeros included, must
// arrive unchanged, which a conversion to a number would not allow. Text that is not all digits,
// such as "12e5", is sent as "0", as is a missing profile.
TEST_F(ServerActions, LeaderBoardRequestsSendTheBestScoreWholeAsText) {
  const std::string best = "000" + std::string(40, '9');  // far past a 64-bit number
  struct Case {
    const char* name;
    std::optional<std::string> maxScore;  // none: no profile
    std::string sent;
  } cases[] = {
      {"stored form", best, best}, {"not digits", std::string("12e5"), "0"}, {"no profile", std::nullopt, "0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Globals::userProfile.reset();
    if (c.maxScore) {
      // This profile exists in memory alone, so the score is taken from Globals::userProfile,
      // unlike the profile upload, which reads the stored row.
      Globals::userProfile = std::make_shared<UserProfile>();
      Globals::userProfile->maxScore = *c.maxScore;
    }
    // Together with the check below for one more request, this makes sure that back() gives this
    // case's request and not one left by an earlier case.
    const size_t before = server.requests("GetOwnLeaderBoard").size();
    app->getLeaderBoard(std::nullopt, LeaderBoardTypes::MONTHLY, AppManager::EmptyMethod);
    app->getOwnLeaderBoard(std::string("game-1"), LeaderBoardTypes::FRIENDS, AppManager::EmptyMethod);
    ASSERT_TRUE(settle());
    const auto table = server.requests("GetLeaderBoard").back().body();
    // A missing board id is sent as a JSON null instead of being left out. MONTHLY travels as 60
    // and FRIENDS as 20.
    EXPECT_EQ(table.dump(), R"({"lbId":null,"lbType":60,"maxScore":")" + c.sent + R"("})");
    ASSERT_EQ(server.requests("GetOwnLeaderBoard").size(), before + 1);
    const auto own = server.requests("GetOwnLeaderBoard").back().body();
    EXPECT_EQ(own.dump(), R"({"lbId":"game-1","lbType":20,"maxScore":")" + c.sent + R"("})");
  }
}

// The cleaning must be done by the time the callback runs, since a caller may go straight on to
// read the profile. Row 201600 is deleted, while row 113 stays with its dt put back to never.
TEST_F(ServerActions, RemoveMyDataCleansTheDatabaseBeforeTheCallback) {
  givePlayerAProfile();
  setRows({row(113, 100, "30", "2026-12-31 00:00:00"), row(201600, 1)});
  // Besides checking the start, this reads the old date through the cache, so the last check would
  // fail if the cache were not refreshed.
  ASSERT_EQ(app->GetFeaturesConfig(113)->dt, "2026-12-31 00:00:00");
  bool sawCleanState = false;
  int status = 0;
  // The callback writes to locals by reference, so settle() has to finish before the test leaves
  // this scope.
  app->sendServerAction(Constants::RemoveMyData, ordered_json::object(), [&](int s, const std::any& res) {
    status = s;
    sawCleanState = !db().GetUserProfile() && Prefs::getString("isDataRemoved") == "yes";
    EXPECT_EQ(std::any_cast<ZELKResponse>(res).status, 100);
  });
  ASSERT_TRUE(settle());
  EXPECT_EQ(status, 100);
  EXPECT_TRUE(sawCleanState);
  EXPECT_EQ(server.requests("RemoveMyData").at(0).field("data"), "{}");
  EXPECT_FALSE(storedRow(201600));
  EXPECT_EQ(app->GetFeaturesConfig(113)->dt, "0001-01-01 00:00:00") << "the cache follows the reset";
}

// Whatever goes wrong, from a refused connection to a well-formed reply with HTTP status 500, the
// caller sees one -100 per action. A status of -1 in the envelope is reported as -100 too.
TEST_F(ServerActions, FailedExchangesLeaveTheGameAsItWas) {
  auto env = ZELKHttpRequest::environment();
  // A one-second limit keeps the silent server from holding up the test; the time-out case has to
  // wait it out.
  env.timeoutSec = 1;
  ZELKHttpRequest::setEnvironment(env);
  struct Case {
    const char* name;
    ActionScript script;
    bool refused = false;
  } cases[] = {
      {"failure envelope", ActionScript::envelope(json::parse(R"([{"type": 800}])"), -1)},
      {"malformed json", ActionScript::raw(R"({"status": 100, "data": [)")},
      {"wrong shape", ActionScript::raw(R"(["status", 100])")},
      {"time-out", ActionScript::silence()},
      {"http 500", ActionScript::raw(R"({"status": 100, "data": [{"type": 800}]})", 500)},
      {"refused", ActionScript::envelope(nullptr), true},
  };
  for (const auto& c : cases) {
    givePlayerAProfile();
    setRows({row(5, 1, "keep")});
    // Removes the marker, so that the check at the end speaks for this case alone.
    Prefs::deleteKey("isDataRemoved");
    server.script("GetConfigs", c.script);
    server.script("RemoveMyData", c.script);
    // The refused case points to a port where nothing listens. The other cases set the server's
    // own address again, so the choice does not leak from one case to the next.
    base = c.refused ? "http://127.0.0.1:" + std::to_string(GameServer::closedPort()) + "/" : server.baseUrl();
    // The dumps are taken after the setup and before the requests, so any write by either action
    // would show as a difference.
    const auto profileBefore = dumpTable("UserProfile");
    const auto configBefore = dumpTable("FeaturesConfig");
    std::vector<int> statuses;
    auto record = [&statuses](int s, const std::any&) { statuses.push_back(s); };
    app->sendServerAction(Constants::GetConfigs, ordered_json::object(), record);
    app->sendServerAction(Constants::RemoveMyData, ordered_json::object(), record);
    ASSERT_TRUE(settle()) << c.name;
    // Exactly two entries: neither action may stay silent or report twice.
    EXPECT_EQ(statuses, (std::vector<int>{-100, -100})) << c.name;
    EXPECT_EQ(dumpTable("UserProfile"), profileBefore) << c.name;
    EXPECT_EQ(dumpTable("FeaturesConfig"), configBefore) << c.name;
    EXPECT_FALSE(Prefs::hasKey("isDataRemoved")) << c.name;
  }
}

// The file on disk is a JPEG, so it has to be decoded and encoded again before it is sent;
// renaming it would not pass the check of the PNG signature.
TEST_F(ServerActions, UploadSendsThePictureAsPng) {
  givePlayerAProfile("u-3");
  PixelImage img;
  img.width = 2;
  img.height = 2;
  // 2 x 2 pixels with 4 bytes each make 16 bytes.
  img.rgba.assign(16, 200);
  auto jpeg = ImageCodec::encodeJpeg(img);
  ASSERT_TRUE(jpeg);
  const auto path = dir.path() / "shareImage.jpg";
  std::ofstream(path, std::ios::binary) << *jpeg;
  server.script("upload", ActionScript::envelope("https://pics.example.com/x.png"));
  std::vector<int> statuses;
  std::any res;
  app->uploadImageToCloud(path.string(), "shareImage", [&](int s, const std::any& r) {
    statuses.push_back(s);
    res = r;
  });
  ASSERT_TRUE(settle());
  EXPECT_EQ(statuses, std::vector<int>{100});
  // The payload of the reply is handed over as a json value and not as a std::string, so callers
  // must cast to json.
  EXPECT_EQ(std::any_cast<json>(res), "https://pics.example.com/x.png");
  const auto parts = server.requests("upload").at(0).parts;
  ASSERT_EQ(parts.size(), 4u);
  // The picture is the third part and the user id the fourth. The file name comes from the name
  // argument plus .png, not from the path, which ends in .jpg.
  EXPECT_EQ(parts[2].fileName, "shareImage.png");
  EXPECT_TRUE(ImageCodec::decode(parts[2].value));
  // A PNG file starts with one non-text byte, followed by the letters PNG, hence the offset of 1.
  EXPECT_EQ(parts[2].value.substr(1, 3), "PNG");
  EXPECT_EQ(parts[3].value, "u-3");

  statuses.clear();
  std::filesystem::remove(path);
  // With the file gone the callback gets -100 before uploadImageToCloud returns, which is why the
  // status is checked before settle(). The count of one upload then shows that nothing was sent.
  app->uploadImageToCloud(path.string(), "shareImage", [&](int s, const std::any&) { statuses.push_back(s); });
  EXPECT_EQ(statuses, std::vector<int>{-100});
  EXPECT_TRUE(settle());
  EXPECT_EQ(server.requests("upload").size(), 1u);
}

// The server writes its clock as its other dates, with a "T" between date and time.
TEST_F(ServerActions, TheClockRowWithATakesTheDownload) {
  setRows({});
  // The clock row comes first on purpose: items are handled in order, so if its date were refused
  // the download would stop there and row 700 would be missing.
  server.script("GetConfigs", ActionScript::envelope(json::parse(R"([
      {"type": -1, "status": 1, "tag1": "2027-01-01T12:34:56"}, {"type": 700}
  ])")));
  auto r = call(Constants::GetConfigs, ordered_json::object());
  EXPECT_EQ(r.statuses, std::vector<int>{100});
  EXPECT_TRUE(storedRow(700));
  // The same 2096 s as with a blank between date and time, so the separator has no effect on the
  // clock.
  EXPECT_EQ(Globals::ServerDateTime, Clock::wallNow() + std::chrono::seconds(34 * 60 + 56));
}

}  // namespace
}  // namespace tf
