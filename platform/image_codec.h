#pragma once
// PNG and JPEG encoding of an RGBA pixel buffer, and decoding of PNG or JPEG bytes, on SDL2_image
// (loaded as image_library.h says).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tf {

struct PixelImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 bytes, rows top to bottom, R G B A
  bool valid() const { return width > 0 && height > 0 && rgba.size() == static_cast<size_t>(width) * height * 4; }
};

class ImageCodec {
 public:
  static std::optional<std::string> encodePng(const PixelImage& image);
  // JPEG has no alpha: it is dropped. Quality 1 to 100.
  static std::optional<std::string> encodeJpeg(const PixelImage& image, int quality = 75);
  // Any format SDL2_image reads; nullopt (and a logged error) for bytes it cannot read.
  static std::optional<PixelImage> decode(std::string_view bytes);
};

}  // namespace tf
