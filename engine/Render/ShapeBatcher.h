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

class DecalProjector;
class ParticleSystem;
class Transform;

/// Bits of ShapeInstance::Size.w: how the renderer treats the shape beyond its colour.
enum ShapeFlags : unsigned {
  kShapeCharacter = 1u,  ///< A character part: catches the rim light.
  kShapeNoShadow = 2u,   ///< Casts no shadow (flat marks, glows, particles).
};

/// One drawn shape, laid out for an instance buffer (std140-friendly: four vec4 columns and
/// three vec4s).
struct ShapeInstance {
  glm::mat4 Model;     ///< Shape-to-world (ShapeRenderer::ShapeToWorldMatrix); size not included.
  glm::vec4 Size;      ///< xyz: the shape's extent in its own space; w: ShapeFlags as a float.
  glm::vec4 Color;     ///< Effective colour, RGBA 0..1.
  glm::vec4 Emissive;  ///< rgb: emissive colour; a unused.
};

struct ShapeBatch {
  PrimitiveShape Shape = PrimitiveShape::Box;
  bool Transparent = false;
  std::vector<ShapeInstance> Instances;
};

/// A draw-time bend of an object and everything under it: the shapes whose nearest listed
/// ancestor (themselves included) is `Root` are drawn through `Matrix` (world to world) on top
/// of their own placement. The objects themselves are not touched.
struct ShapeDeform {
  const Transform* Root = nullptr;
  glm::mat4 Matrix{1.0f};

  /// Stretches `root`'s subtree `stretch` times along the root's up axis about the root's
  /// origin and thins it across by 1/sqrt(stretch), so its volume stays the same (a squash
  /// below 1), all scaled `scale` times about that origin. A stretch of 0 or less is taken as 1.
  static ShapeDeform SquashStretch(const Transform& root, float stretch, float scale = 1.0f);
  /// The deform of the nearest listed ancestor of `t` (itself included), or null.
  static const ShapeDeform* Of(const Transform& t, std::span<const ShapeDeform> deforms);
};

class ShapeBatcher {
 public:
  ShapeBatcher();

  /// Rebuilds every batch from `shapes` (posed where they are character parts), keeping their
  /// order inside each batch, bending the subtrees `deforms` name (usually none).
  void Build(std::span<ShapeRenderer* const> shapes, std::span<const ShapeDeform> deforms = {});
  /// Adds the bursts of the effects that have particles out (active ones only): a ring of small
  /// see-through spheres flying up and out from the effect's object over one play, going from
  /// the effect's start colour and size to its end ones; a looping effect keeps sending them.
  void AddParticles(std::span<ParticleSystem* const> effects);
  /// Adds each active decal as a dark see-through oval flat on the ground under its object
  /// (`_size` x by z), as strong as its fade factor: footprints fade with their controller.
  void AddDecals(std::span<DecalProjector* const> decals);
  /// Adds one instance (the front-end's own marks, such as glows).
  void Add(PrimitiveShape shape, bool transparent, const ShapeInstance& instance);

  /// All batches, opaque ones first, each in PrimitiveShape order; some may be empty.
  std::span<const ShapeBatch> Batches() const { return _batches; }
  const ShapeBatch& Batch(PrimitiveShape shape, bool transparent) const;
  std::size_t InstanceCount() const;

 private:
  std::array<ShapeBatch, 2 * kPrimitiveShapeCount> _batches;
};

}  // namespace engine
