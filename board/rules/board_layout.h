#pragma once
// Where things sit on the board, in the lanes' space (origin at the lanes' centre, y up,
// 193 units per lane and per row): lane and cell centres, the docks beyond the overflow row,
// the lane under a point, and the aspect scaling of the board root.
#include "platform/math.h"

namespace tf {

struct BoardLayout {
  static constexpr int boardRows = 6;  // rows 0..5; row 6 is the overflow row
  static constexpr int matrixRows = 7;
  static constexpr int boardCols = 5;
  static constexpr int winSize = 6;
  static constexpr float blockSize = 193;
  static constexpr float distanceBwBlocks = 193;   // lane pitch
  static constexpr float yDistanceBwBlocks = 193;  // row pitch
  // The lane rectangle spans the six board rows; row 0 lies at its bottom edge.
  static constexpr float laneHeight = boardRows * yDistanceBwBlocks;
  // The docks wait beyond the overflow row, so every landing cell lies ahead of them.
  static constexpr float dockY = laneHeight / 2 + yDistanceBwBlocks + 215;
  static constexpr Vec2 secondDock{2 * distanceBwBlocks, dockY + 200};
  static constexpr float nextBlockScale = 0.6f;
  // The board root on the reference canvas (at scale 1).
  static constexpr Vec2 boardRootPosition{0, -330};

  static float laneX(int lane) { return distanceBwBlocks * lane - 2 * distanceBwBlocks; }
  // Centre of cell (row, lane); rows below 0 or above 6 extend the same grid.
  static Vec2 cellCentre(int row, int lane) {
    return {laneX(lane), -laneHeight / 2 + yDistanceBwBlocks * row + yDistanceBwBlocks / 2};
  }
  // The dock of a lane; lane -1 is the main dock (over the middle lane).
  static Vec2 dockPosition(int lane) { return {lane >= 0 && lane < boardCols ? laneX(lane) : 0.f, dockY}; }
  // The first lane whose column holds x (left edge included, right edge not), above y -1000; else -1.
  static int laneAt(Vec2 p) {
    for (int i = 0; i < boardCols; ++i) {
      float x = laneX(i);
      if (x - distanceBwBlocks / 2 <= p.x && p.x < x + distanceBwBlocks / 2 && p.y > -1000) return i;
    }
    return -1;
  }
  // Uniform scale of the board root for a screen of height/width aspect.
  static float scaleFactor(float aspect) {
    constexpr float wide = 1.7777778f;
    return aspect > wide ? wide / aspect + 0.08f : 1.f;
  }
  // The current block's own descent speed, in lane units per second: one unit of the
  // original camera's world space, 192 reference units.
  static constexpr float descentSpeed = 192;
};

}  // namespace tf
