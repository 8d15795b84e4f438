#include "core/remote_config.h"

#include <cctype>
#include <charconv>
#include <limits>

#include "core/constants.h"
#include "platform/log.h"

namespace tf {

std::optional<int> parseTagInteger(std::string_view text) {
  auto isBlank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!text.empty() && isBlank(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && isBlank(text.back())) {
    text.remove_suffix(1);
  }
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty() || !std::isdigit(static_cast<unsigned char>(text.front()))) {
    return std::nullopt;
  }
  long long value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  value = negative ? -value : value;
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
    return std::nullopt;
  }
  return static_cast<int>(value);
}

int tagInt(const std::optional<std::string>& tag) {
  return tag ? parseTagInteger(*tag).value_or(0) : 0;
}

bool scheduledCallDue(int status, const std::optional<std::string>& tag1, std::string_view lastRun,
                      DateTime now) {
  if (status != Constants::Success) {
    return false;
  }
  auto last = DateTime::parse(lastRun);
  if (!last) {
    log::error("Configuration row has a last-run time that is no date-time; treated as due");
    return true;
  }
  return now > last->addMinutes(tagInt(tag1));
}

}  // namespace tf
