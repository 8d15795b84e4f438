/*
 * Converts a board to a flat record and JSON text, and back. Saving goes through of() and
 * toText(); loading goes through fromText(), which rejects malformed input with a reason, and then
 * board(). repairAgainstWindow() handles values that are in range on their own but contradict each
 * other, so it must run before board() for its changes to reach the restored board.
 */
#include "board/rules/saved_game.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "board/rules/game_core_rules.h"

namespace tf {

namespace {

using nlohmann::json;

// The integer value of j when it is an integer within [lo, hi].
std::optional<int> intWithin(const json& j, int lo, int hi) {
  std::int64_t v;
  // Unsigned values are compared before the cast, because one above the int64 range would turn
  // negative. hi must not be negative, or its own cast would become huge.
  if (j.is_number_unsigned()) {
    std::uint64_t u = j.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(hi)) return std::nullopt;
    v = static_cast<std::int64_t>(u);
  } else if (j.is_number_integer()) {
    v = j.get<std::int64_t>();
  } else {
    return std::nullopt;
  }
  if (v < lo || v > hi) return std::nullopt;
  return static_cast<int>(v);
}

}  // namespace

SavedGame SavedGame::of(const BoardState& board, double time) {
  SavedGame g;
  g.blocksList.assign(board.cells.begin(), board.cells.end());
  g.newBlockExp = board.currentExp;
  g.secondBlockExp = board.nextExp;
  g.winMin = board.winMin;
  g.winMax = board.winMax;
  g.maxBlockExp = board.maxBlockExp;
  g.time = time;
  return g;
}

BoardState SavedGame::board() const {
  BoardState b;
  // The smaller count bounds the copy: a short list leaves the remaining cells as BoardState set
  // them, and surplus entries are dropped.
  std::copy_n(blocksList.begin(), std::min<size_t>(blocksList.size(), BoardState::cellCount), b.cells.begin());
  b.currentExp = newBlockExp;
  // A record without a next block gets one of the window's lowest value.
  b.nextExp = secondBlockExp != 0 ? secondBlockExp : winMin;
  b.winMin = winMin;
  b.winMax = winMax;
  b.maxBlockExp = maxBlockExp;
  return b;
}

nlohmann::ordered_json SavedGame::toJson() const {
  // ordered_json keeps insertion order, so the order of these assignments is the order in the
  // text.
  nlohmann::ordered_json j;
  j["blocksList"] = blocksList;
  j["newBlockExp"] = newBlockExp;
  j["secondBlockExp"] = secondBlockExp;
  j["winMin"] = winMin;
  j["winMax"] = winMax;
  j["maxBlockExp"] = maxBlockExp;
  j["time"] = time;
  return j;
}

std::string SavedGame::toText() const { return toJson().dump(); }

std::optional<SavedGame> SavedGame::fromText(const std::string& text, std::string& error) {
  // With exceptions turned off, a syntax error yields a discarded value instead of a throw.
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded()) {
    error = "the saved game is not JSON";
    return std::nullopt;
  }
  if (!j.is_object()) {
    error = "the saved game is not a JSON object";
    return std::nullopt;
  }
  constexpr int top = GameCoreRules::infinityExp;
  SavedGame g;
  // An integer member in lo..hi, or also 0 when zeroAllowed (lo is at least 1).
  auto member = [&](const char* name, int lo, int hi, bool zeroAllowed, int& out) {
    auto it = j.find(name);
    if (it == j.end()) {
      error = std::string("the member ") + name + " is missing";
      return false;
    }
    // The lower bound passed here is 0, so that a zero gets through to the next test, where
    // zeroAllowed decides; other values must reach lo.
    auto v = intWithin(*it, 0, hi);
    if (!v || (*v == 0 ? !zeroAllowed : *v < lo)) {
      error = std::string("the member ") + name + " is not an integer in its range: " + it->dump();
      return false;
    }
    out = *v;
    return true;
  };

  auto cells = j.find("blocksList");
  if (cells == j.end() || !cells->is_array()) {
    error = "blocksList is missing or not a list";
    return std::nullopt;
  }
  if (cells->size() != cellCount) {
    error = "blocksList has " + std::to_string(cells->size()) + " entries instead of " + std::to_string(cellCount);
    return std::nullopt;
  }
  for (size_t i = 0; i < cells->size(); ++i) {
    auto v = intWithin((*cells)[i], 0, top);
    if (!v) {
      error = "blocksList entry " + std::to_string(i) + " is not 0 or an exponent: " + (*cells)[i].dump();
      return std::nullopt;
    }
    g.blocksList.push_back(*v);
  }
  // Evaluation stops at the first failing member, so error names that one. Capping winMin at top -
  // 5 leaves room for a full window up to top.
  if (!member("newBlockExp", 1, top, false, g.newBlockExp) ||
      !member("secondBlockExp", 1, top, true, g.secondBlockExp) || !member("winMin", 1, top - 5, false, g.winMin) ||
      !member("winMax", 6, top, false, g.winMax) || !member("maxBlockExp", 1, top, false, g.maxBlockExp)) {
    return std::nullopt;
  }
  // Both ends count: 3..8 holds six values, so winMax is winMin + 5.
  if (g.winMax != g.winMin + 5) {
    error = "the window " + std::to_string(g.winMin) + ".." + std::to_string(g.winMax) + " is not 6 wide";
    return std::nullopt;
  }
  auto t = j.find("time");
  // The missing and type tests come first, since reading a double from a string or list would
  // throw.
  if (t == j.end() || !t->is_number() || !std::isfinite(t->get<double>()) || t->get<double>() < 0) {
    error = "the play time is not a finite, non-negative number of seconds: " +
            (t == j.end() ? std::string("missing") : t->dump());
    return std::nullopt;
  }
  g.time = t->get<double>();
  return g;
}

std::vector<std::string> SavedGame::repairAgainstWindow() {
  std::vector<std::string> changes;
  // With a window of 3..8, a current block of 11 stays and 12 becomes 3. One below winMin is left
  // alone.
  if (newBlockExp > winMax + 3) {
    changes.push_back("newBlockExp " + std::to_string(newBlockExp) + " lies above the window " +
                      std::to_string(winMin) + ".." + std::to_string(winMax) + "; it becomes " +
                      std::to_string(winMin));
    newBlockExp = winMin;
  }
  if (secondBlockExp != 0 && (secondBlockExp < winMin || secondBlockExp > winMax)) {
    changes.push_back("secondBlockExp " + std::to_string(secondBlockExp) + " lies outside the window; it becomes " +
                      std::to_string(winMin));
    secondBlockExp = winMin;
  }
  // This runs after the block repairs, so a value just replaced no longer raises the maximum.
  int largest = std::max(newBlockExp, secondBlockExp);
  for (int e : blocksList) largest = std::max(largest, e);
  if (maxBlockExp < largest) {
    changes.push_back("maxBlockExp " + std::to_string(maxBlockExp) + " is below the largest block " +
                      std::to_string(largest) + "; it becomes " + std::to_string(largest));
    maxBlockExp = largest;
  }
  return changes;
}

}  // namespace tf
