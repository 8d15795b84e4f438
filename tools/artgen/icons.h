#pragma once
// Icon shapes in unit space: x and y in -1..1, y down; each returns a signed distance in units.
#include "raster.h"

namespace art::icons {

float soundOn(V2 u);
float soundOff(V2 u);
float musicOn(V2 u);
float musicOff(V2 u);
float vibrationOn(V2 u);
float vibrationOff(V2 u);
float pause(V2 u);
float leaderboard(V2 u);
float shop(V2 u);
float themes(V2 u);
float profile(V2 u);
float close(V2 u);
float settings(V2 u);
float tutorial(V2 u);
float play(V2 u);
float hammer(V2 u);
float zoom(V2 u);
float diamond(V2 u);
float star(V2 u);
float infinity(V2 u);

}  // namespace art::icons
