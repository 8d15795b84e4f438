#include "platform/renderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/files.h"
#include "platform/image_library.h"
#include "platform/log.h"
#include "platform/main_loop.h"
#include "platform/mapped_file.h"
#include "platform/node.h"
#include "platform/particles.h"
#include "platform/rich_text.h"
#include "platform/scene.h"
#include "platform/screen.h"
#include "platform/ui_canvas_group.h"
#include "platform/ui_image.h"
#include "platform/ui_mask.h"
#include "platform/ui_text.h"

namespace tf {
namespace {

// ---- What a frame draws, as plain values, so two frames can be compared. ----

struct DrawCmd {
  enum class Kind { Image, Text, PushClip, PopClip };
  Kind kind = Kind::Image;
  Affine m;
  Rect rect;
  Color color;
  // Image
  std::string sprite;
  std::shared_ptr<const PixelImage> picture;
  float radius = 0;
  Image::Borders borders;
  // Text
  std::string text;
  std::string font;
  float size = 0;
  TextAlign align = TextAlign::Center;
  bool wrap = true;
  float lineSpacing = 0;
  float outline = 0;
  Color outlineColor;

  bool operator==(const DrawCmd& o) const {
    auto sameM = [](const Affine& a, const Affine& b) {
      return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.tx == b.tx && a.ty == b.ty;
    };
    return kind == o.kind && sameM(m, o.m) && rect == o.rect && color == o.color && sprite == o.sprite &&
           picture == o.picture && radius == o.radius && borders == o.borders && text == o.text && font == o.font &&
           size == o.size && align == o.align && wrap == o.wrap && lineSpacing == o.lineSpacing &&
           outline == o.outline && outlineColor == o.outlineColor;
  }
};

// The upright box around a local rectangle mapped through `m`, grown to take in more of them.
struct Box {
  float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
  void add(const Affine& m, float x0, float y0, float x1, float y1) {
    for (Vec2 p : {Vec2{x0, y0}, Vec2{x1, y0}, Vec2{x0, y1}, Vec2{x1, y1}}) {
      Vec2 c = m.apply(p);
      minX = std::min(minX, c.x);
      minY = std::min(minY, c.y);
      maxX = std::max(maxX, c.x);
      maxY = std::max(maxY, c.y);
    }
  }
  bool empty() const { return minX > maxX; }
};

// True when the local rectangle, grown by `margin` canvas units on each side, lies wholly
// outside the canvas: nothing of it would be drawn (drawing clips to the canvas), so it is left
// out of the frame and its animation changes nothing on screen.
bool offCanvas(const Affine& m, const Rect& r, float margin) {
  Box b;
  b.add(m, r.x, r.y, r.x + r.w, r.y + r.h);
  float scale = std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
  float grow = margin * scale + 2;
  const Vec2 c = Screen::canvasSize();
  const float hw = c.x * 0.5f, hh = c.y * 0.5f;
  return b.maxX + grow < -hw || b.minX - grow > hw || b.maxY + grow < -hh || b.minY - grow > hh;
}

// A bound on how far a text may reach outside its rectangle: every glyph at most an em wide
// and a line high, plus the outline.
float textOverflow(const Text& t) {
  size_t glyphs = 0;
  for (unsigned char c : t.text()) glyphs += (c & 0xC0) != 0x80;
  return (t.fontSize() * 1.5f + t.outlineWidth()) * static_cast<float>(std::max<size_t>(1, glyphs)) + t.outlineWidth();
}

void collect(Node* node, float alpha, std::vector<DrawCmd>& out) {
  if (!node || !node->isAlive() || !node->activeSelf()) return;
  if (auto* g = node->getComponent<CanvasGroup>(); g && g->enabled()) {
    alpha *= g->alpha();
  }
  if (alpha <= 0) return;
  Mask* mask = node->getComponent<Mask>();
  if (mask && !mask->enabled()) mask = nullptr;
  Affine m = node->worldMatrix();
  Rect rect = node->localRect();
  if (!mask || mask->showGraphic()) {
    for (const auto& c : node->components()) {
      if (!c->isAlive() || !c->enabled()) continue;
      if (auto* img = dynamic_cast<Image*>(c.get())) {
        if (offCanvas(m, rect, 0)) continue;
        DrawCmd d;
        d.kind = DrawCmd::Kind::Image;
        d.m = m;
        d.rect = rect;
        d.color = img->color().withAlpha(img->alpha() * alpha);
        d.sprite = img->sprite();
        d.picture = img->picture();
        d.radius = img->cornerRadius();
        d.borders = img->sliceBorders();
        if (d.color.a > 0) out.push_back(std::move(d));
      } else if (auto* txt = dynamic_cast<Text*>(c.get())) {
        if (txt->text().empty() || offCanvas(m, rect, textOverflow(*txt))) continue;
        DrawCmd d;
        d.kind = DrawCmd::Kind::Text;
        d.m = m;
        d.rect = rect;
        d.color = txt->color().withAlpha(txt->alpha() * alpha);
        d.text = txt->text();
        d.font = txt->font();
        d.size = txt->fontSize();
        d.align = txt->alignment();
        d.wrap = txt->wordWrap();
        d.lineSpacing = txt->lineSpacing();
        d.outline = txt->outlineWidth();
        d.outlineColor = txt->outlineColor();
        // The outline fades with its text.
        d.outlineColor.a *= alpha * txt->alpha();
        if (d.color.a > 0 || (d.outline > 0 && d.outlineColor.a > 0)) out.push_back(std::move(d));
      } else if (auto* em = dynamic_cast<ParticleEmitter*>(c.get())) {
        // Particles live in canvas space: each is a sprite or a round dot at its own place and angle.
        if (em->system().isAlive()) MainLoop::keepAwake();
        em->forEachParticle([&](const Particle& p) {
          DrawCmd d;
          d.kind = DrawCmd::Kind::Image;
          float rad = p.rotation * static_cast<float>(M_PI) / 180.f;
          d.m.a = std::cos(rad);
          d.m.b = std::sin(rad);
          d.m.c = -d.m.b;
          d.m.d = d.m.a;
          d.m.tx = p.position.x;
          d.m.ty = p.position.y;
          d.rect = {-p.size * 0.5f, -p.size * 0.5f, p.size, p.size};
          d.color = p.color.withAlpha(p.color.a * alpha);
          d.sprite = em->sprite();
          d.radius = d.sprite.empty() ? p.size * 0.5f : 0;
          if (d.color.a > 0 && p.size > 0) out.push_back(std::move(d));
        });
      }
    }
  }
  if (mask) {
    DrawCmd d;
    d.kind = DrawCmd::Kind::PushClip;
    d.m = m;
    d.rect = rect;
    out.push_back(std::move(d));
  }
  for (size_t i = 0; i < node->childCount(); ++i) {
    collect(node->child(i), alpha, out);
  }
  if (mask) {
    DrawCmd d;
    d.kind = DrawCmd::Kind::PopClip;
    out.push_back(std::move(d));
  }
}

// ---- SDL state ----

struct TextureDeleter {
  void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};
using TexturePtr = std::unique_ptr<SDL_Texture, TextureDeleter>;

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// A picture drawn at a fixed pixel size (and nine-slice borders in pixels), so the
// software renderer copies it unscaled.
struct ScaledKey {
  int w = 0, h = 0;
  int left = 0, bottom = 0, right = 0, top = 0;      // on screen
  int sLeft = 0, sBottom = 0, sRight = 0, sTop = 0;  // in the sprite
  bool sliced = false;
  int radius = 0;                   // rounded corners, in pixels
  Uint8 r = 255, g = 255, b = 255;  // the tint, baked in
  auto tie() const {
    return std::tie(w, h, left, bottom, right, top, sLeft, sBottom, sRight, sTop, sliced, radius, r, g, b);
  }
  bool operator<(const ScaledKey& o) const { return tie() < o.tie(); }
};

struct SizedTexture {
  TexturePtr tex;
  int w = 0;
  int h = 0;
  SurfacePtr source;  // the pixels, for scaled copies
  std::map<ScaledKey, TexturePtr> scaled;
  size_t scaledBytes = 0;
  int64_t usedAt = 0;  // the last frame that drew it (sprites, texts)
};

struct TextPiece {
  std::string text;
  int pt = 0;
  float x = 0;  // raster pixels from the text rectangle's top-left
  float y = 0;
};

struct State {
  SDL_Window* window = nullptr;
  SDL_Surface* surface = nullptr;  // offscreen target
  SDL_Renderer* renderer = nullptr;
  SDL_Surface* capture = nullptr;  // window mode: the last captured frame
  bool captureNext = false;
  bool ttfStarted = false;
  bool dirty = true;
  // Drawing on demand: frames are drawn only when their picture is read.
  bool onDemand = false;
  bool stale = false;
  bool drawNow = false;
  Color background = Color::rgba8(0, 0, 0);
  std::vector<DrawCmd> last;
  // Window mode: the frame is drawn into this texture, kept between frames, so a frame redraws
  // only where something changed and the window gets a copy of the whole (offscreen, the
  // target surface itself keeps the last frame).
  TexturePtr frame;
  int frameW = 0, frameH = 0;
  // The still layers: the leading commands that stayed the same, drawn once over the background
  // into `base`, so a changed area starts from a copy of them instead of drawing them again.
  TexturePtr base;
  int baseW = 0, baseH = 0;
  std::vector<DrawCmd> baseCmds;
  int64_t baseBuiltAt = -1000;    // the frame it was last drawn in
  bool windowKeepsFrame = false;  // the software renderer's window pixels stay between frames
  float lastScale = 0;
  Vec2 lastCanvas;
  int drawCalls = 0;
  int64_t frames = 0;

