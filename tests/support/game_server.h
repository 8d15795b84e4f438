#pragma once
// A loopback game server for tests: takes the game's form posts on the server areas and the
// image upload, records them (fields and parts in the order they came) and answers each
// action with the reply envelope, or with what the test scripted for that action.
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/loopback_http_server.h"

namespace tf::test {

struct GameServerPart {
  std::string name;
  std::string value;  // text, or the file's bytes
  std::string fileName;
  std::string contentType;
};

struct GameServerRequest {
  std::string area;    // the path without its leading "/"
  std::string action;  // the form's "apiSubType", or "upload" for the image upload
  std::vector<std::pair<std::string, std::string>> fields;
  std::vector<GameServerPart> parts;

  bool has(const std::string& name) const;
  std::string field(const std::string& name) const;  // "" when absent
  std::vector<std::string> fieldNames() const;
  // The "data" field parsed with its key order kept; null when empty or no JSON.
  nlohmann::ordered_json body() const;
};

struct ActionScript {
  int httpStatus = 200;
  std::string reply;
  double delaySec = 0;
  bool never = false;

  // {"status": status, ..., "data": data}
  static ActionScript envelope(const nlohmann::json& data, int status = 100);
  static ActionScript raw(std::string text, int httpStatus = 200);
  // A reply that never comes (the client's time-out ends the request).
  static ActionScript silence();
  ActionScript delayedBy(double seconds) const;
};

class GameServer {
 public:
  GameServer();
  GameServer(const GameServer&) = delete;
  GameServer& operator=(const GameServer&) = delete;

  std::string baseUrl() const;  // ends with "/"
  std::string uploadUrl() const;

  // Every later request of the action gets this answer; unscripted actions get an accepted
  // envelope with null data.
  void script(const std::string& action, ActionScript s);
  // Every later request of the action gets what answer makes of it (called on the server's
  // thread, one request at a time); replaces a script of the action.
  using Responder = std::function<ActionScript(const GameServerRequest&)>;
  void respond(const std::string& action, Responder answer);
  std::vector<GameServerRequest> requests() const;
  std::vector<GameServerRequest> requests(const std::string& action) const;

  // A loopback port where nothing listens.
  static int closedPort() { return LoopbackHttpServer::closedPort(); }

 private:
  LoopbackReply answer(const LoopbackRequest& req);

  LoopbackHttpServer http_;
  mutable std::mutex mutex_;
  std::map<std::string, ActionScript> scripts_;
  std::map<std::string, Responder> responders_;
};

}  // namespace tf::test
