#pragma once
// The built-in themes in a packed form made at build time from their JSON text, which reads in
// a fraction of the time the text takes to parse. A pack names the text it was made from (its
// size and hash), so an edited text is never read through a stale pack.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/theme/theme.h"

namespace tf::theme_pack {

// A 64-bit hash of the text, fast and not for secrets.
uint64_t hashOf(std::string_view bytes);

std::string encode(const ColorThemes& themes, std::string_view fromText);
// The themes, or nothing when the pack is damaged or was made from another text.
std::optional<ColorThemes> decode(std::string_view pack, std::string_view text);

}  // namespace tf::theme_pack