  std::unordered_map<std::string, SizedTexture> sprites;
  // Run-time pictures by identity; an entry goes when its picture is no longer drawn.
  std::map<const PixelImage*, std::pair<std::weak_ptr<const PixelImage>, SizedTexture>> pictures;
  std::set<std::string> missing;
  struct OpenFont {
    TTF_Font* font = nullptr;
    int64_t usedAt = 0;
  };
  std::map<std::pair<std::string, int>, OpenFont> fonts;
  // Font files mapped once each and shared by every size opened from them.
  std::map<std::filesystem::path, MappedFile> fontFiles;
  std::map<std::tuple<std::string, int, int, std::string>, SizedTexture> texts;
  size_t textBytes = 0;    // the rastered texts
  size_t scaledBytes = 0;  // every SizedTexture::scaled together
  std::map<std::string, std::vector<TextPiece>> layouts;
  std::vector<SDL_Rect> clips;
  std::map<std::tuple<int, int, int, Uint32>, TexturePtr> rounded;
  size_t roundedBytes = 0;
  std::map<std::pair<const void*, ScaledKey>, int64_t> tintSeen;  // tinted draws met before: the frame
};

State g;

constexpr size_t kMaxTextTextures = 2048;
constexpr size_t kMaxTextBytes = 3u << 20;
constexpr size_t kMaxLayouts = 2048;

SDL_Color toSdl(Color c) {
  auto ch = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
  return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

Affine canvasToScreen() {
  float s = Screen::canvasScale();
  const Vec2 c = Screen::canvasSize();
  Affine a;
  a.a = s;
  a.d = -s;
  a.tx = c.x * 0.5f * s;
  a.ty = c.y * 0.5f * s;
  return a;
}

void drawGeometry(SDL_Texture* tex, const std::vector<SDL_Vertex>& v, const std::vector<int>& idx) {
  if (v.empty()) return;
  SDL_RenderGeometry(g.renderer, tex, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
  ++g.drawCalls;
}

// A quad given by local corners (x0,y0)-(x1,y1) with texture coordinates (u0,v0)-(u1,v1);
// v runs downwards in the texture while y runs upwards.
void addQuad(std::vector<SDL_Vertex>& v, std::vector<int>& idx, const Affine& m, float x0, float y0, float x1, float y1,
             float u0, float v0, float u1, float v1, SDL_Color col) {
  int base = static_cast<int>(v.size());
  auto vert = [&](float x, float y, float u, float t) {
    Vec2 p = m.apply({x, y});
    v.push_back({{p.x, p.y}, col, {u, t}});
  };
  vert(x0, y1, u0, v0);
  vert(x1, y1, u1, v0);
  vert(x1, y0, u1, v1);
  vert(x0, y0, u0, v1);
  for (int k : {0, 1, 2, 0, 2, 3}) idx.push_back(base + k);
}

SizedTexture* spriteTexture(const std::string& name) {
  if (auto it = g.sprites.find(name); it != g.sprites.end()) {
    it->second.usedAt = g.frames;
    return &it->second;
  }
  if (g.missing.count(name)) return nullptr;
  auto path = Files::assetPath("sprites/" + name + ".png");
  SDL_Surface* s = path ? image_library::load(path->c_str()) : nullptr;
  if (!s) {
    log::error("Sprite not found: " + name);
    g.missing.insert(name);
    return nullptr;
  }
  // Most sprites are drawn at another size than their own, from resized copies of the pixels:
  // the texture of their own size is made when first needed (see native()).
  SizedTexture t;
  t.w = s->w;
  t.h = s->h;
  t.source.reset(SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0));
  SDL_FreeSurface(s);
  if (!t.source) {
    g.missing.insert(name);
    return nullptr;
  }
  t.usedAt = g.frames;
  return &(g.sprites[name] = std::move(t));
}

// Sprites no frame has drawn for a while (the last scene's) are loaded again when next drawn.
void dropIdleSprites() {
  constexpr int64_t kIdleFrames = 300;
  if (g.frames % kIdleFrames != 0) return;
  for (auto it = g.sprites.begin(); it != g.sprites.end();) {
    if (g.frames - it->second.usedAt < kIdleFrames) {
      ++it;
      continue;
    }
    g.scaledBytes -= it->second.scaledBytes;
    it = g.sprites.erase(it);
  }
}

// The texture of a picture at its own size, made from its pixels on first use.
SDL_Texture* native(SizedTexture& t) {
  if (!t.tex && t.source) {
    t.tex.reset(SDL_CreateTextureFromSurface(g.renderer, t.source.get()));
    if (t.tex) SDL_SetTextureBlendMode(t.tex.get(), SDL_BLENDMODE_BLEND);
  }
  return t.tex.get();
}

SizedTexture* pictureTexture(const std::shared_ptr<const PixelImage>& pic) {
  auto it = g.pictures.find(pic.get());
  if (it != g.pictures.end() && it->second.first.lock() == pic) return &it->second.second;
  if (!pic->valid()) return nullptr;
  SizedTexture t;
  t.tex.reset(SDL_CreateTexture(g.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, pic->width, pic->height));
  if (!t.tex) return nullptr;
  SDL_UpdateTexture(t.tex.get(), nullptr, pic->rgba.data(), pic->width * 4);
  SDL_SetTextureBlendMode(t.tex.get(), SDL_BLENDMODE_BLEND);
  t.w = pic->width;
  t.h = pic->height;
  if (SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, t.w, t.h, 32, SDL_PIXELFORMAT_RGBA32)) {
    SDL_ConvertPixels(t.w, t.h, SDL_PIXELFORMAT_RGBA32, pic->rgba.data(), pic->width * 4, SDL_PIXELFORMAT_RGBA32,
                      src->pixels, src->pitch);
    t.source.reset(src);
  }
  auto& slot = g.pictures[pic.get()];
  g.scaledBytes -= slot.second.scaledBytes;
  slot = {pic, std::move(t)};
  return &slot.second;
}

void dropUnusedPictures(const std::vector<DrawCmd>& cmds) {
  std::set<const PixelImage*> used;
  for (const auto& d : cmds) {
    if (d.picture) used.insert(d.picture.get());
  }
  for (auto it = g.pictures.begin(); it != g.pictures.end();) {
    if (used.count(it->first)) {
      ++it;
      continue;
    }
    g.scaledBytes -= it->second.second.scaledBytes;
    it = g.pictures.erase(it);
  }
}

// ---- Fast paths: axis-aligned draws become unscaled copies of cached textures. ----

// The screen rectangle of the local rectangle (x0,y0)-(x1,y1) when `m` only scales
// (no rotation or mirroring) and translates.
bool screenRect(const Affine& m, float x0, float y0, float x1, float y1, SDL_FRect& out) {
  if (std::fabs(m.b) > 1e-6f || std::fabs(m.c) > 1e-6f || m.a <= 0 || m.d >= 0) return false;
  out.x = m.a * x0 + m.tx;
  out.y = m.d * y1 + m.ty;
  out.w = m.a * (x1 - x0);
  out.h = -m.d * (y1 - y0);
  return true;
}

// Whole pixels covered by a screen rectangle (pixel centres inside it).
SDL_Rect pixelRect(const SDL_FRect& r) {
  int x0 = static_cast<int>(std::lround(r.x));
  int y0 = static_cast<int>(std::lround(r.y));
  int x1 = static_cast<int>(std::lround(r.x + r.w));
  int y1 = static_cast<int>(std::lround(r.y + r.h));
  return {x0, y0, x1 - x0, y1 - y0};
}

// An opaque fill needs no blending: the software renderer then writes rows directly.
void fillRect(const SDL_Rect& r, SDL_Color col) {
  SDL_SetRenderDrawColor(g.renderer, col.r, col.g, col.b, col.a);
  if (col.a == 255) SDL_SetRenderDrawBlendMode(g.renderer, SDL_BLENDMODE_NONE);
  SDL_RenderFillRect(g.renderer, &r);
  if (col.a == 255) SDL_SetRenderDrawBlendMode(g.renderer, SDL_BLENDMODE_BLEND);
  ++g.drawCalls;
}

// Copies a texture whose tint is already in its pixels: only the alpha is modulated, so an
// opaque draw takes the software renderer's plain blending blitter.
void copyBaked(SDL_Texture* tex, const SDL_Rect& dst, Uint8 alpha) {
  SDL_SetTextureColorMod(tex, 255, 255, 255);
  SDL_SetTextureAlphaMod(tex, alpha);
  SDL_RenderCopy(g.renderer, tex, nullptr, &dst);
  ++g.drawCalls;
}

// Multiplies the colour channels of an ARGB8888 surface by a tint.
void tintSurface(SDL_Surface* s, Uint8 r, Uint8 gr, Uint8 b) {
  if (r == 255 && gr == 255 && b == 255) return;
  auto mul = [](Uint32 v, Uint32 t) { return (v * t + 127) / 255; };
  for (int y = 0; y < s->h; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x) {
      Uint32 p = row[x];
      row[x] =
          (p & 0xFF000000u) | (mul((p >> 16) & 0xFF, r) << 16) | (mul((p >> 8) & 0xFF, gr) << 8) | mul(p & 0xFF, b);
    }
  }
}

void copyTinted(SDL_Texture* tex, const SDL_Rect& dst, SDL_Color col) {
  SDL_SetTextureColorMod(tex, col.r, col.g, col.b);
  SDL_SetTextureAlphaMod(tex, col.a);
  SDL_RenderCopy(g.renderer, tex, nullptr, &dst);
  ++g.drawCalls;
}

TexturePtr textureOf(SDL_Surface* s) {
  TexturePtr t(SDL_CreateTextureFromSurface(g.renderer, s));
  if (t) SDL_SetTextureBlendMode(t.get(), SDL_BLENDMODE_BLEND);
  return t;
}

constexpr size_t kMaxShapeTextures = 512;
constexpr size_t kMaxShapeBytes = 3u << 20;
constexpr size_t kMaxTintSeen = 4096;
constexpr size_t kMaxScaledPerPicture = 64;
// Resized copies of all pictures together: a picture that grows or shrinks over many frames
// (a merge's pop, a pulsing button) leaves a copy at every size it passed through.
constexpr size_t kMaxScaledBytes = 4u << 20;

// Drops every resized copy (they are made again when next drawn).
void dropAllScaled() {
  auto drop = [](SizedTexture& t) {
    t.scaled.clear();
    t.scaledBytes = 0;
  };
  for (auto& [name, t] : g.sprites) drop(t);
  for (auto& [key, t] : g.texts) drop(t);
  for (auto& [pic, slot] : g.pictures) drop(slot.second);
  g.scaledBytes = 0;
}

// Multiplies the alpha of an ARGB8888 surface by a rounded rectangle's coverage (corners of
// `radius` pixels, the edge smoothed); `fill` first makes it white.
void roundCorners(SDL_Surface* s, int radius, bool fill) {
  int w = s->w, h = s->h;
  float rad = static_cast<float>(radius);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
    float py = y + 0.5f;
    float dy = py < rad ? rad - py : py > h - rad ? py - (h - rad) : 0;
    for (int x = 0; x < w; ++x) {
      float px = x + 0.5f;
      float dx = px < rad ? rad - px : px > w - rad ? px - (w - rad) : 0;
      if (dx <= 0 || dy <= 0) {
        if (fill) row[x] = 0xFFFFFFFFu;
        continue;
      }
      float cover = std::clamp(rad - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.f, 1.f);
      Uint32 a = fill ? 255 : row[x] >> 24;
      Uint32 rgb = fill ? 0xFFFFFFu : row[x] & 0xFFFFFFu;
      row[x] = (static_cast<Uint32>(cover * a + 0.5f) << 24) | rgb;
    }
  }
}

