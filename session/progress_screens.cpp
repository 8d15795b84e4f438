/*
 * Lists the progression screens as table rows, each pairing a screen type with the prefab that
 * builds it.
 */
#include "session/progress_screens.h"

#include "session/diamond_screens.h"
#include "session/milestone_screens.h"
#include "session/new_block_unlock_screen.h"

namespace tf {

// Dialogs over the game: the board stays visible below them.
std::vector<ScreenTemplate> progressScreenTemplates() {
  // Every row is marked small; the DiamondsAnimScreen row also turns the animation off. A new
  // progression screen needs its own row here.
  return {
      ScreenTemplate(ScreenType::NewMileStoneAchievedScreen, NewMileStoneAchievedScreen::prefab()).small(),
      ScreenTemplate(ScreenType::MiniMilestoneScreen, MiniMilestoneScreen::prefab()).small(),
      ScreenTemplate(ScreenType::NewBlockUnlockScreen, NewBlockUnlockScreen::prefab()).small(),
      ScreenTemplate(ScreenType::DiamondsAnimScreen, DiamondsAnimScreen::prefab()).small().noAnimation(),
      ScreenTemplate(ScreenType::DiamondsColletionScreen, DiamondsColletionScreen::prefab()).small(),
  };
}

}  // namespace tf
