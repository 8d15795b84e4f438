/*
 * Builds the hammer and swap overlays under the scene root and stores them in the core. A shared
 * template makes the holder and collects the parts both layouts have; the rest is looked up per
 * overlay. The core's board and block container rects are read here, so they must be set before
 * the call.
 */
#include "session/power_up_overlays_scene.h"

#include <string>

#include "board/game_core.h"
#include "board/power_up_overlays.h"
#include "platform/guarded.h"
#include "platform/node.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"
#include "ui/layout/layout.h"

namespace tf {

namespace {

// The holder is what moves in and out; the layout fills it.
template <class Overlay>
Overlay* makeOverlay(Node& root, const std::string& name, const std::string& layout, LayoutView& view) {
  // Overlay must offer the fields filled below and an onBtnBack method. The view is handed back
  // through the last parameter so that the caller can look up the parts of its own overlay.
  Node* holder = Node::create(name, &root);
  holder->setSize({1080, 1920});
  view = buildLayout(layout, holder);
  auto* overlay = holder->addComponent<Overlay>();
  overlay->bgImage = view.image("bgImage");
  overlay->sun = view.node("Sun");
  overlay->gameBoardReplica = view.node("gameBoardReplica");
  overlay->clickBlockPanel = view.node("clickBlockPanel");
  // Names absent from the layout are skipped, so these lists hold no null entries but can be
  // shorter than the names given.
  for (const char* n : {"Rays", "BackBtn"}) {
    if (Image* i = view.image(n)) overlay->childImages.push_back(i);
  }
  for (const char* n : {"Title", "BackBtn/Text"}) {
    if (Text* t = view.text(n)) overlay->childTexts.push_back(t);
  }
  view.onClick("BackBtn", guarded(overlay, &Overlay::onBtnBack));
  return overlay;
}

}  // namespace

void buildPowerUpOverlays(Node& root, GameCore& core) {
  LayoutView view;
  auto* hammer = makeOverlay<PowerUpDestroy>(root, "PowerUpDestroy", "power_up_destroy", view);
  hammer->hammer = view.node("Hammer");
  hammer->hammerStrike = view.node("hammerStrike");
  if (Text* t = view.text("HammerGlyph")) hammer->childTexts.push_back(t);
  if (Node* smash = view.node("SmashAnim")) {
    hammer->smashAnim = smash->addComponent<SmashAnim>();
    hammer->smashAnim->burst = view.image("Burst");
  }
  hammer->gameBoard = core.gameBoardRect;
  hammer->blocksContainer = core.blocksContainerRect;
  core.powerUpDestroy = hammer;

  // This call replaces the shared view, so every lookup for the hammer has to be done above it.
  auto* swap = makeOverlay<PowerUpSwap>(root, "PowerUpSwap", "power_up_swap", view);
  swap->swapIcon = view.node("swapIcon");
  swap->iconBlock1 = view.node("iconBlock1");
  swap->iconBlock2 = view.node("iconBlock2");
  // The block icons are used twice: as nodes in their own fields and as images in the shared list.
  for (const char* n : {"iconBlock1", "iconBlock2"}) {
    if (Image* i = view.image(n)) swap->childImages.push_back(i);
  }
  if (Text* t = view.text("Arrows")) swap->childTexts.push_back(t);
  for (const char* n : {"Marquee1", "Marquee2"}) {
    if (Node* m = view.node(n)) swap->marquees.push_back(m);
  }
  swap->gameBoard = core.gameBoardRect;
  swap->blocksContainer = core.blocksContainerRect;
  core.powerUpSwap = swap;
}

}  // namespace tf
