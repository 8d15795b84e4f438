/*
 * Runs HTTP requests side by side on one thread through libcurl's multi interface, without
 * blocking the frame. Each request becomes a Transfer kept in transfers_ under its id, while
 * waiting_ and early_ hold only ids: those yet to be started, and those that failed before or
 * while starting. pump() must be called regularly: it drops requests whose owner died, admits a
 * few waiting ones, lets libcurl work, and then runs the callbacks of what has ended. Cancelling
 * erases the Transfer, and stale ids in the queues are skipped later.
 */
#include "platform/net/http_client.h"

#include <curl/curl.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <algorithm>
#include <mutex>
#include <system_error>

#include "platform/log.h"
#include "platform/run_time_library.h"

namespace tf {

const char* httpOutcomeName(HttpOutcome outcome) {
  switch (outcome) {
    case HttpOutcome::Success: return "success";
    case HttpOutcome::HttpError: return "HTTP error";
    case HttpOutcome::Timeout: return "time-out";
    case HttpOutcome::NoNetwork: return "no network";
    case HttpOutcome::CutShort: return "reply cut short";
    case HttpOutcome::TooLarge: return "reply too large";
    case HttpOutcome::Failed: return "failed";
  }
  return "?";
}

// The empty file name and content type make postMultipart() leave both out of the part.
MultipartPart MultipartPart::text(std::string name, std::string value) {
  return MultipartPart{std::move(name), std::move(value), {}, {}};
}

MultipartPart MultipartPart::file(std::string name, std::string bytes, std::string fileName, std::string contentType) {
  return MultipartPart{std::move(name), std::move(bytes), std::move(fileName), std::move(contentType)};
}

namespace {

// libcurl and the many libraries below it are loaded off the main thread (`loadLibrary`) or at the
// first request, not when the program starts, which would hold up every start.
struct CurlLibrary {
  bool ok = false;
  CURLcode (*global_init)(long) = nullptr;
  CURL* (*easy_init)() = nullptr;
  // A call through this variadic pointer gets no type check, so each value must have the exact
  // type libcurl reads for the option: long (hence 1L), curl_off_t or a pointer.
  CURLcode (*easy_setopt)(CURL*, CURLoption, ...) = nullptr;
  CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...) = nullptr;
  void (*easy_cleanup)(CURL*) = nullptr;
  const char* (*easy_strerror)(CURLcode) = nullptr;
  CURLM* (*multi_init)() = nullptr;
  CURLMcode (*multi_cleanup)(CURLM*) = nullptr;
  CURLMcode (*multi_add_handle)(CURLM*, CURL*) = nullptr;
  CURLMcode (*multi_remove_handle)(CURLM*, CURL*) = nullptr;
  CURLMcode (*multi_perform)(CURLM*, int*) = nullptr;
  CURLMcode (*multi_poll)(CURLM*, struct curl_waitfd[], unsigned int, int, int*) = nullptr;
  CURLMsg* (*multi_info_read)(CURLM*, int*) = nullptr;
  curl_mime* (*mime_init)(CURL*) = nullptr;
  void (*mime_free)(curl_mime*) = nullptr;
  curl_mimepart* (*mime_addpart)(curl_mime*) = nullptr;
  CURLcode (*mime_name)(curl_mimepart*, const char*) = nullptr;
  CURLcode (*mime_data)(curl_mimepart*, const char*, size_t) = nullptr;
  CURLcode (*mime_filename)(curl_mimepart*, const char*) = nullptr;
  CURLcode (*mime_type)(curl_mimepart*, const char*) = nullptr;
};

const CurlLibrary& curl() {
  // A static local is set up once even when threads race: a request made while loadLibrary() is
  // still at work on another thread waits here for it to end.
  static const CurlLibrary lib = [] {
    CurlLibrary c;
    RunTimeLibrary so(TF_CURL_LIBRARY, "no network requests", log::Level::Error);
    so.bind(c.global_init, "curl_global_init");
    so.bind(c.easy_init, "curl_easy_init");
    so.bind(c.easy_setopt, "curl_easy_setopt");
    so.bind(c.easy_getinfo, "curl_easy_getinfo");
    so.bind(c.easy_cleanup, "curl_easy_cleanup");
    so.bind(c.easy_strerror, "curl_easy_strerror");
    so.bind(c.multi_init, "curl_multi_init");
    so.bind(c.multi_cleanup, "curl_multi_cleanup");
    so.bind(c.multi_add_handle, "curl_multi_add_handle");
    so.bind(c.multi_remove_handle, "curl_multi_remove_handle");
    so.bind(c.multi_perform, "curl_multi_perform");
    so.bind(c.multi_poll, "curl_multi_poll");
    so.bind(c.multi_info_read, "curl_multi_info_read");
    so.bind(c.mime_init, "curl_mime_init");
    so.bind(c.mime_free, "curl_mime_free");
    so.bind(c.mime_addpart, "curl_mime_addpart");
    so.bind(c.mime_name, "curl_mime_name");
    so.bind(c.mime_data, "curl_mime_data");
    so.bind(c.mime_filename, "curl_mime_filename");
    so.bind(c.mime_type, "curl_mime_type");
    // The pointers may be used only when ok is true; newTransfer() checks it, and without an easy
    // handle the later libcurl calls are not reached.
    c.ok = so.ok() && c.global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return c;
  }();
  return lib;
}

}  // namespace

