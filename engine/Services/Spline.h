#pragma once
// A path through designer points (local to this object's transform): a centripetal Catmull-Rom
// curve, closed into a loop by default. Queried by arc-length parameter t in [0, 1], so equal
// steps of t cover equal distances; results are in world space. Needs nothing else on its object.

#include <vector>

#include <glm/vec3.hpp>

#include "engine/Core/Component.h"

namespace engine {

class Spline : public Component {
 public:
  void Load(FieldReader& r) override;

  // ---- commands ----
  void SetPoints(std::vector<glm::vec3> localPoints);
  void SetClosed(bool closed);

  // ---- queries (t is arc-length-normalised) ----
  /// World position at t. A closed spline wraps t (1.25 is 0.25; 0 and 1 are its first point);
  /// an open one clamps it to [0, 1] and ends at its last point. No point: the transform's
  /// position; one point: that point.
  glm::vec3 EvaluatePosition(float t) const;
  /// Unit world direction of travel at t (the transform's forward where the path has none).
  glm::vec3 EvaluateTangent(float t) const;
  /// World length of the whole path (the loop included when closed).
  float Length() const;
  const std::vector<glm::vec3>& Points() const { return _points; }
  bool IsClosed() const { return _closed; }

 private:
  struct Sample {
    float param;     // segment index + local parameter in [0, 1)
    float distance;  // world arc length from the start
  };
  int SegmentCount() const;
  glm::vec3 LocalAt(float param, glm::vec3* derivative) const;
  float ParamAt(float t) const;
  void EnsureTable() const;

  std::vector<glm::vec3> _points;  ///< Path points in local space, in travel order. Default none.
  bool _closed = true;             ///< Joins the last point back to the first. Default true.

  // Arc-length table, rebuilt when the points or the transform's pose change (not per query).
  mutable std::vector<Sample> _table;
  mutable bool _tableDirty = true;
  mutable unsigned long long _tablePose = 0;
};

}  // namespace engine
