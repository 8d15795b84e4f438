#pragma once
// Parses the rich-text tags of interface texts into runs: text with its size, superscript
// and monospace advance, horizontal gaps, and line breaks. Unknown tags stay as text, and so
// does everything between <noparse> and </noparse> (line break characters still break).
#include <string>
#include <string_view>
#include <vector>

namespace tf {

struct RichRun {
  enum class Kind { Text, Gap, Break };
  Kind kind = Kind::Text;
  std::string text;  // Text: UTF-8
  float size = 0;    // Text: font size in canvas units (superscript already applied)
  float rise = 0;    // Text: baseline raised by this much (superscript)
  float mspace = 0;  // Text: fixed advance per character, 0 for the font's own
  float gap = 0;     // Gap: width in canvas units
  bool operator==(const RichRun&) const = default;
};

std::vector<RichRun> parseRichText(std::string_view text, float baseSize);

// Text from outside (a player's name) wrapped so that it reads exactly as given: no tag and
// no two-character "\n" escape in it takes effect.
std::string escapeRichText(std::string_view text);

// Splits UTF-8 into its code points' byte sequences (invalid bytes become U+FFFD).
std::vector<std::string> splitUtf8(std::string_view text);

}  // namespace tf
