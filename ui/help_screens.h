#pragma once
// The help screens: how numbers are named (with sample blocks), what the power-ups do and
// how the score adds up. Their texts are in their layouts; each closes by its close button
// or the back key, running its record's onPop first.
#include <vector>

#include "platform/component.h"
#include "platform/object.h"
#include "ui/i_screen.h"
#include "ui/layout/layout.h"
#include "ui/screen_event.h"
#include "ui/screens_manager.h"

namespace tf {

class BlockDummy;
class Image;
class Text;

// The shared part of the three screens: the panel, the close event and the way out.
class HelpScreen : public Component, public IScreen {
 public:
  Handle<Node> dialog;
  ScreenEvent<> OnPop;

  void CleanUp() override { OnPop.removeAllListeners(); }
  void OnBtnBack() override;
  void onDestroy() override { OnPop.removeAllListeners(); }

 protected:
  explicit HelpScreen(ScreenType type) : type_(type) {}
  // Takes the record's onPop as the only listener and fits the panel to the display.
  void finishInit(const std::function<void()>& onPop);
  // The type check of a record with only onPop, then finishInit.
  template <class Record>
  void initFrom(const std::any& data);
  void fitDialog();
  // The panel's sprites and text colours from the current theme.
  void applyTheme();
  LayoutView view_;
  Handle<Image> dialogBG;
  Handle<Image> closeBtnImage;
  std::vector<Handle<Image>> mainBtnImage;
  std::vector<Handle<Text>> texts;
  std::vector<Handle<Text>> btnsTexts;

 private:
  ScreenType type_;
  Vec3 dialogScale_{1, 1, 1};
  template <class S>
  friend Node* buildHelpScreen(Node* parent, const char* layout);
};

class PlayHelpScreen : public HelpScreen {
 public:
  // The exponent of the infinity block, the last of the million-and-up samples.
  static constexpr int infinityExp = 608;

  PlayHelpScreen() : HelpScreen(ScreenType::PlayHelpScreen) {}

  std::vector<BlockDummy*> blocks2List;
  BlockDummy* block4 = nullptr;
  BlockDummy* block8 = nullptr;
  BlockDummy* blockInfinity = nullptr;
  BlockDummy* block_K = nullptr;
  BlockDummy* block_infinity = nullptr;
  std::vector<BlockDummy*> blocksFromMList;
  std::vector<Handle<Text>> blocksPrefixTextList;

  void Init(const std::any& data) override;
  // Exponent of million-and-up sample j: 20, 30, ..., 290, 299, ..., 579, 588, 598, 608.
  static int sampleExponent(int j);
  // Suffix row j: "K: 10<sup> <size=50>3</size></sup>" for j 0, and so on.
  static std::string suffixLabel(int j);

  static ScreenPrefab prefab();
};

class PowerupsHelpScreen : public HelpScreen {
 public:
  PowerupsHelpScreen() : HelpScreen(ScreenType::PowerupsHelpScreen) {}
  void Init(const std::any& data) override;
  static ScreenPrefab prefab();
};

class ScoringHelpScreen : public HelpScreen {
 public:
  ScoringHelpScreen() : HelpScreen(ScreenType::ScoringHelpScreen) {}
  void Init(const std::any& data) override;
  static ScreenPrefab prefab();
};

// The rows of the three screens for a scene's screen table.
std::vector<ScreenTemplate> helpScreenTemplates();

}  // namespace tf
