/*
 * Puts the game scene's node tree together and connects it to one GameUIManager. Layouts are built
 * by name, and the binders look up their nodes by name and store the pointers in the controller's
 * hud. Themed images are gathered into one list there, so a theme change need not search the tree.
 * The controller is also installed as the board's hooks, which is how board events reach it.
 * Creation order matters twice: later steps search for nodes made by earlier ones, and later
 * layers lie over earlier ones.
 */
#include "session/game_hud_scene.h"

#include <string>
#include <vector>

#include "board/rules/board_layout.h"
#include "board/game_board_scene.h"
#include "board/game_core.h"
#include "board/rules/game_core_rules.h"
#include "board/good_job_anim.h"
#include "board/leafs_animation_controller.h"
#include "core/theme/sprite_type.h"
#include "core/theme/theme_looks.h"
#include "platform/canvas_fill.h"
#include "platform/guarded.h"
#include "platform/node.h"
#include "platform/particles.h"
#include "platform/ui_button.h"
#include "platform/ui_canvas_group.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"
#include "session/game_flow_screens.h"
#include "session/free_noti_animation.h"
#include "session/game_ui_manager.h"
#include "session/power_up_overlays_scene.h"
#include "session/progress_screens.h"
#include "session/tap_to_continue_screen.h"
#include "session/tutorial_manager.h"
#include "ui/layout/layout.h"
#include "ui/settings.h"
#include "ui/standard_dialogs.h"

