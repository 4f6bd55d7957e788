#pragma once
// The sun: light travelling along its object's forward (+z), in `_color` × `_intensity`, with a
// sky-coloured `_ambient` that lights what the sun does not reach. The renderer uses the first
// active one (creation order); without any it lights the world from a default high sun.

#include "engine/Core/Color.h"
#include "engine/Core/Component.h"

namespace engine {

class DirectionalLight : public Component {
 public:
  /// The first active and enabled light of the current engine, or null.
  static DirectionalLight* Main();

  void Load(FieldReader& r) override;

  const Color& GetColor() const { return _color; }
  void SetColor(const Color& color) { _color = color; }
  float Intensity() const { return _intensity; }
  void SetIntensity(float intensity) { _intensity = intensity; }
  const Color& Ambient() const { return _ambient; }
  void SetAmbient(const Color& ambient) { _ambient = ambient; }

 private:
  Color _color = Color::White();                ///< Colour of the sunlight (RGB 0..1), default white.
  float _intensity = 0.8f;                      ///< Strength of the direct light (>= 0), default 0.8.
  Color _ambient = Color(0.42f, 0.45f, 0.52f);  ///< Light from everywhere (RGB 0..1), default a soft sky blue-grey.
};

}  // namespace engine
