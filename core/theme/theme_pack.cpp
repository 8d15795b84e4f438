/*
 * Stores a theme list as compact bytes and reads it back, in place of parsing the JSON text.
 * encode stamps the bytes with the size and hash of the text they came from, and decode returns a
 * list only when both match the text it is given. The two must handle the same fields in the same
 * order, so a layout change has to be made in both.
 */
#include "core/theme/theme_pack.h"

#include <cstring>

namespace tf::theme_pack {
namespace {

constexpr char kMagic[8] = {'T', 'F', 'T', 'H', 'E', 'M', 'E', '2'};
constexpr uint32_t kMaxThemes = 64;
constexpr uint32_t kMaxLooks = 1u << 16;
constexpr uint32_t kMaxName = 256;

class Writer {
 public:
  void bytes(const void* p, size_t n) { out_.append(static_cast<const char*>(p), n); }
  // Low byte first whatever the host: 0x01020304 goes out as 04 03 02 01.
  void u32(uint32_t v) {
    for (int i = 0; i < 4; ++i) out_ += static_cast<char>((v >> (8 * i)) & 0xFF);
  }
  void u64(uint64_t v) {
    u32(static_cast<uint32_t>(v));
    u32(static_cast<uint32_t>(v >> 32));
  }
  void i32(int v) { u32(static_cast<uint32_t>(v)); }
  void f32(float v) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    u32(u);
  }
  void color(const Color32& c) {
    const uint8_t b[4] = {c.r, c.g, c.b, c.a};
    bytes(b, 4);
  }
  std::string take() { return std::move(out_); }

 private:
  std::string out_;
};

// A read past the end clears ok_ for good, and later reads then give zeros or null. So decode can
// take several fields in a row and check ok() once before relying on them.
class Reader {
 public:
  explicit Reader(std::string_view in) : in_(in) {}
  bool ok() const { return ok_; }
  bool atEnd() const { return pos_ == in_.size(); }
  const char* bytes(size_t n) {
    // pos_ never exceeds the size, so this subtraction cannot wrap, whereas pos_ + n could.
    if (!ok_ || in_.size() - pos_ < n) {
      ok_ = false;
      return nullptr;
    }
    const char* p = in_.data() + pos_;
    pos_ += n;
    return p;
  }
  uint32_t u32() {
    const char* p = bytes(4);
    if (!p) return 0;
    uint32_t v = 0;
    // The cast to uint8_t stops a byte of 0x80 or more from sign-extending over the higher ones.
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(p[i])) << (8 * i);
    return v;
  }
  uint64_t u64() {
    // The low word has its own statement because the operands of | are evaluated in no fixed
    // order.
    uint64_t lo = u32();
    return lo | (static_cast<uint64_t>(u32()) << 32);
  }
  int i32() { return static_cast<int>(u32()); }
  float f32() {
    uint32_t u = u32();
    float v;
    std::memcpy(&v, &u, 4);
    return v;
  }
  Color32 color() {
    const char* p = bytes(4);
    if (!p) return {};
    return {static_cast<uint8_t>(p[0]), static_cast<uint8_t>(p[1]), static_cast<uint8_t>(p[2]),
            static_cast<uint8_t>(p[3])};
  }

 private:
  std::string_view in_;
  size_t pos_ = 0;
  bool ok_ = true;
};

}  // namespace

