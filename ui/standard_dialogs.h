#pragma once
// The template rows of the standard dialogs and the loader, for every scene's table:
// the info dialog and the loader cover the display, the choice and input dialogs are small.
#include <vector>

#include "ui/screens_manager.h"

namespace tf {

std::vector<ScreenTemplate> standardDialogTemplates();

// A scene's manager settings: the given rows of the scene's own screens (first, so they win
// over a standard row of the same type), the standard dialogs and the blocking screen.
ScreensSettings standardScreensSettings(std::vector<ScreenTemplate> sceneScreens = {});

}  // namespace tf
