#include "engine/Render/Material.h"

#include "engine/Content/FieldReader.h"

namespace engine {

void Material::Load(FieldReader& r) {
  r.Field("_color", _color);
  r.Field("_emissive", _emissive);
}

}  // namespace engine
