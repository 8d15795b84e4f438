/*
 * Draws a block as a coloured square with its value as text, both derived from the exponent alone.
 * create builds the nodes and leaves the label empty; setValue then refreshes colour, text and
 * font size together when the exponent changes.
 */
#include "board/provisional_block_view.h"


#include "board/board_layout.h"
#include "core/constants.h"
#include "platform/node.h"

namespace tf {

ProvisionalBlockView* ProvisionalBlockView::create(Node* parent) {
  Node* n = Node::create("Block", parent);
  // 181 units, which leaves a gap of 12 between blocks in neighbouring cells.
  constexpr float side = BoardLayout::blockSize - 12;
  n->setSize({side, side});
  auto* view = n->addComponent<ProvisionalBlockView>();
  view->square_ = n->addComponent<Image>();
  view->square_->setCornerRadius(28);
  view->square_->setRaycastTarget(false);
  Node* label = Node::create("Value", n);
  label->setSize({side - 16, side - 16});
  view->label_ = label->addComponent<Text>();
  view->label_->setFont("DejaVuSans-Bold");
  view->label_->setWordWrap(false);
  return view;
}

void ProvisionalBlockView::setValue(int exp) {
  // A new view already holds 0, so setting 0 on it changes nothing.
  if (exp == exp_) return;
  exp_ = exp;
  square_->setColor(colorFor(exp));
  std::string text = valueText(exp);
  label_->setText(text);
  // Longer texts get a smaller font: "64" takes 84, "512K" takes 60 and "2^100" takes 40.
  label_->setFontSize(text.size() <= 2 ? 84.f : text.size() <= 4 ? 60.f : 40.f);
  // The first two palette colours are pale, so their text is dark.
  label_->setColor(exp <= 2 ? Color::rgba8(0x55, 0x4C, 0x44) : Color::rgba8(0xFF, 0xFF, 0xFF));
}

std::string ProvisionalBlockView::valueText(int exp) {
  if (exp >= Constants::infinityExp) return "∞";
  if (exp <= 0) return "";
  static const char* suffixes[] = {"", "K", "M", "B", "T"};
  // Whole thousands up to the last suffix, then the exponent.
  if (exp < 10) return std::to_string(1 << exp);
  // Every ten exponents move one suffix on, in steps of 1024: 17 gives group 1 and 2^7, "128K"; 49
  // gives "512T"; 50 falls through to "2^50".
  int group = exp / 10;
  if (group < 5) return std::to_string(1 << (exp % 10)) + suffixes[group];
  return "2^" + std::to_string(exp);
}

Color ProvisionalBlockView::colorFor(int exp) {
  static const Color palette[] = {
      Color::rgba8(0xEE, 0xE4, 0xDA), Color::rgba8(0xED, 0xE0, 0xC8), Color::rgba8(0xF2, 0xB1, 0x79),
      Color::rgba8(0xF5, 0x95, 0x63), Color::rgba8(0xF6, 0x7C, 0x5F), Color::rgba8(0xE8, 0x5A, 0x4F),
      Color::rgba8(0xED, 0xCF, 0x72), Color::rgba8(0x5D, 0xA5, 0xD8), Color::rgba8(0x3E, 0x7C, 0xC2),
      Color::rgba8(0x6C, 0x5B, 0xC4), Color::rgba8(0x9B, 0x4F, 0xB8), Color::rgba8(0x3D, 0xA8, 0x7A),
  };
  // Colours repeat every 12 exponents, so 1 and 13 share one. The added 720 is a multiple of 12
  // that keeps the index from going negative: exponent 0 gives 11.
  return palette[(exp - 1 + 12 * 60) % 12];
}

}  // namespace tf
