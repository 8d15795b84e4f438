#pragma once
// Opens a web or mail address in the desktop's handler. Only http, https and mailto addresses
// are opened, and xdg-open is started directly with the address as one argument, no shell.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tf {

class UrlOpener {
 public:
  // Starts a program with this argument vector; false when it could not be started.
  using Spawn = std::function<bool(const std::vector<std::string>& argv)>;

  // False (and a logged warning) for a refused address or a failed start.
  static bool open(std::string_view url);
  static bool isAllowed(std::string_view url);

  // Tests see the argument vector instead of launching a browser; an empty function restores
  // the real spawn.
  static void setSpawn(Spawn spawn);
};

}  // namespace tf
