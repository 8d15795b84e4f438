// The yardstick: SDL opens a window, draws one frame, prints "FRAME_DRAWN <monotonic seconds>"
// and quits.
#include <SDL.h>

#include <cstdio>
#include <ctime>

// Measures a bare SDL start: the monotonic clock is read straight after the first present, so a
// caller that noted the same clock before launching can subtract the two.
int main(int, char**) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960, 0);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
  if (!renderer) {
    std::fprintf(stderr, "window: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  SDL_SetRenderDrawColor(renderer, 0xFA, 0xF3, 0xE8, 0xFF);
  SDL_RenderClear(renderer);
  SDL_RenderPresent(renderer);
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  std::printf("FRAME_DRAWN %.6f\n", static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9);
  // Flushed before the teardown, so a reader on a pipe gets the line without waiting for SDL to
  // shut down.
  std::fflush(stdout);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
