/*
 * Serves scripted replies over real loopback sockets. The listening thread hands connections to
 * cpp-httplib's workers, where one shared routine rebuilds the request, passes it to handle() and
 * sends the reply in the way its mode asks. handle() records the request and picks the handler by
 * path. The mutex guards the handlers, the recorded requests and the stopping flag, which the
 * test's thread and the workers share. Held replies wait on that flag, so the destructor must
 * raise it before it can join the listening thread.
 */
#include "support/loopback_http_server.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>

namespace tf::test {
namespace {

// tolower is undefined for negative values, which a plain char above 127 may be, hence the cast to
// unsigned char.
std::string lower(std::string s) {
  for (char& c : s) {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return s;
}

// Turns "a%20b+c" into "a b c". A "%" without two characters after it is kept as it is.
std::string formDecode(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '+') {
      out += ' ';
    } else if (s[i] == '%' && i + 2 < s.size()) {
      out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

}  // namespace

// When a header was sent more than once, the first in the list is returned.
std::string LoopbackRequest::header(const std::string& name) const {
  std::string want = lower(name);
  for (const auto& [k, v] : headers) {
    if (lower(k) == want) {
      return v;
    }
  }
  return "";
}

std::vector<std::pair<std::string, std::string>> LoopbackRequest::formFields() const {
  std::vector<std::pair<std::string, std::string>> out;
  size_t start = 0;
  // "a=1&b" gives ("a", "1") and ("b", ""). An empty body gives no fields, while a trailing "&"
  // adds a pair of empty strings, because start may equal the body's size.
  while (start <= body.size() && !body.empty()) {
    size_t end = body.find('&', start);
    std::string item = body.substr(start, end == std::string::npos ? std::string::npos : end - start);
    size_t eq = item.find('=');
    out.emplace_back(formDecode(item.substr(0, eq)), eq == std::string::npos ? "" : formDecode(item.substr(eq + 1)));
    if (end == std::string::npos) {
      break;
    }
    start = end + 1;
  }
  return out;
}

LoopbackHttpServer::LoopbackHttpServer() : server_(std::make_unique<httplib::Server>()) {
  // Enough workers that a burst of requests and held replies are served at once.
  server_->new_task_queue = [] { return new httplib::ThreadPool(16); };
  // One request per connection: a worker is free again after its reply instead of waiting on an
  // idle client.
  server_->set_keep_alive_max_count(1);
  // Runs on a worker thread, and several calls may be under way at once. The body has to be read
  // through the reader before handle() is called, so the record is complete.
  auto serve = [this](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader) {
    LoopbackRequest in;
    in.method = req.method;
    in.target = req.target;
    in.path = req.path;
    for (const auto& [k, v] : req.headers) in.headers.emplace_back(k, v);
    if (req.is_multipart_form_data()) {
      // cpp-httplib hands a multipart body over in parts: write them back in the wire form.
      std::string type = req.get_header_value("Content-Type");
      // The 9 skips "boundary=" itself. The client's own boundary is reused, so the rebuilt body
      // agrees with its Content-Type header.
      std::string boundary = type.substr(type.find("boundary=") + 9);
      bool open = false;
      reader(
          [&](const httplib::MultipartFormData& part) {
            // The line break before a delimiter ends the previous part's content, so the first
            // part has none.
            if (open) in.body += "\r\n";
            in.body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + part.name + "\"";
            if (!part.filename.empty()) in.body += "; filename=\"" + part.filename + "\"";
            in.body += "\r\n";
            if (!part.content_type.empty()) in.body += "Content-Type: " + part.content_type + "\r\n";
            in.body += "\r\n";
            open = true;
            return true;
          },
          [&](const char* data, size_t length) {
            in.body.append(data, length);
            return true;
          });
      if (open) in.body += "\r\n--" + boundary + "--\r\n";
    } else {
      reader([&](const char* data, size_t length) {
        in.body.append(data, length);
        return true;
      });
    }
    LoopbackReply reply = handle(std::move(in));
    if (reply.mode == LoopbackReply::Mode::NeverAnswer) {
      // Holds this worker until the destructor sets stopping_. The wait releases the mutex, so
      // other requests are still recorded and answered meanwhile.
      std::unique_lock lock(mutex_);
      stopped_.wait(lock, [this] { return stopping_; });
      res.status = 503;
      return;
    }
    res.status = reply.status;
    for (const auto& [name, value] : reply.headers) {
      res.set_header(name, value);
    }
    if (reply.mode == LoopbackReply::Mode::Chunked) {
      // The provider is called after this function has returned and reply is gone, so the body
      // lives in a shared pointer that the lambda keeps.
      auto body = std::make_shared<std::string>(reply.body);
      res.set_chunked_content_provider(reply.contentType, [body](size_t offset, httplib::DataSink& sink) {
        // Each call sends at most 64 KiB from the offset reached: a body of 100000 bytes goes out
        // as 65536 and 34464, and the next call ends the stream.
        if (offset < body->size()) {
          sink.write(body->data() + offset, std::min<size_t>(64 * 1024, body->size() - offset));
        } else {
          sink.done();
        }
        return true;
      });
      return;
    }
    if (reply.mode == LoopbackReply::Mode::CutShort) {
      // Announce the whole length, send the first half, then drop the connection.
      auto body = std::make_shared<std::string>(reply.body);
      res.set_content_provider(body->size(), reply.contentType, [body](size_t offset, size_t, httplib::DataSink& sink) {
        // Ten bytes are announced as ten but only five are sent. Returning false then makes the
        // library give up the connection.
        size_t half = body->size() / 2;
        if (offset < half) {
          sink.write(body->data() + offset, half - offset);
          return true;
        }
        return false;
      });
      return;
    }
    res.set_content(reply.body, reply.contentType);
  };
  const std::string any = ".*";
  server_->Get(any, [serve](const httplib::Request& req, httplib::Response& res) {
    // A GET has no body to read.
    serve(req, res,
          httplib::ContentReader([](httplib::ContentReceiver) { return true; },
                                 [](httplib::MultipartContentHeader, httplib::ContentReceiver) { return true; }));
  });
  server_->Post(any, serve);
  server_->Put(any, serve);
  // Binding here, before the thread starts, makes port_ and url() valid as soon as the constructor
  // returns.
  port_ = server_->bind_to_any_port("127.0.0.1");
  // The socket listens from here on; early connections wait in its backlog.
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // stop() only works on a running server, so the constructor returns once it runs.
  for (int i = 0; i < 20000 && !server_->is_running(); ++i) {
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
}

LoopbackHttpServer::~LoopbackHttpServer() {
  {
    // The flag changes under the mutex so that a worker between testing it and falling asleep
    // cannot miss the wake-up. Only once the held workers are released can the server finish and
    // the join return.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  stopped_.notify_all();
  server_->stop();
  if (thread_.joinable()) thread_.join();
}

std::string LoopbackHttpServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

// A second handler for the same path replaces the first.
void LoopbackHttpServer::on(const std::string& path, Handler handler) {
  std::lock_guard lock(mutex_);
  handlers_[path] = std::move(handler);
}

std::vector<LoopbackRequest> LoopbackHttpServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

// The request is recorded before its handler runs, so a client that has its answer will find it in
// requests(). The handler is copied under the lock but called outside it. It may therefore call
// on() or requests(), and a slow one does not hold up other requests.
LoopbackReply LoopbackHttpServer::handle(LoopbackRequest request) {
  Handler handler;
  {
    std::lock_guard lock(mutex_);
    requests_.push_back(request);
    if (auto it = handlers_.find(request.path); it != handlers_.end()) handler = it->second;
  }
  return handler ? handler(request) : LoopbackReply{404, "not found"};
}

// Port 0, left by the zeroed address, lets the system choose a free port, and getsockname then
// tells which one it was.
int LoopbackHttpServer::closedPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);  // bound but never listening: nothing answers on it now
  return ntohs(addr.sin_port);
}

}  // namespace tf::test
