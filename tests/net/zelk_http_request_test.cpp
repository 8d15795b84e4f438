/*
 * Checks how a game-server request is built, sent, answered and logged. The plain tests call the
 * form builder, the address check and the envelope parser directly; the fixture tests send HTTP
 * requests and pump the client by hand until the callbacks arrive. The environment reads the
 * fixture's address, request context and reply hook through lambdas, so a test can change them
 * after set-up and before sending. Callbacks append their status to a list, 100 for success and
 * -100 for failure, and comparing the whole list also shows how often they ran.
 */
#include "core/net/zelk_http_request.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "core/constants.h"
#include "platform/log.h"
#include "support/game_server.h"
#include "support/loopback_http_server.h"

namespace tf {
namespace {

using test::ActionScript;
using test::GameServer;

// Keeps order and duplicates, so comparing the result with a list checks the sequence of the form
// as well as its content.
std::vector<std::string> names(const FormFields& fields) {
  std::vector<std::string> out;
  for (const auto& [k, v] : fields) {
    out.push_back(k);
  }
  return out;
}

// Returns the first match. The marker tells a missing field from one sent empty: fbAccessToken is
// empty when there is no social session, but absent when tokens may not be carried.
std::string value(const FormFields& fields, const std::string& name) {
  for (const auto& [k, v] : fields) {
    if (k == name) {
      return v;
    }
  }
  return "<absent>";
}

// The last argument of buildRequestForm says whether token fields may be included. Without a
// profile the form has ten fields and "NA" for the unknown identity; a profile adds firstName
// after userId, which makes eleven.
TEST(RequestForm, FieldsComeInTheServersOrderWithOrWithoutAProfile) {
  RequestContext none;
  none.appVersionNumeric = 123;
  none.os = "android";
  auto f = buildRequestForm("{}", "GetConfigs", none, true);
  EXPECT_EQ(names(f), (std::vector<std::string>{"data", "apiSubType", "userId", "country", "pushDeviceToken",
                                                "appVersion", "os", "fbAccessToken", "facebookId", "appId"}));
  EXPECT_EQ(value(f, "userId"), "NA");
  EXPECT_EQ(value(f, "country"), "NA");
  EXPECT_EQ(value(f, "pushDeviceToken"), "NA");
  EXPECT_EQ(value(f, "appVersion"), "123");
  EXPECT_EQ(value(f, "appId"), "bcjc7");
  EXPECT_EQ(value(f, "fbAccessToken"), "");

  RequestContext withProfile = none;
  withProfile.profile = RequestIdentity{"u-1", "Guest 17", "UnKnown", std::nullopt};
  f = buildRequestForm("", "SaveUserProfile", withProfile, true);
  EXPECT_EQ(names(f),
            (std::vector<std::string>{"data", "apiSubType", "userId", "firstName", "country", "pushDeviceToken",
                                      "appVersion", "os", "fbAccessToken", "facebookId", "appId"}));
  // A profile without a push token sends the text "null", unlike the "NA" sent when there is no
  // profile at all.
  EXPECT_EQ(value(f, "pushDeviceToken"), "null");
  EXPECT_EQ(value(f, "firstName"), "Guest 17");

  withProfile.profile->pushDeviceToken = "tok";
  withProfile.social = SocialSession{"fb-token", "1234567890"};
  f = buildRequestForm("", "x", withProfile, true);
  EXPECT_EQ(value(f, "pushDeviceToken"), "tok");
  EXPECT_EQ(value(f, "fbAccessToken"), "fb-token");
  EXPECT_EQ(value(f, "facebookId"), "1234567890");

  // Both tokens disappear as whole fields rather than being sent empty. The facebookId stays,
  // since it is an identifier and not a token.
  f = buildRequestForm("", "x", withProfile, false);
  EXPECT_EQ(value(f, "pushDeviceToken"), "<absent>");
  EXPECT_EQ(value(f, "fbAccessToken"), "<absent>");
  EXPECT_EQ(value(f, "facebookId"), "1234567890");
}

TEST(RequestForm, OnlyHttpsOrLoopbackCarriesTokens) {
  struct Case {
    const char* url;
    bool tokens;
  } cases[] = {
      {"https://game.example.com:7171/configMgr", true},
      {"HTTPS://game.example.com/", true},
      {"http://127.0.0.1:5000/configMgr", true},
      {"http://127.9.8.7/", true},
      {"http://localhost:7171/", true},
      {"http://[::1]:7171/", true},
      {"http://game.example.com:7171/configMgr", false},
      {"http://127.0.0.1.evil.example/", false},
      {"http://localhost.evil.example/", false},
      {"http://user@evil.example/", false},
      {"http://127.0.0.1@evil.example/", false},
      {"ftp://127.0.0.1/", false},
      {"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(addressMayCarryTokens(c.url), c.tokens) << c.url;
  }
}

// A reply is readable only if it is an object whose status is an integer that fits; 99999999999 is
// beyond a 32-bit int. Other fields may be missing or of any type. A failure status such as 0 is
// still readable, so parsing and acceptance are separate questions.
TEST(ZELKResponse, ReadsTheEnvelope) {
  struct Case {
    const char* name;
    const char* text;
    bool readable;
    int status;
  } cases[] = {
      {"success with data", R"({"status":100,"statusMsg":"ok","data":[1,2]})", true, 100},
      {"failure status", R"({"status":0,"data":[1]})", true, 0},
      {"other fields of any kind", R"({"status":100,"errorCode":"x","statusMsg":5})", true, 100},
      {"status as text", R"({"status":"100"})", false, 0},
      {"status as fraction", R"({"status":100.5})", false, 0},
      {"no status", R"({"data":1})", false, 0},
      {"a list", R"([{"status":100}])", false, 0},
      {"not json", "<html>oops</html>", false, 0},
      {"empty", "", false, 0},
      {"status out of range", R"({"status":99999999999})", false, 0},
  };
  for (const auto& c : cases) {
    auto r = ZELKResponse::parse(c.text);
    EXPECT_EQ(r.has_value(), c.readable) << c.name;
    // For unreadable texts there is no status to compare, so the 0 in those rows is never used.
    if (r) {
      EXPECT_EQ(r->status, c.status) << c.name;
    }
  }
  auto r = ZELKResponse::parse(R"({"status":100,"data":{"a":[1]}})");
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->accepted());
  EXPECT_EQ(r->data.dump(), R"({"a":[1]})");
}

// Wires ZELKHttpRequest to a loopback server through its static environment. No main loop runs
// here, so a reply is handled only while a test pumps the client.
class ZELKHttpRequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Reachability::install(Reachability::fixed(true));
    ServerEnvironment env;
    env.client = &client;
    env.serverUrl = [this] { return base; };
    env.uploadUrl = [this] { return server.uploadUrl(); };
    // The context is fetched through the lambda, so a profile or session that a test assigns to
    // ctx reaches the requests it sends afterwards.
    env.context = [this] { return ctx; };
    env.replyCase = [this](ZELKHttpRequest& req, const ZELKResponse& r) {
      // Counted before the hook runs, so a hook that throws is counted as well.
      ++replyCases;
      if (onReply) {
        onReply(req, r);
      }
    };
    // Stands in for the image loader and knows a single path; any other gives no picture. The 13
    // bytes are the eight-byte PNG signature followed by BYTES, so the upload test can compare the
    // content exactly.
    env.loadImageAsPng = [](const std::string& path) -> std::optional<std::string> {
      if (path == "/pics/shot.jpg") {
        return std::string("\x89PNG\r\n\x1a\nBYTES", 13);
      }
      return std::nullopt;
    };
    ZELKHttpRequest::setEnvironment(env);
    // The text is copied because a string_view does not own what it points to.
    log::setSink([this](log::Level l, std::string_view m) { logged.push_back({l, std::string(m)}); });
  }
  // The sink and the environment are static and hold pointers into this fixture, so both must be
  // replaced before its members are destroyed.
  void TearDown() override {
    log::setSink(nullptr);
    Reachability::install(nullptr);
    ZELKHttpRequest::setEnvironment({});
  }

