/*
 * Holds the defaults that must do something: three answer the board at once, from inside the call,
 * so that it can go on without a dialog, and the message dialog is only logged.
 */
#include "board/rules/board_hooks.h"

#include "board/rules/game_core_rules.h"
#include "platform/log.h"

namespace tf {

void BoardHooks::OnMilestoneAchieved(GameCoreRules& board, int, int, int, bool, Rect) { board.onMilestoneDialogNA(); }

void BoardHooks::OnExpWindowUpdate(GameCoreRules& board, int, int) { board.onWinExpWinPop(); }

void BoardHooks::pushInfoDialog(const std::string& title, const std::string& text) {
  log::error("No screen manager shows the dialog \"" + title + "\": " + text);
}

void BoardHooks::onNewGameStart(GameCoreRules& board) { board.onNewBlockSelectionAtStartup(1); }

}  // namespace tf
