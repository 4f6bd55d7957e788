#pragma once
// The flag of a faculty room: hidden until its room's progress counter rises above 0, then,
// once the room has been initialised and after a random wait, shown playing "open" then "idle".
// Needs the room, the flag's renderer and a clip player with those clips.

#include <string>

#include "engine/Core/Connection.h"
#include "engine/Core/Object.h"
#include "engine/Core/Routine.h"
#include "game/Utils/FloatRange.h"
#include "game/Utils/Velk/VelkBehaviour.h"

namespace engine {
class ClipPlayer;
class ShapeRenderer;
}  // namespace engine

namespace game {

class ProgressEvent;
class StudentRoom;

class FlagWatcher final : public VelkBehaviour {
 public:
  void Load(engine::FieldReader& r) override;

  bool IsOpened() const { return _opened; }

 protected:
  void Awake() override;

 private:
  void OnProgress(const std::string& progress);
  engine::Routine OpenRoutine();

  engine::Ref<engine::ClipPlayer> _animation;    ///< Plays the clips "open" and "idle".
  engine::Ref<StudentRoom> _studentRoom;         ///< The room whose initialisation the flag waits for.
  FloatRange _delay{0.0f, 0.0f};                 ///< Seconds of the random wait before it opens. Default 0..0.
  ProgressEvent* _progressEvent = nullptr;       ///< The progress broadcast.
  std::string _progress;                         ///< The room's counter.
  engine::Ref<engine::ShapeRenderer> _renderer;  ///< The flag's renderer, hidden until it opens.

  bool _opened = false;
  engine::ScopedConnection _progressConnection;
};

}  // namespace game
