/*
 * Measures each cubic segment once, at construction, as a chain of short chords, and keeps the
 * running distance beside the segment and curve parameter it was reached at. A query turns its
 * fraction into a distance, finds the two samples around it by binary search and evaluates the
 * curve between them.
 */
#include "platform/tween_bezier.h"

#include <algorithm>

namespace tf {
namespace {

constexpr int kSamplesPerSegment = 64;

}  // namespace

BezierPath::BezierPath(std::vector<Vec3> points) : segments_(std::move(points)) {
  segments_.resize(segments_.size() / 4 * 4);
  if (segments_.empty()) return;
  size_t count = segments_.size() / 4;
  // One starting sample and 64 steps per segment, so two segments fill exactly 130 entries.
  table_.reserve(count * (kSamplesPerSegment + 1));
  table_.push_back({0, 0, 0});
  Vec3 previous;
  float distance = 0;
  for (size_t s = 0; s < count; ++s) {
    // A gap between one segment's end and the next one's start is jumped, not travelled.
    previous = segments_[s * 4];
    // Repeats the joint's distance with the new segment at t 0, so interpolation there never
    // begins from the old segment's t of 1.
    if (s > 0) table_.push_back({distance, s, 0});
    for (int i = 1; i <= kSamplesPerSegment; ++i) {
      float t = static_cast<float>(i) / kSamplesPerSegment;
      Vec3 p = pointOnSegment(s, t);
      distance += (p - previous).length();
      previous = p;
      table_.push_back({distance, s, t});
    }
  }
}

Vec3 BezierPath::pointOnSegment(size_t segment, float t) const {
  const Vec3* p = &segments_[segment * 4];
  float u = 1 - t;
  return p[0] * (u * u * u) + p[1] * (3 * u * u * t) + p[2] * (3 * u * t * t) + p[3] * (t * t * t);
}

Vec3 BezierPath::pointAtDistance(float fraction) const {
  if (table_.empty()) return {};
  float total = table_.back().distance;
  if (total <= 0) return segments_.front();
  float wanted = std::clamp(fraction, 0.f, 1.f) * total;
  auto after =
      std::lower_bound(table_.begin(), table_.end(), wanted, [](const Sample& s, float d) { return s.distance < d; });
  if (after == table_.begin()) return segments_.front();
  if (after == table_.end()) return segments_.back();
  const Sample& a = *(after - 1);
  const Sample& b = *after;
  float span = b.distance - a.distance;
  // Samples at distances 2 and 4 with 3 wanted give k 0.5, halfway between their parameters.
  float k = span > 0 ? (wanted - a.distance) / span : 0;
  if (a.segment != b.segment) return pointOnSegment(b.segment, 0);  // a joint: both at one distance
  return pointOnSegment(b.segment, a.t + (b.t - a.t) * k);
}

}  // namespace tf
