#pragma once
// The current play session: memory only, never stored in a table.
#include "platform/time.h"

namespace tf {

struct UserSession {
  Clock::WallTime sDt{};
  Clock::WallTime eDt{};
  double time = 0;
  int playTime = 0;
  int level = 0;
  int bnrShow = 0;
  int intShow = 0;
  int rvShow = 0;
  int dr = 0;
  int dc = 0;
  int minLvl = 0;
  int maxLvl = 0;
};

}  // namespace tf
