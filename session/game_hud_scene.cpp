#include "session/game_hud_scene.h"

#include <optional>
#include <string>
#include <vector>

#include "board/rules/board_layout.h"
#include "board/game_board_scene.h"
#include "board/game_core.h"
#include "board/rules/game_core_rules.h"
#include "board/good_job_anim.h"
#include "board/leafs_animation_controller.h"
#include "platform/canvas_fill.h"
#include "platform/guarded.h"
#include "platform/node.h"
#include "platform/particles.h"
#include "platform/screen.h"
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
#include "core/theme/sprite_type.h"

namespace tf {

namespace {

const Color kWhite = Color::rgba8(0xFF, 0xFF, 0xFF);
const Color kPanel = Color::rgba8(0x00, 0x00, 0x00, 0x48);
const Color kGold = Color::rgba8(0xF5, 0xC2, 0x2B);
const Color kDiamond = Color::rgba8(0x4F, 0xD8, 0xF0);
const Color kPrice = Color::rgba8(0x2A, 0x22, 0x1C, 0xD0);
const Color kPlus = Color::rgba8(0x3C, 0xB8, 0x5A);
const Color kIconDisc = Color::rgba8(0x26, 0x2C, 0x38);
constexpr const char* kBold = "DejaVuSans-Bold";

// The rows of the HUD, below the canvas's top edge.
constexpr float kTopRowY = -65;
constexpr float kSecondRowY = -160;

Image* image(const std::string& name, Node* parent, Vec2 size, Vec2 at, Color color, float radius = 0) {
  Node* n = Node::create(name, parent);
  n->setSize(size);
  n->setLocalPosition(at);
  auto* i = n->addComponent<Image>();
  i->setColor(color);
  i->setCornerRadius(radius);
  return i;
}

Text* text(const std::string& name, Node* parent, Vec2 size, Vec2 at, const std::string& value, float fontSize,
           Color color = kWhite, TextAlign align = TextAlign::Center) {
  Node* n = Node::create(name, parent);
  n->setSize(size);
  n->setLocalPosition(at);
  auto* t = n->addComponent<Text>();
  t->setFont(kBold);
  t->setFontSize(fontSize);
  t->setColor(color);
  t->setAlignment(align);
  t->setText(value);
  return t;
}

// A plus of two bars, centred in parent.
void drawPlus(Node* parent, float length, float width) {
  image("PlusH", parent, {length, width}, {0, 0}, kWhite, width / 2)->setRaycastTarget(false);
  image("PlusV", parent, {width, length}, {0, 0}, kWhite, width / 2)->setRaycastTarget(false);
}

// Menu icons that no themed sprite shows, drawn from shapes on a dark disc like the themed
// icons: each part is returned so the menu fades it with the rest.
std::vector<Image*> drawMenuIcon(Node* parent, const std::string& kind) {
  std::vector<Image*> parts;
  auto part = [&](const char* name, Vec2 size, Vec2 at, Color color, float radius, float angle = 0) {
    Image* i = image(name, parent, size, at, color, radius);
    i->setRaycastTarget(false);
    if (angle != 0) i->node()->setLocalRotation(angle);
    parts.push_back(i);
    return i;
  };
  part("Disc", {90, 90}, {0, 0}, kIconDisc, 45);
  if (kind == "gift") {
    // A wrapped box with a bow.
    part("Box", {44, 30}, {0, -10}, kWhite, 4);
    part("Lid", {52, 12}, {0, 10}, kWhite, 3);
    part("Ribbon", {8, 42}, {0, -4}, kIconDisc, 0);
    part("BowLeft", {14, 14}, {-8, 21}, kWhite, 3, 45);
    part("BowRight", {14, 14}, {8, 21}, kWhite, 3, 45);
  } else {
    // Three joined nodes: the share sign.
    part("LinkUp", {36, 6}, {-2, 8}, kWhite, 3, 30);
    part("LinkDown", {36, 6}, {-2, -8}, kWhite, 3, -30);
    part("NodeLeft", {18, 18}, {-16, 0}, kWhite, 9);
    part("NodeTop", {18, 18}, {14, 17}, kWhite, 9);
    part("NodeBottom", {18, 18}, {14, -17}, kWhite, 9);
  }
  return parts;
}

// A themed image that takes clicks, wired to one handler of the controller.
Button* button(const std::string& name, Node* parent, Vec2 size, Vec2 at, GameUIManager* ui, int sprite,
               void (GameUIManager::*handler)()) {
  Image* i = image(name, parent, size, at, kPanel, size.y / 4);
  ui->hud.themedImages.emplace_back(i, sprite);
  auto* b = i->node()->addComponent<Button>();
  b->onClick(guarded(ui, handler));
  return b;
}

// A power-up button: its background, an icon and the price tag below it, in a fade group.
Button* powerUpButton(const std::string& name, Node* parent, float x, GameUIManager* ui, const std::string& glyph,
                      bool hammerArt, void (GameUIManager::*handler)(), Text*& price, CanvasGroup*& group) {
  Button* b = button(name, parent, {104, 104}, {x, kSecondRowY + 8}, ui, static_cast<int>(Sprite_Type::Btn_BG_Powerups),
                     handler);
  group = b->node()->addComponent<CanvasGroup>();
  if (hammerArt) {
    Image* icon = image("Icon", b->node(), {72, 72}, {0, 6}, kWhite);
    icon->setRaycastTarget(false);
    ui->hud.themedImages.emplace_back(icon, static_cast<int>(Sprite_Type::Btn_Hammer));
  } else {
    ui->hud.btnTextList.push_back(text("Icon", b->node(), {100, 80}, {0, 8}, glyph, 56));
  }
  Image* tag = image("PriceTag", b->node(), {96, 36}, {0, -54}, kPrice, 18);
  tag->setRaycastTarget(false);
  text("Gem", tag->node(), {24, 30}, {-30, 0}, "\u25C6", 22, kDiamond);
  price = text(name == "btnPowerUpDestroy" ? "PowerUpDestroyCostText"
                                           : (name == "btnPowerUpSwap" ? "PowerUpSwapCostText" : "PowerUpUndoCostText"),
               tag->node(), {70, 32}, {10, 0}, "150", 24);
  return b;
}

// The flying diamond of the merge rewards, parked below the screen between flights; its
// holder puts the flight's local target (28, 0) on the counter's icon.
void buildMovingStar(GameUIManager* ui, Node* counter) {
  Node* holder = Node::create("starHolder", counter);
  holder->setLocalPosition(Vec2{-140, 0});
  Node* star = Node::create("movingStar", holder);
  star->setSize({60, 60});
  star->setLocalPosition(ui->parkingPos);
  Node* sparks = Node::create("starParticle", star);
  auto* emitter = sparks->addComponent<ParticleEmitter>();
  ParticleSettings& p = emitter->settings();
  p.playOnEnable = false;
  p.duration = 0.4f;
  p.burst = 14;
  p.lifetime = {0.3f, 0.6f};
  p.speed = {120, 260};
  p.size = {8, 16};
  p.color = {kDiamond, kWhite};
  Image* gem = image("adbreakDiamondRwdImage", star, {56, 56}, {0, 0}, kDiamond, 8);
  gem->node()->setLocalRotation(45);
  gem->setRaycastTarget(false);
  ui->hud.adbreakDiamondRwdImage = gem;
  ui->hud.diamondValue = text("diamondValue", star, {200, 60}, {0, -62}, "", 44, kDiamond);
  ui->hud.diamondValue->setOutline(Color::rgba8(0x10, 0x30, 0x40), 3);
  ui->hud.movingStar = star;
  ui->hud.starParticle = sparks;
}

void buildTopBar(GameUIManager* ui) {
  // Held at the canvas's top edge, which is also where the tall-screen scale pivots.
  Node* hud = Node::create("TopBar", ui->node());
  auto* top = hud->addComponent<RectAnchor>();
  top->kind = RectAnchor::Kind::Top;
  top->apply();
  ui->hud.screenUiObjects.push_back(hud);

  // Best score with its crown.
  Image* best = image("bestScoreBGImage", hud, {300, 88}, {-235, kTopRowY}, kPanel, 30);
  ui->hud.themedImages.emplace_back(best, static_cast<int>(Sprite_Type::BG_Coins));
  // The caption covers the panel art's own icon; the crown comes over it on a new best.
  Image* caption = image("BestCaption", best->node(), {76, 64}, {-106, 0}, Color::rgba8(0x00, 0x00, 0x00, 0x80), 18);
  caption->setRaycastTarget(false);
  text("Label", caption->node(), {76, 40}, {0, 0}, "BEST", 19, kGold);
  // The crown of a new best sits on the caption's top edge, clear of its text.
  ui->hud.CrownImg = Node::create("CrownImg", best->node());
  ui->hud.CrownImg->setLocalPosition(Vec2{-106, 52});
  ui->hud.CrownImg->setSize({48, 40});
  text("Crown", ui->hud.CrownImg, {48, 40}, {0, 0}, "\u265B", 36, kGold)->setOutline(Color::rgba8(0x7A, 0x52, 0x00), 2);
  ui->hud.crownText = text("crownText", best->node(), {220, 70}, {28, 0}, "0", 46);

  // Diamonds with the shop's plus.
  Image* coins = image("coinBGImage", hud, {300, 88}, {110, kTopRowY}, kPanel, 30);
  ui->hud.themedImages.emplace_back(coins, static_cast<int>(Sprite_Type::BG_Coins));
  ui->hud.coinImage = image("coinImage", coins->node(), {44, 44}, {-112, 0}, kDiamond, 6);
  ui->hud.coinImage->node()->setLocalRotation(45);
  image("Shine", ui->hud.coinImage->node(), {16, 16}, {-8, 8}, Color::rgba8(0xFF, 0xFF, 0xFF, 0xC0), 4);
  ui->hud.coinText = text("coinText", coins->node(), {170, 70}, {-8, 0}, "0", 46);
  buildMovingStar(ui, coins->node());
  // A round plus of its own: the banner art is a wide pill with a shop icon, no plus button.
  Image* plus = image("btnShop", coins->node(), {62, 62}, {112, 0}, kPlus, 31);
  auto* shop = plus->node()->addComponent<Button>();
  shop->onClick(guarded(ui, &GameUIManager::onBtnShopClick));
  drawPlus(plus->node(), 30, 8);
  ui->hud.shopBtnNoti = image("shopBtnNoti", shop->node(), {70, 30}, {0, 44}, Color::rgba8(0xE5, 0x3D, 0x3D), 15)->node();
  ui->hud.shopBtnNotiText = text("shopBtnNotiText", ui->hud.shopBtnNoti, {70, 30}, {0, 0}, "FREE", 18);
  ui->hud.shopBtnNoti->addComponent<FreeNotiAnimation>();
  ui->hud.shopBtnNoti->setActive(false);

  // The drop-down menu's button.
  Button* menu = button("btnDropMenu", hud, {100, 100}, {-478, kTopRowY}, ui, static_cast<int>(Sprite_Type::Btn_Settings),
                        &GameUIManager::onBtnDropMenuClick);
  (void)menu;

  // The rewarded video.
  ui->hud.videoAdBtn = button("videoAdBtn", hud, {84, 84}, {490, kTopRowY}, ui, static_cast<int>(Sprite_Type::Btn_Play),
                          &GameUIManager::onBtnVideoAdClick);
  ui->hud.videoAdBtnCvsGrp = ui->hud.videoAdBtn->node()->addComponent<CanvasGroup>();
  ui->hud.videoAdRewardText = text("videoAdRewardText", ui->hud.videoAdBtn->node(), {100, 30}, {0, -56}, "+100", 24);
  ui->hud.videoAdsBtnNoti = image("videoAdsBtnNoti", ui->hud.videoAdBtn->node(), {60, 26}, {0, 50},
                              Color::rgba8(0xE5, 0x3D, 0x3D), 13)->node();
  text("Free", ui->hud.videoAdsBtnNoti, {60, 26}, {0, 0}, "FREE", 16);
  ui->hud.videoAdsBtnNoti->addComponent<FreeNotiAnimation>();
  ui->hud.videoAdsBtnNoti->setActive(false);

  // The score.
  Image* scoreBg = image("scoreBGImage", hud, {400, 96}, {130, kSecondRowY + 4}, kPanel, 34);
  ui->hud.themedImages.emplace_back(scoreBg, static_cast<int>(Sprite_Type::BG_Score));
  ui->hud.scoreText = text("scoreText", scoreBg->node(), {390, 90}, {0, 0}, "0", 66);

  // Power-ups on the left of the score.
  ui->hud.btnPowerUpDestroy = powerUpButton("btnPowerUpDestroy", hud, -462, ui, "", true, &GameUIManager::onBtnPowerUpDestroy,
                                        ui->hud.PowerUpDestroyCostText, ui->hud.btnPowerUpDestroyCvsGrp);
  ui->hud.btnPowerUpSwap = powerUpButton("btnPowerUpSwap", hud, -346, ui, "\u21C4", false, &GameUIManager::onBtnPowerUpSwap,
                                     ui->hud.PowerUpSwapCostText, ui->hud.btnPowerUpSwapCvsGrp);
  CanvasGroup* undoGroup = nullptr;
  powerUpButton("btnPowerUpUndo", hud, -230, ui, "\u21B6", false, &GameUIManager::onBtnPowerUpUndo,
                ui->hud.PowerUpUndoCostText, undoGroup);
}

// The drop-down menu: a dimming veil over the game and a column of the bottom buttons.
void buildDropDownMenu(GameUIManager* ui) {
  Image* veil = image("gameBlockPanel", ui->node(), Screen::canvasSize(), {-7500, 0}, Color::rgba8(0, 0, 0, 0), 0);
  CanvasFill::add(veil->node());
  veil->node()->addComponent<Button>()->onClick(guarded(ui, &GameUIManager::closeDropDownMenu));
  ui->hud.gameBlockPanel = veil;

  Node* panel = Node::create("menuPanel", ui->node());
  panel->setLocalPosition(Vec2{-3500, 0});
  ui->hud.menuPanel = panel;
  struct Entry {
    const char* name;
    const char* label;
    std::optional<Sprite_Type> sprite;  // none: an icon drawn here (drawnIcon)
    const char* drawnIcon;
    void (GameUIManager::*handler)();
  };
  const Entry entries[] = {
      {"btnPause", "PAUSE", Sprite_Type::Btn_Pause, nullptr, &GameUIManager::onBtnPauseClick},
      {"btnThemes", "THEMES", Sprite_Type::Btn_Themes, nullptr, &GameUIManager::onBtnThemesClick},
      {"btnLeaderboard", "LEADERBOARD", Sprite_Type::Btn_LeaderBoard, nullptr, &GameUIManager::onBtnLeaderboardClick},
      {"btnProfile", "PROFILE", Sprite_Type::Btn_Profile, nullptr, &GameUIManager::onBtnProfileClick},
      {"btnDailyReward", "DAILY REWARD", std::nullopt, "gift", &GameUIManager::onBtnDRClick},
      {"btnSettings", "SETTINGS", Sprite_Type::Btn_Settings, nullptr, &GameUIManager::onBtnSettingsClick},
      {"btnShare", "SHARE", std::nullopt, "share", &GameUIManager::onBtnShareClick},
  };
  Image* back = image("MenuBG", panel, {560, 150.f * std::size(entries) + 40}, {0, 0}, Color::rgba8(0x20, 0x1A, 0x16, 0xF0),
                      36);
  ui->hud.themedImages.emplace_back(back, static_cast<int>(Sprite_Type::DialogBG));
  ui->hud.dropMenuImages.push_back(back);
  float y = 75.f * (std::size(entries) - 1);
  for (const Entry& e : entries) {
    Button* b = button(e.name, panel, {500, 124}, {0, y}, ui, static_cast<int>(Sprite_Type::Btn_Type_Main), e.handler);
    auto* bg = b->node()->getComponent<Image>();
    ui->hud.dropMenuImages.push_back(bg);
    if (e.sprite) {
      Image* icon = image("Icon", b->node(), {90, 90}, {-190, 0}, kWhite);
      icon->setRaycastTarget(false);
      ui->hud.themedImages.emplace_back(icon, static_cast<int>(*e.sprite));
      ui->hud.dropMenuImages.push_back(icon);
    } else {
      Node* icon = Node::create("Icon", b->node());
      icon->setLocalPosition(Vec2{-190, 0});
      icon->setSize({90, 90});
      for (Image* i : drawMenuIcon(icon, e.drawnIcon)) ui->hud.dropMenuImages.push_back(i);
    }
    text("Label", b->node(), {360, 80}, {50, 0}, e.label, 42);
    if (std::string(e.name) == "btnShare") ui->hud.btnShare = b;
    y -= 150;
  }
}

// Themed pictures of the board itself: the background, the board, the dock row, the docks and
// the next block's holder.
void themeBoard(Node& root, GameUIManager* ui) {
  if (Node* bg = root.findDescendant("BoardBackground")) {
    ui->hud.themedImages.emplace_back(bg->getComponent<Image>(), static_cast<int>(Sprite_Type::GameBG));
  }
  Node* boardNode = root.findDescendant("GameBoard");
  if (!boardNode) return;
  Image* dockBg = image("dockImage", boardNode, {1020, 230}, {0, BoardLayout::dockY}, kPanel, 40);
  dockBg->setRaycastTarget(false);
  dockBg->node()->setAsFirstSibling();
  ui->hud.themedImages.emplace_back(dockBg, static_cast<int>(Sprite_Type::BG_Dock));
  Image* boardBg = image("boardImage", boardNode, {BoardLayout::boardCols * BoardLayout::distanceBwBlocks + 40,
                                                   BoardLayout::laneHeight + 40},
                         {0, 0}, kPanel, 40);
  boardBg->setRaycastTarget(false);
  boardBg->node()->setAsFirstSibling();
  ui->hud.themedImages.emplace_back(boardBg, static_cast<int>(Sprite_Type::BoardBG));
  for (int i = 0; i < BoardLayout::boardCols; ++i) {
    if (Node* d = boardNode->findDescendant("Dock" + std::to_string(i))) {
      Image* slot = image("DockImage", d, {176, 176}, {0, 0}, kPanel, 30);
      slot->setRaycastTarget(false);
      ui->hud.themedImages.emplace_back(slot, static_cast<int>(Sprite_Type::Docks));
    }
  }
  if (Node* dock = boardNode->findDescendant("Dock")) {
    // The new block's tail points from its holder into the board.
    Image* tail = image("newBlocTail", dock, {120, 200}, {0, -100}, Color{1, 1, 1, 0.25f}, 0);
    tail->setRaycastTarget(false);
    ui->hud.themedImages.emplace_back(tail, static_cast<int>(Sprite_Type::New_Block_Tail));
    Image* holder = image("blockHolderImage", dock, {176, 176}, {0, 0}, kPanel, 30);
    holder->setRaycastTarget(false);
    ui->hud.themedImages.emplace_back(holder, static_cast<int>(Sprite_Type::Block_Holder));
  }
  if (Node* second = boardNode->findDescendant("SecondDock")) {
    Image* holder = image("secondBlockHolderImage", second, {140, 140}, {0, 0}, kPanel, 26);
    holder->setRaycastTarget(false);
    ui->hud.themedImages.emplace_back(holder, static_cast<int>(Sprite_Type::Block_Holder));
  }
}

}  // namespace

std::vector<ScreenTemplate> gameScreenTemplates() {
  auto rows = standardDialogTemplates();
  for (auto& t : gameFlowScreenTemplates()) rows.push_back(std::move(t));
  rows.push_back(ScreenTemplate(ScreenType::Settings, ui::Settings::prefab()));
  for (auto& t : progressScreenTemplates()) rows.push_back(std::move(t));
  return rows;
}

void buildGameHud(Node& root, std::vector<ScreenTemplate> extraTemplates) {
  buildGameBoard(root);
  Node* hud = Node::create("GameUIManager", &root);
  CanvasFill::add(hud);
  auto* ui = hud->addComponent<GameUIManager>();
  themeBoard(root, ui);
  buildTopBar(ui);
  ui->leafsAnim = LeafsAnimationController::create(hud);
  if (Node* board = root.findDescendant("GameBoard")) {
    if (auto* core = board->getComponent<GameCore>()) {
      core->setHooks(ui);
      core->screenUiObjects = [h = Handle<GameUIManager>(ui)] {
        return h ? h->hud.screenUiObjects : std::vector<Node*>{};
      };
      TapToContinueScreen::build(core->TapToContinuePanel);
      if (Node* blocks = core->blocksContainerRect) {
        ui->lastMergedBlock = Node::create("LastMergedBlock", blocks);
        ui->lastMergedBlock->setSize({BoardLayout::distanceBwBlocks, BoardLayout::distanceBwBlocks});
        ui->goodJobAnim = GoodJobAnim::create(hud, blocks);
      }
    }
  }
  buildDropDownMenu(ui);
  if (Node* board = root.findDescendant("GameBoard")) {
    if (auto* core = board->getComponent<GameCore>()) buildPowerUpOverlays(root, *core);
  }
  // The tutorial's layer covers the HUD; screens come over it.
  GameCore* core = nullptr;
  if (Node* board = root.findDescendant("GameBoard")) core = board->getComponent<GameCore>();
  ui->tutorialManager = TutorialManager::build(root, core, ui);

  // Extra rows come first: the first row of a type is the one used, so a caller can stand in
  // for one of the game's screens.
  for (auto& t : gameFlowScreenTemplates()) extraTemplates.push_back(std::move(t));
  extraTemplates.push_back(ScreenTemplate(ScreenType::Settings, ui::Settings::prefab()));
  for (auto& t : progressScreenTemplates()) extraTemplates.push_back(std::move(t));
  Node::create("ScreensManager", &root)->addComponent<ScreensManager>(standardScreensSettings(std::move(extraTemplates)));
}

}  // namespace tf
