#pragma once
// Parsing outside JSON text with a bound on nesting, so a hostile file cannot make later
// recursive walks (dump, copies) run out of stack.
#include <string_view>

#include <nlohmann/json.hpp>

namespace tf {

inline constexpr int kMaxJsonDepth = 64;

// Whether no array or object in the text nests deeper than maxDepth (strings skipped).
bool jsonNestingWithin(std::string_view text, int maxDepth = kMaxJsonDepth);

// The parsed text, or a discarded value when it is no JSON or nests too deep.
nlohmann::json parseJsonBounded(std::string_view text, int maxDepth = kMaxJsonDepth);

}  // namespace tf
