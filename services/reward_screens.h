#pragma once
// The template rows of the reward screens, for the tables of the scenes that open them.
#include <vector>

#include "ui/screens_manager.h"

namespace tf {

// The daily reward, the daily gift (a fresh object at every opening) and the fortune wheel.
std::vector<ScreenTemplate> rewardScreenTemplates();

}  // namespace tf
