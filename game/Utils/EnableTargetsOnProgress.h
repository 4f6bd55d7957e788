#pragma once
// Shows a list of objects once a progress counter reaches a level: at creation hides them while
// the saved level is below `_level` and shows them (no pop) when it is already reached; shows them
// on the broadcast that brings it there (popped in one per frame when this object has children,
// else this object pops and they simply appear). One way; stops listening once shown.

#include <string>
#include <vector>

#include "engine/Core/Connection.h"
#include "engine/Core/Object.h"
#include "engine/Core/Routine.h"
#include "game/Utils/Velk/VelkBehaviour.h"

namespace engine {
class GameObject;
}

namespace game {

class ProgressEvent;

class EnableTargetsOnProgress final : public VelkBehaviour {
 public:
  void Load(engine::FieldReader& r) override;

  /// The counter watched, the level it switches at and the broadcast it listens to (content
  /// checks read them).
  const std::string& Progress() const { return _progress; }
  int Level() const { return _level; }
  ProgressEvent* Channel() const { return _progressEvent; }

 protected:
  void Awake() override;

 private:
  engine::Routine AppearRoutine();
  void OnProgress(const std::string& progress);
  bool Reached() const;
  void SetTargets(bool active);

  ProgressEvent* _progressEvent = nullptr;                ///< The progress broadcast.
  std::vector<engine::Ref<engine::GameObject>> _targets;  ///< The objects shown.
  std::string _progress;                                  ///< The counter watched.
  int _level = 1;                                         ///< Shown from this saved level on. Default 1.
  bool _pop = false;                                      ///< Pop in instead of appearing at once. Default false.

  engine::ScopedConnection _progressConnection;
};

}  // namespace game
