#pragma once
// A small HTTP/1.1 server on 127.0.0.1 and a free port, for tests. A test scripts the replies:
// a status and body, a reply that never comes, or one cut short after part of its body.
// Built on cpp-httplib; requests are recorded with their raw bodies (a multipart body too).
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
}

namespace tf::test {

struct LoopbackRequest {
  std::string method;
  std::string target;  // path with query, as sent
  std::string path;    // without the query
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  std::string header(const std::string& name) const;  // case-insensitive; "" when absent
  // The body read as an url-encoded form, fields in the order they came.
  std::vector<std::pair<std::string, std::string>> formFields() const;
};

struct LoopbackReply {
  enum class Mode { Normal, NeverAnswer, CutShort, Chunked };
  int status = 200;
  std::string body;
  std::string contentType = "text/plain";
  Mode mode = Mode::Normal;
  std::vector<std::pair<std::string, std::string>> headers{};
  static LoopbackReply ok(std::string body) { return {200, std::move(body)}; }
  static LoopbackReply never() { return {0, {}, {}, Mode::NeverAnswer}; }
  // Announces the whole body's length but sends only its first half, then closes.
  static LoopbackReply cutShort(std::string body) { return {200, std::move(body), "text/plain", Mode::CutShort}; }
  // Sent in chunks with no announced length.
  static LoopbackReply chunked(std::string body) { return {200, std::move(body), "text/plain", Mode::Chunked}; }
  // A redirect to the address (307 and 308 repeat a POST with its body).
  static LoopbackReply redirect(int status, std::string location) {
    return {status, {}, "text/plain", Mode::Normal, {{"Location", std::move(location)}}};
  }
};

class LoopbackHttpServer {
 public:
  using Handler = std::function<LoopbackReply(const LoopbackRequest&)>;

  LoopbackHttpServer();
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  int port() const { return port_; }
  std::string url(const std::string& path = "/") const;
  // The handler for one path (without query); other paths answer 404.
  void on(const std::string& path, Handler handler);
  std::vector<LoopbackRequest> requests() const;

  // A port on 127.0.0.1 where nothing listens (connections are refused).
  static int closedPort();

 private:
  LoopbackReply handle(LoopbackRequest request);

  std::unique_ptr<httplib::Server> server_;
  int port_ = 0;
  bool stopping_ = false;
  mutable std::mutex mutex_;
  std::condition_variable stopped_;
  std::map<std::string, Handler> handlers_;
  std::vector<LoopbackRequest> requests_;
  std::thread thread_;
};

}  // namespace tf::test
