#include "support/loopback_http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cstring>

namespace tf::test {
namespace {

std::string lower(std::string s) {
  for (char& c : s) {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return s;
}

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

void sendAll(int fd, const std::string& data) {
  size_t sent = 0;
  while (sent < data.size()) {
    ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) {
      return;
    }
    sent += static_cast<size_t>(n);
  }
}

const char* reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
  }
}

}  // namespace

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
  while (start <= body.size() && !body.empty()) {
    size_t end = body.find('&', start);
    std::string item = body.substr(start, end == std::string::npos ? std::string::npos : end - start);
    size_t eq = item.find('=');
    out.emplace_back(formDecode(item.substr(0, eq)),
                     eq == std::string::npos ? "" : formDecode(item.substr(eq + 1)));
    if (end == std::string::npos) {
      break;
    }
    start = end + 1;
  }
  return out;
}

LoopbackHttpServer::LoopbackHttpServer() {
  listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int yes = 1;
  ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  ::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  ::listen(listenFd_, 256);
  socklen_t len = sizeof addr;
  ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  if (::pipe2(wakePipe_, O_CLOEXEC) != 0) {
    wakePipe_[0] = wakePipe_[1] = -1;
  }
  acceptThread_ = std::thread([this] { acceptLoop(); });
  for (int i = 0; i < 6; ++i) {
    workers_.emplace_back([this] { workLoop(); });
  }
}

LoopbackHttpServer::~LoopbackHttpServer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  stopped_.notify_all();
  work_.notify_all();
  if (wakePipe_[1] >= 0) {
    char c = 1;
    (void)!::write(wakePipe_[1], &c, 1);
  }
  acceptThread_.join();
  for (std::thread& t : workers_) {
    t.join();
  }
  for (int fd : accepted_) {
    ::close(fd);
  }
  ::close(listenFd_);
  ::close(wakePipe_[0]);
  ::close(wakePipe_[1]);
}

std::string LoopbackHttpServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void LoopbackHttpServer::on(const std::string& path, Handler handler) {
  std::lock_guard lock(mutex_);
  handlers_[path] = std::move(handler);
}

std::vector<LoopbackRequest> LoopbackHttpServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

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

void LoopbackHttpServer::acceptLoop() {
  while (!stopping_) {
    pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
    if (::poll(fds, 2, -1) <= 0 || (fds[1].revents & POLLIN)) {
      continue;
    }
    int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      continue;
    }
    {
      std::lock_guard lock(mutex_);
      accepted_.push_back(fd);
    }
    work_.notify_one();
  }
}

void LoopbackHttpServer::workLoop() {
  for (;;) {
    int fd = -1;
    {
      std::unique_lock lock(mutex_);
      work_.wait(lock, [this] { return stopping_ || !accepted_.empty(); });
      if (stopping_) {
        return;
      }
      fd = accepted_.front();
      accepted_.erase(accepted_.begin());
    }
    serve(fd);
    ::close(fd);
  }
}

void LoopbackHttpServer::serve(int fd) {
  std::string data;
  char buf[4096];
  size_t headerEnd = std::string::npos;
  size_t need = 0;
  auto readSome = [&]() {
    pollfd p{fd, POLLIN, 0};
    while (!stopping_) {
      int r = ::poll(&p, 1, 50);
      if (r > 0) {
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) {
          return false;
        }
        data.append(buf, static_cast<size_t>(n));
        return true;
      }
    }
    return false;
  };
  while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
    if (!readSome()) {
      return;
    }
  }
  LoopbackRequest req;
  std::string head = data.substr(0, headerEnd);
  size_t lineEnd = head.find("\r\n");
  std::string first = head.substr(0, lineEnd);
  size_t sp1 = first.find(' ');
  size_t sp2 = first.find(' ', sp1 + 1);
  req.method = first.substr(0, sp1);
  req.target = first.substr(sp1 + 1, sp2 - sp1 - 1);
  req.path = req.target.substr(0, req.target.find('?'));
  size_t pos = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
  while (pos < head.size()) {
    size_t e = head.find("\r\n", pos);
    std::string line = head.substr(pos, e == std::string::npos ? std::string::npos : e - pos);
    size_t colon = line.find(':');
    if (colon != std::string::npos) {
      size_t v = line.find_first_not_of(' ', colon + 1);
      req.headers.emplace_back(line.substr(0, colon), v == std::string::npos ? "" : line.substr(v));
    }
    pos = e == std::string::npos ? head.size() : e + 2;
  }
  std::string length = req.header("Content-Length");
  need = length.empty() ? 0 : std::stoul(length);
  if (lower(req.header("Expect")) == "100-continue") {
    sendAll(fd, "HTTP/1.1 100 Continue\r\n\r\n");
  }
  while (data.size() - headerEnd - 4 < need) {
    if (!readSome()) {
      return;
    }
  }
  req.body = data.substr(headerEnd + 4, need);

  Handler handler;
  {
    std::lock_guard lock(mutex_);
    requests_.push_back(req);
    auto it = handlers_.find(req.path);
    if (it != handlers_.end()) {
      handler = it->second;
    }
  }
  LoopbackReply reply = handler ? handler(req) : LoopbackReply{404, "not found"};
  if (reply.mode == LoopbackReply::Mode::NeverAnswer) {
    std::unique_lock lock(mutex_);
    stopped_.wait(lock, [this] { return stopping_.load(); });
    return;
  }
  std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " " + reason(reply.status) +
                    "\r\nContent-Type: " + reply.contentType +
                    "\r\nContent-Length: " + std::to_string(reply.body.size()) +
                    "\r\nConnection: close\r\n\r\n";
  out += reply.mode == LoopbackReply::Mode::CutShort ? reply.body.substr(0, reply.body.size() / 2)
                                                     : reply.body;
  sendAll(fd, out);
  ::shutdown(fd, SHUT_WR);
}

}  // namespace tf::test
