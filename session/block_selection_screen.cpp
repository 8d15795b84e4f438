/*
 * Lets the player choose a start block at a price in stars. Init copies the offer into expList and
 * costList, which share their indexes with the blocks and price labels made by bindBlockRow, and
 * selects slot 0. A click moves the selection through selectBlock, and onBtnPlay accepts it or
 * opens the shop. pop turns the slot into an exponent for the opener and lets the board move
 * again. The shop and the reward dialog return through updateScreenUi, which refreshes the balance
 * and the video button.
 */
#include "session/block_selection_screen.h"

#include <algorithm>
#include <string>

#include "board/block_dummy.h"
#include "core/app_manager.h"
#include "core/data/user_profile.h"
#include "core/globals.h"
#include "core/sound/sound_controller.h"
#include "core/theme/sprite_type.h"
#include "platform/guarded.h"
#include "platform/log.h"
#include "platform/node.h"
#include "platform/tween_node.h"
#include "platform/ui_button.h"
#include "platform/ui_image.h"
#include "platform/ui_mask.h"
#include "platform/ui_scroll_list.h"
#include "platform/ui_text.h"
#include "session/free_noti_animation.h"
#include "session/game_flow_board.h"
#include "session/game_flow_screens.h"
#include "session/game_ui_manager.h"
#include "session/screen_records.h"
#include "ui/info_dialog.h"
#include "ui/ui_theme.h"

