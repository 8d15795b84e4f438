/*
 * Turns tagged text into a flat list of runs in one left-to-right scan. Plain characters gather in
 * a pending buffer, and a flush turns them into a run styled by the current sizes, superscript
 * depth and character advance. The buffer is therefore flushed before a tag changes that state, or
 * the waiting text would take the new style. Text::plainText reads its string back out of the same
 * runs, while escapeRichText and splitUtf8 work on their own.
 */
#include "platform/rich_text.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "platform/ui_text.h"

namespace tf {
namespace {

// Both factors apply once per superscript level: at size 100 one level gives size 60 raised by 45,
// two levels give size 36 raised by 45 + 27 = 72.
constexpr float kSupScale = 0.6f;
constexpr float kSupRise = 0.45f;
constexpr std::string_view kNoParse = "<noparse>";
constexpr std::string_view kNoParseEnd = "</noparse>";

// "12", "1.5em", "80%", ".07em"; em and % are relative to `em`.
std::optional<float> parseLength(std::string_view v, float em) {
  std::string s(v);
  // The length check keeps a lone quote, which is both first and last character, from counting as
  // a pair.
  if (!s.empty() && s.front() == '"' && s.back() == '"' && s.size() >= 2) {
    s = s.substr(1, s.size() - 2);
  }
  if (s.empty()) return std::nullopt;
  char* end = nullptr;
  // The number ends where strtof stops: in "1.5em" the "e" has no exponent digits after it, so
  // "em" is left as the unit.
  float n = std::strtof(s.c_str(), &end);
  if (end == s.c_str()) return std::nullopt;
  std::string unit(end);
  if (unit.empty() || unit == "px") return n;
  if (unit == "em") return n * em;
  // "80%" with an em of 50 gives 40.
  if (unit == "%") return n / 100.f * em;
  return std::nullopt;
}

// `sizes` is never empty, as size() requires: the parser pushes the base size first and a closing
// tag leaves the last entry in place.
struct State {
  std::vector<float> sizes;
  int sup = 0;
  std::vector<float> mspaces;
  float size() const { return sizes.back(); }
};

}  // namespace

std::vector<RichRun> parseRichText(std::string_view text, float baseSize) {
  std::vector<RichRun> runs;
  State st;
  st.sizes.push_back(baseSize);
  std::string pending;

  auto flush = [&] {
    if (pending.empty()) return;
    RichRun r;
    r.kind = RichRun::Kind::Text;
    r.text = std::move(pending);
    pending.clear();
    float size = st.size();
    r.rise = 0;
    for (int i = 0; i < st.sup; ++i) {
      r.rise += size * kSupRise;
      size *= kSupScale;
    }
    r.size = size;
    r.mspace = st.mspaces.empty() ? 0 : st.mspaces.back();
    // A tag that changed nothing, such as the stray close in "a</sup>b", still caused a flush;
    // joining equal neighbours gives one run "ab" again.
    if (!runs.empty() && runs.back().kind == RichRun::Kind::Text && runs.back().size == r.size &&
        runs.back().rise == r.rise && runs.back().mspace == r.mspace) {
      runs.back().text += r.text;
    } else {
      runs.push_back(std::move(r));
    }
  };
  auto lineBreak = [&] {
    flush();
    RichRun r;
    r.kind = RichRun::Kind::Break;
    r.size = st.size();
    runs.push_back(r);
  };

  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == '\n') {
      lineBreak();
      ++i;
      continue;
    }
    if (c == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      lineBreak();
      i += 2;
      continue;
    }
    if (text.substr(i, kNoParse.size()) == kNoParse) {
      // Everything up to the closing tag is text; only real line breaks still break.
      const size_t from = i + kNoParse.size();
      // Without a closing tag find returns npos, and the clamp makes the rest of the text literal.
      const size_t end = std::min(text.find(kNoParseEnd, from), text.size());
      for (size_t k = from; k < end; ++k) {
        if (text[k] == '\n') {
          lineBreak();
        } else {
          pending += text[k];
        }
      }
      i = std::min(end + kNoParseEnd.size(), text.size());
      continue;
    }
    if (c == '<') {
      size_t close = text.find('>', i);
      if (close != std::string_view::npos) {
        std::string_view tag = text.substr(i + 1, close - i - 1);
        std::string_view name = tag;
        std::string_view value;
        if (auto eq = tag.find('='); eq != std::string_view::npos) {
          name = tag.substr(0, eq);
          value = tag.substr(eq + 1);
        }
        bool handled = true;
        if (name == "size") {
          // Relative sizes build on the enclosing size: at base 40, two nested <size=50%> give 20
          // and then 10.
          auto v = parseLength(value, st.size());
          if (v) {
            flush();
            st.sizes.push_back(*v);
          } else {
            handled = false;
          }
        } else if (name == "/size") {
          flush();
          if (st.sizes.size() > 1) st.sizes.pop_back();
        } else if (name == "space") {
          auto v = parseLength(value, st.size());
          if (v) {
            flush();
            RichRun r;
            r.kind = RichRun::Kind::Gap;
            r.gap = *v;
            runs.push_back(r);
          } else {
            handled = false;
          }
        } else if (name == "mspace") {
          auto v = parseLength(value, st.size());
          if (v) {
            flush();
            st.mspaces.push_back(*v);
          } else {
            handled = false;
          }
        } else if (name == "/mspace") {
          flush();
          if (!st.mspaces.empty()) st.mspaces.pop_back();
        } else if (name == "sup" && value.empty()) {
          flush();
          ++st.sup;
        } else if (name == "/sup") {
          flush();
          if (st.sup > 0) --st.sup;
        } else {
          handled = false;
        }
        // An unhandled tag gives up only its "<" as text and the scan goes on right behind it, so
        // in "<b<sup>" the inner <sup> still takes effect.
        if (handled) {
          i = close + 1;
          continue;
        }
      }
    }
    pending += c;
    ++i;
  }
  flush();
  return runs;
}

