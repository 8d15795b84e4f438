#include "board/game_core.h"
#include "flow_fixture.h"

namespace tf::test {

namespace {
GameCore* core() { return GameCore::Instance(); }
GameCoreRules* rules() { return core() ? core()->rules() : nullptr; }
}  // namespace

bool BoardProbe::waitingForStartBlock() { return rules() && rules()->waitingForNewBlockSelection; }

int BoardProbe::currentBlockExp() {
  const BlockState* b = rules() ? rules()->block(rules()->newBlock) : nullptr;
  return b ? b->ValueExp : 0;
}

float BoardProbe::currentBlockY() { return rules() ? rules()->blockPosition(rules()->newBlock).y : 0; }

bool BoardProbe::tapToContinueShown() { return rules() && rules()->TapToContinue; }
bool BoardProbe::isGameStarted() { return rules() && rules()->isGameStarted; }
double BoardProbe::playTime() { return core() ? core()->time : 0; }
void BoardProbe::setPlayTime(double seconds) {
  if (core()) core()->time = seconds;
}
void BoardProbe::pauseCurrentBlock() {
  if (rules()) rules()->pauseAnimationOfCurrentActiveBlock();
}
bool BoardProbe::gameOver() { return rules() && rules()->gameOver; }
Node* BoardProbe::tapToContinuePanel() { return core() ? core()->TapToContinuePanel : nullptr; }
void BoardProbe::setTapToContinuePanel(Node* panel) {
  if (core()) core()->TapToContinuePanel = panel;
}

}  // namespace tf::test
