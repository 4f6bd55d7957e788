/*
 * Opens the flag once, by one of two routes: Awake finds the counter already above 0 in the save,
 * or a later broadcast names it. Both start OpenRoutine, which waits for the room, then for the
 * random delay, and only then shows the renderer.
 */
#include "game/Utils/FlagWatcher.h"

#include "engine/Content/FieldReader.h"
#include "engine/Core/GameObject.h"
#include "engine/Render/ShapeRenderer.h"
#include "engine/Services/ClipPlayer.h"
#include "game/Level/Activities/StudentRoom.h"
#include "game/Save/SaveFile.h"
#include "game/Scriptables/Events/ProgressEvent.h"

namespace game {

void FlagWatcher::Load(engine::FieldReader& r) {
  r.Field("_animation", _animation);
  r.Field("_studentRoom", _studentRoom);
  r.Field("_delay", _delay);
  r.Field("_progressEvent", _progressEvent);
  r.Field("_progress", _progress);
  r.Field("_renderer", _renderer);
}

void FlagWatcher::Awake() {
  if (_renderer) _renderer->SetEnabled(false);
  if (_progressEvent) _progressConnection = _progressEvent->Subscribe(this, &FlagWatcher::OnProgress);
  if (!_opened && SaveFile::Of(*this).GetProgress(_progress) > 0) StartCoroutine(OpenRoutine());
}

void FlagWatcher::OnProgress(const std::string& progress) {
  if (!_opened && progress == _progress && GetGameObject().ActiveInHierarchy()) StartCoroutine(OpenRoutine());
}

engine::Routine FlagWatcher::OpenRoutine() {
  // Set before the first wait, so a broadcast during the waits cannot start a second routine.
  // IsOpened is therefore true before the flag can be seen.
  _opened = true;
  _progressConnection.Release();
  // Without a room the condition holds at once and only the delay remains.
  co_await engine::WaitUntil([this] { return !_studentRoom || _studentRoom->HasInit(); });
  co_await engine::WaitSeconds(_delay.GetRandom());
  if (_renderer) _renderer->SetEnabled(true);
  if (engine::ClipPlayer* clips = _animation.Get()) {
    clips->Play("open");
    clips->PlayQueued("idle");
  }
}

}  // namespace game