// A tint is baked into a cached texture once the same draw comes again in a later frame; a
// colour that changes every frame (a fading particle) is modulated at draw time instead.
bool bakeTint(const void* owner, const ScaledKey& k) {
  if (k.r == 255 && k.g == 255 && k.b == 255) return true;
  if (g.tintSeen.size() >= kMaxTintSeen) g.tintSeen.clear();
  auto [it, first] = g.tintSeen.try_emplace({owner, k}, g.frames);
  return !first && it->second < g.frames;
}

// A rounded rectangle of w x h pixels in the colour `col` (its alpha aside).
SDL_Texture* roundedTexture(int w, int h, int radius, SDL_Color col) {
  auto key = std::make_tuple(w, h, radius, (Uint32(col.r) << 16) | (Uint32(col.g) << 8) | col.b);
  if (auto it = g.rounded.find(key); it != g.rounded.end()) return it->second.get();
  size_t bytes = static_cast<size_t>(w) * h * 4;
  if (g.rounded.size() >= kMaxShapeTextures || g.roundedBytes + bytes > kMaxShapeBytes) {
    g.rounded.clear();
    g.roundedBytes = 0;
  }
  g.roundedBytes += bytes;
  SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!s) return nullptr;
  roundCorners(s.get(), radius, true);
  tintSurface(s.get(), col.r, col.g, col.b);
  return (g.rounded[key] = textureOf(s.get())).get();
}

