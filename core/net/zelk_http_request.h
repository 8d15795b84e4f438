#pragma once
// One game-server request: posts the form (or the image upload) when created, reads the reply
// envelope, runs the reply case of its action and calls its callback exactly once.
#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/callbacks.h"
#include "platform/net/http_client.h"
#include "core/net/request_form.h"
#include "core/net/zelk_response.h"

namespace tf {

class ZELKHttpRequest;

// The longest game-server reply read; a longer one fails as "reply too large".
inline constexpr size_t kMaxServerReplyBytes = 4 * 1024 * 1024;

// What a request needs from the rest of the game; AppManager installs it, tests replace parts.
struct ServerEnvironment {
  HttpClient* client = nullptr;  // the game's shared client when null
  double timeoutSec = 20;        // connect and whole-request limit of the form requests
  double uploadTimeoutSec = 60;
  std::function<std::string()> serverUrl;  // base address, ends with "/"
  std::function<std::string()> uploadUrl;
  std::function<RequestContext()> context;
  // The effect of an accepted reply for the request's action; may set resObj and may throw.
  std::function<void(ZELKHttpRequest&, const ZELKResponse&)> replyCase;
  // The picture at a path re-encoded as PNG bytes; nullopt when there is no readable picture.
  std::function<std::optional<std::string>(const std::string& path)> loadImageAsPng;
};

class ZELKHttpRequest : public std::enable_shared_from_this<ZELKHttpRequest> {
 public:
  // Sends at once. For the image upload APIName is "UploadFile", APISubType the picture's path
  // and data its base file name.
  static void send(CallBackDelegate callBackMethod, int callBackType, const std::string& APIName,
                   const std::string& APISubType, const std::optional<std::string>& data);

  // Runs a reply text through the envelope check and the reply case of the action, then the
  // callback, as if the server had just sent it (recorded replies, fuzzing).
  static void receiveReply(CallBackDelegate callBackMethod, int callBackType, const std::string& body);

  static void setEnvironment(ServerEnvironment env);
  static ServerEnvironment& environment();

  CallBackDelegate callBackMethod;
  int callBackType = 0;
  std::any resObj;

 private:
  ZELKHttpRequest(CallBackDelegate cb, int type) : callBackMethod(std::move(cb)), callBackType(type) {}
  void sendForm(const std::string& area, const std::string& apiSubType, const std::string& data);
  void sendUpload(const std::string& imagePath, const std::string& baseName);
  void finished(const HttpResponse& response);
  void handleReply(const std::string& body);
  void complete(int status);

  bool completed_ = false;
};

}  // namespace tf
