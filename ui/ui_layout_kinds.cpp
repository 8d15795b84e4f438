/*
 * Pairs each widget kind's name with the LayoutKind that the widget's own code supplies, building
 * the list anew on every call.
 */
#include "ui/ui_layout_kinds.h"

#include "ui/list_view/list_view_manager.h"
#include "ui/settings.h"

namespace tf {

LayoutKind blockLayoutKind();  // ui/layout/block_kind.cpp

std::vector<std::pair<std::string, LayoutKind>> uiLayoutKinds() {
  return {{"listView", ListViewManager::layoutKind()},
          {"settingsItem", ui::SettingsItem::layoutKind()},
          {"block", blockLayoutKind()}};
}

}  // namespace tf
