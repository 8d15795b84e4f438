#include "ui/standard_dialogs.h"

#include <iterator>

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
  ScreensSettings s;
  s.screenTemplates = standardDialogTemplates();
  s.screenTemplates.insert(s.screenTemplates.end(), std::make_move_iterator(sceneScreens.begin()),
                           std::make_move_iterator(sceneScreens.end()));
  s.blockingTemplate = BlockingScreen::prefab();
  return s;
}

}  // namespace tf