// The result is not the standard xxHash64 value, as joining the lanes and mixing the tail differ.
// A 70-byte text takes two 32-byte rounds, then 6 single bytes. Words load in host byte order, so
// packs match only between machines of the same endianness.
uint64_t hashOf(std::string_view bytes) {
  // Four lanes of eight bytes a round (the rounds of xxHash64), so the check costs little
  // beside reading the text.
  constexpr uint64_t p1 = 0x9E3779B185EBCA87ull, p2 = 0xC2B2AE3D27D4EB4Full, p3 = 0x165667B19E3779F9ull;
  auto rotl = [](uint64_t x, int r) { return (x << r) | (x >> (64 - r)); };
  auto round = [&](uint64_t acc, uint64_t word) { return rotl(acc + word * p2, 31) * p1; };
  const char* p = bytes.data();
  const size_t n = bytes.size();
  uint64_t lane[4] = {p1 + p2, p2, 0, 0 - p1};
  size_t i = 0;
  for (; i + 32 <= n; i += 32) {
    for (int k = 0; k < 4; ++k) {
      uint64_t w;
      std::memcpy(&w, p + i + 8 * k, 8);
      lane[k] = round(lane[k], w);
    }
  }
  uint64_t h = rotl(lane[0], 1) + rotl(lane[1], 7) + rotl(lane[2], 12) + rotl(lane[3], 18) + n;
  for (; i < n; ++i) h = rotl(h ^ (static_cast<unsigned char>(p[i]) * p3), 11) * p1;
  h ^= h >> 33;
  h *= p2;
  h ^= h >> 29;
  h *= p3;
  return h ^ (h >> 32);
}

// The header takes 28 bytes, a theme 32 plus its name, and a look 28, so one theme named Wood with
// two looks makes 28 + 36 + 56 = 120. Size limits are applied by decode, not here.
std::string encode(const ColorThemes& themes, std::string_view fromText) {
  Writer w;
  w.bytes(kMagic, sizeof kMagic);
  w.u64(fromText.size());
  w.u64(hashOf(fromText));
  w.u32(static_cast<uint32_t>(themes.themes.size()));
  for (const Theme& t : themes.themes) {
    w.i32(t.themeId);
    w.u32(static_cast<uint32_t>(t.themeName.size()));
    w.bytes(t.themeName.data(), t.themeName.size());
    w.i32(t.mergeAnimIndex);
    w.color(t.laneBgColor);
    w.f32(t.laneHighlightAlpha);
    w.color(t.outlineColor);
    w.color(t.textColor);
    w.u32(static_cast<uint32_t>(t.blockThemes.size()));
    for (const BlockTheme& b : t.blockThemes) {
      w.i32(b.bgSpriteId);
      w.i32(b.overlay1SpriteId);
      w.i32(b.overlay2SpriteId);
      w.color(b.bgColor);
      w.color(b.overlay1Color);
      w.color(b.overlay2Color);
      w.color(b.textColor);
    }
  }
  return w.take();
}

std::optional<ColorThemes> decode(std::string_view pack, std::string_view text) {
  Reader r(pack);
  const char* magic = r.bytes(sizeof kMagic);
  if (!magic || std::memcmp(magic, kMagic, sizeof kMagic) != 0) return std::nullopt;
  if (r.u64() != text.size() || r.u64() != hashOf(text)) return std::nullopt;
  uint32_t count = r.u32();
  // A short read yields 0, which would pass as a count, so ok() is tested first. The limit comes
  // before resize to keep a damaged count from forcing a huge allocation.
  if (!r.ok() || count > kMaxThemes) return std::nullopt;
  ColorThemes out;
  out.themes.resize(count);
  for (Theme& t : out.themes) {
    t.themeId = r.i32();
    uint32_t nameLen = r.u32();
    if (!r.ok() || nameLen > kMaxName) return std::nullopt;
    const char* name = r.bytes(nameLen);
    if (!name) return std::nullopt;
    t.themeName.assign(name, nameLen);
    t.mergeAnimIndex = r.i32();
    t.laneBgColor = r.color();
    t.laneHighlightAlpha = r.f32();
    t.outlineColor = r.color();
    t.textColor = r.color();
    uint32_t looks = r.u32();
    if (!r.ok() || looks > kMaxLooks) return std::nullopt;
    t.blockThemes.resize(looks);
    for (BlockTheme& b : t.blockThemes) {
      b.bgSpriteId = r.i32();
      b.overlay1SpriteId = r.i32();
      b.overlay2SpriteId = r.i32();
      b.bgColor = r.color();
      b.overlay1Color = r.color();
      b.overlay2Color = r.color();
      b.textColor = r.color();
    }
    if (!r.ok()) return std::nullopt;
  }
  // Leftover bytes mean the pack does not have the layout read here, so the whole result is
  // dropped.
  if (!r.atEnd()) return std::nullopt;
  return out;
}

}  // namespace tf::theme_pack
