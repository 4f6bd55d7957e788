#include "engine/Render/DirectionalLight.h"

#include <algorithm>

#include "engine/Content/FieldReader.h"
#include "engine/Core/Engine.h"

namespace engine {

DirectionalLight* DirectionalLight::Main() {
  Engine* e = Engine::TryCurrent();
  if (!e) return nullptr;
  // The sun is usually among the first objects of a scene: the quick search finds it at once.
  DirectionalLight* first = e->FindObjectOfType<DirectionalLight>();
  if (!first || first->IsEnabled()) return first;
  for (DirectionalLight* l : e->FindObjectsOfType<DirectionalLight>())
    if (l->IsEnabled()) return l;
  return nullptr;
}

void DirectionalLight::Load(FieldReader& r) {
  r.Field("_color", _color, Limit::Range(0, 1));
  r.Field("_intensity", _intensity, Limit::AtLeast(0));
  r.Field("_ambient", _ambient, Limit::Range(0, 1));
}

}  // namespace engine
