#include "ui/standard_dialogs.h"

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

}  // namespace tf
