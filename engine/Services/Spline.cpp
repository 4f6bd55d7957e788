#include "engine/Services/Spline.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

#include "engine/Content/FieldReader.h"
#include "engine/Core/Transform.h"

namespace engine {

namespace {

// Table resolution: samples per segment. Catmull-Rom segments between designer points are
// gentle, so 32 chords keep the length within a fraction of a percent.
constexpr int kSamplesPerSegment = 32;

// Knot spacing of the centripetal variant: the square root of the chord length. A floor keeps
// coincident points from dividing by zero (their segment then has no length and is skipped by t).
float KnotStep(const glm::vec3& a, const glm::vec3& b) { return std::max(std::sqrt(glm::length(b - a)), 1e-4f); }

// One step of the Barry–Goldman pyramid: the blend of a (at knot ta) and b (at knot tb) at t,
// with its derivative by t from the derivatives da, db of the two inputs.
glm::vec3 Blend(const glm::vec3& a, const glm::vec3& da, float ta, const glm::vec3& b, const glm::vec3& db, float tb,
                float t, glm::vec3& d) {
  const float span = tb - ta;
  const float wa = (tb - t) / span;
  const float wb = (t - ta) / span;
  d = (b - a) / span + wa * da + wb * db;
  return wa * a + wb * b;
}

}  // namespace

void Spline::Load(FieldReader& r) {
  r.Field("_points", _points);
  r.Field("_closed", _closed);
  _tableDirty = true;
}

void Spline::SetPoints(std::vector<glm::vec3> localPoints) {
  _points = std::move(localPoints);
  _tableDirty = true;
}

void Spline::SetClosed(bool closed) {
  _closed = closed;
  _tableDirty = true;
}

int Spline::SegmentCount() const {
  const int n = static_cast<int>(_points.size());
  if (n < 2) return 0;
  return _closed ? n : n - 1;
}

// Position (and derivative by `param`) in local space; param = segment index + fraction.
glm::vec3 Spline::LocalAt(float param, glm::vec3* derivative) const {
  const int n = static_cast<int>(_points.size());
  const int segments = SegmentCount();
  int seg = std::clamp(static_cast<int>(std::floor(param)), 0, segments - 1);
  const float u = std::clamp(param - static_cast<float>(seg), 0.0f, 1.0f);

  auto point = [&](int i) -> glm::vec3 {
    if (_closed) return _points[static_cast<std::size_t>(((i % n) + n) % n)];
    // Open ends continue straight: mirror the neighbour through the end point.
    if (i < 0) return 2.0f * _points[0] - _points[1];
    if (i >= n) return 2.0f * _points[static_cast<std::size_t>(n - 1)] - _points[static_cast<std::size_t>(n - 2)];
    return _points[static_cast<std::size_t>(i)];
  };
  const glm::vec3 p0 = point(seg - 1), p1 = point(seg), p2 = point(seg + 1), p3 = point(seg + 2);
  const float t0 = 0, t1 = t0 + KnotStep(p0, p1), t2 = t1 + KnotStep(p1, p2), t3 = t2 + KnotStep(p2, p3);
  const float t = t1 + u * (t2 - t1);

  const glm::vec3 zero(0.0f);
  glm::vec3 dA1, dA2, dA3, dB1, dB2, dC;
  glm::vec3 a1 = Blend(p0, zero, t0, p1, zero, t1, t, dA1);
  glm::vec3 a2 = Blend(p1, zero, t1, p2, zero, t2, t, dA2);
  glm::vec3 a3 = Blend(p2, zero, t2, p3, zero, t3, t, dA3);
  glm::vec3 b1 = Blend(a1, dA1, t0, a2, dA2, t2, t, dB1);
  glm::vec3 b2 = Blend(a2, dA2, t1, a3, dA3, t3, t, dB2);
  glm::vec3 c = Blend(b1, dB1, t1, b2, dB2, t2, t, dC);
  if (derivative) *derivative = dC * (t2 - t1);  // d/du = d/dt · dt/du
  return c;
}

void Spline::EnsureTable() const {
  const unsigned long long pose = GetTransform().PoseVersion();
  if (!_tableDirty && pose == _tablePose) return;
  _tableDirty = false;
  _tablePose = pose;
  _table.clear();
  const int segments = SegmentCount();
  if (segments == 0) return;

  // Lengths are measured in world space, so a scaled object has a scaled path.
  const glm::mat4& toWorld = GetTransform().LocalToWorldMatrix();
  const int count = segments * kSamplesPerSegment;
  _table.reserve(static_cast<std::size_t>(count) + 1);
  glm::vec3 previous{0.0f};
  float distance = 0;
  for (int i = 0; i <= count; ++i) {
    const float param = static_cast<float>(i) / kSamplesPerSegment;
    const glm::vec3 world = glm::vec3(toWorld * glm::vec4(LocalAt(param, nullptr), 1.0f));
    if (i > 0) distance += glm::length(world - previous);
    previous = world;
    _table.push_back({param, distance});
  }
}

float Spline::ParamAt(float t) const {
  EnsureTable();
  if (_table.empty()) return 0;
  if (_closed) {
    if (t < 0.0f || t > 1.0f) t -= std::floor(t);
  } else {
    t = std::clamp(t, 0.0f, 1.0f);
  }
  const float total = _table.back().distance;
  if (total <= 0) return t * _table.back().param;
  const float target = t * total;
  auto it =
      std::lower_bound(_table.begin(), _table.end(), target, [](const Sample& s, float d) { return s.distance < d; });
  if (it == _table.begin()) return it->param;
  if (it == _table.end()) return _table.back().param;
  const Sample& b = *it;
  const Sample& a = *(it - 1);
  const float span = b.distance - a.distance;
  const float f = span > 0 ? (target - a.distance) / span : 0.0f;
  return a.param + f * (b.param - a.param);
}

glm::vec3 Spline::EvaluatePosition(float t) const {
  if (_points.empty()) return GetTransform().Position();
  if (_points.size() == 1) return GetTransform().TransformPoint(_points[0]);
  return GetTransform().TransformPoint(LocalAt(ParamAt(t), nullptr));
}

glm::vec3 Spline::EvaluateTangent(float t) const {
  if (_points.size() < 2) return GetTransform().Forward();
  glm::vec3 d;
  LocalAt(ParamAt(t), &d);
  // Through the full matrix (scale included), so the direction follows the world-space path.
  const glm::vec3 world = glm::mat3(GetTransform().LocalToWorldMatrix()) * d;
  const float len = glm::length(world);
  return len > 1e-6f ? world / len : GetTransform().Forward();
}

float Spline::Length() const {
  EnsureTable();
  return _table.empty() ? 0.0f : _table.back().distance;
}

}  // namespace engine