// Everything one request owns, from its creation to its callback. Its address is handed to libcurl
// as callback data and private pointer, so it lives on the heap and must not be copied or moved;
// only the unique_ptr to it changes hands.
struct HttpClient::Transfer {
  RequestId id = 0;
  CURL* easy = nullptr;
  curl_mime* mime = nullptr;
  HttpCallback done;
  // Without a value the request has no owner and is never dropped for that reason. A value that is
  // expired or was never bound counts as gone.
  std::optional<std::weak_ptr<void>> owner;
  HttpResponse response;
  std::filesystem::path target;
  std::filesystem::path temp;
  std::FILE* file = nullptr;
  bool fileFailed = false;
  size_t maxBody = 0;  // 0: no cap
  size_t received = 0;
  bool tooLarge = false;
  bool inMulti = false;
  double totalTimeout = 0;
  std::chrono::steady_clock::time_point requestedAt = std::chrono::steady_clock::now();

  // An easy handle still in the multi handle must be taken out before this runs, which is why each
  // place that erases a transfer checks inMulti first. The easy handle goes before the mime data
  // it refers to.
  ~Transfer() {
    if (easy) {
      curl().easy_cleanup(easy);
    }
    if (mime) {
      curl().mime_free(mime);
    }
    if (file) {
      std::fclose(file);
    }
    // The partial file of a download that failed or was cancelled is removed here; finish() clears
    // temp once the file has its final name.
    if (!temp.empty()) {
      std::error_code ec;
      std::filesystem::remove(temp, ec);
    }
  }
  bool ownerGone() const { return owner && owner->expired(); }
};

namespace {

// Counts the bytes against the cap; false (the transfer stops) once the reply passes it.
bool withinCap(HttpClient::Transfer& t, size_t n) {
  t.received += n;
  // With a cap of 10, the tenth byte is still accepted and the eleventh stops the transfer. The
  // flag is needed because libcurl reports the stop only as a write error, which finish() then
  // turns into TooLarge.
  if (t.maxBody > 0 && t.received > t.maxBody) {
    t.tooLarge = true;
    return false;
  }
  return true;
}

size_t appendBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<HttpClient::Transfer*>(user);
  size_t n = size * count;
  if (!withinCap(*t, n)) {
    // Returning fewer bytes than were offered tells libcurl to abort the transfer.
    return 0;
  }
  t->response.body.append(data, n);
  return n;
}

size_t writeFile(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<HttpClient::Transfer*>(user);
  size_t n = size * count;
  if (!withinCap(*t, n)) {
    return 0;
  }
  if (std::fwrite(data, 1, n, t->file) != n) {
    t->fileFailed = true;
    return 0;
  }
  return n;
}

// The address without its query or fragment, which may carry tokens.
std::string forLog(const std::string& url) { return url.substr(0, url.find_first_of("?#")); }

bool isFileUrl(const std::string& url) {
  static const char kScheme[] = "file://";
  if (url.size() < 7) return false;
  for (size_t i = 0; i < 7; ++i) {
    char c = url[i];
    if ((c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) != kScheme[i]) return false;
  }
  return true;
}

