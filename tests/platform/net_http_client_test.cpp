/*
 * Exercises the HTTP client over real sockets against a loopback server, checking both what the
 * server received and what the callback was given. A typical test registers a handler for a path,
 * starts a request whose callback stores the reply in a local optional, and pumps the client until
 * that optional is filled. Replies are handed over by pump(), not by the call that starts the
 * request, so a test that does not pump sees nothing. The server's list of requests grows over the
 * whole test, which the redirect test relies on for its counts.
 */
#include <gtest/gtest.h>

#include <ctime>

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "platform/log.h"
#include "platform/net/http_client.h"
#include "platform/object.h"
#include "support/loopback_http_server.h"
#include "support/temp_dir.h"

namespace tf {
namespace {

using test::LoopbackHttpServer;
using test::LoopbackReply;
using test::LoopbackRequest;
using Steady = std::chrono::steady_clock;

// Pumps like the main loop does until the condition holds; real network I/O, so real time.
template <class Pred>
bool pumpUntil(HttpClient& client, Pred done, double seconds = 5) {
  auto end = Steady::now() + std::chrono::duration<double>(seconds);
  while (!done() && Steady::now() < end) {
    client.pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Ask once more instead of returning false: the last pump may have met the condition just as the
  // deadline passed.
  return done();
}

std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  // A file that cannot be opened reads as an empty string, so a missing download shows up as a
  // failed comparison, not an exception.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class HttpClientTest : public ::testing::Test {
 protected:
  LoopbackHttpServer server;
  // Declared after the server and so destroyed before it. The fixed reachability keeps the tests
  // independent of the machine's own network state.
  HttpClient client{Reachability::fixed(true)};
};

TEST_F(HttpClientTest, FormFieldsArriveInOrderAndUrlEncoded) {
  server.on("/configMgr", [](const LoopbackRequest&) { return LoopbackReply::ok("{\"status\":100}"); });
  // The empty value is deliberate: the comparison with the parsed fields below needs it to arrive
  // as a field of its own, in its place.
  FormFields fields = {{"data", "{\"updatedAt\": \"2001-01-01 00:00:00\"}"},
                       {"apiSubType", "GetConfigs"},
                       {"firstName", "Ann & Bo=1+2"},
                       {"fbAccessToken", ""},
                       {"appId", "bcjc7"}};
  std::optional<HttpResponse> got;
  client.postForm(server.url("/configMgr"), fields, {}, [&](const HttpResponse& r) { got = r; });
  EXPECT_FALSE(got) << "the callback must wait for the pump";
  ASSERT_TRUE(pumpUntil(client, [&] { return got.has_value(); }));

  EXPECT_EQ(got->outcome, HttpOutcome::Success);
  EXPECT_EQ(got->status, 200);
  EXPECT_EQ(got->body, "{\"status\":100}");
  auto reqs = server.requests();
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_EQ(reqs[0].method, "POST");
  EXPECT_EQ(reqs[0].header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(reqs[0].formFields(), fields);
  // Checks the raw body, since parsed fields would hide the encoding: a space becomes +, while &,
  // = and + become %26, %3D and %2B. The closing & belongs to the separator before the next field.
  EXPECT_NE(reqs[0].body.find("firstName=Ann+%26+Bo%3D1%2B2&"), std::string::npos) << reqs[0].body;
}

TEST_F(HttpClientTest, OutcomesAreToldApart) {
  server.on("/ok", [](const LoopbackRequest&) { return LoopbackReply::ok("fine"); });
  server.on("/500", [](const LoopbackRequest&) { return LoopbackReply{500, "server broke"}; });
  // The reply is 4000 bytes long, but the case below expects 2000: the part that arrived is kept,
  // along with the status 200 that came before it.
  server.on("/cut", [](const LoopbackRequest&) { return LoopbackReply::cutShort(std::string(4000, 'x')); });
  std::string refused = "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::closedPort()) + "/";
  struct Case {
    const char* name;
    std::string url;
    HttpOutcome outcome;
    // Zero when no HTTP reply came at all, as with the refused connection.
    long status;
    std::string body;
  } cases[] = {
      {"success", server.url("/ok"), HttpOutcome::Success, 200, "fine"},
      {"HTTP 500 keeps status and body", server.url("/500"), HttpOutcome::HttpError, 500, "server broke"},
      {"404", server.url("/missing"), HttpOutcome::HttpError, 404, "not found"},
      {"refused connection", refused, HttpOutcome::NoNetwork, 0, ""},
      {"reply cut short", server.url("/cut"), HttpOutcome::CutShort, 200, std::string(2000, 'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<HttpResponse> got;
    client.get(c.url, {.connectTimeout = 2, .totalTimeout = 3}, [&](const HttpResponse& r) { got = r; });
    ASSERT_TRUE(pumpUntil(client, [&] { return got.has_value(); }));
    // The outcome name and error text are printed on failure, because the enum value alone would
    // say little.
    EXPECT_EQ(got->outcome, c.outcome) << httpOutcomeName(got->outcome) << " " << got->error;
    EXPECT_EQ(got->status, c.status);
    EXPECT_EQ(got->body, c.body);
  }
}

TEST_F(HttpClientTest, ServerThatNeverAnswersTimesOutWithinTheLimit) {
  server.on("/slow", [](const LoopbackRequest&) { return LoopbackReply::never(); });
  std::optional<HttpResponse> got;
  auto start = Steady::now();
  client.postForm(server.url("/slow"), {{"a", "1"}}, {.connectTimeout = 1, .totalTimeout = 1},
                  [&](const HttpResponse& r) { got = r; });
  // The 4 s limit is well above the request's own 1 s, so it is the client's timeout that ends the
  // wait and not this loop.
  ASSERT_TRUE(pumpUntil(
      client, [&] { return got.has_value(); }, 4));
  double took = std::chrono::duration<double>(Steady::now() - start).count();
  EXPECT_EQ(got->outcome, HttpOutcome::Timeout);
  // The lower bound rules out a request that failed early for some other reason; the upper one
  // leaves 0.6 s for scheduling delays.
  EXPECT_GE(took, 0.9);
  EXPECT_LT(took, 1.6);
}

TEST_F(HttpClientTest, AReplyPastTheCapIsStoppedAndToldApart) {
  // 300 * 1024 is 307200 bytes, far above the cap of 1000 used below.
  const std::string big(300 * 1024, 'x');
  server.on("/sized", [&](const LoopbackRequest&) { return LoopbackReply::ok(big); });
  server.on("/chunked", [&](const LoopbackRequest&) { return LoopbackReply::chunked(big); });
  server.on("/small", [](const LoopbackRequest&) { return LoopbackReply::chunked("fits"); });
  struct Case {
    const char* path;
    // Zero means no cap: the last case receives all 307200 bytes.
    size_t cap;
    HttpOutcome outcome;
    // A reply stopped by the cap delivers an empty body, not its first bytes, unlike a reply that
    // the server cut short.
    size_t bodySize;
  } cases[] = {
      {"/sized", 1000, HttpOutcome::TooLarge, 0},    // refused on the announced length
      {"/chunked", 1000, HttpOutcome::TooLarge, 0},  // stopped while it streams
      {"/small", 1000, HttpOutcome::Success, 4},
      {"/sized", 0, HttpOutcome::Success, big.size()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " cap " + std::to_string(c.cap));
    std::optional<HttpResponse> got;
    HttpOptions o;
    o.maxReplyBytes = c.cap;
    client.get(server.url(c.path), o, [&](const HttpResponse& r) { got = r; });
    ASSERT_TRUE(pumpUntil(client, [&] { return got.has_value(); }));
    EXPECT_EQ(got->outcome, c.outcome) << httpOutcomeName(got->outcome);
    EXPECT_EQ(got->body.size(), c.bodySize);
  }
  EXPECT_STREQ(httpOutcomeName(HttpOutcome::TooLarge), "reply too large");
}

TEST_F(HttpClientTest, ARedirectIsFollowedOnlyWhenAllowed) {
  server.on("/moved", [this](const LoopbackRequest&) { return LoopbackReply::redirect(307, server.url("/here")); });
  server.on("/here", [](const LoopbackRequest&) { return LoopbackReply::ok("arrived"); });
  for (bool follow : {true, false}) {
    SCOPED_TRACE(follow ? "followed" : "not followed");
    std::optional<HttpResponse> got;
    HttpOptions o;
    o.followRedirects = follow;
    client.postForm(server.url("/moved"), {{"a", "1"}}, o, [&](const HttpResponse& r) { got = r; });
    ASSERT_TRUE(pumpUntil(client, [&] { return got.has_value(); }));
    EXPECT_EQ(got->outcome, follow ? HttpOutcome::Success : HttpOutcome::HttpError);
    EXPECT_EQ(got->status, follow ? 200 : 307);
  }
  auto reqs = server.requests();
  // The followed run makes two requests, /moved and then /here, and the other run makes only
  // /moved, so three in all. The order of the loop fixes which index belongs to which run.
  ASSERT_EQ(reqs.size(), 3u);
  EXPECT_EQ(reqs[1].path, "/here");
  EXPECT_EQ(reqs[2].path, "/moved");
}

TEST_F(HttpClientTest, NoNetworkFailsAtOnceWithoutSending) {
  server.on("/x", [](const LoopbackRequest&) { return LoopbackReply::ok("x"); });
  client.setReachability(Reachability::fixed(false));
  std::optional<HttpResponse> got;
  client.get(server.url("/x"), {}, [&](const HttpResponse& r) { got = r; });
  // Even a failure known at once is not reported from inside get(); the caller can finish its own
  // setup before the callback runs. A single pump then delivers it.
  EXPECT_FALSE(got);
  client.pump();
  ASSERT_TRUE(got);
  EXPECT_EQ(got->outcome, HttpOutcome::NoNetwork);
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(HttpClientTest, HundredRequestsInFlightNeverStallAFrame) {
  server.on("/n", [](const LoopbackRequest& r) { return LoopbackReply::ok(r.target); });
  int completed = 0, succeeded = 0;
  for (int i = 0; i < 100; ++i) {
    client.get(server.url("/n?i=" + std::to_string(i)), {.connectTimeout = 5, .totalTimeout = 10},
               [&](const HttpResponse& r) {
                 ++completed;
                 succeeded += r.ok() ? 1 : 0;
               });
  }
  // The frame's own work is measured in thread CPU time, so other processes sharing the
  // machine do not count; the wall-clock bound catches a pump that waits on the network.
  auto threadCpu = [] {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
  };
  double worstCpu = 0, worstWall = 0;
  auto end = Steady::now() + std::chrono::seconds(10);
  // The deadline keeps a lost reply from hanging the test; the count checked afterwards then shows
  // how many arrived.
  while (completed < 100 && Steady::now() < end) {
    auto t0 = Steady::now();
    double c0 = threadCpu();
    client.pump();
    // The maximum is kept, not an average, because one slow pump is enough to stall a frame even
    // when the others are quick.
    worstCpu = std::max(worstCpu, threadCpu() - c0);
    worstWall = std::max(worstWall, std::chrono::duration<double>(Steady::now() - t0).count());
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(completed, 100);
  EXPECT_EQ(succeeded, 100);
  EXPECT_LT(worstCpu, 0.005) << "slowest pump in CPU seconds";
  EXPECT_LT(worstWall, 0.05) << "slowest pump in wall seconds";
  EXPECT_EQ(client.inFlight(), 0u);
}

TEST_F(HttpClientTest, MultipartSendsTextAndFilePartsInOrder) {
  server.on("/upload", [](const LoopbackRequest&) { return LoopbackReply::ok("{\"status\":100}"); });
  std::optional<HttpResponse> got;
  // Two parts share the name "file", one text and one binary, and both must arrive. The binary
  // data needs its explicit length of 6, since a string built from the pointer alone would end at
  // the zero byte after four.
  client.postMultipart(server.url("/upload"),
                       {MultipartPart::text("action", "upload"), MultipartPart::text("file", "file"),
                        MultipartPart::file("file", std::string("\x89PNG\0\1", 6), "shot.png", "image/png"),
                        MultipartPart::text("userId", "u-1")},
                       {}, [&](const HttpResponse& r) { got = r; });
  ASSERT_TRUE(pumpUntil(client, [&] { return got.has_value(); }));
  EXPECT_TRUE(got->ok());
  auto reqs = server.requests();
  ASSERT_EQ(reqs.size(), 1u);
  // Searching backwards from position 0 can match only at the start, so this is a prefix check.
  // The boundary after it is left open.
  EXPECT_EQ(reqs[0].header("Content-Type").rfind("multipart/form-data; boundary=", 0), 0u);
  const std::string& b = reqs[0].body;
  size_t action = b.find("name=\"action\"\r\n\r\nupload\r\n");
  size_t text = b.find("name=\"file\"\r\n\r\nfile\r\n");
  size_t file =
      b.find("name=\"file\"; filename=\"shot.png\"\r\nContent-Type: image/png\r\n\r\n" + std::string("\x89PNG\0\1", 6));
  size_t user = b.find("name=\"userId\"\r\n\r\nu-1\r\n");
  // find() returns npos, the largest size_t, when it finds nothing. With file known to be found,
  // the two comparisons after it also prove action and text were found. A missing user part would
  // still pass as greater than file, so it gets its own check.
  ASSERT_NE(file, std::string::npos);
  EXPECT_LT(action, text);
  EXPECT_LT(text, file);
  EXPECT_LT(file, user);
  EXPECT_NE(user, std::string::npos);
}

TEST_F(HttpClientTest, DownloadReplacesTheFileOnlyWhenComplete) {
  test::TempDir dir;
  // The test never creates the Images directory, so the download has to.
  auto target = dir.path() / "Images" / "42.jpg";
  server.on("/pic", [](const LoopbackRequest&) { return LoopbackReply::ok(std::string(3000, 'p')); });
  server.on("/cut", [](const LoopbackRequest&) { return LoopbackReply::cutShort(std::string(3000, 'c')); });
  server.on("/500", [](const LoopbackRequest&) { return LoopbackReply{500, "no"}; });

  std::optional<HttpResponse> got;
  client.download(server.url("/pic"), target, {}, [&](const HttpResponse& r) { got = r; });
  ASSERT_TRUE(pumpUntil(client, [&] { return got.has_value(); }));
  EXPECT_TRUE(got->ok());
  EXPECT_EQ(readFile(target), std::string(3000, 'p'));

  // Both failures run against the complete file from the first download, so a client that wrote
  // straight into the target would destroy the 3000 bytes checked here.
  for (const char* path : {"/cut", "/500"}) {
    SCOPED_TRACE(path);
    got.reset();
    client.download(server.url(path), target, {}, [&](const HttpResponse& r) { got = r; });
    ASSERT_TRUE(pumpUntil(client, [&] { return got.has_value(); }));
    EXPECT_FALSE(got->ok());
    EXPECT_EQ(readFile(target), std::string(3000, 'p')) << "the old file stays";
    // Counts the directory's entries: only 42.jpg may be there.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(target.parent_path()), {}), 1)
        << "no temporary file is left";
  }
}

TEST_F(HttpClientTest, CallbacksOfGoneOwnersAndCancelledRequestsNeverRun) {
  server.on("/x", [](const LoopbackRequest&) { return LoopbackReply::ok("x"); });
  int ran = 0;
  std::optional<HttpResponse> witness;
  {
    // The owner dies at the end of this block, before any pump, so its request is still waiting
    // when the life token expires.
    Object owner;
    client.get(server.url("/x"), {.owner = owner.lifeToken()}, [&](const HttpResponse&) { ++ran; });
  }
  RequestId cancelled = client.get(server.url("/x"), {}, [&](const HttpResponse&) { ++ran; });
  client.cancel(cancelled);
  // This owner stays alive to the end of the test, so only cancelOwner() can be what silences its
  // callback.
  Object kept;
  client.get(server.url("/x"), {.owner = kept.lifeToken()}, [&](const HttpResponse&) { ++ran; });
  client.cancelOwner(kept.lifeToken());
  // Started last and left alone: its reply shows that the client still delivers after the
  // cancellations.
  client.get(server.url("/x"), {}, [&](const HttpResponse& r) { witness = r; });
  ASSERT_TRUE(pumpUntil(client, [&] { return witness.has_value(); }));
  // Further pumps give a late callback the chance to run before the count is checked.
  for (int i = 0; i < 20; ++i) {
    client.pump();
  }
  EXPECT_EQ(ran, 0);
  EXPECT_EQ(client.inFlight(), 0u);
}

TEST_F(HttpClientTest, AThrowingCallbackDoesNotCostTheOthersTheirReply) {
  server.on("/x", [](const LoopbackRequest&) { return LoopbackReply::ok("x"); });
  // Without a network both requests fail with no traffic, so one pump has both callbacks to
  // deliver and the throw happens between them and the log.
  client.setReachability(Reachability::fixed(false));
  int ran = 0, errors = 0;
  log::setSink([&](log::Level l, std::string_view) { errors += l == log::Level::Error; });
  client.get(server.url("/x"), {}, [](const HttpResponse&) { throw std::runtime_error("bad"); });
  client.get(server.url("/x"), {}, [&](const HttpResponse&) { ++ran; });
  client.pump();
  log::setSink(nullptr);
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(errors, 1);
}

TEST_F(HttpClientTest, LocalFileAddressesNeedToBeAllowed) {
  test::TempDir dir;
  auto file = dir.path() / "cached.jpg";
  // The unnamed stream is closed at the end of this statement, so the text is on disk before a
  // request reads it.
  std::ofstream(file) << "cached picture";
  std::string url = "file://" + file.string();
  std::optional<HttpResponse> refused, allowed;
  // The two requests differ only in allowFileUrl, which is off by default. The refusal arrives
  // through the callback like other failures.
  client.get(url, {}, [&](const HttpResponse& r) { refused = r; });
  client.get(url, {.allowFileUrl = true}, [&](const HttpResponse& r) { allowed = r; });
  ASSERT_TRUE(pumpUntil(client, [&] { return refused && allowed; }));
  EXPECT_EQ(refused->outcome, HttpOutcome::Failed);
  EXPECT_TRUE(allowed->ok());
  EXPECT_EQ(allowed->body, "cached picture");
}

}  // namespace
}  // namespace tf