namespace tf {

namespace {

// Every themed image of a built layout goes to the HUD's theme step.
void collectThemedImages(GameUIManager* ui, const LayoutView& view) {
  // An empty view is accepted, so callers can pass the result of buildLayout straight in.
  if (!view) return;
  view.root()->visit([ui](Node& n) {
    auto* themed = n.getComponent<ThemedImage>();
    auto* image = n.getComponent<Image>();
    // A node needs both components to be listed. The kind is stored beside the image, and the
    // sprite itself is chosen later by the theme step.
    if (themed && image) ui->hud.themedImages.emplace_back(image, themed->kind);
  });
}

void onClick(const LayoutView& view, std::string_view name, GameUIManager* ui, void (GameUIManager::*handler)()) {
  view.onClick(name, guarded(ui, handler));
}

// A badge that swings while it is offered; hidden until then.
Node* badge(const LayoutView& view, std::string_view name) {
  Node* n = view.node(name);
  if (!n) return nullptr;
  // The animation is added before the node is hidden, so whoever offers the badge just has to
  // activate it.
  n->addComponent<FreeNotiAnimation>();
  n->setActive(false);
  return n;
}

// The flying diamond of the merge rewards, parked below the screen between flights; its
// holder puts the flight's local target (28, 0) on the counter's icon.
void bindMovingStar(GameUIManager* ui, const LayoutView& view) {
  GameHud& hud = ui->hud;
  hud.movingStar = view.node("movingStar");
  if (hud.movingStar) hud.movingStar->setLocalPosition(ui->parkingPos);
  hud.starParticle = view.node("starParticle");
  if (hud.starParticle) {
    auto* emitter = hud.starParticle->addComponent<ParticleEmitter>();
    emitter->settings() = ThemeLooks::particles("movingStar");
    // Set after the preset has been assigned, since the assignment replaces the whole settings.
    // The particles must wait for flyStar instead of starting with the node.
    emitter->settings().playOnEnable = false;
  }
  hud.adbreakDiamondRwdImage = view.image("adbreakDiamondRwdImage");
  hud.diamondValue = view.text("diamondValue");
}

void bindTopBar(GameUIManager* ui) {
  LayoutView view = buildLayout("game_hud", ui->node());
  if (!view) return;
  GameHud& hud = ui->hud;
  // This list is what the board later receives through its screenUiObjects callback.
  hud.screenUiObjects.push_back(view.root());
  collectThemedImages(ui, view);

  hud.CrownImg = view.node("CrownImg");
  hud.crownText = view.text("crownText");
  hud.coinImage = view.image("coinImage");
  hud.coinText = view.text("coinText");
  bindMovingStar(ui, view);
  onClick(view, "btnShop", ui, &GameUIManager::onBtnShopClick);
  hud.shopBtnNoti = badge(view, "shopBtnNoti");
  hud.shopBtnNotiText = view.text("shopBtnNotiText");

  onClick(view, "btnDropMenu", ui, &GameUIManager::onBtnDropMenuClick);

  hud.videoAdBtn = view.button("videoAdBtn");
  onClick(view, "videoAdBtn", ui, &GameUIManager::onBtnVideoAdClick);
  // The canvas group sits on the same node as the button, so both lookups use one name.
  hud.videoAdBtnCvsGrp = view.get<CanvasGroup>("videoAdBtn");
  hud.videoAdRewardText = view.text("videoAdRewardText");
  hud.videoAdsBtnNoti = badge(view, "videoAdsBtnNoti");

  hud.scoreText = view.text("scoreText");

  hud.btnPowerUpDestroy = view.button("btnPowerUpDestroy");
  onClick(view, "btnPowerUpDestroy", ui, &GameUIManager::onBtnPowerUpDestroy);
  hud.btnPowerUpDestroyCvsGrp = view.get<CanvasGroup>("btnPowerUpDestroy");
  hud.PowerUpDestroyCostText = view.text("PowerUpDestroyCostText");
  hud.btnPowerUpSwap = view.button("btnPowerUpSwap");
  onClick(view, "btnPowerUpSwap", ui, &GameUIManager::onBtnPowerUpSwap);
  hud.btnPowerUpSwapCvsGrp = view.get<CanvasGroup>("btnPowerUpSwap");
  hud.PowerUpSwapCostText = view.text("PowerUpSwapCostText");
  onClick(view, "btnPowerUpUndo", ui, &GameUIManager::onBtnPowerUpUndo);
  hud.PowerUpUndoCostText = view.text("PowerUpUndoCostText");
  // The glyph icons take the theme's text colour.
  for (const char* icon : {"btnPowerUpSwap/Icon", "btnPowerUpUndo/Icon"}) {
    // These icons are text glyphs, not images, so collectThemedImages does not pick them up. The
    // path form is needed because both buttons have a child called Icon.
    if (Text* t = view.text(icon)) hud.btnTextList.push_back(t);
  }
}

// The drop-down menu: a dimming veil over the game and a column of the bottom buttons.
void bindDropDownMenu(GameUIManager* ui) {
  LayoutView view = buildLayout("game_menu", ui->node());
  if (!view) return;
  GameHud& hud = ui->hud;
  collectThemedImages(ui, view);
  hud.gameBlockPanel = view.image("gameBlockPanel");
  // A tap on the veil closes the menu, and the veil also lies over the game while the menu is
  // open.
  onClick(view, "gameBlockPanel", ui, &GameUIManager::closeDropDownMenu);
  hud.menuPanel = view.node("menuPanel");
  // The whole menu fades in and out.
  if (hud.menuPanel) {
    // Images are collected from the panel downwards, so one added to the layout under menuPanel
    // joins the fade without a change here.
    hud.menuPanel->visit([&hud](Node& n) {
      if (auto* image = n.getComponent<Image>()) hud.dropMenuImages.push_back(image);
    });
  }
  onClick(view, "btnPause", ui, &GameUIManager::onBtnPauseClick);
  onClick(view, "btnThemes", ui, &GameUIManager::onBtnThemesClick);
  onClick(view, "btnLeaderboard", ui, &GameUIManager::onBtnLeaderboardClick);
  onClick(view, "btnProfile", ui, &GameUIManager::onBtnProfileClick);
  onClick(view, "btnDailyReward", ui, &GameUIManager::onBtnDRClick);
  onClick(view, "btnSettings", ui, &GameUIManager::onBtnSettingsClick);
  onClick(view, "btnShare", ui, &GameUIManager::onBtnShareClick);
  hud.btnShare = view.button("btnShare");
}

// Themed pictures of the board itself: the background, the board, the dock row, the docks and
// the next block's holder.
void themeBoard(Node& root, GameUIManager* ui) {
  if (Node* bg = root.findDescendant("BoardBackground")) {
    // The background is not built from a layout and has no ThemedImage, so its kind is given by
    // hand.
    ui->hud.themedImages.emplace_back(bg->getComponent<Image>(), static_cast<int>(Sprite_Type::GameBG));
  }
  Node* boardNode = root.findDescendant("GameBoard");
  if (!boardNode) return;
  LayoutView frame = buildLayout("board_frame", boardNode);
  // The frame is created after the board's own children. Moving it to the first place puts it
  // behind them, where it would otherwise cover the blocks.
  if (frame) frame.root()->setAsFirstSibling();
  collectThemedImages(ui, frame);
  for (int i = 0; i < BoardLayout::boardCols; ++i) {
    // One dock per column, found by its number: Dock0, Dock1 and so on up to boardCols - 1. A dock
    // that is missing is skipped.
    if (Node* d = boardNode->findDescendant("Dock" + std::to_string(i)))
      collectThemedImages(ui, buildLayout("dock_slot", d));
  }
  if (Node* dock = boardNode->findDescendant("Dock")) collectThemedImages(ui, buildLayout("block_holder", dock));
  if (Node* second = boardNode->findDescendant("SecondDock")) {
    collectThemedImages(ui, buildLayout("second_block_holder", second));
  }
}

}  // namespace

std::vector<ScreenTemplate> gameScreenTemplates() {
  auto rows = standardDialogTemplates();
  // buildGameHud assembles its own list from the same groups, so a group added here has to be
  // added there as well.
  for (auto& t : gameFlowScreenTemplates()) rows.push_back(std::move(t));
  rows.push_back(ScreenTemplate(ScreenType::Settings, ui::Settings::prefab()));
  for (auto& t : progressScreenTemplates()) rows.push_back(std::move(t));
  return rows;
}

void buildGameHud(Node& root, std::vector<ScreenTemplate> extraTemplates) {
  // The board comes first, because themeBoard and the steps below find GameBoard under the root.
  buildGameBoard(root);
  Node* hud = Node::create("GameUIManager", &root);
  CanvasFill::add(hud);
  auto* ui = hud->addComponent<GameUIManager>();
  themeBoard(root, ui);
  bindTopBar(ui);
  ui->leafsAnim = LeafsAnimationController::create(hud);
  if (Node* board = root.findDescendant("GameBoard")) {
    if (auto* core = board->getComponent<GameCore>()) {
      // From here on the board's events and questions, such as merges, milestones and the tutorial
      // state, go to the controller.
      core->setHooks(ui);
      // The list is read at the time of the call, not copied now, so later additions are seen. The
      // handle yields an empty list once the controller is gone.
      core->screenUiObjects = [h = Handle<GameUIManager>(ui)] {
        return h ? h->hud.screenUiObjects : std::vector<Node*>{};
      };
      TapToContinueScreen::build(core->TapToContinuePanel);
      if (Node* blocks = core->blocksContainerRect) {
        // An invisible marker in the blocks' own container, one cell in size to begin with. Each
        // merge that gets feedback moves and resizes it to the merged block, and the caption
        // animation uses it as its anchor.
        ui->lastMergedBlock = Node::create("LastMergedBlock", blocks);
        ui->lastMergedBlock->setSize({BoardLayout::distanceBwBlocks, BoardLayout::distanceBwBlocks});
        ui->goodJobAnim = GoodJobAnim::create(hud, blocks);
      }
    }
  }
  // Built after the top bar and the effects, so that the veil and the menu lie over them.
  bindDropDownMenu(ui);
  if (Node* board = root.findDescendant("GameBoard")) {
    if (auto* core = board->getComponent<GameCore>()) buildPowerUpOverlays(root, *core);
  }
  // The tutorial's layer covers the HUD; screens come over it.
  GameCore* core = nullptr;
  if (Node* board = root.findDescendant("GameBoard")) core = board->getComponent<GameCore>();
  // The tutorial gets the board and the controller, so both must exist by now. Until this
  // assignment the controller answers tutorial questions from the BoardHooks defaults.
  ui->tutorialManager = TutorialManager::build(root, core, ui);

  // Extra rows come first: the first row of a type is the one used, so a caller can stand in
  // for one of the game's screens.
  for (auto& t : gameFlowScreenTemplates()) extraTemplates.push_back(std::move(t));
  extraTemplates.push_back(ScreenTemplate(ScreenType::Settings, ui::Settings::prefab()));
  for (auto& t : progressScreenTemplates()) extraTemplates.push_back(std::move(t));
  // Created last with the finished table, so its screens lie above the board, the HUD and the
  // tutorial.
  Node::create("ScreensManager", &root)
      ->addComponent<ScreensManager>(standardScreensSettings(std::move(extraTemplates)));
}

}  // namespace tf
