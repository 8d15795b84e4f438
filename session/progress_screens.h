#pragma once
// The progression screens of the game scene: the two milestone dialogs, the value-window
// dialog and the two diamond flights, as rows of its screen table.
#include <vector>

#include "ui/screens_manager.h"

namespace tf {

std::vector<ScreenTemplate> progressScreenTemplates();

}  // namespace tf
