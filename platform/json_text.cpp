/*
 * Counts the brackets of a JSON text in one pass without recursion, and runs the real parser only
 * once the depth is known to be within the bound.
 */
#include "platform/json_text.h"

namespace tf {

bool jsonNestingWithin(std::string_view text, int maxDepth) {
  int depth = 0;
  bool inString = false;
  bool escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // With maxDepth 2, "[[1]]" passes and "[[[" stops at its third bracket.
      if (++depth > maxDepth) {
        return false;
      }
    } else if ((c == ']' || c == '}') && depth > 0) {
      // A closer with nothing open is left for the parser to reject.
      --depth;
    }
  }
  return true;
}

nlohmann::json parseJsonBounded(std::string_view text, int maxDepth) {
  if (!jsonNestingWithin(text, maxDepth)) {
    return nlohmann::json(nlohmann::json::value_t::discarded);
  }
  return nlohmann::json::parse(text, nullptr, false);
}

}  // namespace tf
