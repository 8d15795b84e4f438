/*
 * Encodes small generated images, decodes them again and compares the pixels, then feeds in broken
 * data. The images hold four bytes a pixel, row by row, with a hard edge and partial alpha. PNG
 * must give the same bytes back, while JPEG may shift colours a little and drops the alpha.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/image_codec.h"
#include "platform/log.h"

namespace tf {
namespace {

// Left half opaque red, right half half-transparent blue.
PixelImage twoHalves(int w, int h) {
  PixelImage img{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4)};
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &img.rgba[(static_cast<size_t>(y) * w + x) * 4];
      bool left = x < w / 2;
      p[0] = left ? 220 : 10;
      p[1] = 20;
      p[2] = left ? 30 : 200;
      p[3] = left ? 255 : 128;
    }
  }
  return img;
}

// Returns a pointer into img, so img must outlive it; x and y are not checked.
const uint8_t* px(const PixelImage& img, int x, int y) {
  return &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
}

TEST(ImageCodecTest, PngRoundTripKeepsEveryPixel) {
  // Odd sizes: at 33 wide, columns 0 to 15 are red and 16 to 32 blue.
  PixelImage img = twoHalves(33, 17);
  auto png = ImageCodec::encodePng(img);
  ASSERT_TRUE(png);
  EXPECT_EQ(png->substr(1, 3), "PNG");
  auto back = ImageCodec::decode(*png);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width, 33);
  EXPECT_EQ(back->height, 17);
  EXPECT_EQ(back->rgba, img.rgba);
}

TEST(ImageCodecTest, JpegRoundTripIsCloseAndOpaque) {
  PixelImage img = twoHalves(64, 32);
  auto jpg = ImageCodec::encodeJpeg(img, 90);
  ASSERT_TRUE(jpg);
  EXPECT_EQ(static_cast<uint8_t>((*jpg)[0]), 0xFF);
  EXPECT_EQ(static_cast<uint8_t>((*jpg)[1]), 0xD8);
  auto back = ImageCodec::decode(*jpg);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->width, 64);
  // Both samples lie far from the edge at x = 32, where JPEG blurs colours; 12 is the loss allowed
  // per channel.
  const uint8_t* red = px(*back, 8, 16);
  EXPECT_NEAR(red[0], 220, 12);
  EXPECT_NEAR(red[2], 30, 12);
  EXPECT_EQ(red[3], 255);
  EXPECT_EQ(px(*back, 56, 16)[3], 255) << "JPEG keeps no alpha";
}

TEST(ImageCodecTest, BadInputIsRefusedWithALoggedError) {
  int errors = 0;
  log::setSink([&](log::Level l, std::string_view) { errors += l == log::Level::Error; });
  EXPECT_FALSE(ImageCodec::decode("not an image at all"));
  EXPECT_FALSE(ImageCodec::decode(""));
  // 4 x 4 pixels need 64 bytes, not 10.
  PixelImage wrong{4, 4, std::vector<uint8_t>(10)};
  EXPECT_FALSE(ImageCodec::encodePng(wrong));
  EXPECT_FALSE(ImageCodec::encodeJpeg(PixelImage{}));
  auto png = ImageCodec::encodePng(twoHalves(8, 8));
  ASSERT_TRUE(png);
  EXPECT_FALSE(ImageCodec::decode(png->substr(0, png->size() / 3))) << "a truncated file";
  log::setSink(nullptr);
  // One error for each of the five refusals; the good 8 x 8 encode adds none.
  EXPECT_EQ(errors, 5);
}

}  // namespace
}  // namespace tf
