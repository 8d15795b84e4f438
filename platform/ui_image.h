#pragma once
// An image: a sprite from the assets folder ("sprites/<name>.png"), a picture made at run
// time (a downloaded photo) or a plain colour filling the node's rectangle, tinted by its
// colour, with optional rounded corners and nine-slice borders for sprites that stretch.
#include <memory>
#include <string>

#include "platform/image_codec.h"
#include "platform/ui_graphic.h"

namespace tf {

class Image : public Graphic {
 public:
  // An empty name draws a plain rectangle in the image's colour.
  const std::string& sprite() const { return sprite_; }
  void setSprite(std::string name) { sprite_ = std::move(name); }

  // A picture shown instead of the sprite while set (null to go back to the sprite).
  const std::shared_ptr<const PixelImage>& picture() const { return picture_; }
  void setPicture(std::shared_ptr<const PixelImage> p) { picture_ = std::move(p); }

  // Corner radius in canvas units (0 for square corners).
  float cornerRadius() const { return cornerRadius_; }
  void setCornerRadius(float r) { cornerRadius_ = r < 0 ? 0 : r; }

  // Nine-slice borders in sprite pixels (left, bottom, right, top); all 0 stretches the whole sprite.
  struct Borders {
    float left = 0, bottom = 0, right = 0, top = 0;
    bool any() const { return left > 0 || bottom > 0 || right > 0 || top > 0; }
    bool operator==(const Borders&) const = default;
  };
  Borders sliceBorders() const { return borders_; }
  void setSliceBorders(Borders b) { borders_ = b; }

 private:
  std::string sprite_;
  std::shared_ptr<const PixelImage> picture_;
  float cornerRadius_ = 0;
  Borders borders_;
};

}  // namespace tf
