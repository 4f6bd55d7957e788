/*
 * Builds, edits and samples keyframe curves. The factories and the key constructor go through
 * SetKeys, while Load, AddKey and MoveKey each keep the order themselves, so `_keys` is sorted
 * with no two equal times after each of them. Evaluate depends on that: it finds its segment by
 * binary search and divides by the segment's duration. The paths differ in how they treat a
 * duplicate time: Load fails, SetKeys drops the later key, AddKey refuses, and MoveKey falls back
 * to the key's old time.
 */
#include "engine/Services/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Content/FieldReader.h"
#include "engine/Core/Log.h"

namespace engine {

namespace {
bool ByTime(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }
}  // namespace

void Keyframe::Load(FieldReader& r) {
  r.Field("time", time);
  r.Field("value", value);
  r.Field("inTangent", inTangent);
  r.Field("outTangent", outTangent);
}

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) { SetKeys(std::move(keys)); }

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  // Equal times would divide by zero, so the slope becomes 0; SetKeys then keeps only the first
  // key and the curve is v0 everywhere. Otherwise Linear(0, 1, 2, 5) gives slope 2 on both sides
  // of both keys.
  float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
  return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
  return AnimationCurve({{t0, value, 0, 0}, {t1, value, 0, 0}});
}

void AnimationCurve::Load(FieldReader& r) { Load(r, engine::Length{}); }

void AnimationCurve::Load(FieldReader& r, const engine::Length& length) {
  std::vector<Keyframe> keys;
  if (!r.Field("keys", keys, length)) return;
  // Sorting brings equal times next to each other, so comparing neighbours finds every duplicate.
  std::stable_sort(keys.begin(), keys.end(), ByTime);
  for (std::size_t i = 1; i < keys.size(); ++i) {
    if (keys[i].time == keys[i - 1].time) {
      r.Fail("two curve keys at time " + std::to_string(keys[i].time));
      return;
    }
  }
  // Assigned only after the checks, so a failed load leaves the previous keys in place.
  _keys = std::move(keys);
}

int AnimationCurve::AddKey(const Keyframe& key) {
  // The first key not earlier than the new one is both the insertion point and the only possible
  // duplicate. With times 0, 1, 3, a key at 2 lands at index 2.
  auto it = std::lower_bound(_keys.begin(), _keys.end(), key, ByTime);
  if (it != _keys.end() && it->time == key.time) return -1;
  auto inserted = _keys.insert(it, key);  // insert moves the storage: take begin() after it
  return static_cast<int>(inserted - _keys.begin());
}

int AnimationCurve::MoveKey(int index, const Keyframe& key) {
  if (index < 0 || index >= Length()) {
    Log::Error("AnimationCurve.MoveKey: index " + std::to_string(index) + " is out of range (" +
               std::to_string(Length()) + " keys)");
    return -1;
  }
  // Copied before the erase, because `key` may refer to an element of `_keys` itself.
  Keyframe moved = key;
  const float oldTime = _keys[static_cast<std::size_t>(index)].time;
  _keys.erase(_keys.begin() + index);
  auto it = std::lower_bound(_keys.begin(), _keys.end(), moved, ByTime);
  // The old time is free again once the key is erased, so falling back to it cannot clash. With
  // times 0, 1, 2, moving key 0 to time 2 puts it back at time 0, index 0.
  if (it != _keys.end() && it->time == moved.time) {
    moved.time = oldTime;
    it = std::lower_bound(_keys.begin(), _keys.end(), moved, ByTime);
  }
  auto inserted = _keys.insert(it, moved);
  return static_cast<int>(inserted - _keys.begin());
}

void AnimationCurve::RemoveKey(int index) {
  if (index < 0 || index >= Length()) {
    Log::Error("AnimationCurve.RemoveKey: index " + std::to_string(index) + " is out of range (" +
               std::to_string(Length()) + " keys)");
    return;
  }
  _keys.erase(_keys.begin() + index);
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
  // The sort must be stable: std::unique keeps the first of each equal run, which is then the
  // first one the caller passed.
  std::stable_sort(keys.begin(), keys.end(), ByTime);
  keys.erase(
      std::unique(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time == b.time; }),
      keys.end());
  _keys = std::move(keys);
}

float AnimationCurve::Evaluate(float time) const {
  if (_keys.empty()) return 0.0f;
  if (time <= _keys.front().time) return _keys.front().value;
  if (time >= _keys.back().time) return _keys.back().value;

  // The segment [k0, k1] with k0.time < time < k1.time.
  auto next = std::upper_bound(_keys.begin(), _keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& k0 = *(next - 1);
  const Keyframe& k1 = *next;
  // Tested before the Hermite sum, where an infinite tangent would give infinity or NaN. The value
  // jumps on reaching k1's time.
  if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) return k0.value;

  const float dt = k1.time - k0.time;
  const float s = (time - k0.time) / dt;
  const float s2 = s * s;
  const float s3 = s2 * s;
  // Tangents are slopes per unit time but s runs 0..1, so they are scaled by the duration. From
  // (0, 0) to (2, 4) with slopes of 2, time 1 gives s = 0.5, m0 = m1 = 4 and 0.5 + 2 - 0.5 = 2, on
  // the straight line.
  const float m0 = k0.outTangent * dt;
  const float m1 = k1.inTangent * dt;
  return (2 * s3 - 3 * s2 + 1) * k0.value + (s3 - 2 * s2 + s) * m0 + (-2 * s3 + 3 * s2) * k1.value + (s3 - s2) * m1;
}

}  // namespace engine
