/*
 * Turns a server reply text into a typed envelope, or refuses it whole. Parsing is strict about
 * the outer object and its integer status, and lenient about the descriptive fields, which keep
 * their defaults when missing or mistyped. Callers then test accepted(), which looks at status
 * alone.
 */
#include "core/net/zelk_response.h"

#include <limits>

#include "core/constants.h"
#include "platform/json_text.h"

namespace tf {
namespace {

// Leaves out untouched on a missing key, a wrong type or a number outside int, so an errorCode
// sent as the text "7" stays 0.
template <typename T>
void readIfPresent(const nlohmann::json& obj, const char* key, T& out) {
  auto it = obj.find(key);
  if (it == obj.end()) {
    return;
  }
  if constexpr (std::is_same_v<T, std::string>) {
    if (it->is_string()) {
      out = it->template get<std::string>();
    }
  } else {
    if (it->is_number_integer() && it->template get<int64_t>() >= std::numeric_limits<int>::min() &&
        it->template get<int64_t>() <= std::numeric_limits<int>::max()) {
      out = it->template get<int>();
    }
  }
}

}  // namespace

std::optional<ZELKResponse> ZELKResponse::parse(std::string_view text) {
  auto doc = parseJsonBounded(text);
  if (doc.is_discarded() || !doc.is_object()) {
    return std::nullopt;
  }
  auto st = doc.find("status");
  if (st == doc.end() || !st->is_number_integer()) {
    return std::nullopt;
  }
  // Read as 64 bits first, so 4294967396 is refused instead of being narrowed to 100.
  const int64_t wide = st->get<int64_t>();
  if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max()) {
    return std::nullopt;
  }
  ZELKResponse r;
  r.status = static_cast<int>(wide);
  readIfPresent(doc, "statusMsg", r.statusMsg);
  readIfPresent(doc, "errorCode", r.errorCode);
  readIfPresent(doc, "errorMsg", r.errorMsg);
  readIfPresent(doc, "http_status", r.http_status);
  if (auto d = doc.find("data"); d != doc.end()) {
    r.data = std::move(*d);
  }
  return r;
}

bool ZELKResponse::accepted() const { return status == Constants::Success; }

}  // namespace tf
