#pragma once
// A path of cubic Bezier segments, sampled by arc length so that a point can be
// found by the fraction of distance travelled: moving the fraction evenly in time
// moves at even speed along the curve.
#include <vector>

#include "platform/math.h"

namespace tf {

class BezierPath {
 public:
  BezierPath() = default;
  // Four points per segment, each in the order start, first control, second control, end.
  // Points beyond the last whole group of four are ignored. Where a segment does not start
  // at the end of the one before, the path jumps across the gap.
  explicit BezierPath(std::vector<Vec3> points);

  bool empty() const { return segments_.empty(); }
  float length() const { return table_.empty() ? 0 : table_.back().distance; }
  // The point at a fraction (0..1, clamped) of the path's length.
  Vec3 pointAtDistance(float fraction) const;
  // The point at the curve parameter of one segment (t in 0..1), without arc-length spacing.
  Vec3 pointOnSegment(size_t segment, float t) const;

 private:
  struct Sample {
    float distance;  // from the start of the path
    size_t segment;
    float t;
  };
  std::vector<Vec3> segments_;  // four points per segment
  std::vector<Sample> table_;
};

}  // namespace tf
