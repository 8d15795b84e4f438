/*
 * Supplies the template rows for the game-flow, theme and help screens, and the hooks through
 * which those screens reach ads, analytics and scene loading. A single pointer decides who
 * answers: the installed hooks if set, otherwise one built-in GameFlowServices object. The sprite
 * helper at the end prefers theme art and falls back to a flat colour.
 */
#include "session/game_flow_screens.h"

#include "platform/device.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/ui_image.h"
#include "session/block_selection_screen.h"
#include "session/game_over_screen.h"
#include "session/game_ui_manager.h"
#include "session/pause_screen.h"
#include "session/power_up_destroy_dialog.h"
#include "session/session_services.h"
#include "ui/help_screens.h"
#include "ui/theme_selector.h"
#include "core/theme/sprite_type.h"
#include "ui/ui_theme.h"

namespace tf {

namespace {
GameFlowHooks* installed = nullptr;
}  // namespace

GameFlowHooks& GameFlow::hooks() {
  // Built on the first call, even when other hooks are installed.
  static GameFlowServices game;
  return installed ? *installed : game;
}

void GameFlow::setHooks(GameFlowHooks* hooks) { installed = hooks; }

std::vector<ScreenTemplate> gameFlowScreenTemplates() {
  std::vector<ScreenTemplate> rows{
      ScreenTemplate(ScreenType::BlockSelectionScreen, BlockSelectionScreen::prefab()),
      ScreenTemplate(ScreenType::PauseScreen, PauseScreen::prefab()),
      ScreenTemplate(ScreenType::GameOverScreen, GameOverScreen::prefab()),
      ScreenTemplate(ScreenType::PowerUpDestroyDialog, PowerUpDestroyDialog::prefab()),
  };
  // The theme list (from the pause screen and the HUD) and the help screens.
  for (auto& t : themeScreenTemplates()) rows.push_back(std::move(t));
  for (auto& t : helpScreenTemplates()) rows.push_back(std::move(t));
  return rows;
}

namespace flowlook {

bool applySprite(Image* image, Sprite_Type kind, Color fallback, float radius) {
  if (!image) return false;
  // The number is carried over as it is, so both enums must agree value for value.
  const auto ui = static_cast<UiSprite>(static_cast<int>(kind));
  if (UiTheme::hasArt(ui)) {
    UiTheme::applySprite(image, ui);
    return true;
  }
  image->setSprite("");
  // The present alpha is kept, so a fade is not undone.
  image->setColor(fallback.withAlpha(image->color().a));
  image->setCornerRadius(radius);
  return false;
}

}  // namespace flowlook
}  // namespace tf