// The picture scaled to w x h pixels; with nine-slice borders (in pixels) the borders keep
// their size and the middle stretches.
SDL_Texture* scaledTexture(SizedTexture& t, const ScaledKey& k) {
  if (auto it = t.scaled.find(k); it != t.scaled.end()) return it->second.get();
  if (!t.source) return nullptr;
  size_t bytes = static_cast<size_t>(k.w) * k.h * 4;
  if (t.scaled.size() >= kMaxScaledPerPicture) {
    g.scaledBytes -= t.scaledBytes;
    t.scaled.clear();
    t.scaledBytes = 0;
  }
  if (g.scaledBytes + bytes > kMaxScaledBytes) dropAllScaled();
  t.scaledBytes += bytes;
  g.scaledBytes += bytes;
  SurfacePtr dst(SDL_CreateRGBSurfaceWithFormat(0, k.w, k.h, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!dst) return nullptr;
  SDL_Surface* src = t.source.get();
  SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
  // Unsliced: one piece, the whole picture. Rows run top to bottom.
  int sx[4] = {0, k.sLeft, t.w - k.sRight, t.w};
  int sy[4] = {0, k.sTop, t.h - k.sBottom, t.h};
  int dx[4] = {0, k.left, k.w - k.right, k.w};
  int dy[4] = {0, k.top, k.h - k.bottom, k.h};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      SDL_Rect sr{sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]};
      SDL_Rect dr{dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j]};
      if (sr.w <= 0 || sr.h <= 0 || dr.w <= 0 || dr.h <= 0) continue;
      SDL_BlitScaled(src, &sr, dst.get(), &dr);
    }
  }
  if (k.radius > 0) roundCorners(dst.get(), k.radius, false);
  tintSurface(dst.get(), k.r, k.g, k.b);
  return (t.scaled[k] = textureOf(dst.get())).get();
}

bool drawRounded(const SDL_Rect& px, int radius, SDL_Color col) {
  ScaledKey k;
  k.w = px.w;
  k.h = px.h;
  k.radius = radius;
  k.r = col.r;
  k.g = col.g;
  k.b = col.b;
  // Small shapes (sparks, dots) are tinted as they are copied: baking each of their colours
  // would cost more than it saves.
  constexpr int kMinBakedPixels = 64 * 64;
  bool bake = px.w * px.h >= kMinBakedPixels && bakeTint(nullptr, k);
  SDL_Texture* shape = roundedTexture(px.w, px.h, radius, bake ? col : SDL_Color{255, 255, 255, 255});
  if (!shape) return false;
  if (bake) {
    copyBaked(shape, px, col.a);
  } else {
    copyTinted(shape, px, col);
  }
  return true;
}

// Draws an image as a fill, a cached rounded shape or a cached scaled picture; false when
// it needs the general (triangle) path.
bool drawImageFast(const DrawCmd& d, const Affine& m, SizedTexture* tex, SDL_Color col) {
  const Rect& r = d.rect;
  float det = std::fabs(m.a * m.d - m.b * m.c);
  if (det < 1e-12f) return true;  // scaled to nothing
  SDL_FRect f;
  if (!tex && d.radius > 0 && r.w == r.h && d.radius >= r.w * 0.5f &&
      std::fabs(m.a * m.a + m.b * m.b - det) < 1e-3f * det) {
    // A round dot looks the same at any angle: drawn upright around its centre.
    Vec2 c = m.apply({r.x + r.w * 0.5f, r.y + r.h * 0.5f});
    float half = r.w * 0.5f * std::sqrt(det);
    f = {c.x - half, c.y - half, 2 * half, 2 * half};
    SDL_Rect px = pixelRect(f);
    if (px.w <= 0 || px.h <= 0) return true;
    return drawRounded(px, std::min(px.w, px.h) / 2, col);
  }
  if (!screenRect(m, r.x, r.y, r.x + r.w, r.y + r.h, f)) return false;
  SDL_Rect px = pixelRect(f);
  if (px.w <= 0 || px.h <= 0) return true;
  if (!tex && d.radius <= 0) {
    fillRect(px, col);
    return true;
  }
  int radPx = 0;
  if (d.radius > 0) {
    float rad = std::min({d.radius, r.w * 0.5f, r.h * 0.5f}) * std::sqrt(std::fabs(m.a * m.d));
    radPx = std::min({static_cast<int>(std::lround(rad)), px.w / 2, px.h / 2});
  }
  if (!tex) {
    return drawRounded(px, radPx, col);
  }
  ScaledKey key;
  key.w = px.w;
  key.h = px.h;
  key.radius = d.borders.any() ? 0 : radPx;  // a sliced sprite draws square
  key.r = col.r;
  key.g = col.g;
  key.b = col.b;
  if (d.borders.any()) {
    // Borders keep one sprite pixel per canvas unit.
    const auto& b = d.borders;
    auto whole = [](float v) { return static_cast<int>(std::lround(v)); };
    key.sliced = true;
    key.left = whole(b.left * m.a);
    key.right = whole(b.right * m.a);
    key.top = whole(b.top * -m.d);
    key.bottom = whole(b.bottom * -m.d);
    key.sLeft = whole(b.left);
    key.sRight = whole(b.right);
    key.sTop = whole(b.top);
    key.sBottom = whole(b.bottom);
    if (key.left + key.right > px.w || key.top + key.bottom > px.h) return false;
    if (key.sLeft + key.sRight > tex->w || key.sTop + key.sBottom > tex->h) return false;
  }
  bool bake = bakeTint(tex, key);
  if (!bake) key.r = key.g = key.b = 255;
  auto draw = [&](SDL_Texture* t) { bake ? copyBaked(t, px, col.a) : copyTinted(t, px, col); };
  if (key.w == tex->w && key.h == tex->h && !key.sliced && !key.radius && key.r == 255 && key.g == 255 &&
      key.b == 255) {
    SDL_Texture* own = native(*tex);
    if (!own) return false;
    draw(own);
    return true;
  }
  SDL_Texture* scaled = scaledTexture(*tex, key);
  if (!scaled) return false;
  draw(scaled);
  return true;
}

void drawImage(const DrawCmd& d, const Affine& m) {
  SDL_Color col = toSdl(d.color);
  SizedTexture* tex = d.picture ? pictureTexture(d.picture) : d.sprite.empty() ? nullptr : spriteTexture(d.sprite);
  if (drawImageFast(d, m, tex, col)) return;
  const Rect& r = d.rect;
  std::vector<SDL_Vertex> v;
  std::vector<int> idx;
  if (tex && d.borders.any()) {
    // Nine slices: borders keep their sprite size (one sprite pixel per canvas unit), the middle stretches.
    const auto& b = d.borders;
    float xs[4] = {r.x, r.x + b.left, r.x + r.w - b.right, r.x + r.w};
    float ys[4] = {r.y, r.y + b.bottom, r.y + r.h - b.top, r.y + r.h};
    // Upright (mirrored) slices have their edges moved onto whole pixels, so neighbours share
    // each edge exactly and no seam opens between them at any scale.
    if (std::fabs(m.b) < 1e-6f && std::fabs(m.c) < 1e-6f && std::fabs(m.a) > 1e-6f && std::fabs(m.d) > 1e-6f) {
      for (float& x : xs) x = (std::round(m.a * x + m.tx) - m.tx) / m.a;
      for (float& y : ys) y = (std::round(m.d * y + m.ty) - m.ty) / m.d;
    }
    float us[4] = {0, b.left / tex->w, 1 - b.right / tex->w, 1};
    float vs[4] = {1, 1 - b.bottom / tex->h, b.top / tex->h, 0};
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
        addQuad(v, idx, m, xs[i], ys[j], xs[i + 1], ys[j + 1], us[i], vs[j + 1], us[i + 1], vs[j], col);
      }
    }
  } else if (d.radius > 0) {
    float rad = std::min({d.radius, r.w * 0.5f, r.h * 0.5f});
    // A fan around the centre; each corner an arc whose segment count follows its size on screen.
    float screenRad = rad * std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
    int seg = std::clamp(static_cast<int>(screenRad / 2), 3, 16);
    Vec2 c{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
    auto push = [&](float x, float y) {
      Vec2 p = m.apply({x, y});
      float u = r.w > 0 ? (x - r.x) / r.w : 0;
      float t = r.h > 0 ? 1 - (y - r.y) / r.h : 0;
      v.push_back({{p.x, p.y}, col, {u, t}});
    };
    push(c.x, c.y);
    struct Corner {
      float cx, cy, start;
    } corners[4] = {{r.x + r.w - rad, r.y + r.h - rad, 0},
                    {r.x + rad, r.y + r.h - rad, 90},
                    {r.x + rad, r.y + rad, 180},
                    {r.x + r.w - rad, r.y + rad, 270}};
    for (const auto& k : corners) {
      for (int s = 0; s <= seg; ++s) {
        float ang = (k.start + 90.f * s / seg) * static_cast<float>(M_PI) / 180.f;
        push(k.cx + rad * std::cos(ang), k.cy + rad * std::sin(ang));
      }
    }
    int n = static_cast<int>(v.size()) - 1;
    for (int i = 1; i <= n; ++i) {
      idx.push_back(0);
      idx.push_back(i);
      idx.push_back(i == n ? 1 : i + 1);
    }
  } else {
    addQuad(v, idx, m, r.x, r.y, r.x + r.w, r.y + r.h, 0, 0, 1, 1, col);
  }
  drawGeometry(tex ? native(*tex) : nullptr, v, idx);
}

