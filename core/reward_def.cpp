/*
 * Reads reward records from JSON, rewrites the amount in an offer text and draws gift amounts. The
 * two readers share intField but differ in strictness: parseList drops a bad entry and keeps the
 * rest, while ListOfDailyReward::fromJson throws on the first bad step, so a month is taken whole
 * or not at all.
 */
#include "core/reward_def.h"

#include <cctype>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "platform/log.h"

namespace tf {
namespace {

using nlohmann::json;

// A number written as 3.0 is a JSON float and counts as missing, as does an integer outside int.
std::optional<int> intField(const json& item, const char* key) {
  auto it = item.find(key);
  if (it == item.end() || !it->is_number_integer()) {
    return std::nullopt;
  }
  const auto v = it->get<int64_t>();
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
    return std::nullopt;
  }
  return static_cast<int>(v);
}

bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

}  // namespace

std::optional<std::vector<RewardDef>> RewardDef::parseList(const std::string& text) {
  // With exceptions switched off, malformed text gives a discarded value, which fails the array
  // test below.
  const json list = json::parse(text, nullptr, false);
  if (!list.is_array()) {
    log::error("The reward list is no JSON list: " + text);
    return std::nullopt;
  }
  std::vector<RewardDef> out;
  for (const auto& item : list) {
    if (!item.is_object()) {
      log::error("A reward entry is no object: " + item.dump());
      continue;
    }
    auto type = intField(item, "type");
    auto hints = intField(item, "hints");
    auto msg = item.find("msg");
    if (!type || !hints || msg == item.end() || !msg->is_string()) {
      log::error("A reward entry lacks an integer type or hints or a text msg: " + item.dump());
      continue;
    }
    RewardDef def;
    def.type = *type;
    def.hints = *hints;
    def.pauses = intField(item, "pauses").value_or(0);
    def.status = intField(item, "status").value_or(0);
    def.msg = msg->get<std::string>();
    out.push_back(std::move(def));
  }
  return out;
}

// For "Get +20, yes 20, not 120" and 50, the digits after the plus give the old amount "20"; the
// copy loop then yields "Get +50, yes 50, not 120". A blank after the plus leaves no digits and
// gives nullopt.
std::optional<std::string> rewriteRewardAmount(const std::string& msg, int amount) {
  const size_t plus = msg.find('+');
  const size_t start = plus == std::string::npos ? 0 : plus + 1;
  size_t end = start;
  while (end < msg.size() && isDigit(msg[end])) {
    ++end;
  }
  if (end == start) {
    return std::nullopt;
  }
  const std::string oldAmount = msg.substr(start, end - start);
  const std::string newAmount = std::to_string(amount);
  std::string out;
  size_t i = 0;
  while (i < msg.size()) {
    if (!isDigit(msg[i])) {
      out += msg[i++];
      continue;
    }
    size_t j = i;
    while (j < msg.size() && isDigit(msg[j])) {
      ++j;
    }
    // Whole runs of digits are compared as text, so "20" inside "120" is left alone, and "020"
    // does not match either.
    const std::string number = msg.substr(i, j - i);
    out += number == oldAmount ? newAmount : number;
    i = j;
  }
  return out;
}

ListOfDailyReward ListOfDailyReward::fromJson(const json& in) {
  if (!in.is_object()) {
    throw std::runtime_error("the daily-reward list is no object");
  }
  auto list = in.find("DailyReward");
  if (list == in.end() || !list->is_array()) {
    throw std::runtime_error("the daily-reward list has no \"DailyReward\" list");
  }
  ListOfDailyReward out;
  for (const auto& item : *list) {
    if (!item.is_object()) {
      throw std::runtime_error("a daily-reward step is no object: " + item.dump());
    }
    auto id = intField(item, "id");
    auto qty = intField(item, "itemQty");
    auto order = intField(item, "itemOrder");
    if (!id || !qty || !order) {
      throw std::runtime_error("a daily-reward step lacks an integer id, itemQty or itemOrder: " + item.dump());
    }
    out.DailyReward.push_back({*id, *qty, *order});
  }
  return out;
}

// The library's distribution excludes its upper bound, so the bound is moved to the next double
// above high. The caller must pass low no greater than high.
double SeededGiftDraw::uniform(double low, double high) {
  // The upper bound is included.
  std::uniform_real_distribution<double> dist(low, std::nextafter(high, std::numeric_limits<double>::infinity()));
  return dist(engine_);
}

}  // namespace tf
