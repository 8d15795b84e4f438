#include "platform/url_opener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <thread>

#include "platform/log.h"

extern char** environ;

namespace tf {
namespace {

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) {
    return false;
  }
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
    if (c != prefix[i]) {
      return false;
    }
  }
  return true;
}

// xdg-open is itself a shell script, so characters a shell treats specially stay out even
// though no shell of ours sees the address. Addresses carry them percent-encoded.
bool hasUnsafeCharacter(std::string_view url) {
  for (unsigned char c : url) {
    if (c <= 0x20 || c >= 0x7f) {
      return true;
    }
    switch (c) {
      case '`':
      case '$':
      case ';':
      case '|':
      case '<':
      case '>':
      case '\\':
      case '"':
      case '\'':
      case '{':
      case '}': return true;
      default: break;
    }
  }
  return false;
}

bool realSpawn(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) {
    args.push_back(const_cast<char*>(a.c_str()));
  }
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    return false;
  }
  // Reap the opener when it ends so no zombie is left behind.
  std::thread([pid] {
    int status = 0;
    ::waitpid(pid, &status, 0);
  }).detach();
  return true;
}

UrlOpener::Spawn& spawner() {
  static UrlOpener::Spawn spawn = realSpawn;
  return spawn;
}

}  // namespace

bool UrlOpener::isAllowed(std::string_view url) {
  if (hasUnsafeCharacter(url)) {
    return false;
  }
  for (std::string_view scheme : {"http://", "https://"}) {
    if (startsWithNoCase(url, scheme)) {
      std::string_view rest = url.substr(scheme.size());
      return !rest.empty() && rest.front() != '/';
    }
  }
  return startsWithNoCase(url, "mailto:") && url.size() > 7;
}

bool UrlOpener::open(std::string_view url) {
  if (!isAllowed(url)) {
    // The address itself is not logged: it may carry personal data (a mail body, an id).
    log::warning("Refused to open an address that is not http, https or mailto, or holds unsafe characters");
    return false;
  }
  if (!spawner()({"xdg-open", std::string(url)})) {
    log::warning("Could not start xdg-open");
    return false;
  }
  return true;
}

void UrlOpener::setSpawn(Spawn spawn) { spawner() = spawn ? std::move(spawn) : Spawn(realSpawn); }

}  // namespace tf
