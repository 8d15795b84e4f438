// Headless pictures of a board laid out from the theme look-ups in each of the five themes:
// the generated background, board and block sprites, lane colours, block tints, block fonts,
// abbreviated values with their tags and the infinity sign. Saved beside the build for a
// person to look at, and probed for the differences a theme must make.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/theme/theme_manager.h"
#include "core/utils/abbreviation_utility.h"
#include "core/utils/utillites.h"
#include "platform/node.h"
#include "platform/prefs.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"
#include "support/harness.h"

namespace tf {
namespace {

using Pixel = Renderer::Pixel;

constexpr float kLaneX0 = -400, kLaneStep = 200, kLaneY = -60, kLaneH = 1140;
constexpr float kBlock = 170;

// The exponents in each lane, bottom first.
const std::vector<std::vector<int>> kLanes = {{1, 2, 3}, {4, 5, 11}, {13, 17, 26}, {70, 150}, {608, 41}};

Vec2 blockCentre(int lane, int row) { return {kLaneX0 + kLaneStep * lane, kLaneY - kLaneH / 2 + 95 + 190.f * row}; }

// The value text of a block face: abbreviated below 608, the infinity sign at 608.
std::string faceText(int exp) {
  return exp >= 608 ? "\u221E" : AbbreviationUtility::AbbreviateNumber(std::ldexp(1.0, exp));
}

void buildBoard(Node& root) {
  const Theme& theme = ThemeManager::CurrentTheme();
  Image* bg = Node::create("GameBG", &root)->addComponent<Image>();
  bg->node()->setSize({1080, 1920});
  bg->setSprite(ThemeManager::getSprite(Sprite_Type::GameBG));
  Image* board = Node::create("Board", &root)->addComponent<Image>();
  board->node()->setLocalPosition(Vec3{0, kLaneY, 0});
  board->node()->setSize({1040, 1220});
  board->setSprite(ThemeManager::getSprite(Sprite_Type::Board));
  for (int lane = 0; lane < 5; ++lane) {
    Image* l = Node::create("Lane" + std::to_string(lane), &root)->addComponent<Image>();
    l->node()->setLocalPosition(Vec3{kLaneX0 + kLaneStep * lane, kLaneY, 0});
    l->node()->setSize({184, kLaneH});
    l->setColor(theme.laneBgColor.toColor());
    l->setCornerRadius(24);
    for (size_t row = 0; row < kLanes[static_cast<size_t>(lane)].size(); ++row) {
      int exp = kLanes[static_cast<size_t>(lane)][row];
      const BlockTheme& look = ThemeManager::GetBlockTheme(exp);
      Image* b = Node::create("Block" + std::to_string(exp), &root)->addComponent<Image>();
      Vec2 c = blockCentre(lane, static_cast<int>(row));
      b->node()->setLocalPosition(Vec3{c.x, c.y, 0});
      b->node()->setSize({kBlock, kBlock});
      b->setSprite(ThemeManager::getBlockSprite(look.bgSpriteId, exp));
      b->setColor(look.bgColor.toColor());
      Text* t = Node::create("Value" + std::to_string(exp), b->node())->addComponent<Text>();
      t->node()->setSize({kBlock - 20, kBlock - 20});
      t->setFont(ThemeManager::GetBlockFont());
      const std::string text = faceText(exp);
      t->setFontSize(exp >= 608 ? 110 : text.size() >= 4 ? 46 : 62);
      t->setText(text);
      t->setColor(exp >= 608 ? ThemeManager::GetInfinityColor(exp) : ThemeManager::GetBlockTextColor(exp));
    }
  }
  // The superscript tag in the block font, as the help screen writes powers.
  Text* power = Node::create("Power", &root)->addComponent<Text>();
  power->node()->setLocalPosition(Vec3{0, 760, 0});
  power->node()->setSize({600, 160});
  power->setFont(ThemeManager::GetBlockFont());
  power->setFontSize(90);
  power->setText("2<sup>608</sup> = \u221E");
  power->setColor(theme.textColor.toColor());
}

int distance(Pixel p, Color c) {
  return std::abs(p.r - int(c.r * 255)) + std::abs(p.g - int(c.g * 255)) + std::abs(p.b - int(c.b * 255));
}

struct Shot {
  Pixel laneGap;       // inside a lane, above its blocks
  Pixel blockBody;     // exponent 1's block, off its text
  int textPixels = 0;  // pixels near the text colour inside exponent 1's block
  int infinityPixels = 0;
  int powerPixels = 0;  // the superscript line
};

class ThemePictures : public ::testing::Test {
 protected:
  Shot shoot(int themeId) {
    test::Harness h;
    Prefs::setInt("themeId", themeId);
    Globals::resetAll();
    Utillites::loadSettings();
    EXPECT_EQ(ThemeManager::CurrentTheme().themeId, themeId);
    h.loadScene("Game", buildBoard, 1);
    h.render();
    std::filesystem::create_directories(folder());
    EXPECT_TRUE(h.savePng(folder() + "/theme_board_" + std::to_string(themeId) + ".png"));

    Shot s;
    s.laneGap = h.pixelAt({kLaneX0 + kLaneStep * 1, kLaneY + 400});
    Vec2 c = blockCentre(0, 0);
    s.blockBody = h.pixelAt({c.x - 70, c.y});
    auto count = [&](Vec2 centre, float halfW, float halfH, Color colour) {
      int n = 0;
      for (float y = -halfH; y <= halfH; y += 4) {
        for (float x = -halfW; x <= halfW; x += 4) {
          n += distance(h.pixelAt({centre.x + x, centre.y + y}), colour) < 60;
        }
      }
      return n;
    };
    s.textPixels = count(c, 50, 40, ThemeManager::GetBlockTextColor(1));
    s.infinityPixels = count(blockCentre(4, 0), 60, 40, ThemeManager::GetInfinityColor(608));
    s.powerPixels = count({0, 760}, 280, 70, ThemeManager::CurrentTheme().textColor.toColor());
    Globals::resetAll();
    return s;
  }
  static std::string folder() { return std::string(TF_TEST_BINARY_DIR) + "/screenshots"; }
};

TEST_F(ThemePictures, EachThemeDrawsItsOwnBoard) {
  std::vector<Shot> shots;
  for (int id = 701; id <= 705; ++id) {
    SCOPED_TRACE(id);
    shots.push_back(shoot(id));
    const Shot& s = shots.back();
    EXPECT_GT(s.textPixels, 3) << "the value text shows on the block";
    EXPECT_GT(s.infinityPixels, 3) << "the infinity sign shows";
    EXPECT_GT(s.powerPixels, 20) << "the superscript line shows";
  }
  auto differ = [](Pixel a, Pixel b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); };
  const Shot& dark = shots[0];
  const Shot& white = shots[3];
  EXPECT_GT(differ(dark.laneGap, white.laneGap), 200) << "Dark lanes are dark, White lanes are light";
  EXPECT_GT(differ(dark.blockBody, white.blockBody), 100);
  EXPECT_GT(dark.blockBody.b, dark.blockBody.r + 60) << "Dark's exponent 1 is blue";
  EXPECT_LT(dark.laneGap.r + dark.laneGap.g + dark.laneGap.b, 250);
  EXPECT_GT(white.laneGap.r + white.laneGap.g + white.laneGap.b, 500);
  for (size_t i = 0; i < shots.size(); ++i) {
    for (size_t j = i + 1; j < shots.size(); ++j) {
      EXPECT_GT(differ(shots[i].blockBody, shots[j].blockBody) + differ(shots[i].laneGap, shots[j].laneGap), 40)
          << 701 + i << " and " << 701 + j << " look alike";
    }
  }
}

}  // namespace
}  // namespace tf
