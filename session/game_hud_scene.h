#pragma once
// Builds the "Game" scene: the board, the HUD around it (score, best score, diamonds,
// power-ups, video and shop buttons, drop-down menu), the scene's screen manager with the
// game's screens, and the controller that runs them.
#include <vector>

#include "ui/screens_manager.h"

namespace tf {

class Node;

// The screens the game scene can show; a screen type without a row is reported as missing.
std::vector<ScreenTemplate> gameScreenTemplates();

// extraTemplates: further screens for this scene (tests put recording screens here).
void buildGameHud(Node& sceneRoot, std::vector<ScreenTemplate> extraTemplates = {});

}  // namespace tf