HttpOutcome outcomeOf(CURLcode code, long status, bool fileUrl) {
  switch (code) {
    case CURLE_OK:
      // libcurl calls any completed exchange OK, whatever the status, so a 404, or a 302 that is
      // not followed, becomes HttpError and keeps its body. A file has no status and reports 0.
      if ((status >= 200 && status < 300) || (fileUrl && status == 0)) {
        return HttpOutcome::Success;
      }
      return HttpOutcome::HttpError;
    case CURLE_OPERATION_TIMEDOUT: return HttpOutcome::Timeout;
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return HttpOutcome::NoNetwork;
    case CURLE_PARTIAL_FILE: return HttpOutcome::CutShort;
    // A status means the reply had begun before the connection broke; without one nothing useful
    // arrived.
    case CURLE_RECV_ERROR: return status > 0 ? HttpOutcome::CutShort : HttpOutcome::Failed;
    default: return HttpOutcome::Failed;
  }
}

}  // namespace

HttpClient::HttpClient(std::shared_ptr<Reachability> reachability) : reachability_(std::move(reachability)) {}

HttpClient::~HttpClient() {
  // libcurl wants the easy handles out of the multi handle and cleaned up before the multi handle
  // itself goes. No callbacks are run for what was unfinished.
  for (auto& [id, t] : transfers_) {
    if (t->inMulti) {
      curl().multi_remove_handle(static_cast<CURLM*>(multi_), t->easy);
    }
  }
  transfers_.clear();
  if (multi_) curl().multi_cleanup(static_cast<CURLM*>(multi_));
}

void HttpClient::loadLibrary() { curl(); }

HttpClient& HttpClient::shared() {
  static HttpClient client;
  return client;
}

void HttpClient::setReachability(std::shared_ptr<Reachability> reachability) {
  reachability_ = std::move(reachability);
}

std::string HttpClient::formEncode(const FormFields& fields) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  auto encode = [&](const std::string& s) {
    // The bytes must be unsigned: a signed one above 127 would give a negative index into hex
    // below.
    for (unsigned char c : s) {
      if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '.' ||
          c == '_' || c == '~') {
        out += static_cast<char>(c);
      } else if (c == ' ') {
        out += '+';
      } else {
        out += '%';
        out += hex[c >> 4];
        out += hex[c & 15];
      }
    }
  };
  // The fields {"a b", "1&2"} become "a+b=1%262": the space turns into '+', and '&' (byte 0x26)
  // into %26, so it cannot be taken for a separator.
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i) {
      out += '&';
    }
    encode(fields[i].first);
    out += '=';
    encode(fields[i].second);
  }
  return out;
}

namespace {

std::unique_ptr<HttpClient::Transfer> newTransfer(const std::string& url, const HttpOptions& o, HttpCallback done) {
  auto t = std::make_unique<HttpClient::Transfer>();
  t->done = std::move(done);
  t->owner = o.owner;
  t->response.url = url;
  CURL* e = curl().ok ? curl().easy_init() : nullptr;
  t->easy = e;
  // The Transfer is returned even without a handle, so that start() can report the failure through
  // the callback as for any other request.
  if (!e) {
    return t;
  }
  // libcurl copies string options, so url need not outlive this call.
  curl().easy_setopt(e, CURLOPT_URL, url.c_str());
  // Keeps libcurl from using signals for its time-outs, which do not mix with threads.
  curl().easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl().easy_setopt(e, CURLOPT_PROTOCOLS_STR, o.allowFileUrl ? "http,https,file" : "http,https");
  curl().easy_setopt(e, CURLOPT_FOLLOWLOCATION, o.followRedirects ? 1L : 0L);
  curl().easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
  // A redirect may not lead to a file, even when the first address may be one.
  curl().easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl().easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl().easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  // Given in seconds: 2.5 becomes 2500 ms. Zero or less leaves libcurl's own default in place.
  if (o.connectTimeout > 0) {
    curl().easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(o.connectTimeout * 1000));
  }
  // Only stored here; admitWaiting() sets it once the time spent in the queue is known.
  t->totalTimeout = o.totalTimeout;
  t->maxBody = o.maxReplyBytes;
  if (o.maxReplyBytes > 0) {
    // A reply that announces a longer length is refused before its body comes.
    curl().easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(o.maxReplyBytes));
  }
  curl().easy_setopt(e, CURLOPT_WRITEFUNCTION, appendBody);
  curl().easy_setopt(e, CURLOPT_WRITEDATA, t.get());
  // Lets pump() find the Transfer again from the bare easy handle in libcurl's message.
  curl().easy_setopt(e, CURLOPT_PRIVATE, t.get());
  return t;
}

}  // namespace

