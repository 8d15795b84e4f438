#pragma once
// SDL2_image, loaded at the first picture or in the background once the first frame is up
// (`loadLibrary`) rather than when the program starts: it brings the PNG, JPEG, TIFF and WebP
// libraries, and the first scene draws no picture. Each call behaves as SDL2_image's own; when
// the library cannot be loaded (logged once) they fail with SDL's error set.
struct SDL_Surface;
struct SDL_RWops;

namespace tf::image_library {

SDL_Surface* load(const char* path);
// Closes `src` when `freeSrc` is set, loaded or not.
SDL_Surface* loadRW(SDL_RWops* src, int freeSrc);
int savePng(SDL_Surface* surface, const char* path);
int savePngRW(SDL_Surface* surface, SDL_RWops* dst, int freeDst);
int saveJpgRW(SDL_Surface* surface, SDL_RWops* dst, int freeDst, int quality);

// Loads the library now if nothing has yet; from any thread.
void loadLibrary();

}  // namespace tf::image_library
