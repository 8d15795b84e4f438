#pragma once
// The template rows of the standard dialogs and the loader, for every scene's table:
// the info dialog and the loader cover the display, the choice and input dialogs are small.
#include <vector>

#include "ui/screens_manager.h"

namespace tf {

std::vector<ScreenTemplate> standardDialogTemplates();

}  // namespace tf
