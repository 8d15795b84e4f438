#include "core/ui_globals.h"

#include <sstream>

#include "core/constants.h"

namespace tf {
namespace {

// The setting is one text of identifiers separated by commas.
std::vector<std::string> splitIds(const std::string& text) {
  std::vector<std::string> ids;
  std::stringstream in(text);
  std::string id;
  while (std::getline(in, id, ',')) {
    auto first = id.find_first_not_of(" \t");
    auto last = id.find_last_not_of(" \t");
    if (first != std::string::npos) {
      ids.push_back(id.substr(first, last - first + 1));
    }
  }
  return ids;
}

}  // namespace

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
  developerIds = splitIds(Constants::setting("developerIds"));
  isDeveloperUser = false;
}

namespace {
const bool g_initialised = (UIGlobals::reset(), true);
}  // namespace

}  // namespace tf
