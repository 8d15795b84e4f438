/*
 * Answers the blocks' questions about looks, sounds and the player by forwarding to the theme
 * manager, the sound controller and the globals. Look-ups that go through current() load a theme
 * first if none is in force, so their callers need no set-up order. A sound goes to the installed
 * player if there is one and otherwise to the sound controller. That player is the only state held
 * here.
 */
#include "board/block_looks.h"

#include <cmath>

#include "core/data/user_profile.h"
#include "core/globals.h"
#include "core/sound/sound_controller.h"
#include "core/theme/theme_manager.h"
#include "core/utils/abbreviation_utility.h"
#include "platform/static_reset.h"

namespace tf {

namespace {

// The function-local static is built on first use, whatever the order of static initialisation.
// The flag makes sure the reset hook is added just once.
std::function<void(BlockSfx)>& sfxPlayer() {
  static std::function<void(BlockSfx)> player;
  static bool registered = false;
  if (!registered) {
    registered = true;
    StaticReset::add([] { player = nullptr; });
  }
  return player;
}

// The look-ups need a theme in force; the first one reads the themes when nothing has.
const Theme& current() {
  // Id 0 stands for no theme loaded; if loading leaves it at 0, the next look-up tries again.
  if (ThemeManager::CurrentTheme().themeId == 0) ThemeManager::LoadTheme();
  return ThemeManager::CurrentTheme();
}

}  // namespace

int BlockLooks::currentThemeId() { return current().themeId; }

void BlockLooks::selectTheme(int themeId) {
  // LoadTheme takes no argument, so the choice travels through the settings and must be written
  // first.
  Globals::gameSettings.selectedThemeId = themeId;
  ThemeManager::LoadTheme();
}

int BlockLooks::mergeAnimIndex() { return current().mergeAnimIndex; }

int BlockLooks::textAnimType() {
  // Called only to get a theme loaded; the result is not needed.
  current();
  return ThemeManager::getTextAnimType();
}

BlockLook BlockLooks::GetBlockTheme(int exp) {
  current();
  const BlockTheme& t = ThemeManager::GetBlockTheme(exp);
  // Filled by position, so the order must follow BlockLook's fields; two swapped colours would
  // still compile.
  return {t.bgSpriteId,         t.overlay1SpriteId,        t.overlay2SpriteId,
          t.bgColor.toColor(),  t.overlay1Color.toColor(), t.overlay2Color.toColor(),
          t.textColor.toColor()};
}

std::string BlockLooks::getBlockSprite(int id, int exp) {
  current();
  return ThemeManager::getBlockSprite(id, exp);
}

std::string BlockLooks::GetBlockSpriteByThemeId(int themeId, int exp) {
  current();
  return ThemeManager::GetBlockSpriteByThemeId(themeId, exp);
}

std::string BlockLooks::GetBlockFont() {
  current();
  return ThemeManager::GetBlockFont();
}

Color BlockLooks::GetBlockTextColor(int exp) {
  current();
  return ThemeManager::GetBlockTextColor(exp);
}

Color BlockLooks::GetInfinityColor(int exp) {
  current();
  return ThemeManager::GetInfinityColor(exp);
}

Color BlockLooks::GetMergeTailColor(int exp) {
  current();
  return ThemeManager::GetMergeTailColor(exp);
}

std::string BlockLooks::blockMergeSprite() {
  current();
  return ThemeManager::getSprite(Sprite_Type::Block_Merge);
}

std::string BlockLooks::blockMergeTailSprite() {
  current();
  return ThemeManager::getSprite(Sprite_Type::Block_Merge_Tail);
}

std::vector<std::string> BlockLooks::woodAnimSprites() { return ThemeManager::woodAnimSprites(); }

std::string BlockLooks::infinitySprite() { return "common/Infinity"; }

std::string BlockLooks::starSprite() { return "common/Star"; }

std::string BlockLooks::leafSprite(int index) { return "jewel/Leaf_" + std::to_string(index); }

std::string BlockLooks::valueText(int exp) {
  if (exp >= infinityExp) return "∞";
  // At most 2^607 gets here, well inside the range of a double; exponent 10 passes on 1024.
  return AbbreviationUtility::AbbreviateNumber(std::pow(2.0, exp));
}

int BlockLooks::bestExp() { return Globals::userProfile ? Globals::userProfile->exp : 0; }

// Passing an empty function brings the sound controller back, since play tests the player before
// calling it.
void BlockLooks::setSfxPlayer(std::function<void(BlockSfx)> player) { sfxPlayer() = std::move(player); }

void BlockLooks::play(BlockSfx sfx) {
  if (sfxPlayer()) {
    sfxPlayer()(sfx);
    return;
  }
  switch (sfx) {
    case BlockSfx::BlockPlaced: SoundController::playBlockPlacedSfx(); break;
    case BlockSfx::ComboText: SoundController::playComboTextSfx(); break;
    case BlockSfx::MergeText: SoundController::playMergeTextSfx(); break;
  }
}

// Drops only the player; the theme in force stays.
void BlockLooks::reset() { sfxPlayer() = nullptr; }

}  // namespace tf
