// Writes the game's generated art: sprites into <assets>/sprites and sounds into <assets>/sounds.
#include <SDL_image.h>

#include <cstdio>
#include <string>

#include "sounds.h"
#include "sprites.h"
#include "tasks.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s ASSETS_FOLDER\n", argv[0]);
    return 2;
  }
  IMG_Init(IMG_INIT_PNG);  // once, before the painting threads save
  const std::string root = argv[1];
  auto tasks = art::spriteTasks(root + "/sprites");
  for (auto& t : art::soundTasks(root + "/sounds")) {
    tasks.push_back(std::move(t));
  }
  int failures = art::runTasks(tasks);
  IMG_Quit();
  return failures == 0 ? 0 : 1;
}
