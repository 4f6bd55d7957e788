/*
 * Binds the type names used in content to their C++ classes. The strings are the lookup keys, so
 * renaming one would orphan content that still uses the old name.
 */
#include "engine/Render/RenderTypes.h"

#include "engine/Content/ComponentRegistry.h"
#include "engine/Render/CharacterPose.h"
#include "engine/Render/DirectionalLight.h"
#include "engine/Render/Material.h"
#include "engine/Render/ShapeRenderer.h"

namespace engine {

void RegisterRenderTypes(ComponentRegistry& registry) {
  registry.RegisterComponent<ShapeRenderer>("ShapeRenderer");
  registry.RegisterComponent<DirectionalLight>("DirectionalLight");
  registry.RegisterComponent<CharacterPose>("CharacterPose");
  registry.RegisterAsset<Material>("Material");
}

}  // namespace engine
