/*
 * Builds the board's node tree under the given root and wires it into a GameCore: lanes, docks,
 * block container, pointer surface and two panels parked off-screen. The GameCore is added early
 * because its pointers and lists are filled as the nodes appear. Lanes and docks are appended
 * column by column, so a position in either list is the column number.
 */
#include "board/game_board_scene.h"

#include <string>

#include "board/block_lane.h"
#include "board/rules/board_layout.h"
#include "board/game_core.h"
#include "board/input_handler.h"
#include "platform/canvas_fill.h"
#include "platform/node.h"
#include "platform/ui_image.h"

namespace tf {

void buildGameBoard(Node& root) {
  Node* background = Node::create("BoardBackground", &root);
  CanvasFill::add(background);
  background->addComponent<Image>()->setColor(Color::rgba8(0xFA, 0xF3, 0xE8));

  Node* boardNode = Node::create("GameBoard", &root);
  boardNode->setLocalPosition(BoardLayout::boardRootPosition);
  boardNode->setSize({1080, 1920});
  auto* core = boardNode->addComponent<GameCore>();
  core->gameBoardRect = boardNode;

  Node* lanes = Node::create("Lanes", boardNode);
  lanes->setSize({BoardLayout::boardCols * BoardLayout::distanceBwBlocks, BoardLayout::laneHeight});
  core->lanesTransform = lanes;
  for (int i = 0; i < BoardLayout::boardCols; ++i) {
    Node* laneNode = Node::create("Lane" + std::to_string(i), lanes);
    // Eight units narrower than a column's share of the row, which leaves a gap between
    // neighbours.
    laneNode->setSize({BoardLayout::distanceBwBlocks - 8, BoardLayout::laneHeight});
    laneNode->setLocalPosition(Vec2{BoardLayout::laneX(i), 0});
    auto* lane = laneNode->addComponent<BlockLane>();
    lane->bgImage = laneNode->addComponent<Image>();
    lane->bgImage->setCornerRadius(24);
    // Neither the lane nor its glow takes pointer events; that is left to the input surface.
    lane->bgImage->setRaycastTarget(false);
    Node* glow = Node::create("Highlight", laneNode);
    // Copies the lane's size, so the lane has to be sized first.
    glow->setSize(laneNode->size());
    lane->laneHighlighterImg = glow->addComponent<Image>();
    lane->laneHighlighterImg->setCornerRadius(24);
    lane->laneHighlighterImg->setRaycastTarget(false);
    // Starts at zero alpha, the state clearHighlight returns to, so no lane looks lit before its
    // first highlight.
    lane->laneHighlighterImg->setColor(lane->zeroAlphaHighlight);
    core->blockLaneObjs.push_back(lane);
  }

  Node* dockRow = Node::create("Docks", boardNode);
  core->dock = Node::create("Dock", dockRow);
  // The shared dock asks for column -1, which is outside the 0 to boardCols - 1 used by the docks
  // below.
  core->dock->setLocalPosition(BoardLayout::dockPosition(-1));
  for (int i = 0; i < BoardLayout::boardCols; ++i) {
    Node* d = Node::create("Dock" + std::to_string(i), dockRow);
    d->setLocalPosition(BoardLayout::dockPosition(i));
    core->docks.push_back(d);
  }
  core->secondDock = Node::create("SecondDock", dockRow);
  core->secondDock->setLocalPosition(BoardLayout::secondDock);

  core->blocksContainerRect = Node::create("BlocksContainer", boardNode);

  // The pointer surface covers the whole canvas so a drag that leaves the lanes still reports.
  Node* surface = Node::create("InputSurface", boardNode);
  surface->setSize({4000, 4000});
  // Zero alpha keeps the surface unseen. Unlike the lane images, it does not have its raycast
  // target switched off.
  surface->addComponent<Image>()->setColor(Color{1, 1, 1, 0});
  surface->addComponent<InputHandler>();

  // Parked off-screen until they are shown.
  core->TapToContinuePanel = Node::create("TapToContinuePanel", &root);
  CanvasFill::add(core->TapToContinuePanel);
  core->TapToContinuePanel->setLocalPosition(Vec2{5000, 0});
  core->startupBlockScreen = Node::create("StartupBlockScreen", &root);
  CanvasFill::add(core->startupBlockScreen);
  // A different offset from the other panel's, so the two do not lie on top of each other while
  // parked.
  core->startupBlockScreen->setLocalPosition(Vec2{9000, 0});
  core->startupBlockScreen->addComponent<Image>()->setColor(Color{1, 1, 1, 0});
}

}  // namespace tf
