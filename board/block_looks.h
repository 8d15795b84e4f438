#pragma once
// The theme look-ups, sounds and player facts the blocks and merge effects need, in one place,
// in the plain colours and sprite names the views take.
#include <functional>
#include <string>
#include <vector>

#include "platform/math.h"

namespace tf {

// The look of one block value in the current theme.
struct BlockLook {
  int bgSpriteId = 0;
  int overlay1SpriteId = -1;
  int overlay2SpriteId = -1;
  Color bgColor{1, 1, 1, 1};
  Color overlay1Color{0, 0, 0, 0};
  Color overlay2Color{0, 0, 0, 0};
  Color textColor{1, 1, 1, 1};
  bool operator==(const BlockLook&) const = default;
};

enum class BlockSfx { BlockPlaced, ComboText, MergeText };

class BlockLooks {
 public:
  static constexpr int infinityExp = 608;

  static int currentThemeId();
  // Switches the theme in force (the theme service's own switch when it is there).
  static void selectTheme(int themeId);
  static int mergeAnimIndex();
  static int textAnimType();

  static BlockLook GetBlockTheme(int exp);
  static std::string getBlockSprite(int id, int exp);
  static std::string GetBlockSpriteByThemeId(int themeId, int exp);
  static std::string GetBlockFont();
  static Color GetBlockTextColor(int exp);
  static Color GetInfinityColor(int exp);
  static Color GetMergeTailColor(int exp);
  static std::string blockMergeSprite();
  static std::string blockMergeTailSprite();
  static std::vector<std::string> woodAnimSprites();
  // Shared decorations: the infinity sign, the twinkle star, the Jewel theme's leaves (0..6).
  static std::string infinitySprite();
  static std::string starSprite();
  static std::string leafSprite(int index);

  // The value text of an exponent below 608 (abbreviated) or "∞".
  static std::string valueText(int exp);

  // The player's best exponent (0 without a profile).
  static int bestExp();

  // Sounds go to the sound controller, or to an installed player instead (tests).
  static void setSfxPlayer(std::function<void(BlockSfx)> player);
  static void play(BlockSfx sfx);

  // Back to the start state (test harness).
  static void reset();
};

}  // namespace tf