RequestId HttpClient::get(const std::string& url, HttpOptions options, HttpCallback done) {
  auto t = newTransfer(url, options, std::move(done));
  log::debug("HTTP GET " + forLog(url));
  return start(std::move(t));
}

RequestId HttpClient::postForm(const std::string& url, const FormFields& fields, HttpOptions options,
                               HttpCallback done) {
  auto t = newTransfer(url, options, std::move(done));
  if (t->easy) {
    std::string body = formEncode(fields);
    // The size must be set before COPYPOSTFIELDS, which copies that many bytes at once; body can
    // then go out of scope.
    curl().easy_setopt(t->easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl().easy_setopt(t->easy, CURLOPT_COPYPOSTFIELDS, body.c_str());
  }
  log::debug("HTTP POST form " + forLog(url));
  return start(std::move(t));
}

RequestId HttpClient::postMultipart(const std::string& url, std::vector<MultipartPart> parts, HttpOptions options,
                                    HttpCallback done) {
  auto t = newTransfer(url, options, std::move(done));
  if (t->easy) {
    // The Transfer owns the mime structure because libcurl reads it while sending. The names and
    // bytes are copied into it, so parts may go when this method returns.
    t->mime = curl().mime_init(t->easy);
    for (const MultipartPart& p : parts) {
      curl_mimepart* part = curl().mime_addpart(t->mime);
      curl().mime_name(part, p.name.c_str());
      curl().mime_data(part, p.value.data(), p.value.size());
      if (!p.fileName.empty()) {
        curl().mime_filename(part, p.fileName.c_str());
      }
      if (!p.contentType.empty()) {
        curl().mime_type(part, p.contentType.c_str());
      }
    }
    curl().easy_setopt(t->easy, CURLOPT_MIMEPOST, t->mime);
  }
  log::debug("HTTP POST multipart " + forLog(url));
  return start(std::move(t));
}

RequestId HttpClient::download(const std::string& url, const std::filesystem::path& target, HttpOptions options,
                               HttpCallback done) {
  auto t = newTransfer(url, options, std::move(done));
  t->target = target;
  std::error_code ec;
  if (target.has_parent_path()) {
    // An error is not looked at here, since the fopen below then fails and reports it.
    std::filesystem::create_directories(target.parent_path(), ec);
  }
  // The reply is written beside the target, "map.bin" as "map.bin.part", and renamed when
  // complete, so an existing target stays as it was until then.
  t->temp = target;
  t->temp += ".part";
  t->file = std::fopen(t->temp.c_str(), "wb");
  if (!t->file) {
    // The file was not opened here, so the destructor must not remove it.
    t->temp.clear();
    t->response.error = "cannot write " + target.string();
    if (t->easy) {
      // Without an easy handle start() treats the request as failed and keeps the error text set
      // above.
      curl().easy_cleanup(t->easy);
      t->easy = nullptr;
    }
  } else if (t->easy) {
    // Replaces the appendBody set by newTransfer(), so the bytes go to the file and response.body
    // stays empty.
    curl().easy_setopt(t->easy, CURLOPT_WRITEFUNCTION, writeFile);
    curl().easy_setopt(t->easy, CURLOPT_WRITEDATA, t.get());
  }
  log::debug("HTTP download " + forLog(url));
  return start(std::move(t));
}

RequestId HttpClient::start(std::unique_ptr<Transfer> t) {
  // The callback is never run from here, not even for an immediate failure: that goes to early_
  // and is delivered by a later pump(), when the caller already has the id.
  RequestId id = nextId_++;
  t->id = id;
  // A file address needs no network, so it skips the reachability test.
  bool local = isFileUrl(t->response.url);
  if (!t->easy) {
    t->response.outcome = HttpOutcome::Failed;
    if (t->response.error.empty()) {
      t->response.error = "cannot create the request";
    }
    early_.push_back(id);
  } else if (!local && !(reachability_ ? *reachability_ : Reachability::current()).isReachable()) {
    t->response.outcome = HttpOutcome::NoNetwork;
    t->response.error = "no network";
    early_.push_back(id);
    curl().easy_cleanup(t->easy);
    t->easy = nullptr;
  } else {
    waiting_.push_back(id);
  }
  transfers_.emplace(id, std::move(t));
  return id;
}

void HttpClient::admitWaiting() {
  // Setting up a connection costs a little; a burst of requests is spread over a few frames.
  constexpr int kPerPump = 4;
  int admitted = 0;
  // Ten waiting requests are admitted as 4, 4 and 2 over three pumps. An id cancelled in the
  // meantime is skipped without using up a place.
  while (!waiting_.empty() && admitted < kPerPump) {
    RequestId id = waiting_.front();
    waiting_.pop_front();
    auto it = transfers_.find(id);
    if (it == transfers_.end()) {
      continue;
    }
    Transfer& t = *it->second;
    if (t.totalTimeout > 0) {
      // The limit counts from the request, not from its admission.
      double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - t.requestedAt).count();
      // With a limit of 10 s and 0.5 s spent waiting, 9500 ms are left. The floor of 1 ms matters
      // because 0 would mean no limit to libcurl, so an overdue request would run on.
      long left = std::max(1L, static_cast<long>((t.totalTimeout - waited) * 1000));
      curl().easy_setopt(t.easy, CURLOPT_TIMEOUT_MS, left);
    }
    if (!multi_) multi_ = curl().multi_init();
    if (multi_ && curl().multi_add_handle(static_cast<CURLM*>(multi_), t.easy) == CURLM_OK) {
      t.inMulti = true;
    } else {
      t.response.outcome = HttpOutcome::Failed;
      t.response.error = "cannot start the request";
      // pump() goes through early_ right after this method, so the failure is delivered in the
      // same pump.
      early_.push_back(id);
    }
    ++admitted;
  }
}