namespace tf {

namespace {

constexpr float kSlotSize = 185;
// Measured from centre to centre: with slots 185 wide it leaves a gap of 37.
constexpr float kSlotPitch = 222;
constexpr float kRowHeight = 320;

// Without a profile the balance counts as 0, so nothing with a price can be afforded.
int stars() {
  auto p = Globals::userProfile;
  return p ? p->stars : 0;
}

}  // namespace

void BlockSelectionScreen::applyTheme() {
  view_.applyTheme();
  // The coin art carries its own diamond.
  if (Node* gem = coinBG ? coinBG->node()->findChild("Gem") : nullptr) {
    gem->setActive(!UiTheme::hasArt(static_cast<UiSprite>(static_cast<int>(Sprite_Type::BG_Coins))));
  }
  for (auto& t : texts) UiTheme::applyText(t.get());
  const Color outline = UiTheme::outlineColor();
  for (auto& img : outLineImage) {
    // Only the tint comes from the theme; each image keeps its own alpha.
    if (Image* i = img.get()) i->setColor(outline.withAlpha(i->color().a));
  }
}

void BlockSelectionScreen::Init(const std::any& data) {
  applyTheme();
  const auto* record = std::any_cast<BlockSelectionScreenData>(&data);
  if (!record) {
    log::error(kWrongRecordMessage);
    return;
  }
  // A reused screen would otherwise still report to its former opener.
  OnPop.removeAllListeners();
  OnPop.addListener(record->onPop);
  updateDiamonds();

  // A block without a price is not offered.
  if (record->blocksCost.size() != record->blocksExp.size()) {
    log::error("Start blocks: " + std::to_string(record->blocksExp.size()) + " exponents but " +
               std::to_string(record->blocksCost.size()) + " prices");
  }
  // The shorter list sets the offer, with kSlots as the ceiling: three exponents with two prices
  // offer two blocks.
  const int offered =
      static_cast<int>(std::min({record->blocksExp.size(), record->blocksCost.size(), static_cast<size_t>(kSlots)}));
  // Four blocks give 4 * 222 + 170 = 1058, so the pad is 85 and the first centre lies at 85 + 111
  // = 196. Five give 1320 and a pad of 105.
  const float width = offered * kSlotPitch + (offered < 5 ? 170.f : 210.f);
  if (Node* c = contentRect.get()) {
    c->setSize({width, c->size().y});
    const float pad = (width - offered * kSlotPitch) / 2;
    for (int i = 0; i < kSlots; ++i) {
      const float x = pad + kSlotPitch * (static_cast<float>(i) + 0.5f);
      if (BlockDummy* b = blocks[i].get()) b->node()->setLocalPosition(Vec2{x, 25});
      if (Text* t = costListText[i].get()) t->node()->setLocalPosition(Vec2{x, -122});
    }
    // Back to the start of the row, where slot 0 is about to be selected.
    if (auto* list = c->parent() ? c->parent()->getComponent<ScrollList>() : nullptr) list->setScrollOffset(0);
  }
  expList.assign(record->blocksExp.begin(), record->blocksExp.begin() + offered);
  // Without a board the blocks and prices stay hidden, but expList and costList are filled all the
  // same, so pop can still answer with an exponent.
  const bool boardExists = flowboard::exists();
  for (int i = 0; i < kSlots; ++i) {
    BlockDummy* b = blocks[i].get();
    if (!b) continue;
    const bool shown = boardExists && i < offered;
    b->node()->setActive(shown);
    if (shown) b->Set(expList[i]);
  }

  costList.assign(record->blocksCost.begin(), record->blocksCost.begin() + offered);
  for (int i = 0; i < kSlots; ++i) {
    Text* t = costListText[i].get();
    if (!t) continue;
    t->node()->setActive(boardExists && i < offered);
    if (i < offered) t->setText(costList[i] == 0 ? "FREE" : "\u25C6 " + std::to_string(costList[i]));
  }

  // The laid-out scale: a reused screen's first slot may still be scaled up.
  orgScale = slotScale_;
  scaleUp = orgScale + Vec3{0.15f, 0.15f, 0.15f};
  if (Node* s = spinnerImageRect.get()) {
    // The rotation loops without end, so the one from an earlier showing must stop before another
    // starts on the same node.
    TweenManager::cancel(s);
    s->setLocalRotation(0);
    spinnerTween_ = tween::rotateBy(s, -360, 8).ease(Ease::Linear).loops(-1);
  }
  // Comes after expList, orgScale and scaleUp are set, since selectBlock checks the index against
  // the first and scales the slots with the other two.
  selectBlock(0);
  if (Image* i = btnInnerImageDiamd.get()) i->node()->setActive(false);
  if (Image* i = btnInnerImagePlay.get()) i->node()->setActive(true);

  if (Text* t = videoAdRewardText.get()) {
    auto reward = AppManager::instance().getReward(kRewardVideo);
    // The "+100" is only a caption for a missing reward; what is paid comes from giveReward.
    t->setText(reward ? "+" + std::to_string(reward->hints) : "+100");
  }
  onVideoAdloaded();
  fitDialog(dialog.get());
}

void BlockSelectionScreen::CleanUp() { OnPop.removeAllListeners(); }

void BlockSelectionScreen::OnBtnBack() {
  SoundController::playClickEffects();
  // Going back counts as choosing slot 0, so the opener still receives an exponent.
  pop(0);
}

void BlockSelectionScreen::onBlockClick(int index) {
  SoundController::playClickEffects();
  selectBlock(index);
}

// An index outside the offer is ignored and leaves the former selection as it was.
void BlockSelectionScreen::selectBlock(int index) {
  if (index < 0 || index >= static_cast<int>(expList.size())) return;
  selectedIndex = index;
  BlockDummy* selected = blocks[index].get();
  if (!selected) return;
  Node* slot = selected->node();
  if (Node* s = spinnerImageRect.get()) {
    s->setWorldPosition(slot->worldPosition());
    if (!spinnerImagePosSetBefore) {
      // Set once and not reset, so the delayed correction is scheduled a single time. It reads
      // selectedIndex when it fires, and so follows a player who has picked another slot within
      // the half second.
      spinnerImagePosSetBefore = true;
      // The row may still be settling on the first showing.
      TweenManager::delayedCall(this, 0.5f, guarded(this, [](BlockSelectionScreen& me) {
                                  if (!me.spinnerImageRect || me.selectedIndex >= static_cast<int>(me.blocks.size()))
                                    return;
                                  if (BlockDummy* b = me.blocks[me.selectedIndex].get()) {
                                    me.spinnerImageRect->setWorldPosition(b->node()->worldPosition());
                                  }
                                }));
    }
  }
  if (Image* outline = blockOutlineImage.get()) {
    Node* o = outline->node();
    // As a child of the slot the frame moves and grows with it. Its own scale and position are set
    // after the change of parent, because both are relative to the parent.
    o->setParent(slot);
    o->setAsFirstSibling();  // behind the block's own look: a frame around it
    o->setLocalScale(blocksParrent ? blocksParrent->localScale() : Vec3{1, 1, 1});
    o->setLocalPosition(Vec3{0, 0, 0});
  }
  // Every slot goes back to its normal scale first, with its running tween cancelled; otherwise
  // the slot chosen before would stay large or go on growing beside the new one.
  for (auto& b : blocks) {
    if (BlockDummy* d = b.get()) {
      TweenManager::cancel(d->node());
      d->node()->setLocalScale(orgScale);
    }
  }
  tween::scale(slot, scaleUp, 0.4f).ease(Ease::OutBack);
}

void BlockSelectionScreen::onBtnPlay() {
  SoundController::playClickEffects();
  // Slot 0 is handed out without looking at its price or the balance.
  if (selectedIndex == 0) {
    pop(0);
    return;
  }
  // Safe to index, because selectBlock keeps selectedIndex inside expList and costList was cut to
  // the same length.
  const int cost = costList[selectedIndex];
  // StartUpPowerUpUsed is asked only when the stars suffice. With 500 stars and a cost of 600 it
  // is not called and the shop opens; the shop also opens when it refuses.
  if (stars() >= cost && AppManager::instance().StartUpPowerUpUsed(cost, expList[selectedIndex])) {
    pop(selectedIndex);
    return;
  }
  if (ScreensManager* sm = ScreensManager::instance.get()) {
    // This screen is not popped, so after the shop the player finds the same selection and can
    // press play again.
    sm->pushScreen(ScreenType::ShopManager, ShopData{guarded(this, &BlockSelectionScreen::updateScreenUi), false});
  }
}

void BlockSelectionScreen::pop(int index) {
  // An index past the offer gives exponent 1, which is what an empty offer answers for slot 0.
  const int exp = index < static_cast<int>(expList.size()) ? expList[index] : 1;
  OnPop.invoke(exp);
  if (ScreensManager* sm = ScreensManager::instance.get()) sm->popScreen(ScreenType::BlockSelectionScreen);
  log::info("Block Selection Screen Pop");
  // Comes last, so blocks start to move only after the opener has heard the choice and the screen
  // has been told to close.
  flowboard::resumeCurrentBlockMovement();
}

void BlockSelectionScreen::onBtnVideoAdClick() {
  SoundController::playClickEffects();
  if (ScreensManager* sm = ScreensManager::instance.get()) {
    sm->pushScreen(ScreenType::VideoAd,
                   VideoAdData{guarded(this, &BlockSelectionScreen::onVideoAdPop), "BlockSelection"});
  }
}

// An unwatched video or a missing reward changes nothing. After a payout the new balance appears
// when the reward dialog closes, through its callback.
void BlockSelectionScreen::onVideoAdPop(bool isGiveReward) {
  if (!isGiveReward) return;
  auto reward = AppManager::instance().giveReward(kRewardVideo);
  if (!reward) return;
  if (ScreensManager* sm = ScreensManager::instance.get()) {
    sm->pushScreen(ScreenType::InfoDialog, InfoData{"REWARD", reward->msg, false, static_cast<int>(TextAlign::Center),
                                                    guarded(this, &BlockSelectionScreen::updateScreenUi)});
  }
}

void BlockSelectionScreen::onShopClick() {
  SoundController::playClickEffects();
  if (ScreensManager* sm = ScreensManager::instance.get()) {
    sm->pushScreen(ScreenType::ShopManager, ShopData{guarded(this, &BlockSelectionScreen::updateScreenUi), false});
  }
}

void BlockSelectionScreen::updateDiamonds() {
  if (Text* t = userDiamondsText.get()) t->setText(std::to_string(stars()));
}

// The balance is shown in two places, so the game's own progress display is refreshed along with
// this screen's text.
void BlockSelectionScreen::updateScreenUi() {
  updateDiamonds();
  if (GameUIManager* ui = GameUIManager::instance()) ui->initUserProgress();
  onVideoAdloaded();
}

void BlockSelectionScreen::onVideoAdloaded() {
  Node* btn = videoAdBtn.get();
  if (!btn) return;
  // With the animation component present, one call both answers whether a video is available and
  // updates the badge; without it the game hook gives the answer.
  auto* free = videoAdsBtnNoti ? videoAdsBtnNoti->getComponent<FreeNotiAnimation>() : nullptr;
  const bool available = free ? free->checkVideoAdAndShowFree() : GameFlow::hooks().isVideoAdAvailable();
  if (!available) {
    btn->setActive(false);
  } else if (!btn->activeSelf()) {
    btn->setActive(true);
  }
}

// Starts by unsubscribing, so enabling twice leaves one pair of listeners. Loaded and expired
// share a handler because it asks for the availability anew instead of relying on which event
// came.
void BlockSelectionScreen::subscribe() {
  unsubscribe();
  auto handler = guarded(this, &BlockSelectionScreen::onVideoAdloaded);
  loadedListener_ = EventBusManager::subscribe(EvtType::VideoAdLoaded, handler, lifeToken());
  expiredListener_ = EventBusManager::subscribe(EvtType::VideoAdExpired, handler, lifeToken());
}

void BlockSelectionScreen::unsubscribe() {
  if (loadedListener_) EventBusManager::unSubscribe(EvtType::VideoAdLoaded, loadedListener_);
  if (expiredListener_) EventBusManager::unSubscribe(EvtType::VideoAdExpired, expiredListener_);
  // Zero marks a listener as absent, so a second call, such as the one from onDestroy after
  // onDisable, skips both.
  loadedListener_ = expiredListener_ = 0;
}

void BlockSelectionScreen::onEnable() { subscribe(); }
void BlockSelectionScreen::onDisable() { unsubscribe(); }
void BlockSelectionScreen::onDestroy() {
  unsubscribe();
  OnPop.removeAllListeners();
}

// The row of start blocks from the layout: a horizontal list the screen lays out itself, with
// a price per slot; the slots' blocks are made here (their places follow the offer, see Init).
void BlockSelectionScreen::bindBlockRow(const LayoutView& view) {
  Node* scroll = view.node("blocksScroll");
  Node* content = view.node("contentRect");
  Image* spinner = view.image("spinnerImageRect");
  Image* outline = view.image("blockOutlineImage");
  if (!scroll || !content || !spinner || !outline) return;
  auto* list = scroll->addComponent<ScrollList>();
  list->setDirection(ScrollList::Direction::Horizontal);
  // Init sets the content width and the slot positions itself, so the list must not arrange them.
  list->setAutoLayout(false);
  list->setContent(content);
  for (int i = 0; i < kSlots; ++i) {
    BlockDummy* b = BlockDummy::create(content, kSlotSize);
    b->node()->setName("Block" + std::to_string(i));
    b->bgImage->setRaycastTarget(true);
    b->node()->addComponent<Button>()->onClick(guarded(this, [i](BlockSelectionScreen& me) { me.onBlockClick(i); }));
    Text* cost = view.text("costText" + std::to_string(i));  // a missing one is logged
    blocks.emplace_back(b);
    // Added even when the label is missing, so that index i means the same slot in blocks and in
    // costListText.
    costListText.emplace_back(cost);
    texts.emplace_back(cost);
  }
  // Taken before any selection has enlarged a slot; Init goes back to this value each time it sets
  // orgScale.
  slotScale_ = blocks[0]->node()->localScale();
  blocksParrent = content;
  contentRect = content;
  spinnerImageRect = spinner->node();
  blockOutlineImage = outline;
  outLineImage = {outline, spinner};
}

ScreenPrefab BlockSelectionScreen::prefab() {
  return [](Node* parent) -> Node* {
    LayoutView view = buildLayout("block_selection_screen", parent);
    if (!view) return nullptr;
    auto* screen = view.root()->addComponent<BlockSelectionScreen>();
    screen->view_ = view;
    Node* play = view.node("selectionPlayBtn");
    if (!play) return view.root();
    screen->bindBlockRow(view);
    if (Node* caption = play->findChild("Text")) caption->setLocalPosition(Vec2{30, 0});

    screen->btnInnerImagePlay = view.image("btnInnerImagePlay");
    screen->btnInnerImageDiamd = view.image("btnInnerImageDiamd");
    screen->videoAdBtn = view.node("selectionVideoAdBtn");
    screen->videoAdsBtnNoti = view.node("selectionVideoNoti");
    // Added here so that onVideoAdloaded finds the component on the badge.
    if (Node* noti = screen->videoAdsBtnNoti.get()) noti->addComponent<FreeNotiAnimation>();
    screen->videoAdRewardText = view.text("selectionVideoRewardText");
    screen->userDiamondsText = view.text("selectionDiamondsText");
    screen->dialogBG = view.image("selectionDialog");
    screen->coinBG = view.image("selectionCoinBG");
    screen->videoBtnImage = view.image("selectionVideoAdBtn");
    screen->dialog = view.node("selectionDialog");
    screen->mainBtnImage = {view.image("selectionPlayBtn")};

    view.onClick("selectionPlayBtn", guarded(screen, &BlockSelectionScreen::onBtnPlay));
    view.onClick("selectionShopBtn", guarded(screen, &BlockSelectionScreen::onShopClick));
    view.onClick("selectionVideoAdBtn", guarded(screen, &BlockSelectionScreen::onBtnVideoAdClick));
    view.onClick("selectionCloseBtn", guarded(screen, &BlockSelectionScreen::OnBtnBack));
    return view.root();
  };
}

}  // namespace tf
