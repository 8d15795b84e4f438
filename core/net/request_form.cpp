/*
 * Decides whether an address may carry tokens and builds the common form fields. The form builder
 * never sees the address, so the caller asks addressMayCarryTokens() first and passes the answer
 * on as tokensAllowed.
 */
#include "core/net/request_form.h"

#include <algorithm>
#include <cctype>

namespace tf {
namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// The host of "scheme://[user@]host[:port][/...]", brackets of an IPv6 literal removed.
std::string hostOf(std::string_view url) {
  auto scheme = url.find("://");
  if (scheme == std::string_view::npos) {
    return "";
  }
  std::string_view rest = url.substr(scheme + 3);
  rest = rest.substr(0, rest.find_first_of("/?#"));
  if (auto at = rest.rfind('@'); at != std::string_view::npos) {
    rest = rest.substr(at + 1);
  }
  // An IPv6 host contains colons, so it is handled before the cut at ':' below. "[::1]:8080" gives
  // "::1"; a missing bracket gives an empty host, which is not loopback.
  if (!rest.empty() && rest.front() == '[') {
    auto close = rest.find(']');
    return close == std::string_view::npos ? "" : lower(rest.substr(1, close - 1));
  }
  return lower(rest.substr(0, rest.find(':')));
}

bool isLoopbackHost(const std::string& host) {
  if (host == "localhost" || host == "::1") {
    return true;
  }
  // 127.0.0.0/8 written as a dotted quad.
  if (host.rfind("127.", 0) != 0) {
    return false;
  }
  int dots = 0;
  for (char c : host) {
    if (c == '.') {
      ++dots;
    } else if (!std::isdigit(static_cast<unsigned char>(c))) {
      return false;
    }
  }
  return dots == 3;
}

}  // namespace

bool addressMayCarryTokens(std::string_view url) {
  const std::string l = lower(url.substr(0, std::min<size_t>(url.size(), 8)));
  if (l.rfind("https://", 0) == 0) {
    return true;
  }
  return l.rfind("http://", 0) == 0 && isLoopbackHost(hostOf(url));
}

FormFields buildRequestForm(std::string_view data, std::string_view apiSubType, const RequestContext& ctx,
                            bool tokensAllowed) {
  FormFields f;
  f.push_back({"data", std::string(data)});
  f.push_back({"apiSubType", std::string(apiSubType)});
  if (ctx.profile) {
    f.push_back({"userId", ctx.profile->userId});
    f.push_back({"firstName", ctx.profile->firstName});
    f.push_back({"country", ctx.profile->country});
    if (tokensAllowed) {
      // A profile without a device token sends the text "null", while a request without a profile
      // sends "NA".
      f.push_back({"pushDeviceToken", ctx.profile->pushDeviceToken.value_or("null")});
    }
  } else {
    f.push_back({"userId", "NA"});
    f.push_back({"country", "NA"});
    if (tokensAllowed) {
      f.push_back({"pushDeviceToken", "NA"});
    }
  }
  f.push_back({"appVersion", std::to_string(ctx.appVersionNumeric)});
  f.push_back({"os", ctx.os});
  if (tokensAllowed) {
    // When tokens are allowed but nobody is logged in, the field still goes out, with an empty
    // value.
    f.push_back({"fbAccessToken", ctx.social ? ctx.social->accessToken : ""});
  }
  f.push_back({"facebookId", ctx.social ? ctx.social->userId : ""});
  f.push_back({"appId", kServerAppId});
  return f;
}

}  // namespace tf
