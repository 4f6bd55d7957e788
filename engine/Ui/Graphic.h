#pragma once
// Base of the UI elements the renderer draws (images, texts) inside a RectTransform: a tint
// colour, multiplied by the governing canvas groups' alpha, and whether it catches pointer hits.

#include <span>

#include "engine/Core/Color.h"
#include "engine/Core/Component.h"

namespace engine {

class Engine;

class Graphic : public Component {
 public:
  void Load(FieldReader& r) override;

  /// The enabled graphics of `engine` (those on active objects), oldest first.
  static std::span<Graphic* const> Enabled(const Engine& engine);

  const Color& GetColor() const { return _color; }
  void SetColor(const Color& color) { _color = color; }
  bool RaycastTarget() const { return _raycastTarget; }
  void SetRaycastTarget(bool target) { _raycastTarget = target; }

 protected:
  Graphic() = default;
  void OnEnable() override;
  void OnDisable() override;

 private:
  Color _color = Color::White();  ///< Tint (RGBA 0..1), default white.
  bool _raycastTarget = true;     ///< Pointer hits on this element land here (and stop).
};

}  // namespace engine
