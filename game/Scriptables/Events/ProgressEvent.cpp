/*
 * Raises one configured progress by hand, a step and a broadcast at a time, so listeners see every
 * level in between; a levelPlus of 0 does nothing.
 */
#include "game/Scriptables/Events/ProgressEvent.h"

#include "engine/Content/FieldReader.h"
#include "game/Save/SaveFile.h"

namespace game {

void ProgressEvent::Load(engine::FieldReader& r) { r.Field("_forceProgress", _forceProgress); }

void ProgressEvent::ForceProgress(int levelPlus) {
  if (_forceProgress.empty()) {
    engine::Log::Info("Choose 'Force Progress' field first");
    return;
  }
  for (int i = 0; i < levelPlus; ++i) {
    SaveFile::Instance(World()).AddProgress(_forceProgress);
    Invoke(_forceProgress);
  }
}

}  // namespace game
