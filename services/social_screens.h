#pragma once
// The template rows of the social-login screen and the profile screen, for the tables of the
// scenes that open them.
#include <vector>

#include "ui/screens_manager.h"

namespace tf {

std::vector<ScreenTemplate> socialScreenTemplates();

// The local social network asks for the login name through its panel in the game window.
void installSocialLogin();

}  // namespace tf
