// Upright images and texts are drawn from textures cached by pixel size and tint: the
// caches must follow every change of colour, size and shape.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>

#include "platform/files.h"
#include "platform/node.h"
#include "platform/renderer.h"
#include "platform/scene.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"
#include "support/harness.h"

namespace tf {
namespace {

// Reads the whole frame as RGBA bytes. The size is dropped, so compare only frames of the same
// window. EXPECT is used because ASSERT cannot return from a function that has a result.
std::vector<uint8_t> framePixels() {
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  EXPECT_TRUE(Renderer::readPixels(w, h, rgba));
  return rgba;
}

// Compares red, green and blue and ignores alpha. Each 0 to 1 channel is scaled and rounded first:
// 0.5 becomes 127.5 + 0.5, so 128. The tolerance absorbs rounding in tinting and blending.
bool near(Renderer::Pixel p, Color c, int tolerance = 8) {
  auto close = [&](uint8_t v, float f) { return std::abs(v - static_cast<int>(f * 255 + 0.5f)) <= tolerance; };
  return close(p.r, c.r) && close(p.g, c.g) && close(p.b, c.b);
}

const Color kBlack = Color::rgba8(0, 0, 0);
const Color kRed = Color::rgba8(220, 30, 30);
const Color kBlue = Color::rgba8(30, 30, 220);

// A 20 x 20 white sprite.
void writeWhiteSprite(const std::filesystem::path& file) {
  std::filesystem::create_directories(file.parent_path());
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 20, 20, 32, SDL_PIXELFORMAT_RGBA32);
  // White multiplied by a tint gives the tint itself, so the sprite can be checked against the
  // same colour as the plain shape.
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 255, 255, 255));
  IMG_SavePNG(s, file.c_str());
  SDL_FreeSurface(s);
}

TEST(RenderCacheTest, TintsSizesAndFadesOfCachedDrawsFollowTheirNodes) {
  test::TempDir assets;
  writeWhiteSprite(assets.path() / "sprites" / "white.png");
  test::Harness h;
  Files::setAssetsDir(assets.path());
  Image* shape = nullptr;
  Image* sprite = nullptr;
  Text* label = nullptr;
  Node* shapeNode = nullptr;
  h.loadScene("Cache", [&](Node& root) {
    shapeNode = Node::create("shape", &root);
    shapeNode->setLocalPosition(Vec2{-250, 500});
    shapeNode->setSize({400, 400});
    shape = shapeNode->addComponent<Image>();
    shape->setCornerRadius(100);
    Node* s = Node::create("sprite", &root);
    s->setLocalPosition(Vec2{250, 500});
    s->setSize({400, 400});
    sprite = s->addComponent<Image>();
    sprite->setSprite("white");
    sprite->setCornerRadius(100);
    Node* t = Node::create("label", &root);
    t->setLocalPosition(Vec2{0, -300});
    t->setSize({1000, 400});
    label = t->addComponent<Text>();
    label->setFont("DejaVuSans-Bold");
    label->setFontSize(400);
    label->setText("■");
  });
  struct Step {
    Color color;
    float alpha;
    float scale;
  };
  // Colours come back with another size or alpha: red returns at half size and blue at half alpha.
  // A texture picked by too few of these properties would show here as a wrong colour or outline.
  for (Step st : {Step{kRed, 1, 1}, Step{kBlue, 1, 1}, Step{kRed, 1, 0.5f}, Step{kBlue, 0.5f, 1}}) {
    SCOPED_TRACE(testing::Message() << "alpha " << st.alpha << " scale " << st.scale);
    shape->setColor(st.color.withAlpha(st.alpha));
    sprite->setColor(st.color.withAlpha(st.alpha));
    label->setColor(st.color.withAlpha(st.alpha));
    // Only the plain shape is scaled, so the sprite and text points below stay fixed.
    shapeNode->setLocalScale(Vec3{st.scale, st.scale, 1});
    h.render();
    // Blending over black leaves the colour times its alpha: blue's 220 at alpha 0.5 is seen as
    // 110.
    Color seen = Color::rgba8(static_cast<uint8_t>(st.color.r * 255 * st.alpha),
                              static_cast<uint8_t>(st.color.g * 255 * st.alpha),
                              static_cast<uint8_t>(st.color.b * 255 * st.alpha));
    EXPECT_TRUE(near(h.pixelAt({-250, 500}), seen)) << "rounded shape centre";
    EXPECT_TRUE(near(h.pixelAt({-250 + 190 * st.scale, 500}), seen)) << "rounded shape edge middle";
    // The arc's centre lies 100 units in from both sides, at 100, 100 from the middle. The point
    // 195, 195 is about 134 from it, beyond the radius of 100.
    EXPECT_TRUE(near(h.pixelAt({-250 - 195 * st.scale, 500 + 195 * st.scale}), kBlack)) << "rounded corner";
    // At scale 0.5 this is 107.5 units from the middle: outside the new half width of 100, yet
    // inside the old one of 200, so a leftover full-size texture would be seen.
    EXPECT_TRUE(near(h.pixelAt({-250 - 215 * st.scale, 500}), kBlack)) << "outside the scaled shape";
    EXPECT_TRUE(near(h.pixelAt({250, 500}), seen)) << "tinted sprite";
    EXPECT_TRUE(near(h.pixelAt({250 + 195, 500 - 195}), kBlack)) << "sprite corner rounded off";
    EXPECT_TRUE(near(h.pixelAt({0, -300}), seen)) << "tinted text";
  }
}

