#pragma once
// A decal projected down onto the ground below its object (footprints, marks): the renderer
// draws `_material` over a box of `_size` centred on the object, blended by the fade factor.

#include <span>
#include <string>

#include <glm/vec3.hpp>

#include "engine/Core/Component.h"

namespace engine {

class Engine;

class DecalProjector : public Component {
 public:
  void Load(FieldReader& r) override;

  /// The enabled decals of `engine` (those on active objects), oldest first.
  static std::span<DecalProjector* const> Enabled(const Engine& engine);

  const std::string& Material() const { return _material; }
  void SetMaterial(std::string material) { _material = std::move(material); }
  const glm::vec3& Size() const { return _size; }
  void SetSize(const glm::vec3& size) { _size = size; }
  /// 0 (invisible) .. 1 (full strength).
  float FadeFactor() const { return _fadeFactor; }
  void SetFadeFactor(float fade);  // clamped to 0..1

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::string _material;     ///< Decal texture name (an icon of the content); empty draws a plain mark.
  glm::vec3 _size{1.0f};     ///< Width, projection depth, length of the box, world units, default 1×1×1.
  float _fadeFactor = 1.0f;  ///< Blend strength 0..1, default 1.
};

}  // namespace engine
