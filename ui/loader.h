#pragma once
// A waiting screen with pulsing dots that the caller pops when its work is done; onPop runs
// only when the player leaves it with the back key or the close button.
#include <functional>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/object.h"
#include "ui/i_screen.h"
#include "ui/layout/layout.h"
#include "ui/screen_event.h"
#include "ui/screens_manager.h"

namespace tf {

class Image;
class Text;

struct LoaderData {
  std::function<void()> onPop;
};

class Loader : public Component, public IScreen {
 public:
  Handle<Text> titleText;
  Handle<Node> spinner;
  ScreenEvent<> OnPop;
  Handle<Image> screenBG, closeBtnImage, topbanner;
  std::vector<Handle<Text>> texts;
  std::vector<Handle<Image>> ScreenLoaderDots;
  bool isScreenLoaderStarted = false;
  float time = 0.7f;
  float addDelay = 0.35f;
  Vec3 startPos{0.2f, 0.2f, 0.2f};
  Color orgColor;

  void Init(const std::any& data) override;
  void CleanUp() override;
  void OnBtnBack() override;
  void onDestroy() override { CleanUp(); }

  // The layout: a full screen with the title banner, a row of dots and a close button.
  static ScreenPrefab prefab();

 private:
  LayoutView view_;
  void startDots();
  void shrink(size_t i);
  void grow(size_t i);
  void stop();
  void fadeTo(Image* dot, float alpha);

  std::vector<uint64_t> pendingStarts_;  // the dots' delayed starts
};

}  // namespace tf
