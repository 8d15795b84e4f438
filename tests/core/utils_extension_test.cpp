/*
 * Checks the UI helpers that change a colour's alpha or a node's height, and the loading of a PNG
 * from disk. Each test makes its own Harness: the first takes a scene from it to hold real nodes
 * and components, the second a data directory to write its pictures into.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "core/utils/extension_methods.h"
#include "core/utils/utillites.h"
#include "platform/image_codec.h"
#include "platform/log.h"
#include "platform/node.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"
#include "support/harness.h"

namespace tf {
namespace {

TEST(ExtensionMethods, SetAlphaKeepsTheColourAndSetYKeepsXAndZ) {
  test::Harness h;
  Node* parent = nullptr;
  Image* image = nullptr;
  Text* text = nullptr;
  h.loadScene("Splash", [&](Node& root) {
    parent = Node::create("Parent", &root);
    parent->setLocalPosition(Vec3{10, 20, 0});
    // The shifted and scaled parent makes local and world coordinates differ, so the world checks
    // below catch a 500 that was stored as a local y.
    parent->setLocalScale(2);
    image = Node::create("Image", parent)->addComponent<Image>();
    text = Node::create("Text", parent)->addComponent<Text>();
  });
  image->setColor({0.2f, 0.4f, 0.6f, 1});
  ExtensionMethods::SetAlpha(image, 0.25f);
  EXPECT_EQ(image->color(), (Color{0.2f, 0.4f, 0.6f, 0.25f}));
  text->setColor({1, 0, 0, 0});
  ExtensionMethods::SetAlpha(text, 1);
  EXPECT_EQ(text->color(), (Color{1, 0, 0, 1}));
  ExtensionMethods::SetAlpha(nullptr, 1);

  Node* n = image->node();
  n->setLocalPosition(Vec3{5, 5, 3});
  Vec3 before = n->worldPosition();
  ExtensionMethods::SetY(n, 500);
  Vec3 after = n->worldPosition();
  EXPECT_FLOAT_EQ(after.x, before.x);
  EXPECT_FLOAT_EQ(after.y, 500);
  EXPECT_FLOAT_EQ(after.z, before.z);
}

TEST(LoadPNG, MissingFileGarbageAndAPicture) {
  test::Harness h;
  log::setSink([](log::Level, std::string_view) {});
  EXPECT_FALSE(Utillites::LoadPNG((h.dataDir().path() / "none.png").string()).has_value());
  // The temporary stream closes at the end of the statement, so the bytes are on disk before
  // LoadPNG opens the file.
  std::ofstream(h.dataDir().path() / "garbage.png") << "not a picture";
  EXPECT_FALSE(Utillites::LoadPNG((h.dataDir().path() / "garbage.png").string()).has_value());
  PixelImage img{3, 2, std::vector<uint8_t>(3 * 2 * 4, 200)};
  std::ofstream(h.dataDir().path() / "ok.png", std::ios::binary) << *ImageCodec::encodePng(img);
  auto loaded = Utillites::LoadPNG((h.dataDir().path() / "ok.png").string());
  // Put back before the ASSERT, which leaves the test at once when it fails and would otherwise
  // keep the silent sink for later tests.
  log::setSink(nullptr);
  ASSERT_TRUE(loaded.has_value());
  EXPECT_EQ(loaded->width, 3);
  EXPECT_EQ(loaded->height, 2);
}

}  // namespace
}  // namespace tf