TTF_Font* font(const std::string& family, int pt) {
  auto key = std::make_pair(family, pt);
  if (auto it = g.fonts.find(key); it != g.fonts.end()) {
    it->second.usedAt = g.frames;
    return it->second.font;
  }
  // A missing family falls back to DejaVuSans, at every size.
  if (g.missing.count("font:" + family)) return family != "DejaVuSans" ? font("DejaVuSans", pt) : nullptr;
  std::vector<std::filesystem::path> candidates;
  if (auto p = Files::assetPath("fonts/" + family + ".ttf")) candidates.push_back(*p);
  if (family.find('/') == std::string::npos && family.find("..") == std::string::npos) {
    candidates.push_back("/usr/share/fonts/truetype/dejavu/" + family + ".ttf");
  }
  TTF_Font* f = nullptr;
  for (const auto& c : candidates) {
    if (g.missing.count("fontfile:" + c.string())) continue;
    auto file = g.fontFiles.find(c);
    if (file == g.fontFiles.end()) {
      MappedFile mapped(c);
      if (!mapped.data()) continue;
      file = g.fontFiles.emplace(c, std::move(mapped)).first;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(file->second.data(), static_cast<int>(file->second.size()));
    if (rw && (f = TTF_OpenFontRW(rw, 1, pt))) break;
    log::error("Cannot open the font " + c.string() + ": " + TTF_GetError());
    g.missing.insert("fontfile:" + c.string());
  }
  if (!f) {
    g.missing.insert("font:" + family);
    if (family != "DejaVuSans") {
      log::error("Font not found: " + family);
      return font("DejaVuSans", pt);
    }
    log::error("The DejaVuSans font is missing (install fonts-dejavu-core)");
    return nullptr;
  }
  g.fonts[key] = {f, g.frames};
  return f;
}

// Each size of a font is a font of its own, with its own glyphs: a text whose scale animates
// opens one a frame. Past kMaxFonts, those the frame just drawn did not use are closed, the
// longest unused first (between frames, so no caller holds one).
void closeIdleFonts() {
  constexpr size_t kMaxFonts = 24;
  if (g.fonts.size() <= kMaxFonts) return;
  std::vector<std::pair<int64_t, decltype(g.fonts)::iterator>> idle;
  for (auto it = g.fonts.begin(); it != g.fonts.end(); ++it) {
    if (it->second.usedAt < g.frames) idle.emplace_back(it->second.usedAt, it);
  }
  std::sort(idle.begin(), idle.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < idle.size() && g.fonts.size() > kMaxFonts; ++i) {
    TTF_CloseFont(idle[i].second->second.font);
    g.fonts.erase(idle[i].second);
  }
}

SizedTexture* textTexture(const std::string& family, int pt, int outlinePx, const std::string& text) {
  auto key = std::make_tuple(family, pt, outlinePx, text);
  if (auto it = g.texts.find(key); it != g.texts.end()) {
    it->second.usedAt = g.frames;
    return &it->second;
  }
  if (g.texts.size() >= kMaxTextTextures || g.textBytes > kMaxTextBytes) {
    // A number counting up leaves a raster a frame: those the last frames drew stay.
    for (auto it = g.texts.begin(); it != g.texts.end();) {
      if (it->second.usedAt + 1 >= g.frames) {
        ++it;
        continue;
      }
      g.scaledBytes -= it->second.scaledBytes;
      g.textBytes -= static_cast<size_t>(it->second.w) * it->second.h * 8;
      it = g.texts.erase(it);
    }
  }
  TTF_Font* f = font(family, pt);
  if (!f) return nullptr;
  TTF_SetFontOutline(f, outlinePx);
  SDL_Surface* s = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255});
  TTF_SetFontOutline(f, 0);
  SizedTexture t;
  if (s) {
    t.tex.reset(SDL_CreateTextureFromSurface(g.renderer, s));
    t.w = s->w;
    t.h = s->h;
    t.source.reset(SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0));
    SDL_FreeSurface(s);
    if (t.tex) SDL_SetTextureBlendMode(t.tex.get(), SDL_BLENDMODE_BLEND);
    g.textBytes += static_cast<size_t>(t.w) * t.h * 8;  // the texture and its source
  }
  t.usedAt = g.frames;
  return &(g.texts[key] = std::move(t));
}

int textWidth(TTF_Font* f, const std::string& s) {
  int w = 0, h = 0;
  if (f && !s.empty()) TTF_SizeUTF8(f, s.c_str(), &w, &h);
  return w;
}

// Lays a text out in raster pixels at `px` pixels per canvas unit.
const std::vector<TextPiece>& layout(const DrawCmd& d, float px) {
  std::string key = d.text + '\x1f' + d.font + '\x1f';
  const float numbers[] = {
      d.size, px, d.rect.w, d.rect.h, d.lineSpacing, static_cast<float>(d.align), d.wrap ? 1.f : 0.f};
  key.append(reinterpret_cast<const char*>(numbers), sizeof numbers);
  if (auto it = g.layouts.find(key); it != g.layouts.end()) return it->second;
  if (g.layouts.size() >= kMaxLayouts) g.layouts.clear();

  struct Item {
    std::string text;
    int pt;
    float rise;
    float width;
    float cell;  // monospace advance, 0 for none
    bool space;
  };
  struct Line {
    std::vector<Item> items;
    float width = 0;
    float ascent = 0;
    float height = 0;
  };
  std::vector<Line> lines(1);
  float maxWidth = d.rect.w * px;
  auto ptOf = [&](float size) { return std::max(1, static_cast<int>(std::lround(size * px))); };
  auto lineMetrics = [&](Line& l, int pt) {
    if (TTF_Font* f = font(d.font, pt)) {
      l.ascent = std::max(l.ascent, static_cast<float>(TTF_FontAscent(f)));
      l.height = std::max(l.height, static_cast<float>(TTF_FontLineSkip(f)));
    }
  };
  auto place = [&](Item it) {
    Line* l = &lines.back();
    if (d.wrap && !it.space && l->width > 0 && l->width + it.width > maxWidth + 0.5f) {
      // Trailing spaces do not count on the line they end.
      while (!l->items.empty() && l->items.back().space) {
        l->width -= l->items.back().width;
        l->items.pop_back();
      }
      lines.emplace_back();
      l = &lines.back();
    }
    if (it.space && l->items.empty() && lines.size() > 1 && d.wrap) return;  // no leading space on a wrapped line
    l->width += it.width;
    lineMetrics(*l, it.pt);
    l->items.push_back(std::move(it));
  };

  for (const auto& run : parseRichText(d.text, d.size)) {
    if (run.kind == RichRun::Kind::Break) {
      lineMetrics(lines.back(), ptOf(run.size));
      lines.emplace_back();
      continue;
    }
    if (run.kind == RichRun::Kind::Gap) {
      place({"", 0, 0, run.gap * px, 0, false});
      continue;
    }
    int pt = ptOf(run.size);
    TTF_Font* f = font(d.font, pt);
    if (run.mspace > 0) {
      for (auto& ch : splitUtf8(run.text)) {
        place({ch, pt, run.rise * px, run.mspace * px, run.mspace * px, ch == " "});
      }
      continue;
    }
    // Words and the spaces between them, so lines can wrap.
    std::string word;
    auto flushWord = [&] {
      if (!word.empty()) place({word, pt, run.rise * px, static_cast<float>(textWidth(f, word)), 0, false});
      word.clear();
    };
    for (char c : run.text) {
      if (c == ' ') {
        flushWord();
        place({" ", pt, run.rise * px, static_cast<float>(textWidth(f, " ")), 0, true});
      } else {
        word += c;
      }
    }
    flushWord();
  }
  for (auto& l : lines) {
    if (l.height == 0) lineMetrics(l, ptOf(d.size));
  }

  float total = 0;
  for (size_t i = 0; i < lines.size(); ++i) total += lines[i].height + (i ? d.lineSpacing * px : 0);
  float boxH = d.rect.h * px;
  int col = static_cast<int>(d.align) % 3;
  int row = static_cast<int>(d.align) / 3;
  float y = row == 0 ? 0 : row == 1 ? (boxH - total) * 0.5f : boxH - total;

  std::vector<TextPiece> pieces;
  for (const auto& l : lines) {
    float x = col == 0 ? 0 : col == 1 ? (maxWidth - l.width) * 0.5f : maxWidth - l.width;
    for (const auto& it : l.items) {
      if (!it.text.empty() && !it.space) {
        TTF_Font* f = font(d.font, it.pt);
        float ascent = f ? static_cast<float>(TTF_FontAscent(f)) : 0;
        float gx = x;
        if (it.cell > 0) gx += (it.cell - textWidth(f, it.text)) * 0.5f;
        pieces.push_back({it.text, it.pt, gx, y + l.ascent - ascent - it.rise});
      }
      x += it.width;
    }
    y += l.height + d.lineSpacing * px;
  }
  return g.layouts[key] = std::move(pieces);
}

