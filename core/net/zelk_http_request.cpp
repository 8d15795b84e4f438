/*
 * Carries one server request from sending to its callback. send() creates the request and chooses
 * the form or the upload; the HTTP result arrives in finished(), which passes a successful body to
 * handleReply(). These paths end in complete(), which guards the single callback. Addresses,
 * player data and reply effects come from one shared environment, which must be installed first,
 * since a request without an address fails.
 */
#include "core/net/zelk_http_request.h"

#include <exception>

#include "core/constants.h"
#include "core/net/server_actions.h"
#include "core/utils/utillites.h"
#include "platform/log.h"

namespace tf {
namespace {

// Built on first use, so it exists even when another file asks for it during static
// initialisation.
ServerEnvironment& env() {
  static ServerEnvironment e;
  return e;
}

std::string describe(int code) { return "action " + std::to_string(code); }

// The pointer is not owned: a replacement client must live as long as requests use it.
HttpClient& client() { return env().client ? *env().client : HttpClient::shared(); }

HttpOptions options(double timeoutSec, bool connectLimit) {
  HttpOptions o;
  o.totalTimeout = timeoutSec;
  // Uploads pass false and keep the client's own connect limit; only their total time is set here.
  if (connectLimit) {
    o.connectTimeout = timeoutSec;
  }
  // The token rule is decided for the address asked; a redirect could lead anywhere.
  o.followRedirects = false;
  o.maxReplyBytes = kMaxServerReplyBytes;
  return o;
}

}  // namespace

// Replaces the whole record, so members the caller leaves out fall back to their defaults. A
// request already on its way uses the new replyCase, because that is looked up when the reply
// arrives.
void ZELKHttpRequest::setEnvironment(ServerEnvironment e) { env() = std::move(e); }
ServerEnvironment& ZELKHttpRequest::environment() { return env(); }

void ZELKHttpRequest::send(CallBackDelegate callBackMethod, int callBackType, const std::string& APIName,
                           const std::string& APISubType, const std::optional<std::string>& data) {
  // The constructor is private, which rules out make_shared. The shared pointer must exist before
  // sendForm() or sendUpload() calls shared_from_this().
  std::shared_ptr<ZELKHttpRequest> req(new ZELKHttpRequest(std::move(callBackMethod), callBackType));
  if (!Utillites::isInternetAvailable()) {
    // The callback runs inside send() here, so a caller must be ready for it before send()
    // returns.
    req->complete(Constants::Failure);
    return;
  }
  if (APIName == ServerArea::uploadFile) {
    req->sendUpload(APISubType, data.value_or(""));
  } else {
    req->sendForm(APIName, APISubType, data.value_or(""));
  }
}

void ZELKHttpRequest::receiveReply(CallBackDelegate callBackMethod, int callBackType, const std::string& body) {
  std::shared_ptr<ZELKHttpRequest> req(new ZELKHttpRequest(std::move(callBackMethod), callBackType));
  req->handleReply(body);
}

void ZELKHttpRequest::sendForm(const std::string& area, const std::string& apiSubType, const std::string& data) {
  const std::string base = env().serverUrl ? env().serverUrl() : "";
  if (base.empty()) {
    log::error("Game server address is not set; " + describe(callBackType) + " not sent");
    complete(Constants::Failure);
    return;
  }
  const std::string url = base + area;
  const bool tokens = addressMayCarryTokens(url);
  if (!tokens) {
    log::warning("Game server address is plain http; " + describe(callBackType) + " goes without token fields");
  }
  // The context is read at sending time, so the form carries the profile and login of that moment.
  // Without a context function it goes out as a request with no profile.
  const RequestContext ctx = env().context ? env().context() : RequestContext{};
  // The callback's copy keeps the request alive; the pointer in send() is gone once send()
  // returns.
  auto self = shared_from_this();
  client().postForm(url, buildRequestForm(data, apiSubType, ctx, tokens), options(env().timeoutSec, true),
                    [self](const HttpResponse& r) { self->finished(r); });
}

void ZELKHttpRequest::sendUpload(const std::string& imagePath, const std::string& baseName) {
  std::optional<std::string> png;
  if (env().loadImageAsPng) {
    png = env().loadImageAsPng(imagePath);
  }
  // A missing loader and an unreadable picture both leave this empty and fail the same way.
  if (!png) {
    log::error("Texture is Nullable File Path incorrect");
    complete(Constants::Failure);
    return;
  }
  const std::string url = env().uploadUrl ? env().uploadUrl() : "";
  if (url.empty()) {
    log::error("Image upload address is not set; the upload is not sent");
    complete(Constants::Failure);
    return;
  }
  std::vector<MultipartPart> parts;
  parts.push_back(MultipartPart::text("action", "upload"));
  parts.push_back(MultipartPart::text("file", "file"));
  parts.push_back(MultipartPart::file("file", std::move(*png), baseName + ".png", "image/png"));
  const RequestContext ctx = env().context ? env().context() : RequestContext{};
  // Before a profile is loaded the upload still goes, without a userId part.
  if (ctx.profile) {
    parts.push_back(MultipartPart::text("userId", ctx.profile->userId));
  }
  auto self = shared_from_this();
  client().postMultipart(url, std::move(parts), options(env().uploadTimeoutSec, false),
                         [self](const HttpResponse& r) { self->finished(r); });
}

void ZELKHttpRequest::finished(const HttpResponse& r) {
  switch (r.outcome) {
    // Success here means only that a body arrived; handleReply() may still reject it, and it
    // reports the result itself. The other outcomes break out to the shared failure below.
    case HttpOutcome::Success: handleReply(r.body); return;
    case HttpOutcome::HttpError:
      log::error("Request Finished with Error! " + describe(callBackType) + ": HTTP status " +
                 std::to_string(r.status) + ", " + std::to_string(r.body.size()) + " bytes");
      break;
    case HttpOutcome::Timeout:
    case HttpOutcome::TooLarge:
    case HttpOutcome::NoNetwork:
    case HttpOutcome::CutShort:
    case HttpOutcome::Failed:
      log::error("Request Finished with Error! " + describe(callBackType) + ": " + httpOutcomeName(r.outcome) +
                 (r.error.empty() ? "" : ", " + r.error));
      break;
  }
  complete(Constants::Failure);
}

void ZELKHttpRequest::handleReply(const std::string& body) {
  // Parsing and the reply case may both throw. Catching here ensures that the caller still hears
  // of the failure, along with anything the reply case had already put in resObj.
  try {
    auto envelope = ZELKResponse::parse(body);
    // The log gets the status and the size, not the contents of the reply.
    const std::string what = std::to_string(callBackType) + " :" +
                             (envelope ? " status " + std::to_string(envelope->status) : " no envelope") + ", " +
                             std::to_string(body.size()) + " bytes";
    log::debug("Zelk Server Response: " + what);
    if (!envelope || !envelope->accepted()) {
      log::error("Unable to DeserializeObject to ServerResponse Object: " + what);
      complete(Constants::Failure);
      return;
    }
    // With no reply case installed, an accepted reply still counts as a success, with resObj left
    // empty.
    if (env().replyCase) {
      env().replyCase(*this, *envelope);
    }
  } catch (const std::exception& e) {
    log::error("Reply of " + describe(callBackType) + " failed: " + e.what());
    complete(Constants::Failure);
    return;
  }
  complete(Constants::Success);
}

void ZELKHttpRequest::complete(int status) {
  if (completed_) {
    return;
  }
  // Set before the callback runs, so a call that leads back here returns at once and cannot fire
  // it twice.
  completed_ = true;
  if (!callBackMethod) {
    return;
  }
  // Exceptions from the callback stop here and do not travel up into the HTTP client or the caller
  // of send().
  try {
    callBackMethod(status, resObj);
  } catch (const std::exception& e) {
    log::error("Callback of " + describe(callBackType) + " threw: " + e.what());
  } catch (...) {
    log::error("Callback of " + describe(callBackType) + " threw");
  }
}

}  // namespace tf
