/*
 * Passes the position of each press, release and drag on to the board singleton, looked up anew
 * for each event; while there is none, the event is dropped.
 */
#include "board/input_handler.h"

#include "board/game_core.h"

namespace tf {

void InputHandler::onPointerDown(const PointerEvent& e) {
  if (GameCore* board = GameCore::Instance()) board->onMouseDown(e.position);
}

void InputHandler::onPointerUp(const PointerEvent& e) {
  if (GameCore* board = GameCore::Instance()) board->onMouseUp(e.position);
}

void InputHandler::onDrag(const PointerEvent& e) {
  if (GameCore* board = GameCore::Instance()) board->onMouseDrag(e.position);
}

}  // namespace tf
