#pragma once
// The game's scenes by name and build index: "Splash" (0) runs the start-up, "Game" (1) the
// board, "Home" (2) the home scene.
namespace tf {

void registerGameScenes();

}  // namespace tf
