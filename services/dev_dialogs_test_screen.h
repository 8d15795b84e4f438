#pragma once
// The developers' dialog test screen: one button per dialog of the game, each opening it
// with sample data and no close callback. While it is open, analytics and attribution
// events go nowhere, so trying a dialog counts as no real offer or game.
#include <any>
#include <functional>
#include <vector>

#include "platform/object.h"
#include "ui/developer_screens.h"

namespace tf {

class Text;

class DevDialogsTestScreen : public DeveloperScreen {
 public:
  // One button of the screen: its node and the dialog it opens with its sample record.
  struct Entry {
    const char* button;
    ScreenType screen;
    std::function<std::any(DevDialogsTestScreen&)> record;
  };
  static const std::vector<Entry>& entries();

  DevDialogsTestScreen() : DeveloperScreen(ScreenType::DevDialogsTestScreen) {}
  void Init(const std::any& data) override;
  void CleanUp() override;
  void onDestroy() override;

  void open(const Entry& entry);

  // The diamond balance, the counter the daily gift updates.
  Handle<Text> diamondText;

  static ScreenPrefab prefab();
};

// The test screen's row and the rows of the dialogs it opens, for a scene's table; the
// server pop-up's row is the scene's own.
std::vector<ScreenTemplate> devDialogsTestScreenTemplates();

}  // namespace tf
