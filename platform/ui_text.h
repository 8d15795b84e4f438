#pragma once
// A UTF-8 text drawn in a DejaVu font inside the node's rectangle, with colour, outline,
// alignment, word wrap and the rich-text tags <size=N>, <space=N>, <mspace=N>...</mspace>
// and <sup>...</sup> (N in canvas units, or "em" of the current size, or "%" for size).
// A line break is "\n" (the character or the two-character escape).
#include <string>

#include "platform/ui_graphic.h"

namespace tf {

enum class TextAlign { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

class Text : public Graphic {
 public:
  Text() { setRaycastTarget(false); }

  const std::string& text() const { return text_; }
  void setText(std::string t) { text_ = std::move(t); }

  // A DejaVu font file name without ".ttf": "DejaVuSans", "DejaVuSans-Bold", "DejaVuSansCondensed-Bold".
  const std::string& font() const { return font_; }
  void setFont(std::string name) { font_ = std::move(name); }
  float fontSize() const { return fontSize_; }
  void setFontSize(float size) { fontSize_ = size; }
  TextAlign alignment() const { return align_; }
  void setAlignment(TextAlign a) { align_ = a; }
  bool wordWrap() const { return wrap_; }
  void setWordWrap(bool on) { wrap_ = on; }
  // Extra space between lines, in canvas units.
  float lineSpacing() const { return lineSpacing_; }
  void setLineSpacing(float s) { lineSpacing_ = s; }

  // Outline width in canvas units (0 for none) and its colour.
  float outlineWidth() const { return outlineWidth_; }
  Color outlineColor() const { return outlineColor_; }
  void setOutline(Color c, float width) {
    outlineColor_ = c;
    outlineWidth_ = width < 0 ? 0 : width;
  }
  void setOutlineColor(Color c) { outlineColor_ = c; }

  // The text without its tags, with line breaks as '\n' (what a reader of the screen sees).
  std::string plainText() const;

 private:
  std::string text_;
  std::string font_ = "DejaVuSans";
  float fontSize_ = 36;
  TextAlign align_ = TextAlign::Center;
  bool wrap_ = true;
  float lineSpacing_ = 0;
  float outlineWidth_ = 0;
  Color outlineColor_{0, 0, 0, 1};
};

}  // namespace tf
