#pragma once
// HTTP on libcurl's multi interface. Requests start at once; pump(), called once a frame by the
// main loop, moves every transfer on without blocking and runs the completion callbacks there,
// on the main thread, never inside the call that made the request.
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/net/reachability.h"

namespace tf {

enum class HttpOutcome {
  Success,    // a 2xx reply, body complete
  HttpError,  // the server answered with another status (status and body kept)
  Timeout,    // connect or total time-out
  NoNetwork,  // no reachable network, refused connection, unknown host
  CutShort,   // the reply ended before its announced length
  TooLarge,   // the reply passed the request's size cap; the transfer was stopped there
  Failed,     // anything else: a bad address, a local file error, a protocol error
};
const char* httpOutcomeName(HttpOutcome outcome);

struct HttpResponse {
  HttpOutcome outcome = HttpOutcome::Failed;
  long status = 0;    // the HTTP status when a reply started, else 0
  std::string body;   // empty when the reply was TooLarge
  std::string error;  // what went wrong, for the log (never holds request data)
  std::string url;    // the address as requested
  bool ok() const { return outcome == HttpOutcome::Success; }
};

struct HttpOptions {
  double connectTimeout = 0;  // seconds; 0 keeps libcurl's default
  double totalTimeout = 0;    // seconds; 0 means no limit
  // The largest reply body taken; a longer reply is stopped and ends TooLarge. 0: no cap.
  size_t maxReplyBytes = 4 * 1024 * 1024;
  // Whether a 3xx reply is followed (up to 5 hops, http and https only). A request that carries
  // secrets turns this off: the next hop could be any host, over plain http.
  bool followRedirects = true;
  // Lets the request read a local "file://" address (the game's own picture cache); off by default.
  bool allowFileUrl = false;
  // When set, the request is dropped (and its callback never runs) once the owner is gone.
  std::optional<std::weak_ptr<void>> owner{};
};

struct MultipartPart {
  std::string name;
  std::string value;        // text of a text part, or the bytes of a file part
  std::string fileName;     // set for a file part
  std::string contentType;  // file parts: for example "image/png"
  static MultipartPart text(std::string name, std::string value);
  static MultipartPart file(std::string name, std::string bytes, std::string fileName, std::string contentType);
};

using FormFields = std::vector<std::pair<std::string, std::string>>;
using HttpCallback = std::function<void(const HttpResponse&)>;
using RequestId = uint64_t;

class HttpClient {
 public:
  // Without a reachability of its own the client asks Reachability::current().
  explicit HttpClient(std::shared_ptr<Reachability> reachability = nullptr);
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // The client the game uses; the main loop pumps it.
  static HttpClient& shared();
  // Loads the network library now, if no request has yet; from any thread (the app does it in
  // the background, so the first request finds it ready or waits only for the rest of it).
  static void loadLibrary();

  RequestId get(const std::string& url, HttpOptions options, HttpCallback done);
  // An url-encoded form, fields sent in the given order.
  RequestId postForm(const std::string& url, const FormFields& fields, HttpOptions options, HttpCallback done);
  RequestId postMultipart(const std::string& url, std::vector<MultipartPart> parts, HttpOptions options,
                          HttpCallback done);
  // Writes the body to a temporary file beside the target and renames it over the target only
  // when the whole reply arrived with a 2xx status; the response's body stays empty.
  RequestId download(const std::string& url, const std::filesystem::path& target, HttpOptions options,
                     HttpCallback done);

  // Main thread, once a frame: never waits on the network.
  void pump();
  // Blocks until every transfer handed to libcurl has ended or maxSeconds have passed; their
  // callbacks still run in the next pump(). Runs on a fixed step use it so a reply always
  // arrives in the frame after its request, however long the network took.
  void settle(double maxSeconds);
  // Stops a request; its callback never runs.
  void cancel(RequestId id);
  // Stops every request whose owner is this life token.
  void cancelOwner(const std::weak_ptr<void>& owner);
  // Stops every request (tests between cases, shutdown).
  void cancelAll();
  size_t inFlight() const;

  void setReachability(std::shared_ptr<Reachability> reachability);

  // Percent-encodes like a form field ("a b&c" gives "a+b%26c").
  static std::string formEncode(const FormFields& fields);

  struct Transfer;  // one request's state, private to the implementation

 private:
  RequestId start(std::unique_ptr<Transfer> t);
  void finish(Transfer& t, int curlCode);
  void dropDeadOwners();
  void admitWaiting();

  std::shared_ptr<Reachability> reachability_;
  void* multi_ = nullptr;
  std::map<RequestId, std::unique_ptr<Transfer>> transfers_;
  // Requests that ended before reaching the network (no network, bad address).
  std::vector<RequestId> early_;
  // Requests not yet handed to libcurl.
  std::deque<RequestId> waiting_;
  RequestId nextId_ = 1;
};

}  // namespace tf
