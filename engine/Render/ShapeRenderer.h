#pragma once
// Draws a primitive shape at its object: a box, cylinder, sphere, capsule, cone, plane or disc
// of `_size` (local units, so a 2×1×1 box needs no scale), moved by `_offset` from the object's
// origin, in `_color` or its named `_material`. Visible exactly while it is enabled and its object
// is active in the hierarchy; a shape on a child object follows its parent. Data only: the
// front-end's renderer reads every visible shape each frame (ShapeBatcher).

#include <span>
#include <string_view>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/Core/Color.h"
#include "engine/Core/Component.h"
#include "engine/Core/Object.h"

namespace engine {

class CharacterPose;
class Engine;
class Material;

/// Unit shapes, centred on the origin: a `_size` of 1 fills a 1×1×1 box. Plane and disc lie flat
/// (x, z) facing up; cylinder, capsule and cone stand along y (the cone's tip up). A capsule
/// keeps round ends whatever its height: their diameter is the smaller of `_size` x and z.
enum class PrimitiveShape { Box, Cylinder, Sphere, Capsule, Cone, Plane, Disc };
inline constexpr int kPrimitiveShapeCount = 7;
std::span<const std::string_view> EnumNames(PrimitiveShape);

/// Which part of a character a shape draws, for the CharacterPose above it: arms turn at their
/// object's origin (the shoulder), legs at theirs (the hip); the rest moves with the body. A part
/// also catches the rim light. None: a plain shape.
enum class BodyPart { None, Body, Head, Hat, LeftArm, RightArm, LeftLeg, RightLeg, Prop };
std::span<const std::string_view> EnumNames(BodyPart);

class ShapeRenderer : public Component {
 public:
  void Load(FieldReader& r) override;

  PrimitiveShape Shape() const { return _shape; }
  void SetShape(PrimitiveShape shape) { _shape = shape; }
  /// The tint: the whole colour without a material, multiplied with the material's colour with one.
  const Color& GetColor() const { return _color; }
  void SetColor(const Color& color) { _color = color; }
  Material* GetMaterial() const { return _material; }
  /// Null draws in `_color` alone. Materials are data assets and live as long as the engine.
  void SetMaterial(Material* material) { _material = material; }
  const glm::vec3& Size() const { return _size; }
  void SetSize(const glm::vec3& size) { _size = size; }
  const glm::vec3& Offset() const { return _offset; }
  void SetOffset(const glm::vec3& offset) { _offset = offset; }
  BodyPart Part() const { return _part; }
  void SetPart(BodyPart part) { _part = part; }

  /// What is drawn: the material's colour times `_color` (alpha too), or `_color` alone.
  Color EffectiveColor() const;
  /// The material's emissive colour, black without a material.
  Color EffectiveEmissive() const;
  /// The object's local-to-world matrix moved by `_offset` (in the object's local space); the
  /// shape's size is applied on top of it by the renderer.
  glm::mat4 ShapeToWorldMatrix() const;
  /// Where the shape is drawn: ShapeToWorldMatrix, posed by the nearest active CharacterPose on
  /// the object or above it when the shape names a body part.
  glm::mat4 DrawnMatrix() const;

  /// Every shape of `engine` that is visible now, in creation order. The view is valid until a
  /// shape is next enabled or disabled (read it, then draw; do not keep it).
  static std::span<ShapeRenderer* const> Visible(Engine& engine);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  PrimitiveShape _shape = PrimitiveShape::Box;  ///< Which unit shape, default Box.
  Color _color = Color::White();                ///< Colour, or tint of the material (RGBA 0..1), default white.
  Material* _material = nullptr;                ///< Named material (optional), default none.
  glm::vec3 _size{1.0f};                        ///< Extent along local x, y, z (>= 0), object units, default 1×1×1.
  glm::vec3 _offset{0.0f};          ///< Centre of the shape from the object's origin, local units, default 0.
  BodyPart _part = BodyPart::None;  ///< Character part it draws (posed, rim-lit), default None.

  mutable Ref<CharacterPose> _pose;  // found on first draw, again after it has gone
};

}  // namespace engine
