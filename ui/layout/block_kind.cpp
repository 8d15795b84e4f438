// The layout kind "block": a display block filling the node, props { "exp": 1, "hideText": false };
// the screen's code shows it (BlockDummy::Set), exp is where its value starts.
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "board/block_dummy.h"
#include "ui/layout/layout.h"

namespace tf {

LayoutKind blockLayoutKind() {
  return [](Node& node, const nlohmann::json& props) {
    const Vec2 size = node.size();
    BlockDummy* block = BlockDummy::create(&node, size.x > 0 ? std::min(size.x, size.y > 0 ? size.y : size.x) : 185);
    if (props.is_object() && props.contains("exp") && props["exp"].is_number_integer()) {
      // The look comes with the screen's first theme step (Set), not at build time.
      block->ValueExp = props["exp"].get<int>();
      block->Value = std::pow(2.0, block->ValueExp);
      if (props.value("hideText", false) && block->valueText) block->valueText->node()->setActive(false);
    }
  };
}

BlockDummy* layoutBlock(const LayoutView& view, std::string_view name) {
  Node* n = view.node(name);
  if (!n) return nullptr;
  Node* child = n->findChild("BlockDummy");
  return child ? child->getComponent<BlockDummy>() : nullptr;
}

}  // namespace tf