// Each raster size of a text opens a font of its own: a text scaling through many sizes keeps
// only a few open, and a size closed on the way draws as before when it comes back.
TEST(RenderCacheTest, AScalingTextKeepsFewFontsOpenAndDrawsAsBeforeAfterwards) {
  test::Harness h;
  Node* node = nullptr;
  h.loadScene("Fonts", [&](Node& root) {
    node = Node::create("label", &root);
    node->setSize({900, 300});
    Text* label = node->addComponent<Text>();
    label->setFontSize(90);
    label->setColor(kRed);
    label->setText("Tallyfold 2048");
  });
  h.render();
  const std::vector<uint8_t> before = framePixels();
  int most = 0;
  for (int i = 1; i <= 80; ++i) {
    // Runs from 1.015 up to 2.2, so the text passes through many raster sizes.
    node->setLocalScale(1.f + 0.015f * static_cast<float>(i));
    h.render();
    // Sampled after each frame, because a count taken only at the end would miss a peak in
    // between.
    most = std::max(most, Renderer::openFontCount());
  }
  EXPECT_GT(most, 5) << "the sizes passed through did open fonts";
  EXPECT_LE(most, 25) << "open fonts are bounded";
  node->setLocalScale(1.f);
  h.render();
  // Compared inside EXPECT_TRUE so that a failure does not print two whole frames of bytes.
  EXPECT_TRUE(framePixels() == before) << "the first size, closed meanwhile, draws the same pixels";
}

// A rotated rounded block takes the triangle path; upright, the cached one. Both cover the
// same pixels away from the edges.
TEST(RenderCacheTest, UprightAndQuarterTurnedRoundedBlocksLookAlike) {
  // The block is square, so a quarter turn maps it onto itself and the same points serve both
  // angles.
  for (float angle : {0.f, 90.f}) {
    SCOPED_TRACE(angle);
    test::Harness h;
    h.loadScene("Turn", [&](Node& root) {
      Node* n = Node::create("block", &root);
      n->setSize({600, 600});
      n->setLocalRotation(angle);
      auto* img = n->addComponent<Image>();
      img->setColor(kRed);
      img->setCornerRadius(150);
    });
    h.render();
    EXPECT_TRUE(near(h.pixelAt({0, 0}), kRed));
    EXPECT_TRUE(near(h.pixelAt({285, 0}), kRed));
    EXPECT_TRUE(near(h.pixelAt({0, -285}), kRed));
    // The arc's centre is at 150, 150, so this point is about 184 away, outside the radius of 150.
    // The point 200, 200 below is only about 71 away.
    EXPECT_TRUE(near(h.pixelAt({280, 280}), kBlack));
    EXPECT_TRUE(near(h.pixelAt({-280, -280}), kBlack));
    EXPECT_TRUE(near(h.pixelAt({200, 200}), kRed)) << "inside the corner arc";
  }
}

}  // namespace
}  // namespace tf
