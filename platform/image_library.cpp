/*
 * Binds SDL2_image's functions by name at run time and forwards calls to them. lib does the
 * loading once, ready checks its result before a call goes through, and the stream functions keep
 * the ownership rule when it fails.
 */
#include "platform/image_library.h"

#include <SDL.h>
#include <SDL_image.h>

#include "platform/run_time_library.h"

namespace tf::image_library {
namespace {

struct Functions {
  bool ok = false;
  int (*init)(int) = nullptr;
  SDL_Surface* (*load)(const char*) = nullptr;
  SDL_Surface* (*loadRW)(SDL_RWops*, int) = nullptr;
  int (*savePng)(SDL_Surface*, const char*) = nullptr;
  int (*savePngRW)(SDL_Surface*, SDL_RWops*, int) = nullptr;
  int (*saveJpgRW)(SDL_Surface*, SDL_RWops*, int, int) = nullptr;
};

const Functions& lib() {
  // C++ runs this initialiser once even when threads arrive together; the others wait. A failed
  // load is kept too, so it is not tried again.
  static const Functions f = [] {
    Functions l;
    RunTimeLibrary so(TF_IMAGE_LIBRARY, "no pictures", log::Level::Error);
    so.bind(l.init, "IMG_Init");
    so.bind(l.load, "IMG_Load");
    so.bind(l.loadRW, "IMG_Load_RW");
    so.bind(l.savePng, "IMG_SavePNG");
    so.bind(l.savePngRW, "IMG_SavePNG_RW");
    so.bind(l.saveJpgRW, "IMG_SaveJPG_RW");
    l.ok = so.ok();
    if (l.ok) l.init(IMG_INIT_PNG | IMG_INIT_JPG);
    return l;
  }();
  return f;
}

// False, with SDL's error set, when the library is missing.
bool ready() {
  if (lib().ok) return true;
  SDL_SetError("SDL2_image could not be loaded");
  return false;
}

void closeIf(SDL_RWops* rw, int close) {
  if (rw && close) SDL_RWclose(rw);
}

}  // namespace

SDL_Surface* load(const char* path) { return ready() ? lib().load(path) : nullptr; }

SDL_Surface* loadRW(SDL_RWops* src, int freeSrc) {
  if (ready()) return lib().loadRW(src, freeSrc);
  closeIf(src, freeSrc);
  return nullptr;
}

int savePng(SDL_Surface* surface, const char* path) { return ready() ? lib().savePng(surface, path) : -1; }

int savePngRW(SDL_Surface* surface, SDL_RWops* dst, int freeDst) {
  if (ready()) return lib().savePngRW(surface, dst, freeDst);
  // With the flag set the caller has given the stream away, so it is closed here as well or it
  // would leak: encode in image_codec.cpp does not close it itself.
  closeIf(dst, freeDst);
  return -1;
}

int saveJpgRW(SDL_Surface* surface, SDL_RWops* dst, int freeDst, int quality) {
  if (ready()) return lib().saveJpgRW(surface, dst, freeDst, quality);
  closeIf(dst, freeDst);
  return -1;
}

void loadLibrary() { lib(); }

}  // namespace tf::image_library