// "a</noparse>b" becomes "<noparse>a<</noparse><noparse>/noparse>b</noparse>", which parses back
// to the literal pieces "a<" and "/noparse>b".
std::string escapeRichText(std::string_view text) {
  std::string out(kNoParse);
  size_t from = 0;
  for (size_t at = text.find(kNoParseEnd); at != std::string_view::npos; at = text.find(kNoParseEnd, from)) {
    // The closing tag itself: its "<" ends one literal run and the rest starts the next.
    out.append(text.substr(from, at - from));
    out += "<";
    out += kNoParseEnd;
    out += kNoParse;
    from = at + 1;
  }
  out.append(text.substr(from));
  out += kNoParseEnd;
  return out;
}

std::vector<std::string> splitUtf8(std::string_view s) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < s.size()) {
    auto b = static_cast<unsigned char>(s[i]);
    // The lead byte's top bits give the length: 0xC3 >> 5 is 6, so two bytes. A stray continuation
    // byte matches no case and gets 0.
    size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    bool ok = len > 0 && i + len <= s.size();
    for (size_t k = 1; ok && k < len; ++k) {
      ok = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
    }
    if (ok) {
      out.emplace_back(s.substr(i, len));
      i += len;
    } else {
      out.emplace_back("\xEF\xBF\xBD");
      // Only one byte is skipped, so decoding resumes at the next valid lead byte; a three-byte
      // sequence cut after two bytes yields two replacement characters.
      ++i;
    }
  }
  return out;
}

// Gaps leave no trace in the result, not even a space.
std::string Text::plainText() const {
  std::string out;
  for (const auto& r : parseRichText(text_, fontSize_)) {
    if (r.kind == RichRun::Kind::Text) out += r.text;
    if (r.kind == RichRun::Kind::Break) out += '\n';
  }
  return out;
}

}  // namespace tf
