/*
 * Converts between RGBA buffers and PNG or JPEG bytes through SDL surfaces. Both encoders pass
 * encode a small save function; encode wraps the pixels in a surface and gives that function a
 * stream whose callbacks write into a StringSink. decode reads from the caller's bytes, converts
 * to RGBA32 and copies row by row. A failure either way is logged and returned as nullopt.
 */
#include "platform/image_codec.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/image_library.h"
#include "platform/log.h"

namespace tf {
namespace {

// An SDL stream that appends what is written to a string.
struct StringSink {
  std::string bytes;
  Sint64 pos = 0;
};

size_t sinkWrite(SDL_RWops* rw, const void* data, size_t size, size_t num) {
  auto* s = static_cast<StringSink*>(rw->hidden.unknown.data1);
  size_t n = size * num;
  size_t at = static_cast<size_t>(s->pos);
  // Grows only when the write passes the end, since a writer may seek back and overwrite: 8 bytes
  // at position 4 of 10 make 12.
  if (s->bytes.size() < at + n) {
    s->bytes.resize(at + n);
  }
  std::memcpy(s->bytes.data() + at, data, n);
  s->pos += static_cast<Sint64>(n);
  // SDL expects the number of objects written, not bytes.
  return num;
}

Sint64 sinkSeek(SDL_RWops* rw, Sint64 offset, int whence) {
  auto* s = static_cast<StringSink*>(rw->hidden.unknown.data1);
  Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? s->pos : static_cast<Sint64>(s->bytes.size());
  // Clamped at the start but free to pass the end; the next write then fills the gap with zeros.
  s->pos = std::max<Sint64>(0, base + offset);
  return s->pos;
}

Sint64 sinkSize(SDL_RWops* rw) {
  return static_cast<Sint64>(static_cast<StringSink*>(rw->hidden.unknown.data1)->bytes.size());
}

size_t sinkRead(SDL_RWops*, void*, size_t, size_t) { return 0; }

int sinkClose(SDL_RWops* rw) {
  // Frees the stream alone; the sink behind it lives on encode's stack.
  SDL_FreeRW(rw);
  return 0;
}

template <class Save>
std::optional<std::string> encode(const PixelImage& image, Save save, const char* what) {
  if (!image.valid()) {
    log::error(std::string("Cannot encode ") + what + ": the image is empty or its size is wrong");
    return std::nullopt;
  }
  // The surface borrows the pixels, so image must outlive it; the const_cast is there because SDL
  // takes a plain pointer.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()), image.width,
                                                            image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    log::error(std::string("Cannot encode ") + what + ": " + SDL_GetError());
    return std::nullopt;
  }
  StringSink sink;
  SDL_RWops* rw = SDL_AllocRW();
  rw->size = sinkSize;
  rw->seek = sinkSeek;
  rw->read = sinkRead;
  rw->write = sinkWrite;
  rw->close = sinkClose;
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->hidden.unknown.data1 = &sink;
  // save also closes rw, as both callers pass 1 for the free flag, so rw must not be touched after
  // this.
  int rc = save(surface, rw);
  SDL_FreeSurface(surface);
  if (rc != 0 || sink.bytes.empty()) {
    log::error(std::string("Cannot encode ") + what + ": " + SDL_GetError());
    return std::nullopt;
  }
  return std::move(sink.bytes);
}

}  // namespace

std::optional<std::string> ImageCodec::encodePng(const PixelImage& image) {
  return encode(
      image, [](SDL_Surface* s, SDL_RWops* rw) { return image_library::savePngRW(s, rw, 1); }, "PNG");
}

std::optional<std::string> ImageCodec::encodeJpeg(const PixelImage& image, int quality) {
  quality = std::clamp(quality, 1, 100);
  return encode(
      image, [quality](SDL_Surface* s, SDL_RWops* rw) { return image_library::saveJpgRW(s, rw, 1, quality); }, "JPEG");
}

std::optional<PixelImage> ImageCodec::decode(std::string_view bytes) {
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_Surface* loaded = rw ? image_library::loadRW(rw, 1) : nullptr;
  if (!loaded) {
    log::error(std::string("Cannot decode an image: ") + SDL_GetError());
    return std::nullopt;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) {
    log::error(std::string("Cannot decode an image: ") + SDL_GetError());
    return std::nullopt;
  }
  PixelImage image;
  image.width = rgba->w;
  image.height = rgba->h;
  image.rgba.resize(static_cast<size_t>(rgba->w) * rgba->h * 4);
  SDL_LockSurface(rgba);
  // Rows of a surface may be padded: with width 3 and a pitch of 16, 12 bytes are copied and 4
  // skipped.
  for (int y = 0; y < rgba->h; ++y) {
    std::memcpy(image.rgba.data() + static_cast<size_t>(y) * rgba->w * 4,
                static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                static_cast<size_t>(rgba->w) * 4);
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return image;
}

}  // namespace tf
