/*
 * Lets the flow tests read and steer the running board through the GameCore singleton and its
 * rules, and prepares the saved game, tap panel and random seed they start from. The singleton is
 * looked up again on each call, so a reloaded scene needs no new probe; while there is none,
 * queries give false, 0 or null and setters do nothing. useFlowTapPanel and seedBoard search the
 * given scene root instead, since they run while the scene is being built.
 */
#include "board/game_core.h"
#include "flow_fixture.h"

namespace tf::test {

namespace {
GameCore* core() { return GameCore::Instance(); }
GameCoreRules* rules() { return core() ? core()->rules() : nullptr; }
}  // namespace

bool BoardProbe::waitingForStartBlock() { return rules() && rules()->waitingForNewBlockSelection(); }

int BoardProbe::currentBlockExp() {
  const BlockState* b = rules() ? rules()->block(rules()->newBlock()) : nullptr;
  return b ? b->ValueExp : 0;
}

float BoardProbe::currentBlockY() { return rules() ? rules()->blockPosition(rules()->newBlock()).y : 0; }

bool BoardProbe::tapToContinueShown() { return rules() && rules()->tapToContinue(); }
bool BoardProbe::isGameStarted() { return rules() && rules()->isGameStarted(); }
double BoardProbe::playTime() { return core() ? core()->time : 0; }
void BoardProbe::setPlayTime(double seconds) {
  if (core()) core()->time = seconds;
}
void BoardProbe::pauseCurrentBlock() {
  if (rules()) rules()->pauseAnimationOfCurrentActiveBlock();
}
bool BoardProbe::gameOver() { return rules() && rules()->gameOver(); }
Node* BoardProbe::tapToContinuePanel() { return core() ? core()->TapToContinuePanel : nullptr; }
void BoardProbe::setTapToContinuePanel(Node* panel) {
  if (core()) core()->TapToContinuePanel = panel;
}

}  // namespace tf::test

#include "board/rules/saved_game.h"
#include "session/tap_to_continue_screen.h"

namespace tf::test {

// Fills cells 0, 1 and 4 and leaves the rest at 0; maxBlockExp is 5 to agree with the largest
// cell.
std::string savedGameText() {
  SavedGame g;
  g.blocksList.assign(SavedGame::cellCount, 0);
  g.blocksList[0] = 2;
  g.blocksList[1] = 3;
  g.blocksList[4] = 5;
  g.newBlockExp = 2;
  g.secondBlockExp = 3;
  g.winMin = 1;
  g.winMax = 6;
  g.maxBlockExp = 5;
  g.time = 40;
  return g.toText();
}

void useFlowTapPanel(Node& root) {
  Node* board = root.findDescendant("GameBoard");
  GameCore* core = board ? board->getComponent<GameCore>() : nullptr;
  if (!core) return;
  // Renames the board's own panel so that a search by name finds the new one.
  if (core->TapToContinuePanel) core->TapToContinuePanel->setName("BoardOwnTapPanel");
  Node* panel = Node::create("TapToContinuePanel", &root);
  panel->setLocalPosition(Vec2{5000, 0});
  TapToContinueScreen::build(panel);
  core->TapToContinuePanel = panel;
}

}  // namespace tf::test

#include "board/rules/board_layout.h"
#include "platform/scene.h"

namespace tf::test {

Vec2 lanePoint(int lane) {
  Node* lanes = World::find("Lanes");
  // Takes the lane's cell in row 3; without a Lanes node the point is the origin.
  return lanes ? lanes->localToWorld(BoardLayout::cellCentre(3, lane)) : Vec2{};
}

bool boardCycleRunning() { return rules() && rules()->isCycleRunning(); }

void seedBoard(Node& root, unsigned seed) {
  Node* board = root.findDescendant("GameBoard");
  if (GameCore* core = board ? board->getComponent<GameCore>() : nullptr) core->setRandomSeed(seed);
}

}  // namespace tf::test
