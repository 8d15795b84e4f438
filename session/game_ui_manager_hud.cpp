/*
 * Puts the values and states it is handed onto the game screen's texts, images, buttons and
 * badges. A missing text or button is skipped, so a scene with fewer parts still works. The video
 * button depends on its badge: swingBadge() runs first and its answer decides between
 * enableFaded() and disableFaded(). The drop-down menu is hidden by fading and then moving it off
 * screen, and showing and hiding each cancel the other's tweens first, because both write the same
 * colours and positions.
 */
#include "session/game_ui_manager_hud.h"

#include <cmath>
#include <string>

#include "core/data/user_profile.h"
#include "core/theme/theme_manager.h"
#include "core/utils/abbreviation_utility.h"
#include "platform/files.h"
#include "platform/node.h"
#include "platform/tween.h"
#include "platform/tween_node.h"
#include "platform/ui_button.h"
#include "platform/ui_canvas_group.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"
#include "session/free_noti_animation.h"

namespace tf {

namespace {

// "{0:n0}": the whole number with thousands separators.
std::string groupedNumber(int value) {
  // Widened before abs(), because the lowest int has no positive counterpart in int. The sign is
  // put back after grouping, so -1234567 becomes "-1,234,567".
  std::string digits = AbbreviationUtility::GroupDigits(std::to_string(std::abs(static_cast<long long>(value))));
  return value < 0 ? "-" + digits : digits;
}

// The closed menu and its veil stay active but wait at these places; showDropDownMenu() moves them
// back to openPos and to the origin.
constexpr float kMenuParkedX = -3500;
const Vec3 kBlockPanelParked{-7500, 0, 0};

}  // namespace

// ---- Texts -------------------------------------------------------------------------------------

void GameHud::showProgress(const UserProfile& p) {
  showCoins(p.stars);
  if (scoreText) scoreText->setText(AbbreviationUtility::AbbreviateScore(p.score, 9));
  if (crownText) crownText->setText(AbbreviationUtility::AbbreviateScore(p.maxScore, 9));
}

void GameHud::showCoins(int stars) {
  if (coinText) coinText->setText(groupedNumber(stars));
}

void GameHud::showScore(const mpz_class& score, int digits) {
  if (scoreText) scoreText->setText(AbbreviationUtility::AbbreviateScore(score, digits));
}

void GameHud::showNewBest(const mpz_class& best) {
  if (crownText) crownText->setText(AbbreviationUtility::AbbreviateScore(best, 6));
  if (CrownImg) CrownImg->setActive(true);
}

void GameHud::showPowerUpPrices(int destroy, int swap, int undo) {
  if (PowerUpDestroyCostText) PowerUpDestroyCostText->setText(std::to_string(destroy));
  if (PowerUpSwapCostText) PowerUpSwapCostText->setText(std::to_string(swap));
  if (PowerUpUndoCostText) PowerUpUndoCostText->setText(std::to_string(undo));
}

void GameHud::showVideoReward(std::optional<int> hints) {
  if (videoAdRewardText) videoAdRewardText->setText(hints ? "+" + std::to_string(*hints) : "+100");
}

void GameHud::applyTheme() {
  Color text = ThemeManager::CurrentTheme().textColor.toColor();
  for (Text* t : {crownText, coinText, scoreText}) {
    if (t) t->setColor(text);
  }
  for (Text* t : btnTextList) {
    if (t) t->setColor(text);
  }
  for (auto& [image, kind] : themedImages) {
    if (!image) continue;
    const std::string& sprite = ThemeManager::getSprite(static_cast<Sprite_Type>(kind));
    // When the theme names no sprite, or its file is missing, the image keeps the sprite and
    // colour it has.
    if (!sprite.empty() && Files::assetPath("sprites/" + sprite + ".png")) {
      image->setSprite(sprite);
      // White lets the sprite's own colours through. The alpha is kept, so an image that is faded
      // out does not reappear with a theme change.
      image->setColor(Color{1, 1, 1, image->color().a});
    }
  }
}

// ---- Buttons and badges ------------------------------------------------------------------------

Node* GameHud::node(Button* button) const { return button ? button->node() : nullptr; }

// The group is set to 0 before the node is activated, so the node never shows at its old alpha. A
// fade still running is cancelled first, as it would go on writing the alpha.
void GameHud::enableFaded(Node* node, CanvasGroup* group, float seconds) {
  if (!node) return;
  if (group) {
    TweenManager::cancel(group->node());  // a group's fade belongs to its node
    group->setAlpha(0);
  }
  node->setActive(true);
  if (group) tween::alpha(group, 1, seconds);
}

void GameHud::disableFaded(Node* node, CanvasGroup* group) {
  if (group) {
    TweenManager::cancel(group->node());  // a group's fade belongs to its node
    group->setAlpha(0);
  }
  if (node) node->setActive(false);
}

// A badge without a FreeNotiAnimation is only switched on or off. With no badge at all the result
// is still offered, so a video button without a badge can show.
bool GameHud::swingBadge(Node* badge, bool offered) {
  auto* free = badge ? badge->getComponent<FreeNotiAnimation>() : nullptr;
  if (!free) {
    if (badge) badge->setActive(offered);
    return offered;
  }
  if (offered) return free->checkVideoAdAndShowFree();
  free->stopAnim();
  return false;
}

void GameHud::showVideoButton(bool offered, bool available) {
  const bool badge = swingBadge(videoAdsBtnNoti, available);
  Node* button = node(videoAdBtn);
  if (!offered || !badge) {
    disableFaded(button, videoAdBtnCvsGrp);
  } else if (button && !button->activeSelf()) {
    enableFaded(button, videoAdBtnCvsGrp, 0.5f);
  }
}

void GameHud::showShopBadge(bool shown) {
  if (!shopBtnNoti) return;
  if (shown && shopBtnNotiText) shopBtnNotiText->setText("FREE");
  swingBadge(shopBtnNoti, shown);
}

void GameHud::holdShareButton() {
  if (!btnShare) return;
  btnShare->setInteractable(false);
  // The delayed call holds a handle and checks it, as the button may be destroyed within the two
  // seconds.
  Handle<Button> button(btnShare);
  TweenManager::delayedCall(&owner_, 2.f, [button] {
    if (Button* b = button.get()) b->setInteractable(true);
  });
}

void GameHud::hideStartScreen() {
  if (!startScreen) return;
  if (StartScreenText) {
    TweenManager::cancel(StartScreenText->node());
    StartScreenText->setColor(StartScreenText->color().withAlpha(1));
    tween::alpha(StartScreenText, 0, 0.33f);
    tween::scale(StartScreenText->node(), 4.f, 0.33f);
  }
  Handle<Node> panel(startScreen);
  auto* group = startScreen->getComponent<CanvasGroup>();
  // The fade of the whole panel needs a CanvasGroup, so one is added when the panel has none. The
  // panel is deactivated only when the fade ends, or the fade would not be seen.
  if (!group) group = startScreen->addComponent<CanvasGroup>();
  tween::alpha(group, 0, 0.33f).onComplete([panel] {
    if (Node* n = panel.get()) n->setActive(false);
  });
}

// ---- Drop-down menu ----------------------------------------------------------------------------

void GameHud::showDropDownMenu() {
  // A hide still running would go on fading the images and finally park the panel, so its tweens
  // are cancelled before the open state is set.
  if (menuPanel) TweenManager::cancel(menuPanel, true);
  if (gameBlockPanel) TweenManager::cancel(gameBlockPanel->node());
  for (Image* i : dropMenuImages) i->setColor(i->color().withAlpha(0));
  if (menuPanel) menuPanel->setLocalPosition(openPos);
  if (gameBlockPanel) {
    gameBlockPanel->setColor(gameBlockPanel->color().withAlpha(0));
    gameBlockPanel->node()->setLocalPosition(Vec3{0, 0, 0});
    tween::alpha(gameBlockPanel, 0.5f, menuShowTime);
  }
  auto images = dropMenuImages;
  TweenManager::value(menuPanel, 0, 1, menuShowTime, [images](float a) {
    for (Image* i : images) i->setColor(i->color().withAlpha(a));
  });
}

void GameHud::hideDropDownMenu(float parkY) {
  if (menuPanel) TweenManager::cancel(menuPanel);
  if (gameBlockPanel) TweenManager::cancel(gameBlockPanel->node());
  if (gameBlockPanel) tween::alpha(gameBlockPanel, 0, menuHideTime);
  // The tween works on its own copy of the list, so it does not depend on this object's member
  // while it runs.
  auto images = dropMenuImages;
  Handle<Node> panel(menuPanel);
  Handle<Node> veil(gameBlockPanel ? gameBlockPanel->node() : nullptr);
  TweenManager::value(menuPanel, 1, 0, menuHideTime, [images](float a) {
    for (Image* i : images) i->setColor(i->color().withAlpha(a));
  }).onComplete([panel, veil, parkY] {
    // Parking waits for the end of the fade. The veil has to leave too, since at alpha 0 it would
    // still lie over the screen.
    if (Node* p = panel.get()) p->setLocalPosition(Vec3{kMenuParkedX, parkY, 0});
    if (Node* v = veil.get()) v->setLocalPosition(kBlockPanelParked);
  });
}

}  // namespace tf
