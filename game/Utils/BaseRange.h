#pragma once
// A designer-set pair of bounds that draws a random value between them.

#include "engine/Content/FieldReader.h"

namespace game {

template <class T>
class BaseRange {
 public:
  BaseRange() = default;
  /// Stores both unchanged (no swap, no check that min is below max).
  BaseRange(T min, T max) : _min(min), _max(max) {}
  virtual ~BaseRange() = default;

  T Min() const { return _min; }
  void SetMin(T v) { _min = v; }
  T Max() const { return _max; }
  void SetMax(T v) { _max = v; }

  virtual T GetRandom() const = 0;

  void Load(engine::FieldReader& r) {
    r.Field("_min", _min);
    r.Field("_max", _max);
  }

 protected:
  T _min{};  ///< Lower bound.
  T _max{};  ///< Upper bound.
};

}  // namespace game
