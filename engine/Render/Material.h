#pragma once
// A surface look shared by many shapes (a faculty's colour, the grass, the roofs): a data asset
// in <content>/assets/<Name>.json that ShapeRenderers name by `_material`. Changing it changes
// every shape that uses it from the next frame on.

#include "engine/Content/DataAsset.h"
#include "engine/Core/Color.h"

namespace engine {

class Material : public DataAsset {
 public:
  void Load(FieldReader& r) override;

  const Color& GetColor() const { return _color; }
  void SetColor(const Color& color) { _color = color; }
  const Color& Emissive() const { return _emissive; }
  void SetEmissive(const Color& emissive) { _emissive = emissive; }

 private:
  Color _color = Color::White();     ///< Base colour (RGBA 0..1) that the sun lights, default white.
  Color _emissive = Color::Black();  ///< Light of its own, added after lighting (RGB 0..1), default none.
};

}  // namespace engine
