/*
 * Calls the listed callers whose counter reads 0 at Start; a caller refused by its own conditions
 * stays at 0.
 */
#include "game/Level/ProgressCallerOnStart.h"

#include "engine/Content/FieldReader.h"
#include "game/Level/ProgressCaller.h"

namespace game {

void ProgressCallerOnStart::Load(engine::FieldReader& r) { r.Field("_callers", _callers); }

void ProgressCallerOnStart::Start() {
  for (const engine::Ref<ProgressCaller>& caller : _callers)
    if (caller && caller->GetProgress() == 0) caller->Call();
}

}  // namespace game
