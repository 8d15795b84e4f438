#pragma once
// Status values used by callbacks and stored integer flags.

namespace tf {

struct Status {
  static constexpr int YES = 100;
  static constexpr int NO = -100;
  static constexpr int UNLIMITED = 99;
};

}  // namespace tf
