#pragma once
// The privacy-consent dialog of start-up: what the game stores and sends, links to the
// privacy policy and the terms, and one accept button. It has no close action: the back key
// does nothing, and the caller stores the consent and moves on when the player accepts.
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/object.h"
#include "ui/i_screen.h"
#include "ui/layout/layout.h"
#include "ui/screen_event.h"
#include "ui/screen_records.h"
#include "ui/screens_manager.h"

namespace tf {

class Image;
class Text;

class GDPRScreen : public Component, public IScreen {
 public:
  ScreenEvent<> acceptEvent;
  Handle<Node> dialog;
  Handle<Image> dialogBG;
  std::vector<Handle<Image>> mainBtnImage;
  std::vector<Handle<Text>> texts, btnsTexts;
  Vec3 targetScale{1, 1, 1};

  void Init(const std::any& data) override;
  void CleanUp() override { acceptEvent.removeAllListeners(); }
  void OnBtnBack() override {}
  void onBtnAcceptClick();
  void onBtnPrivatePolicyClick();
  void onBtnTermsClick();
  void onDestroy() override { CleanUp(); }

  // The layout "gdpr_screen".
  static ScreenPrefab prefab();

 private:
  LayoutView view_;
};

}  // namespace tf
