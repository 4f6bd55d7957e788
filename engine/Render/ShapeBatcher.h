#pragma once
// Turns the visible shapes into one instance list per shape kind, so the renderer draws each
// kind with a single instanced call however many characters walk about. Opaque and see-through
// shapes go to separate batches (see-through ones are drawn last, blended); a shape whose colour
// has no alpha left is not drawn at all. The batcher keeps its lists between frames, so a steady
// scene allocates nothing.

#include <array>
#include <cstddef>
#include <span>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "engine/Render/ShapeRenderer.h"

namespace engine {

class ParticleSystem;

/// One drawn shape, laid out for an instance buffer (std140-friendly: four vec4 columns and
/// three vec4s).
struct ShapeInstance {
  glm::mat4 Model;     ///< Shape-to-world (ShapeRenderer::ShapeToWorldMatrix); size not included.
  glm::vec4 Size;      ///< xyz: the shape's extent in its own space; w unused.
  glm::vec4 Color;     ///< Effective colour, RGBA 0..1.
  glm::vec4 Emissive;  ///< rgb: emissive colour; a unused.
};

struct ShapeBatch {
  PrimitiveShape Shape = PrimitiveShape::Box;
  bool Transparent = false;
  std::vector<ShapeInstance> Instances;
};

class ShapeBatcher {
 public:
  ShapeBatcher();

  /// Rebuilds every batch from `shapes`, keeping their order inside each batch.
  void Build(std::span<ShapeRenderer* const> shapes);
  /// Adds the bursts of the effects that have particles out (active ones only): a ring of small
  /// see-through spheres flying up and out from the effect's object over one play, fading and
  /// shrinking as they go; a looping effect keeps sending them.
  void AddParticles(std::span<ParticleSystem* const> effects);

  /// All batches, opaque ones first, each in PrimitiveShape order; some may be empty.
  std::span<const ShapeBatch> Batches() const { return _batches; }
  const ShapeBatch& Batch(PrimitiveShape shape, bool transparent) const;
  std::size_t InstanceCount() const;

 private:
  std::array<ShapeBatch, 2 * kPrimitiveShapeCount> _batches;
};

}  // namespace engine
