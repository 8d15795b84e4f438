/*
 * Holds the interface's shared state and gives it its starting values during static
 * initialisation.
 */
#include "core/ui_globals.h"

#include "platform/settings.h"

namespace tf {
// Initial values are set by reset(), once when the program starts.
std::vector<int> UIGlobals::evt_blocksExp_Attr;
HapticKind UIGlobals::hapticType;
int UIGlobals::minMergeCountForAnim;
int UIGlobals::mergeTextAnimType;
bool UIGlobals::fromSplash;
std::vector<std::string> UIGlobals::developerIds;
bool UIGlobals::isDeveloperUser;

void UIGlobals::reset() {
  evt_blocksExp_Attr = {9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 22, 608};
  hapticType = HapticKind::LightImpact;
  minMergeCountForAnim = 4;
  mergeTextAnimType = 0;
  fromSplash = true;
  developerIds.clear();
  isDeveloperUser = false;
}

void UIGlobals::loadDeveloperIds() { developerIds = Settings::list("developerIds"); }

namespace {
// Must stay below the definitions above: variables in one file are initialised in order, so the
// vectors exist before reset() assigns to them.
const bool g_initialised = (UIGlobals::reset(), true);
}  // namespace

}  // namespace tf
