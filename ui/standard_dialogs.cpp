#include "ui/standard_dialogs.h"

#include "ui/blocking_screen.h"
#include "ui/choice_dialog_small_two_btns.h"
#include "ui/info_dialog.h"
#include "ui/input_dialog_small.h"
#include "ui/loader.h"

namespace tf {

std::vector<ScreenTemplate> standardDialogTemplates() {
  return {
      ScreenTemplate(ScreenType::InfoDialog, InfoDialog::prefab()),
      ScreenTemplate(ScreenType::Loader, Loader::prefab()),
      ScreenTemplate(ScreenType::ChoiceDialogSmallTwoBtns, ChoiceDialogSmallTwoBtns::prefab()).small(),
      ScreenTemplate(ScreenType::InputDialogSmall, InputDialogSmall::prefab()).small(),
  };
}

ScreensSettings standardScreensSettings(std::vector<ScreenTemplate> sceneScreens) {
  // The first row of a type is the one used: the scene's own rows can stand in for a dialog.
  ScreensSettings s;
  s.screenTemplates = std::move(sceneScreens);
  for (auto& row : standardDialogTemplates()) s.screenTemplates.push_back(std::move(row));
  s.blockingTemplate = BlockingScreen::prefab();
  return s;
}

}  // namespace tf
