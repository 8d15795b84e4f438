#pragma once
// The game server's reply envelope: a status (100 = accepted) and the action's payload.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tf {

struct ZELKResponse {
  int status = 0;
  std::string statusMsg;
  int errorCode = 0;
  std::string errorMsg;
  int http_status = 0;
  nlohmann::json data;  // null when the reply has none

  // The envelope of a reply text; nullopt when the text is not a JSON object with an integer
  // status. Only status and data are read: the other keys are informational and a bad one does
  // not spoil the reply.
  static std::optional<ZELKResponse> parse(std::string_view text);

  bool accepted() const;
};

}  // namespace tf
