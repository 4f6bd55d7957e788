/*
 * Reads a shape's fields from content and works out the colour and the matrix it is drawn with.
 * Enabling and disabling move the shape in and out of the engine's enabled set, which is the very
 * list that Visible hands out. Neither matrix includes `_size`, so the caller has to apply it.
 */
#include "engine/Render/ShapeRenderer.h"

#include <algorithm>
#include <array>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/Content/FieldReader.h"
#include "engine/Core/EnabledSet.h"
#include "engine/Core/Engine.h"
#include "engine/Core/Transform.h"
#include "engine/Render/CharacterPose.h"
#include "engine/Render/Material.h"

namespace engine {

// The names stand in enumerator order: a new shape needs its name at the same place and a larger
// kPrimitiveShapeCount.
std::span<const std::string_view> EnumNames(PrimitiveShape) {
  static constexpr std::array<std::string_view, kPrimitiveShapeCount> kNames = {"Box",  "Cylinder", "Sphere", "Capsule",
                                                                                "Cone", "Plane",    "Disc"};
  return kNames;
}

std::span<const std::string_view> EnumNames(BodyPart) {
  static constexpr std::array<std::string_view, 9> kNames = {"None",     "Body",    "Head",     "Hat", "LeftArm",
                                                             "RightArm", "LeftLeg", "RightLeg", "Prop"};
  return kNames;
}

void ShapeRenderer::Load(FieldReader& r) {
  r.Field("_shape", _shape);
  r.Field("_color", _color, Limit::Range(0, 1));
  r.Field("_material", _material);
  r.Field("_size", _size, Limit::AtLeast(0));
  r.Field("_offset", _offset);
  r.Field("_part", _part);
}

Color ShapeRenderer::EffectiveColor() const {
  if (!_material) return _color;
  const Color& m = _material->GetColor();
  // Alpha multiplies like the rest: a material at 0.5 tinted at 0.5 is drawn at 0.25.
  return {m.r * _color.r, m.g * _color.g, m.b * _color.b, m.a * _color.a};
}

Color ShapeRenderer::EffectiveEmissive() const { return _material ? _material->Emissive() : Color::Black(); }

glm::mat4 ShapeRenderer::ShapeToWorldMatrix() const {
  const glm::mat4& world = GetTransform().LocalToWorldMatrix();
  if (_offset == glm::vec3(0.0f)) return world;
  return glm::translate(world, _offset);
}

glm::mat4 ShapeRenderer::DrawnMatrix() const {
  if (_part == BodyPart::None) return ShapeToWorldMatrix();
  // The found pose is kept while it lives, even if the object moves under another parent.
  if (!_pose) _pose = Ref<CharacterPose>(GetGameObject().GetComponentInParent<CharacterPose>());
  const CharacterPose* pose = _pose.Get();
  const glm::mat4& world = GetTransform().LocalToWorldMatrix();
  const glm::mat4 posed = pose && pose->IsActiveAndEnabled() ? pose->Apply(_part, world) : world;
  // The offset goes in after the pose, in the posed space, so a shape set below the shoulder
  // swings with the arm.
  return _offset == glm::vec3(0.0f) ? posed : glm::translate(posed, _offset);
}

std::span<ShapeRenderer* const> ShapeRenderer::Visible(Engine& engine) { return EnabledSet<ShapeRenderer>::Of(engine); }

void ShapeRenderer::OnEnable() { EnabledSet<ShapeRenderer>::Enable(this); }

void ShapeRenderer::OnDisable() { EnabledSet<ShapeRenderer>::Disable(this); }

}  // namespace engine
