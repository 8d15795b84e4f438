#pragma once
// The local ad kit's ads in the game window: a full-screen panel over everything with the
// placement, a countdown and a close button, and a banner strip at the bottom. The panel
// takes the back key from the screens below while it is up, as a real ad does.
#include <functional>
#include <memory>

#include "platform/component.h"
#include "platform/object.h"
#include "platform/services/ads.h"
#include "ui/layout/layout.h"

namespace tf {

class Text;

// The panel's own counting: one step a second on the unscaled clock.
class StandInAdPanel : public Component {
 public:
  void show(const AdPanel& panel, std::function<void(bool watched)> done);
  void onBtnClose();
  bool isShowing() const { return static_cast<bool>(done_); }
  // Seconds left until the ad counts as watched.
  int remaining() const { return remaining_; }

  LayoutView view;

 private:
  void tick();
  void refresh();

  AdFormat format_ = AdFormat::Interstitial;
  std::function<void(bool)> done_;
  int remaining_ = 0;
  uint64_t ticker_ = 0;
  bool lockedScreens_ = false;
};

class StandInAdPresenter : public AdPresenter {
 public:
  void present(const AdPanel& panel, std::function<void(bool watched)> done) override;
  void setBannerVisible(bool visible) override;

 private:
  Handle<StandInAdPanel> panel_;
  Handle<Node> banner_;
};

}  // namespace tf
