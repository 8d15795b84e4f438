#pragma once
// The theme list (one entry per built-in theme with nine preview blocks in that theme's
// look; a tap applies the theme and closes) and the wallpaper chooser opened from it (an
// empty entry plus every wallpaper; leaving with back stores the choice, cancel does not).
#include <vector>

#include "platform/component.h"
#include "platform/object.h"
#include "ui/i_screen.h"
#include "ui/layout/layout.h"
#include "ui/screen_event.h"
#include "ui/screens_manager.h"

namespace tf {

class BlockDummy;
class Button;
class Image;
class Text;
struct Theme;

class ThemeItem : public Component {
 public:
  Handle<Image> selectionImage;
  Handle<Image> background;
  std::vector<BlockDummy*> previewBlocks;  // nine, exponents 1..9
  Handle<Text> txtName;
  Handle<Button> btnSelect;
  Handle<Text> btnSelectText;
  Handle<Image> btnSelectOutline;
  Handle<Image> separator;
  ScreenEvent<int> OnClickEvent;  // ThemeItemClickEvent: the entry's theme id
  int themeId = 701;

  void Set(const Theme& theme, int winMin, std::function<void(int)> onClick);
  void SetInUse(bool inUse);
  void OnClick();
  void onDestroy() override { OnClickEvent.removeAllListeners(); }

  // An entry built from the layout "theme_item" under parent.
  static ThemeItem* create(Node* parent);
};

class ThemeSelector : public Component, public IScreen {
 public:
  std::vector<ThemeItem*> themeItems;
  Handle<Node> itemsParent;
  Handle<Image> dialogBG;
  Handle<Image> closeBtnImage;
  Handle<Image> topBnrImage;
  std::vector<Handle<Text>> texts;
  ScreenEvent<> OnPop;

  void Init(const std::any& data) override;
  void CleanUp() override {}
  void OnBtnBack() override;
  void onBtnWallpapersClick();
  void OnThemeItemClick(int themeId);
  void onDestroy() override { OnPop.removeAllListeners(); }

  static ScreenPrefab prefab();

 private:
  void applyTheme();
  void close();
  LayoutView view_;
};

struct BackgroundSelectorItem {
  Handle<Image> background;
  Handle<Image> selectorImage;
  Handle<Button> btn;
  Handle<Node> root;
};

class BackgroundSelectorScreen : public Component, public IScreen {
 public:
  static constexpr Color kHighlight{220 / 255.f, 150 / 255.f, 1, 1};

  Handle<Node> contentPanel;
  Handle<ScrollList> scrollbar;
  std::vector<BackgroundSelectorItem> itemsList;
  ScreenEvent<> OnPop;
  int currentBGIndex = 0;

  void Init(const std::any& data) override;
  void CleanUp() override {}
  void OnBtnBack() override;
  void onBtnCancel();
  void select(int k);
  void onDestroy() override { OnPop.removeAllListeners(); }

  static ScreenPrefab prefab();

 private:
  BackgroundSelectorItem makeItem();
  void scrollToSelection();
  LayoutView view_;
};

// The rows of both screens for a scene's screen table.
std::vector<ScreenTemplate> themeScreenTemplates();

}  // namespace tf
