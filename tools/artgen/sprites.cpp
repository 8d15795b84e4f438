/*
 * Each sprite is a small painting program run on its own Canvas. A Style gives the colours and
 * material of one theme, surface and bevelled turn them into paints, and helpers such as panel,
 * iconButton and block stack shadow, body, rim and icon in that order. jobs lists the themed
 * sprites once with their sizes, and spriteTasks pairs that list with each style, then adds gems,
 * leaves, frames, wallpapers and shared pictures. Nothing is painted until a returned task is
 * called. Tasks share only the constant styles and the job table, which they read and do not
 * change.
 */
#include "sprites.h"

#include <cstdio>
#include <filesystem>
#include <functional>

#include "core/theme/sprite_type.h"
#include "core/theme/theme_art.h"
#include "icons.h"
#include "raster.h"

namespace art {
namespace {

using tf::Sprite_Type;
constexpr float kPi = 3.14159265f;

// The material selects the texture in surface and the special cases elsewhere: Jewel turns buttons
// into octagons and blocks into gems. Flat, White and Jewel share the plain gradient.
enum class Material { Flat, Wood, Natural, White, Jewel };

// The styles below fill these fields by position, so inserting or moving a field shifts the
// colours after it. slot chooses the output folder and also varies the grain seeds.
struct Style {
  int slot;
  Material material;
  RGBA bgTop, bgBottom;    // the game background
  RGBA board, boardRim;    // the board panel
  RGBA panel, panelRim;    // dialogs, rows, tabs
  RGBA button, buttonRim;  // round icon buttons
  RGBA icon;               // icons on buttons
  RGBA accent, accentRim;  // main buttons, tab buttons, play
  RGBA second;             // small buttons
  RGBA blockLight, blockDark, blockRim;
};

// The gem sprites read kStyles[4] directly for their rim, so the Jewel style must stay last.
const Style kStyles[5] = {
    // Dark: coloured (tinted) blocks on a dark slate board.
    {0, Material::Flat, rgb(32, 36, 50), rgb(12, 13, 20), rgb(22, 25, 36), rgb(58, 64, 86), rgb(38, 42, 58),
     rgb(78, 86, 112), rgb(56, 62, 84), rgb(96, 104, 136), rgb(255, 255, 255), rgb(37, 155, 209), rgb(20, 100, 150),
     rgb(141, 110, 188), rgb(255, 255, 255), rgb(214, 214, 218), rgb(255, 255, 255)},
    // Wood: maple blocks on walnut.
    {1, Material::Wood, rgb(96, 58, 32), rgb(56, 32, 16), rgb(128, 80, 42), rgb(70, 40, 20), rgb(150, 98, 54),
     rgb(74, 42, 20), rgb(146, 94, 50), rgb(72, 40, 18), rgb(252, 238, 206), rgb(204, 128, 52), rgb(110, 60, 22),
     rgb(164, 104, 54), rgb(240, 206, 148), rgb(204, 152, 92), rgb(126, 76, 38)},
    // Natural: pale stone blocks on leafy greens.
    {2, Material::Natural, rgb(132, 170, 104), rgb(50, 94, 56), rgb(44, 80, 48), rgb(196, 214, 150), rgb(70, 110, 62),
     rgb(200, 220, 160), rgb(98, 146, 80), rgb(220, 232, 178), rgb(252, 250, 228), rgb(122, 164, 60), rgb(70, 104, 30),
     rgb(168, 140, 84), rgb(248, 242, 212), rgb(222, 210, 162), rgb(150, 156, 86)},
    // White: slate blocks on a white board.
    {3, Material::White, rgb(248, 249, 251), rgb(226, 229, 235), rgb(255, 255, 255), rgb(206, 210, 218),
     rgb(255, 255, 255), rgb(200, 204, 212), rgb(255, 255, 255), rgb(204, 208, 216), rgb(53, 53, 53),
     rgb(226, 230, 236), rgb(150, 156, 166), rgb(242, 244, 247), rgb(96, 108, 128), rgb(58, 66, 84), rgb(44, 50, 64)},
    // Jewel: faceted gems with gold on deep violet.
    {4, Material::Jewel, rgb(46, 18, 82), rgb(10, 8, 30), rgb(26, 14, 58), rgb(230, 186, 84), rgb(44, 20, 84),
     rgb(236, 192, 92), rgb(70, 30, 122), rgb(240, 196, 90), rgb(247, 199, 93), rgb(150, 32, 86), rgb(240, 196, 90),
     rgb(36, 96, 170), rgb(132, 52, 200), rgb(60, 20, 110), rgb(240, 196, 90)},
};

// ---- Paints ---------------------------------------------------------------------------------

Paint vgrad(RGBA top, RGBA bottom, float y0, float y1) {
  // Above y0 and below y1 the end colours simply continue. The two heights must differ, as their
  // distance divides.
  return [=](V2 p) { return mix(top, bottom, std::clamp((p.y - y0) / (y1 - y0), 0.f, 1.f)); };
}

Paint woodGrain(RGBA light, RGBA dark, unsigned seed, float scale = 1) {
  return [=](V2 p) {
    V2 q = p / scale;
    // The noise changes four times faster down the picture than across it, so the grain runs
    // sideways. The warp then bends the otherwise even bands.
    float warp = fbm(V2{q.x * 0.0045f, q.y * 0.018f}, 4, seed) * 5;
    float v = q.y * 0.055f + warp + 0.3f * std::sin(q.x * 0.011f + seed);
    // The cube narrows the dark lines: the middle of the wave drops from 0.5 to 0.125 while the
    // crest stays at 1.
    float rings = std::pow(0.5f + 0.5f * std::sin(v * 2 * kPi), 3.f);
    float fine = noise(V2{q.x * 0.5f, q.y * 0.06f}, seed + 7);
    // Rings carry most of the contrast and the fine noise shifts it by at most 0.15, so t stays
    // between 0.05 and 0.95 and neither colour is reached in full.
    float t = std::clamp(0.2f + 0.6f * rings + 0.3f * (fine - 0.5f), 0.f, 1.f);
    return mix(light, dark, t);
  };
}

Paint mottled(RGBA light, RGBA dark, unsigned seed, float freq = 0.025f) {
  // Fractal noise gathers around 0.5, so it is stretched about that point: values below about 0.14
  // become fully light and those above about 0.86 fully dark.
  return [=](V2 p) { return mix(light, dark, std::clamp(fbm(p * freq, 4, seed) * 1.4f - 0.2f, 0.f, 1.f)); };
}

// The surface of a shape of the given colour pair in the theme's material.
Paint surface(const Style& s, RGBA light, RGBA dark, float y0, float y1, unsigned seed) {
  switch (s.material) {
    case Material::Wood: return woodGrain(light, dark, seed);
    case Material::Natural: {
      Paint base = mottled(light, dark, seed);
      Paint grad = vgrad(RGBA{1, 1, 1, 1}, RGBA{0.86f, 0.86f, 0.86f, 1}, y0, y1);
      // The gradient is used as a grey factor, read from its red channel: the mottled colour is
      // unchanged at y0 and 14% darker at y1.
      return [=](V2 p) { return shade(base(p), grad(p).r); };
    }
    default: return vgrad(light, dark, y0, y1);
  }
}

// Lighter top edge, darker bottom edge, inside a rounded rectangle.
Paint bevelled(Paint base, V2 c, V2 half, float radius, float depth, float strength) {
  return [=](V2 p) {
    // The sign is turned so that this counts pixels inward from the outline.
    float inside = -sdRoundRect(p, c, half, radius);
    float edge = 1 - smoothstep(0, depth, inside);
    float ny = std::clamp((p.y - c.y) / half.y, -1.f, 1.f);
    // At the outline with strength 0.18 the factor is 1.135 at the top, 0.955 at mid-height and
    // 0.775 at the bottom. Deeper than depth it is 1.
    float f = 1 + edge * strength * (-ny) - edge * strength * 0.25f;
    // A faint white sheen covers the upper part and fades out by 35% of the half height above the
    // centre. Its peak is 0.36 times strength, about 0.065 for a panel.
    float gloss = (1 - smoothstep(-half.y * 0.95f, -half.y * 0.35f, p.y - c.y)) * 0.12f * strength * 3;
    RGBA col = shade(base(p), f);
    // The white takes the colour's own alpha, so the sheen cannot change how opaque the surface
    // is.
    return mix(col, RGBA{1, 1, 1, col.a}, std::clamp(gloss * (1 - edge), 0.f, 1.f));
  };
}

// ---- Building blocks ------------------------------------------------------------------------

void dropShadow(Canvas& cv, const Sdf& shape, float offset, float alpha, float soft) {
  // Reading the shape at a point higher up moves its picture down by offset. Call this before
  // filling the shape, or the shadow darkens its face.
  cv.fill([=](V2 p) { return shape(p - V2{0, offset}); }, RGBA{0, 0, 0, alpha}, soft);
}

void stroke(Canvas& cv, const Sdf& shape, float width, RGBA colour) {
  // The band covers distances from -width to 0, so the rim lies wholly inside the outline and does
  // not make the shape larger.
  cv.fill([=](V2 p) { return std::fabs(shape(p) + width / 2) - width / 2; }, colour);
}

// A rounded panel in the theme's look.
void panel(Canvas& cv, const Style& s, RGBA light, RGBA dark, RGBA rim, float radius, float rimWidth, unsigned seed,
           float margin = 6) {
  V2 c = cv.centre();
  // The margin leaves room for the shadow. At the default 6 it drops 3.6 pixels and its soft edge
  // reaches 2 more, 5.6 in all.
  V2 half{cv.width() / 2.f - margin, cv.height() / 2.f - margin};
  Sdf shape = [=](V2 p) { return sdRoundRect(p, c, half, radius); };
  dropShadow(cv, shape, margin * 0.6f, 0.3f, 4);
  Paint fill = surface(s, light, dark, c.y - half.y, c.y + half.y, seed);
  cv.fill(shape, bevelled(fill, c, half, radius, std::min(half.x, half.y) * 0.35f, 0.18f));
  if (rimWidth > 0) {
    stroke(cv, shape, rimWidth, rim);
  }
}

void iconAt(Canvas& cv, V2 c, float scale, float (*icon)(V2), RGBA colour, bool shadow = true) {
  // The point goes into the icon's unit space and the distance comes back multiplied by scale.
  // Without that the edge would no longer blend over one pixel.
  Sdf shape = [=](V2 p) { return icon((p - c) / scale) * scale; };
  // Icons span -1..1, so 1.3 times scale leaves space for the shadow and the soft edge while the
  // rest of the canvas is skipped.
  Box box = Box::around(c, scale * 1.3f);
  if (shadow) {
    cv.fill([=](V2 p) { return shape(p - V2{0, scale * 0.05f}); }, RGBA{0, 0, 0, 0.25f}, 2, box);
  }
  cv.fill(shape, colour, 1, box);
}

Sdf buttonShape(const Style& s, V2 c, float r) {
  if (s.material == Material::Jewel) {
    std::vector<V2> pts;
    for (int i = 0; i < 8; ++i) {
      // Starting at 22.5 degrees puts flat sides, not corners, at the top, bottom, left and right.
      float a = kPi / 8 + i * kPi / 4;
      pts.push_back(c + V2{std::cos(a), std::sin(a)} * r);
    }
    // Taking 2 off the distance grows the octagon by two pixels and rounds its corners.
    return [pts](V2 p) { return sdPolygon(p, pts) - 2; };
  }
  return [=](V2 p) { return sdCircle(p, c, r); };
}

// A round icon button (an octagon in Jewel).
void iconButton(Canvas& cv, const Style& s, float (*icon)(V2), RGBA fillLight, RGBA fillDark) {
  V2 c = cv.centre();
  // On a 160 pixel canvas the radius is 68.8, which leaves about 11 pixels around the button for
  // its shadow.
  float r = cv.width() * 0.43f;
  Sdf shape = buttonShape(s, c, r);
  dropShadow(cv, shape, r * 0.06f, 0.35f, 3);
  Paint fill = surface(s, fillLight, fillDark, c.y - r, c.y + r, 11u + static_cast<unsigned>(s.slot));
  // Half sizes and corner radius are all r, so the bevel is computed for a circle, even under the
  // Jewel octagon.
  cv.fill(shape, bevelled(fill, c, {r, r}, r, r * 0.3f, 0.2f));
  stroke(cv, shape, cv.width() * 0.025f, s.buttonRim);
  if (s.material == Material::Wood || s.material == Material::Jewel) {
    // Adding to the distance shrinks the shape, so this second, thinner ring runs 8 pixels inside
    // the edge of a 160 pixel button.
    stroke(
        cv, [=](V2 p) { return shape(p) + cv.width() * 0.05f; }, cv.width() * 0.012f, withAlpha(s.buttonRim, 0.6f));
  }
  iconAt(cv, c, r * 0.56f, icon, s.icon);
}

// A pill-shaped text button.
void pillButton(Canvas& cv, const Style& s, RGBA colour, RGBA rim) {
  // The radius equals the panel's half height after the default margin of 6, which makes the ends
  // half circles: a 140 pixel canvas gives 64. Change one and the other must follow.
  panel(cv, s, shade(colour, 1.15f), shade(colour, 0.85f), rim, cv.height() / 2.f - 6, cv.height() * 0.05f,
        21u + static_cast<unsigned>(s.slot));
}

// ---- Blocks ---------------------------------------------------------------------------------

constexpr int kBlock = 192;

// The block, its holder and its flash share this geometry, so the pictures line up when laid over
// each other. The centre is 3 pixels above the middle to leave more room below for the shadow.
struct BlockGeom {
  V2 c{kBlock / 2.f, kBlock / 2.f - 3};
  V2 half{86, 86};
  float radius = 30;
  float sd(V2 p) const { return sdRoundRect(p, c, half, radius); }
};

// The stone is an outer octagon and a smaller inner one, the table, joined by eight shaded facets.
// A positive inset makes the whole stone smaller.
void gem(Canvas& cv, RGBA colour, RGBA rim, float inset = 0) {
  V2 c = cv.centre();
  float R = cv.width() * 0.47f - inset;
  std::vector<V2> outer, table;
  for (int i = 0; i < 8; ++i) {
    float a = kPi / 8 + i * kPi / 4;
    V2 d{std::cos(a), std::sin(a)};
    outer.push_back(c + d * R);
    table.push_back(c + d * (R * 0.58f));
  }
  Sdf shape = [outer](V2 p) { return sdPolygon(p, outer); };
  dropShadow(cv, shape, 4, 0.4f, 4);
  const V2 light{-0.55f, -0.83f};
  for (int k = 0; k < 8; ++k) {
    int n = (k + 1) % 8;
    std::vector<V2> facet = {outer[k], outer[n], table[n], table[k]};
    // The direction from the centre to the middle of the outer edge stands in for the way the
    // facet faces.
    V2 mid = (outer[k] + outer[n]) * 0.5f - c;
    float b = dot(mid / len(mid), light);
    // b is near 1 for a facet turned to the upper left light and near -1 for the opposite one, so
    // the brightness runs from about 1.29 down to 0.21.
    RGBA col = shade(colour, 0.75f + 0.55f * b);
    // Each facet grows by half a pixel so that neighbours overlap and no seam shows between their
    // soft edges.
    cv.fill([facet](V2 p) { return sdPolygon(p, facet) - 0.5f; }, col);
  }
  Paint tableFill = [=](V2 p) {
    // The table brightens steadily towards the light, from a factor of about 0.75 on the far side
    // to 1.15 on the near one.
    float t = std::clamp(dot(p - c, light) / (R * 0.6f), -1.f, 1.f);
    return shade(colour, 0.95f + 0.2f * t);
  };
  cv.fill([table](V2 p) { return sdPolygon(p, table); }, tableFill);
  // Fine facet lines and a glint.
  for (int k = 0; k < 8; ++k) {
    cv.fill([=](V2 p) { return sdSegment(p, outer[k], table[k], 0.7f); }, RGBA{1, 1, 1, 0.35f});
  }
  cv.fill([table](V2 p) { return std::fabs(sdPolygon(p, table)) - 0.8f; }, RGBA{1, 1, 1, 0.4f});
  // Points 5 and 6 stand at 247.5 and 292.5 degrees, which is the top edge as y runs down. The
  // third point lies 40% of the way from the centre to point 5.
  cv.fill([=](V2 p) { return sdPolygon(p, {table[5], table[6], c + (table[5] - c) * 0.4f}); }, RGBA{1, 1, 1, 0.22f});
  stroke(cv, shape, cv.width() * 0.03f, rim);
  V2 glint = c + V2{-0.42f, -0.55f} * R;
  cv.fill([=](V2 p) { return icons::star((p - glint) / (R * 0.16f)) * R * 0.16f; }, RGBA{1, 1, 1, 0.9f});
}

void block(Canvas& cv, const Style& s, int variant) {
  BlockGeom g;
  Sdf shape = [g](V2 p) { return g.sd(p); };
  // Gems have their own shadow, rim and shape, so Jewel leaves here and its three block types look
  // the same.
  if (s.material == Material::Jewel) {
    gem(cv, s.blockLight, s.blockRim);
    return;
  }
  dropShadow(cv, shape, 5, 0.35f, 5);
  RGBA light = s.blockLight, dark = s.blockDark;
  Paint fill = surface(s, light, dark, g.c.y - g.half.y, g.c.y + g.half.y, 31u + static_cast<unsigned>(variant));
  cv.fill(shape, bevelled(fill, g.c, g.half, g.radius, 22, s.material == Material::Flat ? 0.16f : 0.22f));
  if (s.material != Material::Flat) {
    stroke(cv, shape, 3.5f, s.blockRim);
  }
  if (s.material == Material::Natural) {
    // A small leaf in the top corner.
    V2 lc = g.c + V2{52, -52};
    cv.fill(
        [=](V2 p) {
          V2 q = rotate(p - lc, -0.7f);
          // The larger of two distances keeps only what lies in both circles. Radius 16 with
          // centres 18 apart leaves a pointed sliver 14 pixels wide.
          return std::max(sdCircle(q, {-9, 0}, 16), sdCircle(q, {9, 0}, 16));
        },
        rgb(120, 160, 70, 0.55f));
  }
  // Variants 2 and 3 add a light mark over the same body, an inner outline or a slanting band;
  // variant 1 stays plain.
  if (variant == 2) {
    stroke(
        cv, [g](V2 p) { return g.sd(p) + 14; }, 4, RGBA{1, 1, 1, 0.35f});
  } else if (variant == 3) {
    // The band follows the line where the sum is zero, and the maximum with the block's distance
    // cuts it off at the rounded outline.
    cv.fill([g](V2 p) { return std::max(g.sd(p), std::fabs((p.x - g.c.x) + (p.y - g.c.y) * 0.8f + 20) - 14); },
            RGBA{1, 1, 1, 0.16f});
  }
}

void blockHolder(Canvas& cv, const Style& s) {
  BlockGeom g;
  Sdf shape = [g](V2 p) { return g.sd(p); };
  // The White theme's own rim is too pale to show on its white board, so a darker grey replaces
  // it.
  RGBA rim = s.material == Material::White ? rgb(120, 126, 140) : s.boardRim;
  cv.fill(shape, withAlpha(rim, 0.12f));
  // A dashed outline.
  cv.fill(
      [=](V2 p) {
        float a = std::atan2(p.y - g.c.y, p.x - g.c.x);
        // The sine is positive in 24 equal sectors around the centre. In the gaps between them the
        // added 1000 pushes the distance far outside, so nothing is painted.
        float dash = std::sin(a * 24) > 0 ? 0 : 1e3f;
        // The line is 5 pixels wide and lies from 0.5 to 5.5 pixels inside the edge.
        return std::fabs(shape(p) + 3) - 2.5f + dash;
      },
      withAlpha(rim, 0.7f));
}

void blockFlash(Canvas& cv, const Style& s) {
  BlockGeom g;
  Sdf shape = [g](V2 p) { return g.sd(p); };
  // The glow is full up to 1 pixel outside the block, half at 6 and gone at 11.
  cv.fill([g](V2 p) { return g.sd(p) - 6; }, RGBA{1, 1, 1, 0.45f}, 10);
  RGBA light = s.material == Material::Flat ? RGBA{1, 1, 1, 1} : mix(s.blockLight, RGBA{1, 1, 1, 1}, 0.6f);
  cv.fill(shape, bevelled(vgrad(light, shade(light, 0.93f), 0, kBlock), g.c, g.half, g.radius, 22, 0.1f));
}

void mergeTail(Canvas& cv) {
  float w = cv.width(), h = cv.height();
  // The capsule's end centres sit half a width from the top and bottom. At 96 x 256 they are at y
  // = 48 and 208 with a radius of 42.
  Sdf shape = [=](V2 p) { return sdSegment(p, {w / 2, w / 2}, {w / 2, h - w / 2}, w / 2 - 6); };
  cv.fill(
      shape,
      [=](V2 p) {
        // The tail is clear at the top and reaches its strongest white, 0.9, towards the bottom.
        return RGBA{1, 1, 1, std::clamp(p.y / h, 0.f, 1.f) * 0.9f};
      },
      6);
}

void newBlockTail(Canvas& cv) {
  float w = cv.width(), h = cv.height();
  cv.fill(
      [=](V2 p) {
        return sdRoundRect(p, {w / 2, h / 2}, {w / 2 - 12, h / 2 - 4}, 40);
      },
      [=](V2 p) {
        // This tail fades the other way from mergeTail, strongest at the top. Squaring the fade
        // leaves a quarter of the strength at half height.
        float fade = 1 - std::clamp(p.y / h, 0.f, 1.f);
        float side = 1 - std::fabs(p.x - w / 2) / (w / 2);
        return RGBA{1, 1, 1, fade * fade * (0.3f + 0.5f * side)};
      },
      10);
}

// ---- Backgrounds ----------------------------------------------------------------------------

void sparkles(Canvas& cv, int count, unsigned seed, RGBA colour, float size) {
  for (int i = 0; i < count; ++i) {
    // Position, size and opacity all come from noise at fixed points, so a given seed repeats the
    // same layout.
    V2 c{noise({i * 7.31f, 1.7f}, seed) * cv.width(), noise({2.3f, i * 5.17f}, seed + 3) * cv.height()};
    float r = size * (0.4f + noise({i * 1.9f, i * 3.1f}, seed + 5));
    cv.fill([=](V2 p) { return icons::star((p - c) / r) * r; },
            withAlpha(colour, 0.25f + 0.5f * noise({i * 2.f, 9}, seed)), 1, Box::around(c, r + 2));
  }
}

void leafShape(Canvas& cv, V2 c, float length, float angle, RGBA colour, RGBA vein) {
  float w = length * 0.55f;
  auto sd = [=](V2 p) {
    // Turning the point by the opposite angle lets the leaf be described lying flat along the x
    // axis.
    V2 q = rotate(p - c, -angle);
    // This radius makes the two arcs meet exactly at the tips and stand w apart in the middle.
    // Length 180 gives w = 99 and R of about 106.6.
    float R = (length * length / 4 + w * w / 4) / w;
    return std::max(sdCircle(q, {0, -(R - w / 2)}, R), sdCircle(q, {0, R - w / 2}, R));
  };
  Box box = Box::around(c, length / 2 + 2);
  cv.fill(sd, colour, 1, box);
  // A vein colour with zero alpha means no vein; the background leaves use this.
  if (vein.a > 0) {
    V2 a = c + rotate(V2{-length / 2 + 4, 0}, angle), b = c + rotate(V2{length / 2 - 4, 0}, angle);
    // The vein's ends stop 4 pixels short of the tips, and the maximum with the leaf's distance
    // keeps it from spilling over the outline.
    cv.fill([=](V2 p) { return std::max(sdSegment(p, a, b, 1.5f), sd(p)); }, vein, 1, box);
  }
}

void gameBackground(Canvas& cv, const Style& s) {
  float w = cv.width(), h = cv.height();
  switch (s.material) {
    case Material::Wood: {
      Paint grain = woodGrain(s.bgTop, s.bgBottom, 5, 1.6f);
      cv.paintAll(grain);
      // A 960 pixel picture gets five plank joints, at 160 to 800. Each is a dark line with a
      // faint light one 3 pixels below, which reads as a lit edge.
      for (float y = 160; y < h; y += 160) {
        cv.fill([=](V2 p) { return std::fabs(p.y - y) - 1.5f; }, RGBA{0, 0, 0, 0.45f}, 1, {0, y - 4, w, y + 8});
        cv.fill([=](V2 p) { return std::fabs(p.y - y - 3) - 1; }, RGBA{1, 1, 1, 0.08f}, 1, {0, y - 4, w, y + 8});
      }
      // The sides darken with the square of the distance from the middle: 0.35 at the edge but
      // under 0.09 halfway there.
      cv.paintAll([=](V2 p) { return RGBA{0, 0, 0, 0.35f * std::pow(std::fabs(p.x - w / 2) / (w / 2), 2.f)}; });
      break;
    }
    case Material::Natural: {
      cv.paintAll(vgrad(s.bgTop, s.bgBottom, 0, h));
      for (int i = 0; i < 26; ++i) {
        V2 c{noise({i * 3.7f, 0.5f}, 17) * w, noise({0.5f, i * 4.1f}, 19) * h};
        leafShape(cv, c, 60 + 70 * noise({i * 1.3f, 2}, 23), noise({i * 2.9f, 7}, 29) * 2 * kPi,
                  rgb(220, 240, 180, 0.10f), RGBA{0, 0, 0, 0});
      }
      break;
    }
    case Material::Jewel: {
      cv.paintAll(vgrad(s.bgTop, s.bgBottom, 0, h));
      cv.paintAll([=](V2 p) {
        // Distance is measured in picture heights so that the glow stays round. It ends at 0.625,
        // which is 600 pixels on a 960 pixel canvas.
        float d = len(p - V2{w / 2, h * 0.3f}) / h;
        return RGBA{0.55f, 0.3f, 0.9f, 0.25f * std::max(0.f, 1 - d * 1.6f)};
      });
      sparkles(cv, 40, 41, rgb(255, 230, 160), 7);
      break;
    }
    case Material::White: {
      cv.paintAll(vgrad(s.bgTop, s.bgBottom, 0, h));
      cv.paintAll([=](V2 p) {
        // x + y is constant along a diagonal, so this gives slanted stripes, 18 units on and 18
        // off.
        float stripe = std::fmod(p.x + p.y + 4000, 36.f) < 18 ? 0.018f : 0;
        return RGBA{0.3f, 0.34f, 0.42f, stripe};
      });
      break;
    }
    case Material::Flat: {
      cv.paintAll(vgrad(s.bgTop, s.bgBottom, 0, h));
      for (float y = 24; y < h; y += 48) {
        for (float x = 24; x < w; x += 48) {
          // The box matters here: each of the 220 dots on a 540 x 960 canvas visits a patch a few
          // pixels wide instead of the whole picture.
          cv.fill([=](V2 p) { return sdCircle(p, {x, y}, 1.6f); }, RGBA{1, 1, 1, 0.05f}, 1, Box::around({x, y}, 3));
        }
      }
      break;
    }
  }
}

void boardPanel(Canvas& cv, const Style& s, bool frame) {
  float radius = 28;
  // The frame is a lighter mix of board and rim with rounder corners, 36 against 28.
  if (frame) {
    RGBA body = mix(s.board, s.boardRim, 0.35f);
    panel(cv, s, shade(body, 1.1f), shade(body, 0.85f), s.boardRim, radius + 8, 4, 61, 4);
    return;
  }
  RGBA light = s.board, dark = shade(s.board, 0.85f);
  panel(cv, s, light, dark, s.boardRim, radius, s.material == Material::Jewel ? 4 : 3, 63, 4);
}

// ---- The sprite table -----------------------------------------------------------------------

struct Job {
  // One row of the sprite table, used for all five styles: the name comes from type, w and h size
  // the canvas, and paint receives the style at run time.
  Sprite_Type type;
  int w, h;
  std::function<void(Canvas&, const Style&)> paint;
};

std::vector<Job> jobs() {
  // These helpers return painters that hold the icon or factor by value, since the painters
  // outlive this call.
  auto btn = [](float (*icon)(V2)) {
    return
        [icon](Canvas& cv, const Style& s) { iconButton(cv, s, icon, shade(s.button, 1.12f), shade(s.button, 0.82f)); };
  };
  auto rowPanel = [](float lighten) {
    return [lighten](Canvas& cv, const Style& s) {
      panel(cv, s, shade(s.panel, lighten * 1.08f), shade(s.panel, lighten * 0.92f), s.panelRim, 20, 2, 71);
    };
  };
  auto pillWithIcon = [](float (*icon)(V2), bool accent) {
    return [icon, accent](Canvas& cv, const Style& s) {
      RGBA c = accent ? s.accent : shade(s.panel, 0.8f);
      pillButton(cv, s, c, accent ? s.accentRim : s.panelRim);
      RGBA iconColour = s.material == Material::White ? rgb(53, 53, 53) : s.icon;
      // The icon is placed by the height alone, so it stays at the left: on a 220 x 90 button it
      // is centred at (49.5, 45).
      iconAt(cv, {cv.height() * 0.55f, cv.height() / 2.f}, cv.height() * 0.3f, icon, iconColour);
    };
  };
  return {
      {Sprite_Type::GameBG, 540, 960, gameBackground},
      {Sprite_Type::DialogBG, 480, 600,
       [](Canvas& cv, const Style& s) {
         panel(cv, s, shade(s.panel, 1.1f), shade(s.panel, 0.9f), s.panelRim, 36, 5, 81, 10);
       }},
      {Sprite_Type::BoardBG, 540, 700, [](Canvas& cv, const Style& s) { boardPanel(cv, s, true); }},
      {Sprite_Type::Btn_Settings, 160, 160, btn(icons::settings)},
      {Sprite_Type::Btn_LeaderBoard, 160, 160, btn(icons::leaderboard)},
      {Sprite_Type::Btn_Themes, 160, 160, btn(icons::themes)},
      {Sprite_Type::Btn_Sound_Off, 160, 160, btn(icons::soundOff)},
      {Sprite_Type::Btn_Music_Off, 160, 160, btn(icons::musicOff)},
      {Sprite_Type::Btn_Vibration_Off, 160, 160, btn(icons::vibrationOff)},
      {Sprite_Type::Btn_Sound_On, 160, 160, btn(icons::soundOn)},
      {Sprite_Type::Btn_Music_On, 160, 160, btn(icons::musicOn)},
      {Sprite_Type::Btn_Vibration_On, 160, 160, btn(icons::vibrationOn)},
      {Sprite_Type::Btn_Shop, 160, 160, btn(icons::shop)},
      {Sprite_Type::Btn_Pause, 160, 160, btn(icons::pause)},
      {Sprite_Type::Btn_Tutorial, 160, 160, btn(icons::tutorial)},
      {Sprite_Type::Btn_Play, 220, 220,
       [](Canvas& cv, const Style& s) {
         iconButton(cv, s, icons::play, shade(s.accent, 1.15f), shade(s.accent, 0.8f));
       }},
      {Sprite_Type::Block_Merge_Tail, 96, 256, [](Canvas& cv, const Style&) { mergeTail(cv); }},
      {Sprite_Type::Btn_Hammer, 160, 160, btn(icons::hammer)},
      {Sprite_Type::Btn_TopBanner_Lb, 220, 90, pillWithIcon(icons::leaderboard, false)},
      {Sprite_Type::Btn_TopBanner_Shop, 220, 90, pillWithIcon(icons::shop, false)},
      {Sprite_Type::Btn_Zoom, 160, 160, btn(icons::zoom)},
      {Sprite_Type::Btn_Type_Main, 420, 140,
       [](Canvas& cv, const Style& s) { pillButton(cv, s, s.accent, s.accentRim); }},
      {Sprite_Type::Btn_Type_Small, 260, 110,
       [](Canvas& cv, const Style& s) { pillButton(cv, s, s.second, shade(s.second, 0.6f)); }},
      {Sprite_Type::Btn_Close, 120, 120, btn(icons::close)},
      {Sprite_Type::TopBanner, 540, 130,
       [](Canvas& cv, const Style& s) {
         Paint fill = surface(s, shade(s.panel, 1.1f), shade(s.panel, 0.85f), 0, 130, 91);
         cv.paintAll(fill);
         // The line covers y = 122 to 130, the last eight rows of the 130 pixel banner.
         cv.fill([](V2 p) { return std::fabs(p.y - 126) - 4; }, s.panelRim);
       }},
      {Sprite_Type::RowBG, 500, 110, rowPanel(1.0f)},
      {Sprite_Type::TabBG, 520, 100, rowPanel(0.8f)},
      {Sprite_Type::TabBtn, 250, 84, [](Canvas& cv, const Style& s) { pillButton(cv, s, s.accent, s.accentRim); }},
      {Sprite_Type::LBRow1, 500, 100, rowPanel(1.05f)},
      {Sprite_Type::LBRow2, 500, 100, rowPanel(0.9f)},
      {Sprite_Type::BG_Score, 300, 100,
       [](Canvas& cv, const Style& s) {
         panel(cv, s, shade(s.board, 1.1f), shade(s.board, 0.9f), s.boardRim, 44, 3, 101);
       }},
      {Sprite_Type::BG_Coins, 260, 90,
       [](Canvas& cv, const Style& s) {
         panel(cv, s, shade(s.board, 1.1f), shade(s.board, 0.9f), s.boardRim, 39, 3, 103);
         iconAt(cv, {48, 45}, 30, icons::diamond, rgb(90, 210, 240));
       }},
      {Sprite_Type::BG_Dock, 540, 240,
       [](Canvas& cv, const Style& s) {
         panel(cv, s, shade(s.board, 1.05f), shade(s.board, 0.85f), s.boardRim, 40, 3, 107, 8);
       }},
      {Sprite_Type::Btn_BG_Powerups, 180, 180,
       [](Canvas& cv, const Style& s) {
         Sdf shape = buttonShape(s, cv.centre(), 80);
         dropShadow(cv, shape, 4, 0.3f, 3);
         cv.fill(shape, surface(s, shade(s.panel, 1.1f), shade(s.panel, 0.85f), 10, 170, 109));
         stroke(cv, shape, 4, s.panelRim);
       }},
      {Sprite_Type::Board, 520, 660, [](Canvas& cv, const Style& s) { boardPanel(cv, s, false); }},
      {Sprite_Type::Block_Type1, kBlock, kBlock, [](Canvas& cv, const Style& s) { block(cv, s, 1); }},
      {Sprite_Type::Block_Type2, kBlock, kBlock, [](Canvas& cv, const Style& s) { block(cv, s, 2); }},
      {Sprite_Type::Block_Holder, kBlock, kBlock, blockHolder},
      {Sprite_Type::Block_Type3, kBlock, kBlock, [](Canvas& cv, const Style& s) { block(cv, s, 3); }},
      {Sprite_Type::Btn_Profile, 160, 160, btn(icons::profile)},
      {Sprite_Type::New_Block_Tail, 192, 320, [](Canvas& cv, const Style&) { newBlockTail(cv); }},
      {Sprite_Type::Block_Merge, kBlock, kBlock, blockFlash},
      {Sprite_Type::Docks, 220, 220,
       [](Canvas& cv, const Style& s) {
         V2 c = cv.centre();
         Sdf shape = [c](V2 p) { return sdRoundRect(p, c, {100, 100}, 36); };
         cv.fill(shape, withAlpha(s.material == Material::White ? rgb(120, 126, 140) : s.boardRim, 0.18f));
         stroke(cv, shape, 5, withAlpha(s.material == Material::White ? rgb(150, 156, 166) : s.boardRim, 0.8f));
       }},
  };
}

// ---- Extra art ------------------------------------------------------------------------------

void woodFrame(Canvas& cv, int frame) {
  V2 c = cv.centre();
  // t runs from one step above 0 to exactly 1 in the last frame. The splinters and the ring move
  // outwards with it, while fade falls to 0.15.
  float t = (frame + 1) / static_cast<float>(tf::theme_art::kWoodFrames);
  float fade = 1 - t * 0.85f;
  Paint grain = woodGrain(rgb(255, 244, 224), rgb(222, 196, 160), 3, 0.6f);
  for (int i = 0; i < 10; ++i) {
    // The sine nudges each of the ten splinters by up to 0.3 radians, so they look uneven but keep
    // their direction from frame to frame.
    float a = i * 2 * kPi / 10 + 0.3f * std::sin(i * 1.7f);
    V2 d{std::cos(a), std::sin(a)};
    float r0 = 20 + 60 * t, r1 = r0 + 22 - 8 * t;
    V2 p0 = c + d * r0, p1 = c + d * r1;
    cv.fill([=](V2 p) { return sdSegment(p, p0, p1, 5 - 2 * t); }, [=](V2 p) { return withAlpha(grain(p), fade); });
  }
  float ring = 30 + 50 * t;
  cv.fill([=](V2 p) { return std::fabs(sdCircle(p, c, ring)) - (6 - 4 * t); }, RGBA{1, 0.95f, 0.88f, fade * 0.7f});
}

void wallpaper(Canvas& cv, int n) {
  float w = cv.width(), h = cv.height();
  const RGBA tops[] = {rgb(40, 60, 110), rgb(120, 40, 80), rgb(20, 90, 90),
                       rgb(90, 60, 30),  rgb(60, 30, 100), rgb(30, 30, 36)};
  const RGBA bottoms[] = {rgb(10, 16, 40), rgb(30, 10, 30), rgb(6, 30, 36),
                          rgb(30, 16, 6),  rgb(14, 6, 36),  rgb(70, 70, 80)};
  // n picks one of six colour pairs, so it must be 0..5; kWallpapers may not exceed six unless
  // both lists grow.
  cv.paintAll(vgrad(tops[n], bottoms[n], 0, h));
  switch (n) {
    case 0:  // bokeh
      for (int i = 0; i < 30; ++i) {
        V2 c{noise({i * 3.3f, 1}, 51) * w, noise({1, i * 2.9f}, 53) * h};
        float r = 20 + 60 * noise({i * 1.1f, 5}, 55);
        cv.fill([=](V2 p) { return sdCircle(p, c, r); }, RGBA{0.7f, 0.8f, 1, 0.08f}, 8, Box::around(c, r + 8));
      }
      break;
    case 1:  // waves
      for (int k = 0; k < 14; ++k) {
        float y0 = k * 72.f;
        // Each wave swings 20 pixels and is 3 thick either side, so the box of 26 above and below
        // just holds it. Adding k shifts each wave against the next.
        cv.fill([=](V2 p) { return std::fabs(p.y - y0 - 20 * std::sin(p.x * 0.02f + k)) - 3; },
                RGBA{1, 0.7f, 0.85f, 0.12f}, 1, {0, y0 - 26, w, y0 + 26});
      }
      break;
    case 2:  // hexagon grid
      cv.paintAll([=](V2 p) {
        // The picture is divided into cells of 60 x 52, and each shows one thin ring of radius 18
        // around its middle.
        V2 q{std::fmod(p.x + 1000, 60.f) - 30, std::fmod(p.y + 1000, 52.f) - 26};
        return RGBA{0.6f, 1, 0.95f, std::fabs(len(q) - 18) < 1.5f ? 0.14f : 0};
      });
      break;
    case 3:  // wood planks
      cv.paintAll([=](V2 p) { return withAlpha(woodGrain(rgb(150, 100, 56), rgb(90, 56, 28), 71, 1.4f)(p), 0.6f); });
      break;
    case 4:  // stars
      sparkles(cv, 70, 61, rgb(255, 240, 200), 6);
      break;
    default:  // rays
      cv.paintAll([=](V2 p) {
        float a = std::atan2(p.y - h * 0.2f, p.x - w / 2);
        // The sine rises above 0.4 eighteen times in a full turn, which gives 18 rays from a point
        // a fifth of the way down.
        return RGBA{1, 1, 1, std::sin(a * 18) > 0.4f ? 0.05f : 0};
      });
      break;
  }
}

}  // namespace

std::vector<std::function<bool()>> spriteTasks(const std::string& root) {
  namespace fs = std::filesystem;
  std::vector<std::function<bool()>> tasks;
  // Paints a canvas of w x h and saves it as <root>/<rel>.png.
  auto add = [&](int w, int h, std::string rel, std::function<void(Canvas&)> paint) {
    // The copies keep root, rel, the size and the painter alive until the task runs, and the
    // canvas exists only inside it. That matters because root is only borrowed here.
    tasks.push_back([=] {
      Canvas cv(w, h);
      paint(cv);
      fs::path path = fs::path(root) / (rel + ".png");
      std::error_code ec;
      // A failure here is not checked: without the folder the save below fails and reports it.
      fs::create_directories(path.parent_path(), ec);
      if (!cv.savePng(path.string())) {
        std::fprintf(stderr, "artgen: cannot write %s\n", path.string().c_str());
        return false;
      }
      return true;
    });
  };
  // The tasks keep references to these jobs and to the styles, so the table is static. A local one
  // would be gone before the first task ran.
  static const std::vector<Job> table = jobs();
  for (const Style& s : kStyles) {
    const std::string folder = tf::theme_art::kFolders[static_cast<size_t>(s.slot)];
    for (const Job& job : table) {
      add(job.w, job.h, folder + "/" + std::string(tf::spriteTypeName(job.type)),
          [&job, &s](Canvas& cv) { job.paint(cv, s); });
    }
  }
  for (size_t i = 0; i < tf::theme_art::kJewelColours.size(); ++i) {
    const auto c = tf::theme_art::kJewelColours[i];
    // File numbers start at 1 for gems but at 0 for the leaves, frames and wallpapers below.
    add(kBlock, kBlock, "jewel/Gem_" + std::to_string(i + 1),
        [c](Canvas& cv) { gem(cv, rgb(c.r, c.g, c.b), kStyles[4].blockRim); });
  }
  for (int i = 0; i < tf::theme_art::kLeaves; ++i) {
    add(120, 200, "jewel/Leaf_" + std::to_string(i), [i](Canvas& cv) {
      const RGBA greens[] = {rgb(60, 140, 70), rgb(40, 120, 80), rgb(80, 160, 60), rgb(30, 100, 60)};
      // Each leaf is 8 pixels shorter than the one before, stands upright through the quarter
      // turn, and reuses the four greens in order.
      leafShape(cv, cv.centre(), 180.f - 8 * i, kPi / 2, greens[i % 4], rgb(240, 200, 100, 0.9f));
    });
  }
  for (int i = 0; i < tf::theme_art::kWoodFrames; ++i) {
    add(192, 192, "wood/Merge_Frame_" + std::to_string(i), [i](Canvas& cv) { woodFrame(cv, i); });
  }
  for (int i = 0; i < tf::theme_art::kWallpapers; ++i) {
    add(540, 960, "wallpapers/Wallpaper_" + std::to_string(i), [i](Canvas& cv) { wallpaper(cv, i); });
  }
  add(160, 90, "common/Infinity", [](Canvas& cv) {
    cv.fill([&](V2 p) { return icons::infinity((p - cv.centre()) / 70) * 70; }, RGBA{1, 1, 1, 1});
  });
  add(64, 64, "common/Star", [](Canvas& cv) {
    cv.fill([&](V2 p) { return icons::star((p - cv.centre()) / 30) * 30; }, RGBA{1, 1, 1, 1});
    // The soft disc is full up to 4 pixels from the centre and gone at 12, a glow over the star's
    // middle.
    cv.fill([&](V2 p) { return sdCircle(p, cv.centre(), 8); }, RGBA{1, 1, 1, 0.6f}, 8);
  });
  // The shop row's pictures: the amount's diamond, the free banner and the video mark (both
  // white, tinted by the row).
  add(64, 64, "common/Shop_Diamond", [](Canvas& cv) {
    cv.fill([&](V2 p) { return icons::diamond((p - cv.centre()) / 30) * 30; }, rgb(41, 182, 246));
  });
  add(170, 56, "common/Free_Banner", [](Canvas& cv) {
    cv.fill([&](V2 p) { return sdRoundRect(p, cv.centre(), {83, 26}, 18); }, RGBA{1, 1, 1, 1});
  });
  add(150, 150, "common/Video_Ad", [](Canvas& cv) {
    // Taking the absolute distance centres the line on the outline, 5 pixels to each side. It
    // reaches 71 pixels from the centre, inside the canvas's 75.
    cv.fill([&](V2 p) { return std::fabs(sdRoundRect(p, cv.centre(), {66, 66}, 28)) - 5; }, RGBA{1, 1, 1, 1});
    cv.fill([&](V2 p) { return icons::play((p - cv.centre()) / 46) * 46; }, RGBA{1, 1, 1, 1});
  });
  return tasks;
}

}  // namespace art
