/*
 * Builds small scenes, draws them through the test harness and reads pixels back to check shapes,
 * text, masks, sprites, particles and window scaling. Points are given in canvas units, with the
 * origin in the middle and y pointing up, and are turned into window pixels before reading. Other
 * tests watch the count of drawn frames to see that a frame is drawn only when the visible picture
 * changed or is asked for. The background colour and the draw-on-demand mode belong to the
 * renderer, not to a scene, so tests that change them put them back.
 */
#include "platform/renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>

#include "platform/files.h"
#include "platform/main_loop.h"
#include "platform/node.h"
#include "platform/particles.h"
#include "platform/scene.h"
#include "platform/screen.h"
#include "platform/ui_canvas_group.h"
#include "platform/ui_image.h"
#include "platform/ui_mask.h"
#include "platform/ui_text.h"
#include "support/harness.h"

namespace tf {
namespace {

// Its low green and blue keep it from passing as whitish, so counts of white pixels inside the
// block see only the letters.
const Color kBlock = Color::rgba8(200, 40, 60);

// Compares red, green and blue only, after scaling the 0 to 1 channels to 0 to 255. The default
// tolerance of 6 allows for rounding in blending.
bool near(Renderer::Pixel p, Color c, int tolerance = 6) {
  auto close = [&](uint8_t v, float f) { return std::abs(v - static_cast<int>(f * 255 + 0.5f)) <= tolerance; };
  return close(p.r, c.r) && close(p.g, c.g) && close(p.b, c.b);
}

// Smoothed letter edges over a dark ground can fall below the limit, so counts come out a little
// lower than the letters' full area.
bool whitish(Renderer::Pixel p) { return p.r > 200 && p.g > 200 && p.b > 200; }

// Counts white pixels inside a canvas rectangle.
int whiteIn(test::Harness& h, Rect r) {
  // A canvas rectangle starts at its lower left corner while window rows count downwards, so the
  // scan begins at the top left, y + h. In a 540 x 960 window {-280, 70, 560, 200} becomes columns
  // 130 to 409 and rows 345 to 444.
  Vec2 a = Screen::toScreen({r.x, r.y + r.h});
  Vec2 b = Screen::toScreen({r.x + r.w, r.y});
  int n = 0;
  for (int y = static_cast<int>(a.y); y < static_cast<int>(b.y); ++y) {
    for (int x = static_cast<int>(a.x); x < static_cast<int>(b.x); ++x) {
      if (whitish(h.pixelAtScreen(x, y))) ++n;
    }
  }
  return n;
}

// Adds a text in a box of the given size, placed relative to its parent. The node is returned so
// that callers can go on to change the alignment, outline or wrap.
Node* textNode(const char* name, Node* parent, Vec2 pos, Vec2 size, const std::string& s, float fontSize) {
  Node* n = Node::create(name, parent);
  n->setLocalPosition(pos);
  n->setSize(size);
  auto* t = n->addComponent<Text>();
  t->setFont("DejaVuSans-Bold");
  t->setFontSize(fontSize);
  t->setText(s);
  return n;
}

// The common picture: a 600-unit block with two texts 170 units above and below its middle. Their
// boxes end 70 units from the middle, so the pixel at 0, 0 shows the plain block colour.
void blockScene(Node& root) {
  Node* block = Node::create("block", &root);
  block->setSize({600, 600});
  auto* img = block->addComponent<Image>();
  img->setColor(kBlock);
  img->setCornerRadius(80);
  textNode("number", block, {0, 170}, {560, 200}, "2048", 130);
  textNode("infinity", block, {0, -170}, {560, 200}, "∞", 160);
}

TEST(RenderTest, RoundedBlockWithNumberAndInfinityDrawsHeadless) {
  test::Harness h;
  h.loadScene("Picture", blockScene);
  h.render();
  EXPECT_TRUE(near(h.pixelAt({0, 0}), kBlock)) << "block colour at its centre";
  // Text pixels inside the block, for both texts.
  EXPECT_GT(whiteIn(h, {-280, 70, 560, 200}), 200) << "2048";
  EXPECT_GT(whiteIn(h, {-280, -270, 560, 200}), 50) << "infinity sign";
  // Rounded corners: the very corner of the block is background, just inside it is the block.
  EXPECT_FALSE(near(h.pixelAt({-298, 298}), kBlock));
  EXPECT_TRUE(near(h.pixelAt({-250, 0}), kBlock));
  // Nothing outside the block.
  EXPECT_EQ(whiteIn(h, {-500, -900, 200, 200}), 0);
  int w = 0, hgt = 0;
  std::vector<uint8_t> rgba;
  ASSERT_TRUE(Renderer::readPixels(w, hgt, rgba));
  // The size has to be right before the buffer is indexed below, so a mismatch ends the test here.
  ASSERT_EQ(w, 540);
  ASSERT_EQ(hgt, 960);
  // Four bytes per pixel, row after row: row 480, column 270 gives (480 * 540 + 270) * 4 =
  // 1037880.
  size_t centre = (static_cast<size_t>(480) * 540 + 270) * 4;
  EXPECT_TRUE(near({rgba[centre], rgba[centre + 1], rgba[centre + 2], rgba[centre + 3]}, kBlock));
  std::string png = h.dataDir().str() + "/picture.png";
  ASSERT_TRUE(h.savePng(png));
  EXPECT_GT(std::filesystem::file_size(png), 1000u);
}

TEST(RenderTest, TheCanvasFillsWindowsOfEveryShape) {
  struct Case {
    int w, h;
    Vec2 canvas;
  };
  // The canvas holds at least 1080 x 1920 units and grows along the side where the window has room
  // to spare. For 800 x 400 the height decides: 400 / 1920 is the scale, and 800 divided by it
  // makes a width of 3840. For 400 x 900 the width decides, which gives a height of 2430.
  for (const Case& c : {Case{800, 400, {3840, 1920}}, Case{400, 900, {1080, 2430}}, Case{540, 960, {1080, 1920}}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    test::Harness h(c.w, c.h);
    Renderer::setBackground(Color::rgba8(0x20, 0x40, 0x60));
    h.loadScene("Picture", blockScene);
    h.render();
    EXPECT_EQ(Screen::canvasSize(), c.canvas);
    EXPECT_EQ(World::sceneRoot()->size(), c.canvas);
    EXPECT_FLOAT_EQ(Screen::canvasScale(), c.w / c.canvas.x);
    // No bars: the background reaches every corner of the window.
    for (auto [x, y] : {std::pair{0, 0}, {c.w - 1, 0}, {0, c.h - 1}, {c.w - 1, c.h - 1}}) {
      EXPECT_TRUE(near(h.pixelAtScreen(x, y), Color::rgba8(0x20, 0x40, 0x60))) << x << "," << y;
    }
    // The 600-unit block sits in the middle at the canvas's scale.
    const float halfPx = 300 * Screen::canvasScale();
    // Four pixels to either side of the expected edge leave room for a smoothed border while still
    // fixing the block's size at each scale.
    EXPECT_TRUE(near(h.pixelAtScreen(static_cast<int>(c.w / 2 + halfPx - 4), c.h / 2), kBlock));
    EXPECT_FALSE(near(h.pixelAtScreen(static_cast<int>(c.w / 2 + halfPx + 4), c.h / 2), kBlock));
    // Window pixels and canvas units map both ways; the window's corners are the canvas's.
    EXPECT_NEAR(Screen::toCanvas({0, 0}).x, -c.canvas.x / 2, 0.01);
    EXPECT_NEAR(Screen::toCanvas({0, 0}).y, c.canvas.y / 2, 0.01);
    // A point that is neither a corner nor the centre shows that the two mappings undo each other.
    const Vec2 back = Screen::toScreen(Screen::toCanvas({123, 77}));
    EXPECT_NEAR(back.x, 123, 0.01);
    EXPECT_NEAR(back.y, 77, 0.01);
  }
  // The background outlives the harness, and other tests compare empty places with black.
  Renderer::setBackground(Color::rgba8(0, 0, 0));
}

TEST(RenderTest, GroupAlphaMaskAndInactiveNodes) {
  test::Harness h;
  h.loadScene("Layers", [](Node& root) {
    Node* masked = Node::create("window", &root);
    masked->setSize({200, 200});
    // The mask clips its children without drawing a shape of its own.
    masked->addComponent<Mask>()->setShowGraphic(false);
    Node* big = Node::create("big", masked);
    big->setSize({800, 800});
    big->addComponent<Image>()->setColor(Color::rgba8(0, 0, 255));

    Node* faded = Node::create("faded", &root);
    faded->setLocalPosition(Vec2{0, 600});
    faded->setSize({300, 300});
    faded->addComponent<CanvasGroup>()->setAlpha(0.5f);
    Node* white = Node::create("white", faded);
    white->setSize({300, 300});
    white->addComponent<Image>();

    Node* hidden = Node::create("hidden", &root);
    hidden->setLocalPosition(Vec2{0, -600});
    hidden->setSize({300, 300});
    hidden->addComponent<Image>();
    hidden->setActive(false);
  });
  h.render();
  EXPECT_TRUE(near(h.pixelAt({0, 0}), Color::rgba8(0, 0, 255)));
  // 150 units up is inside the 800-unit child but outside the 200-unit mask.
  EXPECT_TRUE(near(h.pixelAt({0, 150}), Color::rgba8(0, 0, 0))) << "clipped by the mask";
  // Half-transparent white over black.
  auto grey = h.pixelAt({0, 600});
  // 255 * 0.5 is 127.5, read as about 128.
  EXPECT_NEAR(grey.r, 128, 4);
  EXPECT_TRUE(near(h.pixelAt({0, -600}), Color::rgba8(0, 0, 0))) << "inactive node not drawn";
  // The node's own alpha was not set; the 0.5 comes down from the group on its parent.
  EXPECT_NEAR(h.alpha("white"), 0.5f, 1e-6);
}

TEST(RenderTest, IdleFramesDrawNothingNew) {
  test::Harness h;
  h.loadScene("Picture", blockScene);
  h.render();
  EXPECT_EQ(h.text("infinity"), "∞");
  int64_t drawn = Renderer::framesDrawn();
  // Nothing changes during these ten steps, so the count must stand still.
  h.step(10);
  EXPECT_EQ(Renderer::framesDrawn(), drawn);
  h.get("number").getComponent<Text>()->setText("4096");
  // One change costs one frame, however many steps follow it.
  h.step(3);
  EXPECT_EQ(Renderer::framesDrawn(), drawn + 1);
  h.get("block").setLocalPosition(Vec2{10, 0});
  h.step();
  EXPECT_EQ(Renderer::framesDrawn(), drawn + 2);
}

TEST(RenderTest, OnDemandOnlyTheFramesWhosePictureIsReadAreDrawn) {
  test::Harness h;
  h.loadScene("Picture", blockScene);
  h.render();
  Renderer::setDrawOnDemand(true);
  // Worked out in advance so that the reads below go straight to the renderer and the frame count
  // reflects only them.
  const Vec2 at = Screen::toScreen({0, 0});
  int64_t drawn = Renderer::framesDrawn();
  h.get("block").getComponent<Image>()->setColor(Color::rgba8(20, 200, 40));
  h.step(5);
  // The colour has changed, but a picture nobody has read is not drawn.
  EXPECT_EQ(Renderer::framesDrawn(), drawn);
  // Reading the picture draws the frame not drawn yet, once.
  EXPECT_TRUE(near(Renderer::pixel(static_cast<int>(at.x), static_cast<int>(at.y)), Color::rgba8(20, 200, 40)));
  // The second read finds the frame already drawn, which is why the count rises by one and not
  // two.
  EXPECT_TRUE(near(Renderer::pixel(static_cast<int>(at.x), static_cast<int>(at.y)), Color::rgba8(20, 200, 40)));
  EXPECT_EQ(Renderer::framesDrawn(), drawn + 1);
  // The mode is kept by the renderer and would carry over into later tests.
  Renderer::setDrawOnDemand(false);
}

TEST(RenderTest, WhatMovesOffTheCanvasDrawsNoFrame) {
  test::Harness h;
  h.loadScene("Picture", [](Node& root) {
    blockScene(root);
    // A panel parked off the canvas, with a caption wider than its box.
    Node* parked = Node::create("parked", &root);
    // At x 5000 the 1080-unit panel begins at 4460, far beyond the canvas edge at 540.
    parked->setLocalPosition(Vec2{5000, 0});
    parked->setSize({1080, 1920});
    parked->addComponent<Image>()->setColor(kBlock);
    // Without wrapping the caption stays on one line and runs past its 100-unit box, so its box
    // alone does not tell where it draws.
    textNode("caption", parked, {0, 0}, {100, 100}, "TAP TO CONTINUE", 72)->getComponent<Text>()->setWordWrap(false);
  });
  h.render();
  int64_t drawn = Renderer::framesDrawn();
  for (float s : {1.1f, 1.2f, 1.25f}) {
    // Both nodes really change at each step; only their place outside the canvas keeps a frame
    // from being drawn.
    h.get("caption").setLocalScale(s);
    h.get("parked").setLocalPosition(Vec2{5000, s * 10});
    h.step();
  }
  EXPECT_EQ(Renderer::framesDrawn(), drawn);
  // Brought in, it is drawn; a caption whose box is off the canvas but whose letters reach in
  // is drawn too.
  h.get("parked").setLocalPosition(Vec2{0, 0});
  h.step();
  EXPECT_EQ(Renderer::framesDrawn(), drawn + 1);
  // This point lies outside the 600-unit block, so the colour here comes from the panel.
  EXPECT_TRUE(near(h.pixelAt({-400, 700}), kBlock));
  h.get("parked").setLocalPosition(Vec2{5000, 0});
  h.get("caption").setLocalScale(1);
  h.get("caption").setLocalPosition(Vec2{-4400, 0});  // the box starts 10 units past the canvas
  h.step();
  // The caption is now centred at 5000 - 4400 = 600, and its letters reach left over the canvas
  // edge at 540. The strip begins at 300, where the block ends, so the block's own white texts are
  // not counted.
  EXPECT_GT(whiteIn(h, {300, -60, 240, 120}), 50);
}

TEST(RenderTest, FramesRedrawnWhereTheyChangedEqualWholeRedraws) {
  test::Harness h;
  h.loadScene("Picture", [](Node& root) {
    blockScene(root);
    textNode("score", &root, {0, 700}, {600, 120}, "0", 80);
  });
  h.render();
  auto pixels = [] {
    int w = 0, hgt = 0;
    std::vector<uint8_t> rgba;
    EXPECT_TRUE(Renderer::readPixels(w, hgt, rgba));
    return rgba;
  };
  // A block descending past the score while the score counts, then leaving the canvas.
  for (int i = 0; i < 40; ++i) {
    // Each step moves the block by 7 units across and 45 down, so both the place it left and the
    // place it enters need redrawing.
    h.get("block").setLocalPosition(Vec2{static_cast<float>(i * 7), 600.f - i * 45});
    h.get("score").getComponent<Text>()->setText(std::to_string(i * 37));
    h.step();
    // Compares only at 0, 13, 26 and 39. A whole redraw wipes away leftovers, so the frames in
    // between are left to pile up anything drawn wrongly.
    if (i % 13 != 0) continue;
    SCOPED_TRACE(i);
    const auto partial = pixels();
    Renderer::invalidate();
    // Renders without a step, so the scene is unchanged and only the way of drawing differs
    // between the two pictures.
    Renderer::render();
    EXPECT_TRUE(partial == pixels()) << "what the last frame left shows through";
  }
}

TEST(RenderTest, FadedTextFadesItsOutline) {
  test::Harness h;
  h.loadScene("Picture", [](Node& root) {
    textNode("faded", &root, {0, 0}, {1000, 400}, "W", 300)->getComponent<Text>()->setOutline(kBlock, 16);
  });
  auto outlineRed = [&] {
    int best = 0;
    // Takes the strongest red along the middle line, whether from the letter or its outline. At
    // alpha 0.25 over black a white letter gives about 64 and the outline about 50, while an
    // outline left unfaded would stay near 200 and exceed half of the full value.
    for (float x = -200; x <= 200; x += 4) best = std::max(best, static_cast<int>(h.pixelAt({x, 0}).r));
    return best;
  };
  h.render();
  int full = outlineRed();
  // A low value would mean that the line missed the letter, and the comparison below would prove
  // nothing.
  ASSERT_GT(full, 150);
  h.get("faded").getComponent<Text>()->setAlpha(0.25f);
  h.render();
  EXPECT_LT(outlineRed(), full / 2) << "the outline fades with its text";
}

TEST(RenderTest, MissingSpriteAndFontAreLoggedAndStillDraw) {
  test::Harness h;
  h.loadScene("Missing", [](Node& root) {
    Node* n = Node::create("img", &root);
    n->setSize({200, 200});
    auto* img = n->addComponent<Image>();
    // An unknown sprite leaves a plain rectangle that still takes the tint.
    img->setSprite("no_such_sprite");
    img->setColor(Color::rgba8(0, 255, 0));
    // A font name shaped like a path is treated as an unknown font, and the text must still
    // appear.
    textNode("txt", &root, {0, 400}, {600, 200}, "Hello", 80)->getComponent<Text>()->setFont("../../etc/passwd");
  });
  h.render();
  EXPECT_TRUE(near(h.pixelAt({0, 0}), Color::rgba8(0, 255, 0)));
  EXPECT_GT(whiteIn(h, {-300, 300, 600, 200}), 50);
}

// The canvas bounding box of white pixels inside a canvas rectangle.
Rect whiteBox(test::Harness& h, Rect r) {
  // Scans the same pixels as whiteIn but keeps their outermost columns and rows.
  Vec2 a = Screen::toScreen({r.x, r.y + r.h});
  Vec2 b = Screen::toScreen({r.x + r.w, r.y});
  // The minimums start far above any pixel and the maximums below, so the first white pixel sets
  // all four. If none is found, x1 stays -1 and an empty rectangle is returned.
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
  for (int y = static_cast<int>(a.y); y < static_cast<int>(b.y); ++y) {
    for (int x = static_cast<int>(a.x); x < static_cast<int>(b.x); ++x) {
      if (!whitish(h.pixelAtScreen(x, y))) continue;
      x0 = std::min(x0, x);
      y0 = std::min(y0, y);
      x1 = std::max(x1, x);
      y1 = std::max(y1, y);
    }
  }
  if (x1 < 0) return {};
  Vec2 tl = Screen::toCanvas({static_cast<float>(x0), static_cast<float>(y0)});
  // The last pixel belongs to the box, so its far edge is one further. A single white pixel at
  // half scale gives a box of 2 x 2 units and not 0 x 0.
  Vec2 br = Screen::toCanvas({static_cast<float>(x1 + 1), static_cast<float>(y1 + 1)});
  return {tl.x, br.y, br.x - tl.x, tl.y - br.y};
}

TEST(RenderTest, TextLayoutFollowsAlignmentWrapAndTags) {
  test::Harness h;
  h.loadScene("Texts", [](Node& root) {
    auto line = [&](const char* name, float y, const std::string& s, TextAlign a) {
      textNode(name, &root, {0, y}, {800, 200}, s, 60)->getComponent<Text>()->setAlignment(a);
    };
    line("left", 800, "11", TextAlign::Left);
    line("right", 550, "11", TextAlign::Right);
    line("wrapped", 250, "one two three four five six", TextAlign::Center);
    line("mono", -50, "<mspace=100>1111</mspace>", TextAlign::Left);
    line("big", -300, "<size=120>1</size>", TextAlign::Left);
    line("small", -550, "1", TextAlign::Left);
  });
  h.render();
  // Each line is measured in its own strip around its y, so the lines do not disturb each other.
  Rect left = whiteBox(h, {-540, 700, 1080, 200});
  Rect right = whiteBox(h, {-540, 450, 1080, 200});
  // The text box spans -400 to 400, so aligned text must begin or end within 20 units of its side.
  EXPECT_LT(left.x, -380);
  EXPECT_GT(right.x + right.w, 380);
  EXPECT_NEAR(left.w, right.w, 4);
  Rect wrapped = whiteBox(h, {-540, 100, 1080, 300});
  EXPECT_GT(wrapped.h, 100) << "two lines";
  EXPECT_LE(wrapped.w, 800);
  Rect mono = whiteBox(h, {-540, -150, 1080, 200});
  // From the start of the first cell to the start of the fourth is 300 units, and the last digit
  // adds its own width.
  EXPECT_GT(mono.w, 320) << "four cells of 100";
  Rect big = whiteBox(h, {-540, -400, 1080, 200});
  Rect small = whiteBox(h, {-540, -650, 1080, 200});
  // Size 120 against 60 should double the height; 1.7 leaves room for rounding to whole pixels.
  EXPECT_GT(big.h, small.h * 1.7f);
}

// A 30 x 30 sprite: a 10-pixel green frame around a white middle.
void writeFramedSprite(const std::filesystem::path& file) {
  std::filesystem::create_directories(file.parent_path());
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 30, 30, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 255, 0, 255));
  SDL_Rect middle{10, 10, 10, 10};
  SDL_FillRect(s, &middle, SDL_MapRGBA(s->format, 255, 255, 255, 255));
  IMG_SavePNG(s, file.c_str());
  SDL_FreeSurface(s);
}

TEST(RenderTest, SpritesByNameAreTintedAndNineSliced) {
  test::TempDir assets;
  writeFramedSprite(assets.path() / "sprites" / "frame.png");
  test::Harness h;
  Files::setAssetsDir(assets.path());
  h.loadScene("Sprites", [](Node& root) {
    Node* stretched = Node::create("stretched", &root);
    stretched->setLocalPosition(Vec2{0, 500});
    stretched->setSize({600, 600});
    auto* a = stretched->addComponent<Image>();
    a->setSprite("frame");
    a->setColor(Color::rgba8(255, 0, 0));  // tint: white becomes red, green becomes black

    Node* sliced = Node::create("sliced", &root);
    sliced->setLocalPosition(Vec2{0, -400});
    sliced->setSize({600, 600});
    auto* b = sliced->addComponent<Image>();
    b->setSprite("frame");
    // Borders are counted from each side of the sprite, and 10 matches the width of its green
    // frame.
    b->setSliceBorders({10, 10, 10, 10});
  });
  h.render();
  EXPECT_TRUE(near(h.pixelAt({0, 500}), Color::rgba8(255, 0, 0))) << "tinted middle";
  // Stretched from 30 pixels to 600 units, each sprite pixel covers 20 units and the frame 200.
  // This point is 50 units in, still on the frame, where green times a red tint is black.
  EXPECT_TRUE(near(h.pixelAt({-250, 500}), Color::rgba8(0, 0, 0))) << "stretched frame, tinted to black";
  // Sliced: the frame keeps 10 units, the white middle stretches over the rest.
  EXPECT_TRUE(near(h.pixelAt({-250, -400}), Color::rgba8(255, 255, 255)));
  // Only 4 units in from the left side, so within the 10 that the frame keeps. The point above is
  // 50 units in and already in the middle.
  EXPECT_TRUE(near(h.pixelAt({-296, -400}), Color::rgba8(0, 255, 0)));
}

// A wide button's nine slices (side caps, a stretched middle) grown by a pulse to sizes between
// whole pixels, upright and mirrored (the two ways the renderer draws them): each slice meets
// the next, so no background pixel shows anywhere inside the button.
TEST(RenderTest, NineSlicesMeetWithNoGapAtScalesAboveOne) {
  test::TempDir assets;
  std::filesystem::create_directories(assets.path() / "sprites");
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 420, 140, 32, SDL_PIXELFORMAT_RGBA32);
  // One solid colour throughout, so any other pixel inside the button is a gap and not part of the
  // art.
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 40, 60, 255));
  IMG_SavePNG(s, (assets.path() / "sprites" / "pill.png").c_str());
  SDL_FreeSurface(s);
  test::Harness h;
  Files::setAssetsDir(assets.path());
  h.loadScene("Pulse", [](Node& root) {
    Node* holder = Node::create("holder", &root);
    Node* btn = Node::create("btn", holder);
    btn->setSize({560, 170});
    auto* img = btn->addComponent<Image>();
    img->setSprite("pill");
    img->setSliceBorders({70, 0, 70, 0});
    Node* box = Node::create("box", holder);
    box->setLocalPosition(Vec2{0, -400});
    box->setSize({300, 260});
    auto* framed = box->addComponent<Image>();
    framed->setSprite("pill");
    // Four different borders put the slice edges at uneven places on both axes.
    framed->setSliceBorders({37, 23, 41, 29});
  });
  Node& holder = h.get("holder");
  int checked = 0;
  for (float mirror : {1.f, -1.f}) {
    for (float scale = 1.013f; scale < 1.5f; scale += 0.0371f) {
      // The position shifts along with the scale, so the edges fall on a different part of a pixel
      // each time.
      holder.setLocalPosition(Vec2{scale * 3.7f, 400 + scale * 5.3f});
      holder.setLocalScale(Vec3{mirror * scale, scale, 1});
      h.step();
      h.render();
      for (const char* name : {"btn", "box"}) {
        Node& n = h.get(name);
        // Uses the plain scale without the mirror sign: mirroring about the holder's x leaves the
        // covered rectangle the same.
        Vec2 half{n.size().x * 0.5f * scale, n.size().y * 0.5f * scale};
        Vec2 c{holder.localPosition().x, holder.localPosition().y + n.localPosition().y * scale};
        // Every pixel whose square lies inside the drawn rectangle.
        Vec2 a = Screen::toScreen({c.x - half.x, c.y + half.y});
        Vec2 b = Screen::toScreen({c.x + half.x, c.y - half.y});
        int gaps = 0;
        // Pixels cut by the outer edge are left out, as they may blend with the background. With
        // edges at 10.3 and 20.6 the pixels 11 to 19 are checked.
        for (int y = static_cast<int>(std::ceil(a.y)); y + 1 <= static_cast<int>(std::floor(b.y)); ++y) {
          for (int x = static_cast<int>(std::ceil(a.x)); x + 1 <= static_cast<int>(std::floor(b.x)); ++x) {
            ++checked;
            // The tolerance is tight because a seam may show only as a slight darkening.
            if (!near(h.pixelAtScreen(x, y), Color::rgba8(200, 40, 60), 2)) ++gaps;
          }
        }
        EXPECT_EQ(gaps, 0) << name << " at scale " << scale << (mirror < 0 ? ", mirrored" : "");
      }
    }
  }
  // Guards against loops that check next to nothing and so find no gaps.
  EXPECT_GT(checked, 100000);
}

