#pragma once
// Builds the board of the "Game" scene: the lanes, the docks, the block container, the
// pointer surface and the board object that plays on them.
namespace tf {

class Node;

void buildGameBoard(Node& sceneRoot);

}  // namespace tf
