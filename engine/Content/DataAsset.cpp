/*
 * Defaults for data assets: no fields to read, and a fallback world.
 */
#include "engine/Content/DataAsset.h"

#include "engine/Core/Engine.h"

namespace engine {

void DataAsset::Load(FieldReader&) {}

Engine& DataAsset::World() const { return _world ? *_world : Engine::Current(); }

}  // namespace engine
