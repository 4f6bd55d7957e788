#pragma once
// A curve of keyframes, evaluated with cubic Hermite segments shaped by each key's tangents and
// held flat at the first and last key's value outside their times. Keys stay sorted by time, at
// most one per time. A value type: copies are independent. Content writes it as
//   { "keys": [ { "time": 0, "value": 0, "inTangent": 0, "outTangent": 2 }, … ] }

#include <vector>

namespace engine {

class FieldReader;
struct Length;

struct Keyframe {
  float time = 0;        ///< Where the key sits on the curve's axis (often seconds or 0..1).
  float value = 0;       ///< The curve's value at `time`.
  float inTangent = 0;   ///< Slope (value per unit time) arriving at the key; infinite: a step.
  float outTangent = 0;  ///< Slope leaving the key; infinite: the segment holds this key's value.

  void Load(FieldReader& r);
  bool operator==(const Keyframe&) const = default;
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> keys);

  /// A straight line from (t0, v0) to (t1, v1), flat beyond.
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  /// An S-curve from (t0, v0) to (t1, v1) with flat tangents at both ends.
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
  /// The same value from t0 to t1 (and beyond).
  static AnimationCurve Constant(float t0, float t1, float value);

  /// Reads `keys`; keys out of order are sorted, two keys at one time fail the load.
  void Load(FieldReader& r);
  /// The same, with as many keys as `keys` allows (`r.Field("_curve", _curve, Length::AtLeast(3))`).
  void Load(FieldReader& r, const engine::Length& keys);

  // ---- commands ----
  /// Inserts a key in time order and returns its index, or -1 when a key already has that time.
  int AddKey(const Keyframe& key);
  int AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0, 0}); }
  /// Replaces key `index` with `key` and returns its new index. When another key already has
  /// `key.time`, the key keeps its old time (its value and tangents still change). A bad index
  /// logs an error and returns -1.
  int MoveKey(int index, const Keyframe& key);
  void RemoveKey(int index);
  /// Replaces every key (sorted by time; of keys with equal times the first is kept).
  void SetKeys(std::vector<Keyframe> keys);

  // ---- queries ----
  /// The curve's value at `time`: 0 with no key, the one key's value with one.
  float Evaluate(float time) const;
  float operator()(float time) const { return Evaluate(time); }
  const std::vector<Keyframe>& Keys() const { return _keys; }
  /// Number of keys.
  int Length() const { return static_cast<int>(_keys.size()); }
  const Keyframe& operator[](int index) const { return _keys.at(static_cast<std::size_t>(index)); }

 private:
  std::vector<Keyframe> _keys;  // sorted by time, unique times
};

}  // namespace engine
