#pragma once
// Makes the hammer and swap overlays of the "Game" scene from their layouts and hands them
// to the board.
namespace tf {

class GameCore;
class Node;

void buildPowerUpOverlays(Node& root, GameCore& core);

}  // namespace tf
