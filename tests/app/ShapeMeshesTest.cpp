// The shapes' meshes, at the full picture's sides and at a weak machine's fewer: every solid is
// closed and wound one way (each edge met by two triangles running it in opposite directions), and
// that way faces out, so no gap shows and back-face culling keeps every outer face.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <tuple>

#include <glm/geometric.hpp>

#include "app/ShapeMeshes.h"

namespace {

using Point = std::tuple<long, long, long, float>;  // a corner where it is drawn (to 1e-5), and its cap

Point At(const app::MeshVertex& v) {
  auto grid = [](float f) { return std::lround(f * 1e5f); };
  return {grid(v.Position.x), grid(v.Position.y), grid(v.Position.z), v.CapSign};
}

}  // namespace

TEST(AppShapeMeshes, EverySolidIsClosedAndWoundOneWayAtEitherDetail) {
  using engine::PrimitiveShape;
  for (const int sides : {app::kShapeSides, 8}) {
    for (const PrimitiveShape shape : {PrimitiveShape::Box, PrimitiveShape::Cylinder, PrimitiveShape::Sphere,
                                       PrimitiveShape::Capsule, PrimitiveShape::Cone}) {
      SCOPED_TRACE("shape " + std::to_string(static_cast<int>(shape)) + ", " + std::to_string(sides) + " sides");
      const app::IndexedMesh mesh = app::IndexMesh(app::BuildShapeMesh(shape, sides));
      ASSERT_EQ(mesh.Indices.size() % 3, 0u);
      // Corners merged by place (the mesh splits them by normal); each directed edge counted.
      std::map<std::pair<Point, Point>, int> edges;
      int degenerate = 0, inward = 0;
      for (std::size_t t = 0; t < mesh.Indices.size(); t += 3) {
        // As drawn, a capsule's caps moved apart (its unit mesh has no middle): the face's turn
        // (the renderer's front faces) goes the way its corners' normals point.
        glm::vec3 corner[3], normals(0.0f);
        for (int c = 0; c < 3; ++c) {
          const app::MeshVertex& v = mesh.Vertices[mesh.Indices[t + c]];
          corner[c] = v.Position + glm::vec3(0, 0.5f * v.CapSign, 0);
          normals += v.Normal;
        }
        inward += glm::dot(glm::cross(corner[1] - corner[0], corner[2] - corner[0]), normals) < 0;
        for (int e = 0; e < 3; ++e) {
          const Point a = At(mesh.Vertices[mesh.Indices[t + e]]);
          const Point b = At(mesh.Vertices[mesh.Indices[t + (e + 1) % 3]]);
          if (a == b) {
            ++degenerate;
            continue;
          }
          ++edges[{a, b}];
        }
      }
      EXPECT_EQ(degenerate, 0);
      EXPECT_EQ(inward, 0) << "triangles facing in";
      int open = 0;
      for (const auto& [edge, count] : edges) {
        const auto back = edges.find({edge.second, edge.first});
        open += count != 1 || back == edges.end() || back->second != 1;
      }
      EXPECT_EQ(open, 0) << "edges not met once each way, of " << edges.size();
    }
  }
}

TEST(AppShapeMeshes, FewerSidesMeanFewerTrianglesForEveryRoundShape) {
  using engine::PrimitiveShape;
  for (const PrimitiveShape shape : {PrimitiveShape::Cylinder, PrimitiveShape::Sphere, PrimitiveShape::Capsule,
                                     PrimitiveShape::Cone, PrimitiveShape::Disc}) {
    SCOPED_TRACE(static_cast<int>(shape));
    const std::size_t full = app::BuildShapeMesh(shape).size(), fewer = app::BuildShapeMesh(shape, 8).size();
    EXPECT_LE(fewer * 2, full);
  }
  EXPECT_EQ(app::BuildShapeMesh(PrimitiveShape::Box, 8).size(), app::BuildShapeMesh(PrimitiveShape::Box).size());
}