void drawText(const DrawCmd& d, const Affine& m) {
  float det = std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
  if (det <= 1e-4f) return;
  // Raster at the size the text has on screen, quantised a little so layouts are reused.
  float px = std::max(0.01f, std::round(det * 64.f) / 64.f);
  const auto& pieces = layout(d, px);
  int outlinePx = d.outline > 0 ? std::max(1, static_cast<int>(std::lround(d.outline * px))) : 0;
  float left = d.rect.x;
  float top = d.rect.y + d.rect.h;
  auto drawPass = [&](int outline, Color color) {
    SDL_Color col = toSdl(color);
    for (const auto& p : pieces) {
      SizedTexture* t = textTexture(d.font, p.pt, outline, p.text);
      if (!t || !t->tex) continue;
      float x0 = left + (p.x - outline) / px;
      float y1 = top - (p.y - outline) / px;
      // Rastered at (within a percent of) its size on screen: an unscaled copy when upright,
      // centred where the scaled one would be.
      SDL_FRect f;
      auto fits = [](float drawn, int raster) { return std::fabs(drawn - raster) <= std::max(0.5f, 0.01f * raster); };
      if (screenRect(m, x0, y1 - t->h / px, x0 + t->w / px, y1, f) && fits(f.w, t->w) && fits(f.h, t->h)) {
        SDL_Rect dst{static_cast<int>(std::lround(f.x + (f.w - t->w) * 0.5f)),
                     static_cast<int>(std::lround(f.y + (f.h - t->h) * 0.5f)), t->w, t->h};
        // The text's colour is baked into a copy of its white raster.
        ScaledKey key;
        key.w = t->w;
        key.h = t->h;
        key.r = col.r;
        key.g = col.g;
        key.b = col.b;
        bool white = col.r == 255 && col.g == 255 && col.b == 255;
        SDL_Texture* tinted = white ? t->tex.get() : bakeTint(t, key) ? scaledTexture(*t, key) : nullptr;
        if (tinted) {
          copyBaked(tinted, dst, col.a);
        } else {
          copyTinted(t->tex.get(), dst, col);
        }
        continue;
      }
      std::vector<SDL_Vertex> v;
      std::vector<int> idx;
      addQuad(v, idx, m, x0, y1 - t->h / px, x0 + t->w / px, y1, 0, 0, 1, 1, col);
      drawGeometry(t->tex.get(), v, idx);
    }
  };
  if (outlinePx > 0 && d.outlineColor.a > 0) drawPass(outlinePx, d.outlineColor);
  if (d.color.a > 0) drawPass(0, d.color);
}

SDL_Rect clipOf(const DrawCmd& d, const Affine& m) {
  const Rect& r = d.rect;
  Box b;
  b.add(m, r.x, r.y, r.x + r.w, r.y + r.h);
  SDL_Rect rect{static_cast<int>(std::floor(b.minX)), static_cast<int>(std::floor(b.minY)), 0, 0};
  rect.w = std::max(0, static_cast<int>(std::ceil(b.maxX)) - rect.x);
  rect.h = std::max(0, static_cast<int>(std::ceil(b.maxY)) - rect.y);
  if (!g.clips.empty()) {
    SDL_Rect out;
    if (!SDL_IntersectRect(&rect, &g.clips.back(), &out)) out = {rect.x, rect.y, 0, 0};
    rect = out;
  }
  return rect;
}

void applyClip() {
  if (g.clips.empty()) {
    SDL_RenderSetClipRect(g.renderer, nullptr);
  } else if (g.clips.back().w <= 0 || g.clips.back().h <= 0) {
    SDL_Rect none{-2, -2, 1, 1};
    SDL_RenderSetClipRect(g.renderer, &none);
  } else {
    SDL_RenderSetClipRect(g.renderer, &g.clips.back());
  }
}

// The screen pixels a command may touch; false when it cannot be bounded. A text's are those
// of its rastered pieces, placed as drawText places them.
bool screenBounds(const DrawCmd& d, const Affine& toScreen, SDL_Rect& out) {
  if (d.kind != DrawCmd::Kind::Image && d.kind != DrawCmd::Kind::Text) return false;
  Affine m = toScreen * d.m;
  Box b;
  auto cover = [&](float x0, float y0, float x1, float y1) { b.add(m, x0, y0, x1, y1); };
  if (d.kind == DrawCmd::Kind::Image) {
    cover(d.rect.x, d.rect.y, d.rect.x + d.rect.w, d.rect.y + d.rect.h);
  } else {
    float det = std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
    if (det <= 1e-4f) {
      out = {0, 0, 0, 0};
      return true;
    }
    float px = std::max(0.01f, std::round(det * 64.f) / 64.f);
    int outlinePx = d.outline > 0 ? std::max(1, static_cast<int>(std::lround(d.outline * px))) : 0;
    float left = d.rect.x, top = d.rect.y + d.rect.h;
    for (const auto& p : layout(d, px)) {
      for (int outline : {outlinePx, 0}) {
        SizedTexture* t = textTexture(d.font, p.pt, outline, p.text);
        if (!t || !t->tex) continue;
        float x0 = left + (p.x - outline) / px;
        float y1 = top - (p.y - outline) / px;
        cover(x0, y1 - t->h / px, x0 + t->w / px, y1);
      }
    }
    if (b.empty()) {
      out = {0, 0, 0, 0};
      return true;
    }
  }
  if (!(b.maxX - b.minX < 1e6f && b.maxY - b.minY < 1e6f)) return false;
  out.x = static_cast<int>(std::floor(b.minX)) - 2;
  out.y = static_cast<int>(std::floor(b.minY)) - 2;
  out.w = static_cast<int>(std::ceil(b.maxX)) + 2 - out.x;
  out.h = static_cast<int>(std::ceil(b.maxY)) + 2 - out.y;
  return true;
}

