#pragma once
// Low-poly unit meshes of the primitive shapes, as triangle lists centred on the origin (see
// PrimitiveShape for their extents). Triangles are wound so that, in the engine's left-handed
// world, their front faces show clockwise on screen (the renderer culls with GL_CW as front).

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/Render/ShapeRenderer.h"

namespace app {

struct MeshVertex {
  glm::vec3 Position;
  glm::vec3 Normal;
  /// Capsules only: +1 on the upper cap, -1 on the lower one; the vertex shader moves each cap
  /// away from the middle so the ends stay round at any height. 0 elsewhere.
  float CapSign = 0.0f;
};

/// Round shapes (cylinders, cones, discs, spheres, capsules) have `sides` around them (a multiple
/// of 4, at least 8): low-poly on purpose, and fewer still where a weak machine needs it.
inline constexpr int kShapeSides = 16;
std::vector<MeshVertex> BuildShapeMesh(engine::PrimitiveShape shape, int sides = kShapeSides);

/// A triangle list as shared vertices and the indices of its corners, in the same order. A
/// software GL driver shades each shared vertex once instead of once per triangle: a capsule's
/// 768 corners are 146 vertices.
struct IndexedMesh {
  std::vector<MeshVertex> Vertices;
  std::vector<std::uint16_t> Indices;
};
IndexedMesh IndexMesh(const std::vector<MeshVertex>& triangles);

}  // namespace app
