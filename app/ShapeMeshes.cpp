#include "app/ShapeMeshes.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include <glm/geometric.hpp>

namespace app {

namespace {
constexpr float kPi = 3.14159265358979f;

// Adds a triangle whose front faces outwards (along the vertices' normals). The winding is
// checked on the shape as drawn: capsule vertices are moved by their cap first, since its
// middle band has no height in the unit mesh.
void Tri(std::vector<MeshVertex>& out, MeshVertex a, MeshVertex b, MeshVertex c) {
  auto drawn = [](const MeshVertex& v) { return v.Position + glm::vec3(0, 0.5f * v.CapSign, 0); };
  const glm::vec3 face = glm::cross(drawn(b) - drawn(a), drawn(c) - drawn(a));
  if (glm::dot(face, a.Normal + b.Normal + c.Normal) < 0) std::swap(b, c);
  out.push_back(a);
  out.push_back(b);
  out.push_back(c);
}

void Quad(std::vector<MeshVertex>& out, const MeshVertex& a, const MeshVertex& b, const MeshVertex& c,
          const MeshVertex& d) {  // a-b-c-d around the rim
  Tri(out, a, b, c);
  Tri(out, a, c, d);
}

glm::vec3 Ring(int i, int sides, float radius, float y) {
  const float t = 2 * kPi * static_cast<float>(i) / static_cast<float>(sides);
  return {radius * std::cos(t), y, radius * std::sin(t)};
}

void Box(std::vector<MeshVertex>& out) {
  for (int axis = 0; axis < 3; ++axis) {
    for (float sign : {-1.0f, 1.0f}) {
      glm::vec3 n(0), u(0), v(0);
      n[axis] = sign;
      u[(axis + 1) % 3] = 0.5f;
      v[(axis + 2) % 3] = 0.5f;
      const glm::vec3 c = n * 0.5f;
      Quad(out, {c - u - v, n}, {c + u - v, n}, {c + u + v, n}, {c - u + v, n});
    }
  }
}

void Disc(std::vector<MeshVertex>& out, int sides, float y, float facing) {
  const glm::vec3 n(0, facing, 0);
  for (int i = 0; i < sides; ++i)
    Tri(out, {{0, y, 0}, n}, {Ring(i, sides, 0.5f, y), n}, {Ring(i + 1, sides, 0.5f, y), n});
}

void Cylinder(std::vector<MeshVertex>& out, int sides) {
  for (int i = 0; i < sides; ++i) {
    const glm::vec3 n0 = glm::normalize(Ring(i, sides, 1, 0)), n1 = glm::normalize(Ring(i + 1, sides, 1, 0));
    Quad(out, {Ring(i, sides, 0.5f, -0.5f), n0}, {Ring(i + 1, sides, 0.5f, -0.5f), n1},
         {Ring(i + 1, sides, 0.5f, 0.5f), n1}, {Ring(i, sides, 0.5f, 0.5f), n0});
  }
  Disc(out, sides, 0.5f, 1);
  Disc(out, sides, -0.5f, -1);
}

void Cone(std::vector<MeshVertex>& out, int sides) {
  // The side leans in by radius 0.5 over height 1: its normal tilts up by that slope.
  auto sideNormal = [sides](float i) {
    const float t = 2 * kPi * i / static_cast<float>(sides);
    return glm::normalize(glm::vec3(std::cos(t), 0.5f, std::sin(t)));
  };
  for (int i = 0; i < sides; ++i) {
    const float fi = static_cast<float>(i);
    Tri(out, {Ring(i, sides, 0.5f, -0.5f), sideNormal(fi)}, {Ring(i + 1, sides, 0.5f, -0.5f), sideNormal(fi + 1)},
        {{0, 0.5f, 0}, sideNormal(fi + 0.5f)});
  }
  Disc(out, sides, -0.5f, -1);
}

// A sphere of diameter 1 from latitude `from` to `to` (radians from the top pole), with `cap`
// as the capsule cap sign of its vertices.
void SphereBand(std::vector<MeshVertex>& out, int sides, float from, float to, int stacks, float cap) {
  auto vertex = [cap, sides](float lat, int i) {
    const float t = 2 * kPi * static_cast<float>(i) / static_cast<float>(sides);
    const glm::vec3 d(std::sin(lat) * std::cos(t), std::cos(lat), std::sin(lat) * std::sin(t));
    return MeshVertex{d * 0.5f, d, cap};
  };
  for (int s = 0; s < stacks; ++s) {
    const float a = from + (to - from) * static_cast<float>(s) / stacks;
    const float b = from + (to - from) * static_cast<float>(s + 1) / stacks;
    for (int i = 0; i < sides; ++i) {
      const MeshVertex p = vertex(a, i), q = vertex(a, i + 1), r = vertex(b, i + 1), t = vertex(b, i);
      if (std::sin(a) < 1e-4f)
        Tri(out, p, r, t);  // at a pole the upper ring is a point
      else if (std::sin(b) < 1e-4f)
        Tri(out, p, q, r);
      else
        Quad(out, p, q, r, t);
    }
  }
}

void Capsule(std::vector<MeshVertex>& out, int sides) {
  SphereBand(out, sides, 0, kPi / 2, sides / 4, 1);
  SphereBand(out, sides, kPi / 2, kPi, sides / 4, -1);
  // The straight middle: the equator twice, once on each cap.
  for (int i = 0; i < sides; ++i) {
    const glm::vec3 n0 = glm::normalize(Ring(i, sides, 1, 0)), n1 = glm::normalize(Ring(i + 1, sides, 1, 0));
    Quad(out, {Ring(i, sides, 0.5f, 0), n0, -1}, {Ring(i + 1, sides, 0.5f, 0), n1, -1},
         {Ring(i + 1, sides, 0.5f, 0), n1, 1}, {Ring(i, sides, 0.5f, 0), n0, 1});
  }
}

void Plane(std::vector<MeshVertex>& out) {
  const glm::vec3 n(0, 1, 0);
  Quad(out, {{-0.5f, 0, -0.5f}, n}, {{0.5f, 0, -0.5f}, n}, {{0.5f, 0, 0.5f}, n}, {{-0.5f, 0, 0.5f}, n});
}
}  // namespace

std::vector<MeshVertex> BuildShapeMesh(engine::PrimitiveShape shape, int sides) {
  sides = std::max(sides / 4 * 4, 8);  // whole quarters: the capsule's caps meet its middle
  std::vector<MeshVertex> out;
  switch (shape) {
    case engine::PrimitiveShape::Box:
      Box(out);
      break;
    case engine::PrimitiveShape::Cylinder:
      Cylinder(out, sides);
      break;
    case engine::PrimitiveShape::Sphere:
      SphereBand(out, sides, 0, kPi, sides / 2, 0);
      break;
    case engine::PrimitiveShape::Capsule:
      Capsule(out, sides);
      break;
    case engine::PrimitiveShape::Cone:
      Cone(out, sides);
      break;
    case engine::PrimitiveShape::Plane:
      Plane(out);
      break;
    case engine::PrimitiveShape::Disc:
      Disc(out, sides, 0, 1);
      break;
  }
  return out;
}

IndexedMesh IndexMesh(const std::vector<MeshVertex>& triangles) {
  using Key = std::tuple<float, float, float, float, float, float, float>;
  std::map<Key, std::uint16_t> seen;
  IndexedMesh out;
  out.Indices.reserve(triangles.size());
  for (const MeshVertex& v : triangles) {
    const Key key{v.Position.x, v.Position.y, v.Position.z, v.Normal.x, v.Normal.y, v.Normal.z, v.CapSign};
    const auto [at, added] = seen.try_emplace(key, static_cast<std::uint16_t>(out.Vertices.size()));
    if (added) out.Vertices.push_back(v);
    out.Indices.push_back(at->second);
  }
  return out;
}

}  // namespace app
