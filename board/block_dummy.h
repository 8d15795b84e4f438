#pragma once
// A value shown in a theme's block look, without any board behaviour: dialogs, help
// screens, the share image and the theme previews use it.
#include "board/block_looks.h"
#include "platform/node.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"

namespace tf {

class BlockDummy : public Component {
 public:
  // Builds a dummy block (background, overlays, infinity sign, value text) under parent.
  static BlockDummy* create(Node* parent, float size = 185);

  Image* bgImage = nullptr;
  Image* overlay1 = nullptr;
  Image* overlay2 = nullptr;
  Text* valueText = nullptr;
  Image* InfinityImg = nullptr;
  double Value = 2;
  int ValueExp = 1;
  // The value text's size for a side of `size`: smaller for longer texts, so four or more
  // characters stay inside the block.
  static float fontSizeFor(float size, const std::string& text);

  void Set(int exp);
  void Set(int exp, const BlockLook& blockTheme, bool hideText);
  void Set(int exp, const BlockLook& blockTheme, int themeId, bool hideText);

 private:
  void applyLook(int exp, const BlockLook& look, const std::string& bgSprite, bool hideText);
  float size_ = 185;
};

}  // namespace tf
