#pragma once
// The two-page dialog of a moved value window: page 1 shows the value that now comes into
// play, page 2 the lowest value that leaves the board. Its close callback removes the
// eliminated blocks; the dialog itself changes nothing in the game.
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/object.h"
#include "ui/i_screen.h"
#include "ui/layout/layout.h"
#include "ui/screen_event.h"
#include "ui/screens_manager.h"

namespace tf {

class BlockDummy;
class Node;
class Text;

class NewBlockUnlockScreen : public Component, public IScreen {
 public:
  ScreenEvent<> OnPop;
  bool doShowInterstitial = true;
  std::vector<std::string> msgs1{"Great",  "Neat",    "Well Done",  "WoW",       "Gifted", "Exciting",
                                 "Superb", "Amazing", "Impressive", "Wonderful", "Awesome"};
  std::vector<std::string> msgs2{"Excellent", "Splendid",  "Satisfying", "Perfect",  "Skilled",
                                 "Elegant",   "Fantastic", "Stunning",   "Terrific", "Brilliant"};
  float blockPanelXPosList[3] = {270, 135, 0};
  float time1 = 0.16667f;
  float timeShort = 0.083335f;
  Vec3 scaleDown{0.8f, 0.8f, 0.8f};
  Vec3 dialogOrgSize{1, 1, 1};

  void Init(const std::any& data) override;
  void CleanUp() override;
  void OnBtnBack() override;
  void OnBtnOk1Click();
  void onDestroy() override;

  // The exponents shown, page 1 then page 2 (0 for a block switched off).
  std::vector<int> shownExps() const;
  bool onPageTwo() const { return page_ == 2; }

  // The layout "new_block_unlock".
  static ScreenPrefab prefab();

 private:
  void setUpPages(int addedExp, int eliminatedExp);
  void startPage1();
  void startPage2();
  void scaleAnim(Node* node, float delay);
  void pop();
  void cancelTweens();

  LayoutView view_;
  Handle<Node> dialog1, dialog2, dialogRect1, dialogRect2, blocksPanel1, blocksPanel2, okBtn1, okBtn2, lockImage1,
      lockImage2, crossImage, spinnerImageRect1, spinnerImageRect2;
  Handle<Text> congratText1, congratText2, infoText1, infoText2, nextText1, nextText2;
  std::vector<Handle<BlockDummy>> blocks1, blocks2;
  // Blocks switched off in this opening (the rows' ends for an elimination of 595).
  std::vector<bool> off1_{false, false, false}, off2_{false, false, true};
  bool popped_ = true;
  int page_ = 0;
  int opening_ = 0;
};

}  // namespace tf
