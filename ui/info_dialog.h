#pragma once
// A message with one OK button; the caller hears onPop when the player closes it
// (OK, close button or back key).
#include <functional>
#include <string>

#include "platform/component.h"
#include "platform/object.h"
#include "ui/i_screen.h"
#include "ui/layout/layout.h"
#include "ui/screen_event.h"
#include "ui/screens_manager.h"

namespace tf {

class Text;

struct InfoData {
  std::string title;
  std::string infoText;
  bool showOppsImage = false;  // carried; nothing shows it
  int textAlignment = 4;       // 0 upper left ... 8 lower right, row by row
  std::function<void()> onPop;
};

class InfoDialog : public Component, public IScreen {
 public:
  Handle<Text> title;  // may be absent
  Handle<Text> infoText;
  ScreenEvent<> OnPop;

  void Init(const std::any& data) override;
  void CleanUp() override;
  void OnBtnBack() override;
  void onBtnOk() { OnBtnBack(); }
  void onDestroy() override { OnPop.removeAllListeners(); }

  // The layout "info_dialog": a full screen with the title banner, the message and the OK button.
  static ScreenPrefab prefab();

 private:
  LayoutView view_;
};

}  // namespace tf
