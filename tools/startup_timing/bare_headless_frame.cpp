// The headless yardstick: the same kinds of work as the game's first frame with no window, so
// no GL stack: an offscreen surface with the software renderer, one TTF text, one SQLite read,
// one frame; prints "FRAME_DRAWN <monotonic seconds>" and quits.
//   bare-headless-frame FONT.ttf DATABASE
#include <SDL.h>
#include <SDL_ttf.h>
#include <sqlite3.h>

#include <cstdio>
#include <ctime>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: bare-headless-frame FONT.ttf DATABASE\n");
    return 2;
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) {
    std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
  TTF_Font* font = TTF_OpenFont(argv[1], 48);
  sqlite3* db = nullptr;
  if (!renderer || !font || sqlite3_open_v2(argv[2], &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "start-up failed\n");
    return 1;
  }
  int tables = 0;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "select count(*) from sqlite_master", -1, &st, nullptr) == SQLITE_OK &&
      sqlite3_step(st) == SQLITE_ROW) {
    tables = sqlite3_column_int(st, 0);
  }
  sqlite3_finalize(st);
  char line[64];
  std::snprintf(line, sizeof line, "Tallyfold %d", tables);
  SDL_Surface* text = TTF_RenderUTF8_Blended(font, line, SDL_Color{60, 51, 44, 255});
  SDL_Texture* tex = text ? SDL_CreateTextureFromSurface(renderer, text) : nullptr;
  SDL_SetRenderDrawColor(renderer, 0xFA, 0xF3, 0xE8, 0xFF);
  SDL_RenderClear(renderer);
  if (tex) {
    SDL_Rect dst{20, 20, text->w, text->h};
    SDL_RenderCopy(renderer, tex, nullptr, &dst);
  }
  SDL_RenderPresent(renderer);
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  std::printf("FRAME_DRAWN %.6f\n", static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9);
  std::fflush(stdout);
  SDL_DestroyTexture(tex);
  SDL_FreeSurface(text);
  sqlite3_close(db);
  TTF_CloseFont(font);
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(target);
  TTF_Quit();
  SDL_Quit();
  return 0;
}