TEST(RenderTest, PicturesMadeAtRunTimeAreShownAndReplaced) {
  test::Harness h;
  h.loadScene("Photo", [](Node& root) {
    Node* n = Node::create("photo", &root);
    n->setSize({400, 400});
    n->addComponent<Image>();
  });
  auto solid = [](uint8_t r, uint8_t g, uint8_t b) {
    auto p = std::make_shared<PixelImage>();
    p->width = p->height = 4;
    // 16 pixels of four bytes each fill the 4 x 4 picture.
    for (int i = 0; i < 16; ++i) p->rgba.insert(p->rgba.end(), {r, g, b, 255});
    return p;
  };
  auto* img = h.get("photo").getComponent<Image>();
  img->setPicture(solid(0, 0, 255));
  h.render();
  EXPECT_TRUE(near(h.pixelAt({0, 0}), Color::rgba8(0, 0, 255)));
  // The new picture has the same size as the old one, so the change must be noticed by something
  // other than its dimensions.
  img->setPicture(solid(255, 0, 0));
  h.step();
  EXPECT_TRUE(near(h.pixelAt({0, 0}), Color::rgba8(255, 0, 0)));
  img->setPicture(nullptr);
  h.step();
  EXPECT_TRUE(near(h.pixelAt({0, 0}), Color::rgba8(255, 255, 255))) << "back to a plain white rectangle";
}

}  // namespace
}  // namespace tf

