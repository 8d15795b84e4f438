/*
 * Plays the game server for tests on top of a loopback HTTP server. Each request is decoded into
 * an area, an action and either form fields or multipart parts, and the action selects the answer:
 * a fixed script, a responder called with the decoded request, or a success envelope with null
 * data when neither is set. A mutex guards the two maps that the setters share with the request
 * handler. The request lists are decoded anew on each call from what the HTTP server recorded.
 */
#include "support/game_server.h"

#include <chrono>
#include <thread>

namespace tf::test {
namespace {

const char* const kAreas[] = {"configMgr", "userProfileMgr", "leaderBoardMgr", "miscMgr", "analyticsMgr"};

// Finds the first "key=" as plain text, so "name" must stand before "filename" in a header. A
// quoted value ends at the next quote, an unquoted one at the next semicolon, and either runs to
// the end if that is missing.
std::string paramOf(const std::string& header, const std::string& key) {
  const std::string want = key + "=";
  auto at = header.find(want);
  if (at == std::string::npos) {
    return "";
  }
  at += want.size();
  if (at < header.size() && header[at] == '"') {
    auto end = header.find('"', at + 1);
    return header.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
  }
  return header.substr(at, header.find(';', at) - at);
}

std::vector<GameServerPart> multipartParts(const LoopbackRequest& req) {
  std::vector<GameServerPart> parts;
  const std::string boundary = paramOf(req.header("Content-Type"), "boundary");
  if (boundary.empty()) {
    return parts;
  }
  const std::string delim = "--" + boundary;
  const std::string& b = req.body;
  size_t pos = b.find(delim);
  while (pos != std::string::npos) {
    pos += delim.size();
    if (b.compare(pos, 2, "--") == 0) {
      break;
    }
    pos += 2;  // CRLF after the delimiter
    const size_t headersEnd = b.find("\r\n\r\n", pos);
    // If headersEnd is npos this search also yields npos, so one check below covers both, and a
    // truncated body keeps the parts read so far.
    const size_t next = b.find("\r\n" + delim, headersEnd);
    if (headersEnd == std::string::npos || next == std::string::npos) {
      break;
    }
    GameServerPart part;
    const std::string headers = b.substr(pos, headersEnd - pos);
    size_t line = 0;
    while (line < headers.size()) {
      size_t end = headers.find("\r\n", line);
      std::string h = headers.substr(line, end == std::string::npos ? std::string::npos : end - line);
      // Header names are matched in lower case, but values are taken from the original line to
      // keep their case.
      std::string lowerH = h;
      for (char& c : lowerH) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      }
      if (lowerH.rfind("content-disposition:", 0) == 0) {
        part.name = paramOf(h, "name");
        part.fileName = paramOf(h, "filename");
      } else if (lowerH.rfind("content-type:", 0) == 0) {
        part.contentType = h.substr(h.find(':') + 1);
        part.contentType.erase(0, part.contentType.find_first_not_of(' '));
      }
      if (end == std::string::npos) {
        break;
      }
      line = end + 2;
    }
    // Skips the four bytes of the blank line and stops before the CRLF that belongs to the
    // delimiter: with headersEnd 50 and next 60, the value is 6 bytes from 54.
    part.value = b.substr(headersEnd + 4, next - headersEnd - 4);
    parts.push_back(std::move(part));
    pos = next + 2;
  }
  return parts;
}

GameServerRequest decode(const LoopbackRequest& req) {
  GameServerRequest r;
  r.area = req.path.empty() ? "" : req.path.substr(1);
  if (r.area == "upload") {
    r.action = "upload";
    r.parts = multipartParts(req);
  } else {
    r.fields = req.formFields();
    r.action = r.field("apiSubType");
  }
  return r;
}

}  // namespace

// Tells an absent field from an empty one; field() returns "" for both, and the first value when a
// name repeats.
bool GameServerRequest::has(const std::string& name) const {
  for (const auto& [k, v] : fields) {
    if (k == name) {
      return true;
    }
  }
  return false;
}