// Where this frame differs from the last: the union of the old and new places of each changed,
// added or removed command (the lists are matched again after a run of commands that came or
// went, such as particles). False when only a whole redraw will do (a changed command that
// cannot be bounded).
// Adds a rectangle to a few damaged areas: one that overlaps or lies close takes it in, and
// past kMaxAreas the two whose union wastes least become one.
constexpr size_t kMaxAreas = 6;
void addDamage(std::vector<SDL_Rect>& areas, SDL_Rect r) {
  auto area = [](const SDL_Rect& a) { return static_cast<long long>(a.w) * a.h; };
  for (;;) {
    bool merged = false;
    for (size_t k = 0; k < areas.size(); ++k) {
      SDL_Rect u;
      SDL_UnionRect(&areas[k], &r, &u);
      if (area(u) <= (area(areas[k]) + area(r)) * 5 / 4) {
        r = u;
        areas.erase(areas.begin() + static_cast<long>(k));
        merged = true;
        break;
      }
    }
    if (!merged) break;
  }
  areas.push_back(r);
  while (areas.size() > kMaxAreas) {
    size_t bestA = 0, bestB = 1;
    long long best = -1;
    for (size_t a = 0; a < areas.size(); ++a) {
      for (size_t b = a + 1; b < areas.size(); ++b) {
        SDL_Rect u;
        SDL_UnionRect(&areas[a], &areas[b], &u);
        long long waste = area(u) - area(areas[a]) - area(areas[b]);
        if (best < 0 || waste < best) best = waste, bestA = a, bestB = b;
      }
    }
    SDL_Rect u;
    SDL_UnionRect(&areas[bestA], &areas[bestB], &u);
    areas.erase(areas.begin() + static_cast<long>(bestB));
    areas[bestA] = u;
  }
}

bool damageBetween(const std::vector<DrawCmd>& now, const std::vector<DrawCmd>& before, const Affine& toScreen,
                   std::vector<SDL_Rect>& damage, bool& changed) {
  changed = false;
  damage.clear();
  auto add = [&](const DrawCmd& d) {
    changed = true;
    SDL_Rect r;
    if (!screenBounds(d, toScreen, r)) return false;
    if (r.w > 0 && r.h > 0) addDamage(damage, r);
    return true;
  };
  constexpr size_t kLookAhead = 48;
  const size_t n = now.size(), m = before.size();
  size_t i = 0, j = 0;
  while (i < n && j < m) {
    if (now[i] == before[j]) {
      ++i, ++j;
      continue;
    }
    // Commands that came (or went) before the next match.
    size_t came = 0, went = 0;
    for (size_t k = 1; k <= kLookAhead && !came && !went; ++k) {
      if (i + k < n && now[i + k] == before[j])
        came = k;
      else if (j + k < m && now[i] == before[j + k])
        went = k;
    }
    if (came) {
      for (size_t k = 0; k < came; ++k) {
        if (!add(now[i++])) return false;
      }
    } else if (went) {
      for (size_t k = 0; k < went; ++k) {
        if (!add(before[j++])) return false;
      }
    } else if (!add(now[i++]) || !add(before[j++])) {
      return false;
    }
  }
  for (; i < n; ++i) {
    if (!add(now[i])) return false;
  }
  for (; j < m; ++j) {
    if (!add(before[j])) return false;
  }
  return true;
}

// True when an image lies wholly outside the clip in force: it would draw nothing.
bool outsideClip(const DrawCmd& d, const Affine& m) {
  if (g.clips.empty()) return false;
  Box b;
  b.add(m, d.rect.x, d.rect.y, d.rect.x + d.rect.w, d.rect.y + d.rect.h);
  const SDL_Rect& c = g.clips.back();
  return b.maxX + 2 < c.x || b.minX - 2 > c.x + c.w || b.maxY + 2 < c.y || b.minY - 2 > c.y + c.h;
}

// How many leading commands the still-layer texture holds for this frame, drawing it again when
// the commands it held have changed: the longest run of leading commands equal to the last
// frame's, ending outside any clip. 0 when there is none (or it was drawn again too lately to
// be worth it: layers that change every few frames are drawn where they changed instead).
template <class DrawPart>
size_t stillLayers(const std::vector<DrawCmd>& cmds, const SDL_Rect& screen, DrawPart& drawPart) {
  const size_t held = g.baseCmds.size();
  if (g.base && g.baseW == screen.w && g.baseH == screen.h && held > 0 && held <= cmds.size() &&
      std::equal(g.baseCmds.begin(), g.baseCmds.end(), cmds.begin())) {
    // Its sprites are still on screen.
    for (const DrawCmd& d : g.baseCmds) {
      if (!d.sprite.empty()) {
        if (auto it = g.sprites.find(d.sprite); it != g.sprites.end()) it->second.usedAt = g.frames;
      }
    }
    return held;
  }
  g.baseCmds.clear();
  constexpr int64_t kMinFramesBetweenBuilds = 30;
  if (g.frames - g.baseBuiltAt < kMinFramesBetweenBuilds) return 0;
  size_t same = 0, upTo = 0;
  int depth = 0;
  while (same < cmds.size() && same < g.last.size() && cmds[same] == g.last[same]) {
    if (cmds[same].kind == DrawCmd::Kind::PushClip) ++depth;
    if (cmds[same].kind == DrawCmd::Kind::PopClip) --depth;
    ++same;
    if (depth == 0) upTo = same;
  }
  if (upTo == 0) return 0;
  if (!g.base || g.baseW != screen.w || g.baseH != screen.h) {
    g.base.reset(SDL_CreateTexture(g.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, screen.w, screen.h));
    g.baseW = screen.w;
    g.baseH = screen.h;
    if (!g.base) return 0;
    SDL_SetTextureBlendMode(g.base.get(), SDL_BLENDMODE_NONE);
  }
  if (SDL_SetRenderTarget(g.renderer, g.base.get()) != 0) return 0;
  drawPart(screen, 0, upTo, true);
  g.clips.clear();
  g.baseCmds.assign(cmds.begin(), cmds.begin() + static_cast<long>(upTo));
  g.baseBuiltAt = g.frames;
  SDL_SetRenderTarget(g.renderer, nullptr);
  return upTo;
}

bool startCommon() {
  if (!g.renderer) {
    log::error(std::string("Cannot create a renderer: ") + SDL_GetError());
    return false;
  }
  if (!TTF_WasInit() && TTF_Init() != 0) {
    log::error(std::string("Cannot start the font renderer: ") + TTF_GetError());
  } else {
    g.ttfStarted = true;
  }
  SDL_SetRenderDrawBlendMode(g.renderer, SDL_BLENDMODE_BLEND);
  g.dirty = true;
  return true;
}

}  // namespace

