#pragma once
// The layout node kinds that this layer's own widgets provide (lists, settings rows, display blocks); the
// layout builder knows them from the start.
#include <string>
#include <utility>
#include <vector>

#include "ui/layout/layout.h"

namespace tf {

std::vector<std::pair<std::string, LayoutKind>> uiLayoutKinds();

}  // namespace tf
