/*
 * Shows local ads as a full panel and a banner, both built under the persistent root when first
 * needed. present hands the ad to the panel, whose show keeps the callback and starts a countdown
 * that tick lowers once a second. The close button works at any moment, and the callback hears
 * true only if the countdown has reached zero. A held callback is also what marks the panel as
 * showing.
 */
#include "services/stand_in_ad_presenter.h"

#include <cmath>
#include <string>

#include "platform/guarded.h"
#include "platform/node.h"
#include "platform/scene.h"
#include "platform/tween.h"
#include "platform/ui_text.h"
#include "ui/screens_manager.h"
#include "ui/ui_platform.h"

namespace tf {
namespace {

// A layout of its own above every scene, made again when a reset of the world dropped it.
Node* overlay(const char* layout) {
  LayoutView view = buildLayout(layout, World::persistentRoot());
  return view.root();
}

}  // namespace

void StandInAdPanel::show(const AdPanel& panel, std::function<void(bool)> done) {
  format_ = panel.format;
  done_ = std::move(done);
  // Rounded up, so a countdown of 4.2 takes five ticks and does not end early.
  remaining_ = static_cast<int>(std::ceil(panel.countdown));
  if (Text* t = view.text("AdKind")) t->setText(format_ == AdFormat::RewardedVideo ? "VIDEO AD" : "AD");
  if (Text* t = view.text("AdPlacement")) t->setText(panel.placement.empty() ? "" : "Placement: " + panel.placement);
  node()->setActive(true);
  node()->setAsLastSibling();
  ScreensManager* screens = ScreensManager::instance.get();
  // Remembers whether the lock was set here, so that closing leaves a lock somebody else holds in
  // place.
  lockedScreens_ = screens && !screens->isScreenLocked;
  if (lockedScreens_) screens->isScreenLocked = true;
  refresh();
  // A ticker left from an earlier ad would lower the same remaining_ a second time each second.
  TweenManager::cancel(ticker_);
  ticker_ = TweenManager::delayedCall(this, 1.0f, guarded(this, &StandInAdPanel::tick), true);
}

void StandInAdPanel::tick() {
  if (remaining_ <= 0) return;
  --remaining_;
  refresh();
  if (remaining_ > 0) ticker_ = TweenManager::delayedCall(this, 1.0f, guarded(this, &StandInAdPanel::tick), true);
}

void StandInAdPanel::refresh() {
  Text* t = view.text("AdCountdown");
  if (!t) return;
  if (remaining_ > 0) {
    t->setText((format_ == AdFormat::RewardedVideo ? "Reward in " : "Ad ends in ") + std::to_string(remaining_) + " s");
  } else {
    t->setText(format_ == AdFormat::RewardedVideo ? "Reward earned: close the video" : "Close the ad");
  }
}

void StandInAdPanel::onBtnClose() {
  if (!done_) return;
  UiPlatform::click();
  TweenManager::cancel(ticker_);
  // The callback is moved out and cleared before it is called, so it may show the next ad without
  // losing that ad's callback.
  auto done = std::move(done_);
  done_ = nullptr;
  if (ScreensManager* screens = ScreensManager::instance.get(); screens && lockedScreens_) {
    screens->isScreenLocked = false;
  }
  lockedScreens_ = false;
  node()->setActive(false);
  done(remaining_ <= 0);
}

void StandInAdPresenter::present(const AdPanel& panel, std::function<void(bool)> done) {
  if (!panel_) {
    Node* root = overlay("ad_panel");
    if (!root) {
      // Without its layout the ad still ends: headless, on the clock.
      HeadlessAdPresenter().present(panel, std::move(done));
      return;
    }
    auto* view = root->addComponent<StandInAdPanel>();
    view->view = LayoutView("ad_panel", root);
    view->view.onClick("AdCloseBtn", guarded(view, &StandInAdPanel::onBtnClose));
    panel_ = Handle<StandInAdPanel>(view);
  }
  panel_->show(panel, std::move(done));
}

// Hiding a banner that was never built builds nothing.
void StandInAdPresenter::setBannerVisible(bool visible) {
  if (!banner_ && visible) {
    banner_ = Handle<Node>(overlay("ad_banner"));
    if (panel_) panel_->node()->setAsLastSibling();  // a full-screen ad stays on top
  }
  if (banner_) banner_->setActive(visible);
}

}  // namespace tf
