#include "core/remote_config.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <limits>

#include "core/constants.h"
#include "core/data/features_config_json.h"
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

std::string localDateTimeText(Clock::WallTime t) {
  const std::time_t secs = std::chrono::system_clock::to_time_t(t);
  std::tm tm{};
  localtime_r(&secs, &tm);
  char out[64];
  std::snprintf(out, sizeof out, "%04d-%02d-%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
  return out;
}

std::optional<Clock::WallTime> parseLocalDateTime(std::string_view text) {
  auto canon = canonicalDateTimeText(std::string(text));
  if (!canon) {
    return std::nullopt;
  }
  std::tm tm{};
  std::sscanf(canon->c_str(), "%4d-%2d-%2d %2d:%2d:%2d", &tm.tm_year, &tm.tm_mon, &tm.tm_mday,
              &tm.tm_hour, &tm.tm_min, &tm.tm_sec);
  tm.tm_year -= 1900;
  tm.tm_mon -= 1;
  tm.tm_isdst = -1;
  const std::time_t secs = std::mktime(&tm);
  if (secs == static_cast<std::time_t>(-1) && tm.tm_year != 69) {
    return std::nullopt;
  }
  return std::chrono::system_clock::from_time_t(secs);
}

bool scheduledCallDue(int status, const std::optional<std::string>& tag1, std::string_view lastRun,
                      Clock::WallTime now) {
  if (status != Constants::Success) {
    return false;
  }
  auto last = canonicalDateTimeText(std::string(lastRun));
  if (!last) {
    log::error("Configuration row has a last-run time that is no date-time; treated as due");
    return true;
  }
  // now > last + m, compared as local texts: now - m > last.
  const auto shifted = now - std::chrono::minutes(tagInt(tag1));
  return localDateTimeText(shifted) > *last;
}

}  // namespace tf