std::string GameServerRequest::field(const std::string& name) const {
  for (const auto& [k, v] : fields) {
    if (k == name) {
      return v;
    }
  }
  return "";
}

std::vector<std::string> GameServerRequest::fieldNames() const {
  std::vector<std::string> out;
  for (const auto& [k, v] : fields) {
    out.push_back(k);
  }
  return out;
}

// Parsing does not throw: missing or malformed data gives a null value. The ordered type keeps the
// sender's key order.
nlohmann::ordered_json GameServerRequest::body() const {
  auto j = nlohmann::ordered_json::parse(field("data"), nullptr, false);
  return j.is_discarded() ? nlohmann::ordered_json() : j;
}

ActionScript ActionScript::envelope(const nlohmann::json& data, int status) {
  nlohmann::ordered_json e;
  e["status"] = status;
  e["statusMsg"] = status == 100 ? "Success" : "Failure";
  e["errorCode"] = 0;
  e["errorMsg"] = "";
  e["http_status"] = 200;
  e["data"] = data;
  return raw(e.dump());
}

ActionScript ActionScript::raw(std::string text, int httpStatus) {
  ActionScript s;
  s.httpStatus = httpStatus;
  s.reply = std::move(text);
  return s;
}

ActionScript ActionScript::silence() {
  ActionScript s;
  s.never = true;
  return s;
}

ActionScript ActionScript::delayedBy(double seconds) const {
  ActionScript s = *this;
  s.delaySec = seconds;
  return s;
}

GameServer::GameServer() {
  for (const char* area : kAreas) {
    http_.on(std::string("/") + area, [this](const LoopbackRequest& r) { return answer(r); });
  }
  http_.on("/upload", [this](const LoopbackRequest& r) { return answer(r); });
}

std::string GameServer::baseUrl() const { return http_.url("/"); }
std::string GameServer::uploadUrl() const { return http_.url("/upload"); }

void GameServer::script(const std::string& action, ActionScript s) {
  std::lock_guard lock(mutex_);
  // An action has either a script or a responder, and the last one set wins. A script left behind
  // would hide a new responder, because answer() looks at scripts first.
  responders_.erase(action);
  scripts_[action] = std::move(s);
}

void GameServer::respond(const std::string& action, Responder answer) {
  std::lock_guard lock(mutex_);
  scripts_.erase(action);
  responders_[action] = std::move(answer);
}

LoopbackReply GameServer::answer(const LoopbackRequest& req) {
  const GameServerRequest r = decode(req);
  ActionScript s = ActionScript::envelope(nullptr);
  {
    std::lock_guard lock(mutex_);
    if (auto it = scripts_.find(r.action); it != scripts_.end()) {
      s = it->second;
    } else if (auto at = responders_.find(r.action); at != responders_.end()) {
      // The responder runs with the mutex held, so it must not call script() or respond() on this
      // server.
      s = at->second(r);
    }
  }
  if (s.never) {
    return LoopbackReply::never();
  }
  // The lock is already released here, so a delayed reply does not block the setters or other
  // answers.
  if (s.delaySec > 0) {
    std::this_thread::sleep_for(std::chrono::duration<double>(s.delaySec));
  }
  LoopbackReply reply{s.httpStatus, s.reply};
  reply.contentType = "application/json";
  return reply;
}

std::vector<GameServerRequest> GameServer::requests() const {
  std::vector<GameServerRequest> out;
  for (const auto& r : http_.requests()) {
    out.push_back(decode(r));
  }
  return out;
}

std::vector<GameServerRequest> GameServer::requests(const std::string& action) const {
  std::vector<GameServerRequest> out;
  for (auto& r : requests()) {
    if (r.action == action) {
      out.push_back(std::move(r));
    }
  }
  return out;
}

}  // namespace tf::test