namespace tf {
namespace {

TEST(RenderTest, ParticlesAreDrawnWhereTheyAreAndKeepTheLoopAwake) {
  test::Harness h;
  h.loadScene("Sparks", [](Node& root) {
    Node* n = Node::create("emitter", &root);
    n->setLocalPosition(Vec2{200, 300});
    auto* em = n->addComponent<ParticleEmitter>();
    auto& s = em->settings();
    s.burst = 1;
    // Both ends of each range are equal, which leaves no chance in the result: one still particle,
    // 100 units wide, living 2 seconds.
    s.speed = {0, 0};
    s.size = {100, 100};
    s.lifetime = {2, 2};
    s.color = {Color::rgba8(255, 255, 0), Color::rgba8(255, 255, 0)};
  });
  h.render();
  h.step();
  EXPECT_TRUE(near(h.pixelAt({200, 300}), Color::rgba8(255, 255, 0)));
  // 60 units from the middle is just past the particle's half size of 50.
  EXPECT_TRUE(near(h.pixelAt({200, 300 + 60}), Color::rgba8(0, 0, 0)));
  // While a particle lives the loop asks for the next frame at once instead of sleeping.
  EXPECT_EQ(MainLoop::secondsToNextFrame(), 0);
  // 2.5 seconds is past the 2-second lifetime.
  h.stepSeconds(2.5);
  EXPECT_TRUE(near(h.pixelAt({200, 300}), Color::rgba8(0, 0, 0))) << "gone after its life";
}

}  // namespace
}  // namespace tf