// Fills in the response once libcurl is done with the transfer, and for a download also closes the
// file and puts it in place. Needs a live easy handle, so pump() does not call it for the ids in
// early_, whose outcome is already set.
void HttpClient::finish(Transfer& t, int curlCode) {
  auto code = static_cast<CURLcode>(curlCode);
  long status = 0;
  curl().easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
  HttpResponse& r = t.response;
  r.status = status;
  r.outcome = outcomeOf(code, status, isFileUrl(r.url));
  if (code != CURLE_OK) {
    r.error = curl().easy_strerror(code);
  }
  // Covers both ways over the cap: bytes counted on arrival, and a length announced in advance.
  // This overrides the outcome derived from the code, and the partial body is released.
  if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
    r.outcome = HttpOutcome::TooLarge;
    r.error = "more than " + std::to_string(t.maxBody) + " bytes";
    r.body.clear();
    r.body.shrink_to_fit();
  }
  if (t.file) {
    // Closing writes out what is still buffered, so a full disk may show only here; the result
    // must be checked before the file counts as complete.
    bool closed = std::fclose(t.file) == 0;
    t.file = nullptr;
    if (r.outcome == HttpOutcome::Success && (!closed || t.fileFailed)) {
      r.outcome = HttpOutcome::Failed;
      r.error = "cannot write " + t.target.string();
    }
    if (r.outcome == HttpOutcome::Success) {
      std::error_code ec;
      // Replaces a target that already exists. If it fails, temp keeps its path and the destructor
      // removes the partial file.
      std::filesystem::rename(t.temp, t.target, ec);
      if (ec) {
        r.outcome = HttpOutcome::Failed;
        r.error = "cannot write " + t.target.string();
      } else {
        t.temp.clear();
      }
    }
  }
  if (r.outcome != HttpOutcome::Success) {
    log::debug(std::string("HTTP ") + httpOutcomeName(r.outcome) + " " + forLog(r.url) +
               (r.error.empty() ? "" : ": " + r.error));
  }
}

void HttpClient::dropDeadOwners() {
  for (auto it = transfers_.begin(); it != transfers_.end();) {
    if (it->second->ownerGone()) {
      // Erasing destroys the easy handle, so it must leave the multi handle first. The callback is
      // not run, as what it refers to may have gone with the owner.
      if (it->second->inMulti) {
        curl().multi_remove_handle(static_cast<CURLM*>(multi_), it->second->easy);
      }
      it = transfers_.erase(it);
    } else {
      ++it;
    }
  }
}

