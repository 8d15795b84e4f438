/*
 * Turns hexadecimal colour text into a Color, leaving the output untouched when the text is
 * refused.
 */
#include "platform/math.h"

#include <cstring>

namespace tf {
namespace {
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

bool Color::parseHex(const char* text, Color& out) {
  if (!text) return false;
  if (*text == '#') ++text;
  size_t n = std::strlen(text);
  if (n != 6 && n != 8) return false;
  // Six digits leave alpha at 255, fully opaque.
  uint8_t v[4] = {0, 0, 0, 255};
  for (size_t i = 0; i < n / 2; ++i) {
    int hi = hexDigit(text[2 * i]);
    int lo = hexDigit(text[2 * i + 1]);
    if (hi < 0 || lo < 0) return false;
    // "8F" gives 8 * 16 + 15 = 143.
    v[i] = static_cast<uint8_t>(hi * 16 + lo);
  }
  out = rgba8(v[0], v[1], v[2], v[3]);
  return true;
}

}  // namespace tf
