#pragma once
// A designer-set range of values with a random draw inside it. Both ends are stored as given:
// no swap and no check that Min is below Max (a reversed range draws between them as the
// concrete range's rule says).

#include "engine/Content/FieldReader.h"

namespace game {

template <class T>
class BaseRange {
 public:
  BaseRange() = default;
  BaseRange(T min, T max) : _min(min), _max(max) {}
  virtual ~BaseRange() = default;

  T Min() const { return _min; }
  void SetMin(T v) { _min = v; }
  T Max() const { return _max; }
  void SetMax(T v) { _max = v; }

  virtual T GetRandom() = 0;

  /// Content: {"_min": 1, "_max": 3}; an absent end keeps its value.
  void Load(engine::FieldReader& r) {
    r.Field("_min", _min);
    r.Field("_max", _max);
  }
  /// The same, with both ends in `limit` (`r.Field("_count", _count, Limit::AtLeast(1))`).
  void Load(engine::FieldReader& r, const engine::Limit& limit) {
    r.Field("_min", _min, limit);
    r.Field("_max", _max, limit);
  }

 private:
  T _min{};  ///< Lower end.
  T _max{};  ///< Upper end (inclusive or exclusive as the concrete range says).
};

}  // namespace game
