/*
 * Supplies the templates of the login and profile screens, both marked small, and registers the
 * in-game name panel as the prompt for a login name.
 */
#include "services/social_screens.h"

#include <memory>

#include "platform/services/services.h"
#include "services/fb_screen.h"
#include "services/profile_screen.h"
#include "services/stand_in_login_panel.h"

namespace tf {

std::vector<ScreenTemplate> socialScreenTemplates() {
  return {
      ScreenTemplate(ScreenType::FBScreen, FBScreen::prefab()).small(),
      ScreenTemplate(ScreenType::Profile, Profile::prefab()).small(),
  };
}

void installSocialLogin() { Services::setNamePrompt(std::make_shared<StandInNamePrompt>()); }

}  // namespace tf
