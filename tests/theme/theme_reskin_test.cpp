// A theme change re-skins the board's block objects: blocks shown in Dark take the White
// look when the theme changes and the board refreshes their looks (as it does on the
// theme-change event): sprite, tint, font and text colour, and the rendered pixels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "board/block.h"
#include "core/event_bus_manager.h"
#include "core/globals.h"
#include "core/theme/theme_manager.h"
#include "core/utils/utillites.h"
#include "platform/node.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"
#include "support/harness.h"

namespace tf {
namespace {

TEST(ThemeReskin, BlocksTakeTheNewLookWhenTheThemeChanges) {
  test::Harness h;
  Globals::resetAll();
  Utillites::loadSettings();
  ASSERT_EQ(ThemeManager::CurrentTheme().themeId, 701);
  std::vector<Block*> blocks;
  h.loadScene("Game", [&](Node& root) {
    Node::create("EventBusManager", &root)->addComponent<EventBusManager>();
    Node* backdrop = Node::create("Backdrop", &root);
    backdrop->setSize({1080, 1920});
    backdrop->addComponent<Image>()->setColor(Color::rgba8(128, 128, 128));
    for (int i = 0; i < 3; ++i) {
      Block* b = Block::create(&root);
      b->node()->setLocalPosition(Vec3{-250.f + 250.f * i, 0, 0});
      blocks.push_back(b);
    }
  });
  const int exps[] = {1, 11, 608};
  for (int i = 0; i < 3; ++i) blocks[static_cast<size_t>(i)]->Init(0, i, exps[i]);
  // What the board does on the theme-change event: every block refreshes its look.
  EventBusManager::subscribe(EvtType::ThemeChange, [&] {
    for (Block* b : blocks) b->UpdateBlockUI(false);
  });
  h.step();
  h.render();
  const Renderer::Pixel darkBody = h.pixelAt({-250 - 70, 0});
  EXPECT_EQ(blocks[0]->bgImage->sprite(), "dark/Block_Type1");
  EXPECT_EQ(blocks[0]->bgImage->color(), Color::rgba8(37, 155, 209));
  EXPECT_EQ(blocks[1]->valueText->font(), "DejaVuSans-Bold");

  ThemeManager::OnThemeChanged(704);
  h.step();
  h.render();
  std::filesystem::create_directories(std::string(TF_TEST_BINARY_DIR) + "/screenshots");
  EXPECT_TRUE(h.savePng(std::string(TF_TEST_BINARY_DIR) + "/screenshots/theme_reskin_704.png"));
  const Renderer::Pixel whiteBody = h.pixelAt({-250 - 70, 0});
  EXPECT_EQ(blocks[0]->bgImage->sprite(), "white/Block_Type1");
  EXPECT_EQ(blocks[0]->bgImage->color(), Color::rgba8(255, 255, 255)) << "White's sprite is drawn untinted";
  EXPECT_EQ(blocks[1]->valueText->color(), Color::rgba8(255, 255, 255));
  EXPECT_EQ(blocks[2]->InfinityImg->color(), ThemeManager::GetInfinityColor(608));
  EXPECT_GT(
      std::abs(darkBody.r - whiteBody.r) + std::abs(darkBody.g - whiteBody.g) + std::abs(darkBody.b - whiteBody.b), 100)
      << "Dark's blue block and White's slate block";
  Globals::resetAll();
}

}  // namespace
}  // namespace tf