bool Renderer::initWindow(SDL_Window* window) {
  shutdown();
  g.window = window;
  // The software renderer draws into the window's own pixels, which keep the last frame, so a
  // frame redraws only what changed and no GL stack is loaded; a hardware renderer is the fallback.
  // The window's pixels go straight to the display (shared memory on X11), not through GL.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  g.renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!g.renderer) g.renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  SDL_RendererInfo info{};
  g.windowKeepsFrame =
      g.renderer && SDL_GetRendererInfo(g.renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
  int w = 0, h = 0;
  if (g.renderer) SDL_GetRendererOutputSize(g.renderer, &w, &h);
  Screen::setSize(w, h);
  return startCommon();
}

bool Renderer::initOffscreen(int widthPx, int heightPx) {
  shutdown();
  g.surface = SDL_CreateRGBSurfaceWithFormat(0, widthPx, heightPx, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!g.surface) {
    log::error(std::string("Cannot create the offscreen surface: ") + SDL_GetError());
    return false;
  }
  g.renderer = SDL_CreateSoftwareRenderer(g.surface);
  Screen::setSize(widthPx, heightPx);
  return startCommon();
}

void Renderer::shutdown() {
  g.sprites.clear();
  g.pictures.clear();
  g.texts.clear();
  g.rounded.clear();
  g.tintSeen.clear();
  g.layouts.clear();
  g.missing.clear();
  for (auto& [k, f] : g.fonts) TTF_CloseFont(f.font);
  g.fonts.clear();
  g.fontFiles.clear();
  g.frame.reset();
  g.base.reset();
  if (g.renderer) SDL_DestroyRenderer(g.renderer);
  if (g.surface) SDL_FreeSurface(g.surface);
  if (g.capture) SDL_FreeSurface(g.capture);
  if (g.ttfStarted) TTF_Quit();
  Color bg = g.background;
  g = State();
  g.background = bg;
}

bool Renderer::ready() { return g.renderer != nullptr; }
void Renderer::invalidate() { g.dirty = true; }

void Renderer::setBackground(Color c) {
  g.background = c;
  g.dirty = true;
}

bool Renderer::render() {
  if (!g.renderer) return false;
  if (g.onDemand && !g.drawNow) {
    g.stale = true;
    return false;
  }
  if (g.window) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(g.renderer, &w, &h);
    if (w != Screen::width() || h != Screen::height()) Screen::setSize(w, h);
  }
  std::vector<DrawCmd> cmds;
  cmds.reserve(g.last.size());
  collect(World::sceneRoot(), 1, cmds);
  collect(World::persistentRoot(), 1, cmds);
  float scale = Screen::canvasScale();
  Vec2 canvasSize = Screen::canvasSize();
  Affine toScreen = canvasToScreen();
  const SDL_Rect screen{0, 0, Screen::width(), Screen::height()};
  const bool needsFrame = g.window && !g.windowKeepsFrame;
  if (needsFrame && (!g.frame || g.frameW != screen.w || g.frameH != screen.h)) {
    g.frame.reset(
        SDL_CreateTexture(g.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, screen.w, screen.h));
    g.frameW = screen.w;
    g.frameH = screen.h;
    if (g.frame) SDL_SetTextureBlendMode(g.frame.get(), SDL_BLENDMODE_NONE);
    g.dirty = true;
  }
  bool whole = g.dirty || scale != g.lastScale || canvasSize != g.lastCanvas || (needsFrame && !g.frame);
  bool changed = whole;
  std::vector<SDL_Rect> damage;
  if (!whole && !damageBetween(cmds, g.last, toScreen, damage, changed)) whole = true;
  if (!changed && !g.captureNext) return false;
  if (whole) {
    damage.assign(1, screen);
    g.baseCmds.clear();  // drawn over another background, size or scale
  }
  g.dirty = false;
  g.lastScale = scale;
  g.lastCanvas = canvasSize;
  g.drawCalls = 0;
  ++g.frames;

  SDL_Color bg = toSdl(g.background);
  bg.a = 255;
  SDL_Rect canvas{0, 0, static_cast<int>(std::lround(canvasSize.x * scale)),
                  static_cast<int>(std::lround(canvasSize.y * scale))};
  // The background and commands [from, to) in the area `part` of the current target.
  auto drawPart = [&](const SDL_Rect& part, size_t from, size_t to, bool background) {
    SDL_RenderSetClipRect(g.renderer, &part);
    if (background) {
      fillRect(part, SDL_Color{0, 0, 0, 255});
      fillRect(canvas, bg);
    }
    // Nothing is drawn outside the canvas, nor outside the damage.
    SDL_Rect area;
    if (!SDL_IntersectRect(&canvas, &part, &area)) return;
    g.clips.assign(1, area);
    applyClip();
    for (size_t k = from; k < to; ++k) {
      const DrawCmd& d = cmds[k];
      switch (d.kind) {
        case DrawCmd::Kind::Image:
          if (!outsideClip(d, toScreen * d.m)) drawImage(d, toScreen * d.m);
          break;
        case DrawCmd::Kind::Text: drawText(d, toScreen * d.m); break;
        case DrawCmd::Kind::PushClip:
          g.clips.push_back(clipOf(d, toScreen * d.m));
          applyClip();
          break;
        case DrawCmd::Kind::PopClip:
          if (g.clips.size() > 1) g.clips.pop_back();
          applyClip();
          break;
      }
    }
  };
  size_t still = whole ? 0 : stillLayers(cmds, screen, drawPart);
  if (g.frame) SDL_SetRenderTarget(g.renderer, g.frame.get());
  int calls = 0;
  // Only the damaged areas are drawn again, over what the last frame left there.
  for (const SDL_Rect& hurt : damage) {
    SDL_Rect part;
    if (!SDL_IntersectRect(&hurt, &screen, &part)) continue;
    g.drawCalls = 0;
    if (still > 0) {
      SDL_RenderSetClipRect(g.renderer, &part);
      SDL_RenderCopy(g.renderer, g.base.get(), &part, &part);
      ++g.drawCalls;
    }
    drawPart(part, still, cmds.size(), still == 0);
    calls = std::max(calls, g.drawCalls);
  }
  g.drawCalls = calls;
  g.clips.clear();
  SDL_RenderSetClipRect(g.renderer, nullptr);
  if (g.frame) {
    SDL_SetRenderTarget(g.renderer, nullptr);
    SDL_RenderSetClipRect(g.renderer, nullptr);
    SDL_RenderCopy(g.renderer, g.frame.get(), nullptr, nullptr);
  }
  dropUnusedPictures(cmds);
  dropIdleSprites();
  closeIdleFonts();
  g.last = std::move(cmds);

  if (g.window && g.captureNext) {
    g.captureNext = false;
    if (g.capture) SDL_FreeSurface(g.capture);
    g.capture = SDL_CreateRGBSurfaceWithFormat(0, Screen::width(), Screen::height(), 32, SDL_PIXELFORMAT_ARGB8888);
    if (g.capture) {
      SDL_RenderReadPixels(g.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, g.capture->pixels, g.capture->pitch);
    }
  }
  SDL_RenderPresent(g.renderer);
  return true;
}

void Renderer::setDrawOnDemand(bool on) { g.onDemand = on; }

namespace {
// On demand, the frame not drawn yet is drawn before its picture is read.
void drawStale() {
  if (!g.onDemand || !g.stale) return;
  g.drawNow = true;
  Renderer::render();
  g.drawNow = false;
  g.stale = false;
}

SDL_Surface* lastFrame() {
  drawStale();
  if (g.surface) {
    SDL_RenderFlush(g.renderer);
    return g.surface;
  }
  if (g.window) {
    g.captureNext = true;
    Renderer::render();
  }
  return g.capture;
}
}  // namespace

bool Renderer::saveScreenshot(const std::string& pngPath) {
  SDL_Surface* s = lastFrame();
  if (!s) {
    log::error("No frame to save as a screenshot");
    return false;
  }
  if (image_library::savePng(s, pngPath.c_str()) != 0) {
    log::error("Cannot save the screenshot " + pngPath + ": " + SDL_GetError());
    return false;
  }
  return true;
}

Renderer::Pixel Renderer::pixel(int x, int y) {
  drawStale();
  SDL_Surface* s = g.surface ? g.surface : g.capture;
  if (g.surface) SDL_RenderFlush(g.renderer);
  if (!s || x < 0 || y < 0 || x >= s->w || y >= s->h) return {};
  Uint32 value = static_cast<const Uint32*>(s->pixels)[y * (s->pitch / 4) + x];
  Pixel p;
  SDL_GetRGBA(value, s->format, &p.r, &p.g, &p.b, &p.a);
  return p;
}

bool Renderer::readPixels(int& width, int& height, std::vector<uint8_t>& rgba) {
  SDL_Surface* s = lastFrame();
  if (!s) return false;
  width = s->w;
  height = s->h;
  rgba.resize(static_cast<size_t>(width) * height * 4);
  return SDL_ConvertPixels(width, height, s->format->format, s->pixels, s->pitch, SDL_PIXELFORMAT_RGBA32, rgba.data(),
                           width * 4) == 0;
}

int Renderer::drawCallCount() { return g.drawCalls; }
int64_t Renderer::framesDrawn() { return g.frames; }

int Renderer::openFontCount() { return static_cast<int>(g.fonts.size()); }

}  // namespace tf
