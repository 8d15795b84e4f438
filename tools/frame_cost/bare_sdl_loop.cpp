// The yardstick for a second of the game in a window: SDL opens a window and clears and
// presents it every 16 ms for SECONDS (default 5), then prints
//   BARE <seconds> <process cpu seconds> <frames>
#include <SDL.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>

namespace {
double cpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}
}  // namespace

int main(int argc, char** argv) {
  double seconds = argc > 1 ? std::atof(argv[1]) : 5;
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
    std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
    return 1;
  }
  // The same window and renderer the game asks for.
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_Renderer* renderer =
      window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : nullptr;
  if (!renderer) {
    std::fprintf(stderr, "window: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  // A settling second, as the game gets.
  Uint64 freq = SDL_GetPerformanceFrequency();
  auto now = [freq] { return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(freq); };
  double start = 0, cpu0 = 0;
  long frames = 0;
  double begin = now();
  bool measuring = false;
  for (;;) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    double t = now();
    if (!measuring && t - begin >= 1.5) {
      measuring = true;
      start = t;
      cpu0 = cpuSeconds();
      frames = 0;
    }
    if (measuring && t - start >= seconds) break;
    SDL_SetRenderDrawColor(renderer, 0xFA, 0xF3, 0xE8, 0xFF);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    ++frames;
    SDL_Delay(16);
  }
  std::printf("BARE %.3f %.4f %ld\n", now() - start, cpuSeconds() - cpu0, frames);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
