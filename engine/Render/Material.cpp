/*
 * Reads a material's two colours from content, with limits of 0 to 1.
 */
#include "engine/Render/Material.h"

#include "engine/Content/FieldReader.h"

namespace engine {

void Material::Load(FieldReader& r) {
  r.Field("_color", _color, Limit::Range(0, 1));
  r.Field("_emissive", _emissive, Limit::Range(0, 1));
}

}  // namespace engine