void HttpClient::settle(double maxSeconds) {
  auto* multi = static_cast<CURLM*>(multi_);
  if (!multi) return;
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
  // Drives only requests already admitted and runs no callbacks; the results stay queued in
  // libcurl for the next pump(). Each wait lasts at most 20 ms, and with maxSeconds 0 the work is
  // done once without waiting.
  for (;;) {
    int running = 0;
    curl().multi_perform(multi, &running);
    if (running == 0 || std::chrono::steady_clock::now() >= until) return;
    curl().multi_poll(multi, nullptr, 0, 20, nullptr);
  }
}

void HttpClient::pump() {
  // Owners are checked before admission, so no connection is opened for a request nobody awaits.
  dropDeadOwners();
  admitWaiting();
  struct Done {
    std::unique_ptr<Transfer> transfer;
  };
  std::vector<Done> done;
  for (RequestId id : early_) {
    // The id may be stale if the request was cancelled after it failed.
    auto it = transfers_.find(id);
    if (it != transfers_.end()) {
      done.push_back({std::move(it->second)});
      transfers_.erase(it);
    }
  }
  early_.clear();

  // Read after admitWaiting(), which may just have created the multi handle.
  auto* multi = static_cast<CURLM*>(multi_);
  int running = 0;
  if (multi) curl().multi_perform(multi, &running);
  int left = 0;
  while (CURLMsg* msg = multi ? curl().multi_info_read(multi, &left) : nullptr) {
    if (msg->msg != CURLMSG_DONE) {
      continue;
    }
    Transfer* raw = nullptr;
    curl().easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &raw);
    // Copied before the handle is removed, because removing it invalidates msg.
    CURLcode result = msg->data.result;
    curl().multi_remove_handle(multi, msg->easy_handle);
    if (!raw) {
      continue;
    }
    // Must follow the removal, or later clean-up would try to remove the handle again.
    raw->inMulti = false;
    auto it = transfers_.find(raw->id);
    if (it == transfers_.end()) {
      continue;
    }
    finish(*raw, result);
    // raw stays valid after the move, since only ownership of the heap object passes to done.
    done.push_back({std::move(it->second)});
    transfers_.erase(it);
  }

  // Callbacks may start or cancel requests; the finished ones are already out of the map.
  for (Done& d : done) {
    Transfer& t = *d.transfer;
    // Checked again because an earlier callback in this batch may have destroyed the owner. These
    // transfers have left the map, so cancel() and cancelOwner() no longer reach them. A request
    // started by a callback is admitted by the next pump() at the earliest.
    if (t.ownerGone() || !t.done) {
      continue;
    }
    try {
      t.done(t.response);
    } catch (const std::exception& e) {
      log::error(std::string("An HTTP completion failed: ") + e.what());
    } catch (...) {
      log::error("An HTTP completion failed");
    }
  }
}

void HttpClient::cancel(RequestId id) {
  auto it = transfers_.find(id);
  // An unknown, finished or already cancelled id is ignored, so a caller may cancel without
  // knowing the request's state. The callback is not run.
  if (it == transfers_.end()) {
    return;
  }
  if (it->second->inMulti) {
    curl().multi_remove_handle(static_cast<CURLM*>(multi_), it->second->easy);
  }
  transfers_.erase(it);
}

void HttpClient::cancelOwner(const std::weak_ptr<void>& owner) {
  for (auto it = transfers_.begin(); it != transfers_.end();) {
    const auto& o = it->second->owner;
    // Two weak pointers share an owner when neither orders before the other. This compares the
    // control blocks and so works even after the object has died, when lock() would give null for
    // both.
    bool same = o && !o->owner_before(owner) && !owner.owner_before(*o);
    if (same) {
      if (it->second->inMulti) {
        curl().multi_remove_handle(static_cast<CURLM*>(multi_), it->second->easy);
      }
      it = transfers_.erase(it);
    } else {
      ++it;
    }
  }
}

void HttpClient::cancelAll() {
  for (auto& [id, t] : transfers_) {
    if (t->inMulti) {
      curl().multi_remove_handle(static_cast<CURLM*>(multi_), t->easy);
    }
  }
  // The multi handle and the id counter are kept, so the client can take new requests at once and
  // old ids are not handed out again.
  transfers_.clear();
  waiting_.clear();
  early_.clear();
}

// Includes requests still waiting or failed but not yet delivered, so the main loop keeps running
// frames until their callbacks have had their turn.
size_t HttpClient::inFlight() const { return transfers_.size(); }

}  // namespace tf
