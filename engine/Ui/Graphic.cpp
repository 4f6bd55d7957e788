#include "engine/Ui/Graphic.h"

#include "engine/Content/FieldReader.h"

namespace engine {

void Graphic::Load(FieldReader& r) {
  r.Field("_color", _color, Limit::Range(0, 1));
  r.Field("_raycastTarget", _raycastTarget);
}

}  // namespace engine