  // The defaults describe an ordinary configuration request, whose code shows up as 1063 in the
  // log checks. Passing no data differs from the default "{}": it arrives as an empty data field.
  void send(int code = Constants::GetConfigs, std::string area = "configMgr", std::string sub = "GetConfigs",
            std::optional<std::string> data = "{}") {
    ZELKHttpRequest::send(
        [this](int status, const std::any& res) {
          calls.push_back(status);
          lastResult = res;
        },
        code, area, sub, data);
  }

  // Pumps like the main loop until n callbacks came; real network I/O, so real time.
  bool waitForCalls(size_t n = 1, double seconds = 5) {
    // The deadline turns a lost callback into a false result instead of a hang. Pumping stops once
    // n callbacks are there, so a test that must rule out a later extra call has to pump further
    // itself.
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (calls.size() < n && std::chrono::steady_clock::now() < end) {
      client.pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return calls.size() >= n;
  }

  bool loggedContains(const std::string& s) const {
    for (const auto& [l, m] : logged) {
      if (m.find(s) != std::string::npos) {
        return true;
      }
    }
    return false;
  }

  // Members are initialised in the order declared, so server must stay above base, which asks it
  // for its address.
  GameServer server;
  HttpClient client{Reachability::fixed(true)};
  std::string base = server.baseUrl();
  RequestContext ctx;
  int replyCases = 0;
  std::function<void(ZELKHttpRequest&, const ZELKResponse&)> onReply;
  std::vector<int> calls;
  std::any lastResult;
  std::vector<std::pair<log::Level, std::string>> logged;
};

// The callback has already run when send returns, so the status is checked before any pumping. The
// pump afterwards shows that nothing was queued, and being offline is not logged as an error.
TEST_F(ZELKHttpRequestTest, WithoutNetworkFailsAtOnceAndSendsNothing) {
  Reachability::install(Reachability::fixed(false));
  send();
  EXPECT_EQ(calls, std::vector<int>{-100});
  client.pump();
  EXPECT_TRUE(server.requests().empty());
  EXPECT_TRUE(logged.empty());
}

TEST_F(ZELKHttpRequestTest, PostsTheFormToTheArea) {
  ctx.appVersionNumeric = 100;
  ctx.os = "android";
  ctx.profile = RequestIdentity{"u-1", "Ann & Bo", "Chile", std::nullopt};
  // The line breaks in the data and the ampersand in the name must survive form encoding. The
  // received fields are compared with a form built from the same context, so order and values both
  // count.
  send(Constants::GetConfigs, "configMgr", "GetConfigs", "{\n  \"updatedAt\": \"x\"\n}");
  EXPECT_TRUE(calls.empty()) << "the callback waits for the reply";
  ASSERT_TRUE(waitForCalls());
  EXPECT_EQ(calls, std::vector<int>{100});
  auto reqs = server.requests();
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_EQ(reqs[0].area, "configMgr");
  EXPECT_EQ(reqs[0].fields, buildRequestForm("{\n  \"updatedAt\": \"x\"\n}", "GetConfigs", ctx, true));
  EXPECT_EQ(reqs[0].field("firstName"), "Ann & Bo");
}

// The .invalid domain is reserved and never resolves, so no server can show what was sent. The
// form is therefore built here with the same address check, while the real send proves the warning
// and the failure.
TEST_F(ZELKHttpRequestTest, PlainHttpToAnotherHostDropsTheTokensWithAWarning) {
  // Not sent anywhere: the address is not reachable on purpose, only the form matters.
  base = "http://game.invalid:7171/";
  ctx.profile = RequestIdentity{"u", "n", "c", "push-secret"};
  ctx.social = SocialSession{"fb-secret", "42"};
  auto f = buildRequestForm("", "x", ctx, addressMayCarryTokens(base + "configMgr"));
  EXPECT_EQ(value(f, "pushDeviceToken"), "<absent>");
  EXPECT_EQ(value(f, "fbAccessToken"), "<absent>");
  send();
  ASSERT_TRUE(waitForCalls());
  EXPECT_EQ(calls, std::vector<int>{-100});
  EXPECT_TRUE(loggedContains("without token fields"));
  EXPECT_FALSE(loggedContains("secret"));
}

// Covers refusal by the envelope, unreadable bodies and HTTP errors. The 500 reply carries an
// envelope that would be accepted on its own, so the HTTP status has to count before the body
// does.
TEST_F(ZELKHttpRequestTest, EveryFailedExchangeGivesFailureOnceAndRunsNoReplyCase) {
  struct Case {
    const char* name;
    ActionScript script;
  } cases[] = {
      {"failure envelope", ActionScript::envelope({1, 2}, 0)},
      {"malformed json", ActionScript::raw(R"({"status":100,"data":)")},
      {"wrong shape", ActionScript::raw("[100]")},
      {"status as text", ActionScript::raw(R"({"status":"100","data":1})")},
      {"http 500", ActionScript::raw(R"({"status":100,"data":1})", 500)},
      {"http 404", ActionScript::raw("", 404)},
  };
  for (const auto& c : cases) {
    // The list and the counter are cleared for each case; otherwise waitForCalls would return at
    // once on the previous callback.
    calls.clear();
    replyCases = 0;
    server.script("GetConfigs", c.script);
    send();
    ASSERT_TRUE(waitForCalls()) << c.name;
    EXPECT_EQ(calls, std::vector<int>{-100}) << c.name;
    EXPECT_EQ(replyCases, 0) << c.name;
  }
}

TEST_F(ZELKHttpRequestTest, ARefusedConnectionGivesFailure) {
  base = "http://127.0.0.1:" + std::to_string(GameServer::closedPort()) + "/";
  send();
  ASSERT_TRUE(waitForCalls());
  EXPECT_EQ(calls, std::vector<int>{-100});
  EXPECT_EQ(replyCases, 0);
}

TEST_F(ZELKHttpRequestTest, AServerThatNeverAnswersTimesOut) {
  // The environment is copied, changed and set again, which leaves the fixture's lambdas in place.
  // The one-second limit is checked between 0.9 and 3.0 seconds to allow for timer and scheduling
  // slack, and the wait of four seconds lies beyond both.
  auto env = ZELKHttpRequest::environment();
  env.timeoutSec = 1;
  ZELKHttpRequest::setEnvironment(env);
  server.script("GetConfigs", ActionScript::silence());
  const auto start = std::chrono::steady_clock::now();
  send();
  ASSERT_TRUE(waitForCalls(1, 4));
  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(calls, std::vector<int>{-100});
  EXPECT_GE(took, 0.9);
  EXPECT_LT(took, 3.0);
  EXPECT_EQ(replyCases, 0);
  EXPECT_TRUE(loggedContains("Request Finished with Error! action 1063: time-out"))
      << "a time-out is logged like every other failed request";
}

TEST_F(ZELKHttpRequestTest, ARedirectIsNotFollowedSoTokensStayWithTheAddressAsked) {
  // The loopback address may carry tokens; the place it points to must never get them.
  test::LoopbackHttpServer redirector;
  int hops = 0;
  redirector.on("/configMgr", [&](const test::LoopbackRequest&) {
    ++hops;
    // The first request gets 307 and the second 308. Both codes ask a client to repeat the POST
    // with its body, so following them would hand the token fields to the other host.
    return test::LoopbackReply::redirect(hops == 1 ? 307 : 308, "http://tokens.invalid/configMgr");
  });
  base = redirector.url("/");
  ctx.profile = RequestIdentity{"u", "n", "c", "push-secret"};
  ctx.social = SocialSession{"fb-secret", "42"};
  send();
  send();
  ASSERT_TRUE(waitForCalls(2));
  EXPECT_EQ(calls, (std::vector<int>{-100, -100}));
  // Two sends and two requests: neither redirect led to another attempt at this server.
  EXPECT_EQ(redirector.requests().size(), 2u);
  EXPECT_TRUE(loggedContains("HTTP status 307"));
  EXPECT_TRUE(loggedContains("HTTP status 308"));
  EXPECT_FALSE(loggedContains("no network")) << "nothing went on to the other host";
  EXPECT_EQ(replyCases, 0);
}

TEST_F(ZELKHttpRequestTest, AReplyPastTheCapFailsAsTooLarge) {
  // The data alone is as long as the cap, so the envelope around it pushes the reply over. The
  // wait is longer than usual because a large body has to be transferred.
  server.script("GetConfigs", ActionScript::envelope(std::string(kMaxServerReplyBytes, 'x')));
  send();
  ASSERT_TRUE(waitForCalls(1, 20));
  EXPECT_EQ(calls, std::vector<int>{-100});
  EXPECT_EQ(replyCases, 0);
  EXPECT_TRUE(loggedContains("action 1063: reply too large"));
}

// The reply case turns the envelope's data into resObj, and the callback receives that object
// together with the status. Here the number 7 becomes an int in the std::any.
TEST_F(ZELKHttpRequestTest, AnAcceptedReplyRunsTheReplyCaseThenCallsBackWithItsResult) {
  onReply = [](ZELKHttpRequest& req, const ZELKResponse& r) {
    EXPECT_EQ(req.callBackType, Constants::GetSysGift);
    req.resObj = r.data.get<int>();
  };
  server.script("GetSysGift", ActionScript::envelope(7));
  send(Constants::GetSysGift, "miscMgr", "GetSysGift", std::nullopt);
  ASSERT_TRUE(waitForCalls());
  EXPECT_EQ(calls, std::vector<int>{100});
  EXPECT_EQ(std::any_cast<int>(lastResult), 7);
  EXPECT_EQ(server.requests("GetSysGift").at(0).field("data"), "");
}

TEST_F(ZELKHttpRequestTest, CallbacksRunInTheOrderTheRepliesArrive) {
  std::vector<int> order;
  // The request sent first is answered 0.3 seconds late, so the second reply overtakes it. Each
  // callback captures its own code by value, which lets the list show who ran first.
  server.script("GetSysGift", ActionScript::envelope(1).delayedBy(0.3));
  server.script("AvailSysGift", ActionScript::envelope(2));
  for (int code : {Constants::GetSysGift, Constants::AvailSysGift}) {
    ZELKHttpRequest::send(
        [this, &order, code](int s, const std::any&) {
          calls.push_back(s);
          order.push_back(code);
        },
        code, "miscMgr", code == Constants::GetSysGift ? "GetSysGift" : "AvailSysGift", std::nullopt);
  }
  ASSERT_TRUE(waitForCalls(2));
  EXPECT_EQ(order, (std::vector<int>{Constants::AvailSysGift, Constants::GetSysGift}));
  EXPECT_EQ(calls, (std::vector<int>{100, 100}));
}

// The data is an empty object, so at("missing") throws after resObj has been set. The status
// becomes -100, yet the callback still receives "partial", so a caller must look at the status
// before using the result.
TEST_F(ZELKHttpRequestTest, AFailingReplyCaseGivesFailureWithWhatItHadSet) {
  onReply = [](ZELKHttpRequest& req, const ZELKResponse& r) {
    req.resObj = std::string("partial");
    (void)r.data.at("missing");
  };
  server.script("GetConfigs", ActionScript::envelope(nlohmann::json::object()));
  send();
  ASSERT_TRUE(waitForCalls());
  EXPECT_EQ(calls, std::vector<int>{-100});
  EXPECT_EQ(std::any_cast<std::string>(lastResult), "partial");
}

// The status is recorded before the throw. The twenty further pumps give a second call the chance
// to appear; the list must stay at {100}, without a -100 added because the callback failed.
TEST_F(ZELKHttpRequestTest, ACallbackThatThrowsIsLoggedAndNotCalledAgain) {
  ZELKHttpRequest::send(
      [this](int s, const std::any&) {
        calls.push_back(s);
        throw std::runtime_error("boom");
      },
      Constants::GetConfigs, "configMgr", "GetConfigs", "{}");
  ASSERT_TRUE(waitForCalls());
  for (int i = 0; i < 20; ++i) {
    client.pump();
  }
  EXPECT_EQ(calls, std::vector<int>{100});
  EXPECT_TRUE(loggedContains("boom"));
}

TEST_F(ZELKHttpRequestTest, LogsNameActionStatusAndLengthButNeverTheBodyOrTokens) {
  ctx.profile = RequestIdentity{"u", "n", "c", "push-secret"};
  ctx.social = SocialSession{"fb-secret", "42"};
  // At Debug level the log shows the most it can, so the search for leaked text also covers the
  // detailed lines.
  log::setMinLevel(log::Level::Debug);
  // The three replies take different paths: accepted, refused with status 3, and HTTP 502. Both
  // tokens and all reply bodies contain the word secret, so a single search covers them.
  server.script("GetConfigs", ActionScript::envelope("reply-secret"));
  server.script("GetSysGift", ActionScript::envelope("reply-secret", 3));
  server.script("AvailSysGift", ActionScript::raw("reply-secret", 502));
  send();
  send(Constants::GetSysGift, "miscMgr", "GetSysGift", std::nullopt);
  send(Constants::AvailSysGift, "miscMgr", "AvailSysGift", std::nullopt);
  ASSERT_TRUE(waitForCalls(3));
  log::setMinLevel(log::Level::Info);
  EXPECT_TRUE(loggedContains("Zelk Server Response: 1063 :"));
  EXPECT_TRUE(loggedContains("status 3"));
  EXPECT_TRUE(loggedContains("HTTP status 502"));
  EXPECT_FALSE(loggedContains("secret"));
}

TEST_F(ZELKHttpRequestTest, UploadSendsTheMultipartFormInOrder) {
  ctx.profile = RequestIdentity{"u-9", "n", "c", std::nullopt};
  server.script("upload", ActionScript::envelope("https://pics.example.com/u-9/shot.png"));
  ZELKHttpRequest::send(
      [this](int s, const std::any& res) {
        calls.push_back(s);
        lastResult = res;
      },
      Constants::UploadFile, "UploadFile", "/pics/shot.jpg", "shot");
  ASSERT_TRUE(waitForCalls());
  EXPECT_EQ(calls, std::vector<int>{100});
  auto reqs = server.requests("upload");
  ASSERT_EQ(reqs.size(), 1u);
  const auto& p = reqs[0].parts;
  ASSERT_EQ(p.size(), 4u);
  EXPECT_EQ(p[0].name + "=" + p[0].value, "action=upload");
  EXPECT_EQ(p[1].name + "=" + p[1].value, "file=file");
  EXPECT_EQ(p[2].name, "file");
  EXPECT_EQ(p[2].fileName, "shot.png");
  EXPECT_EQ(p[2].contentType, "image/png");
  EXPECT_EQ(p[2].value, std::string("\x89PNG\r\n\x1a\nBYTES", 13));
  EXPECT_EQ(p[3].name + "=" + p[3].value, "userId=u-9");
  EXPECT_TRUE(reqs[0].fields.empty()) << "none of the common form fields";

  // Without a profile the userId part is left out, which leaves three parts. The calls list still
  // holds the first result, hence the wait for two.
  ctx.profile.reset();
  ZELKHttpRequest::send([this](int s, const std::any&) { calls.push_back(s); }, Constants::UploadFile, "UploadFile",
                        "/pics/shot.jpg", "shot");
  ASSERT_TRUE(waitForCalls(2));
  EXPECT_EQ(server.requests("upload").at(1).parts.size(), 3u);
}

// The loader has no picture for this path, so the failure is reported before send returns and no
// request reaches the server.
TEST_F(ZELKHttpRequestTest, UploadOfAMissingPictureFailsAndSendsNothing) {
  ZELKHttpRequest::send([this](int s, const std::any&) { calls.push_back(s); }, Constants::UploadFile, "UploadFile",
                        "/pics/gone.jpg", "gone");
  EXPECT_EQ(calls, std::vector<int>{-100});
  client.pump();
  EXPECT_TRUE(server.requests().empty());
  EXPECT_TRUE(loggedContains("Texture is Nullable File Path incorrect"));
}

}  // namespace
}  // namespace tf
