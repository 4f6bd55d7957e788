#pragma once
// Shows its own object once a progress counter reaches a level: hidden from the first frame
// while the saved level is below `_level`, then shown (popped in, child by child when it has
// children) on the broadcast that brings it there. One way; stops listening once shown.

#include <string>

#include "engine/Core/Connection.h"
#include "engine/Core/Routine.h"
#include "game/Utils/Velk/VelkBehaviour.h"

namespace game {

class ProgressEvent;

class EnableOnProgress final : public VelkBehaviour {
 public:
  void Load(engine::FieldReader& r) override;

  /// The counter watched, the level it switches at and the broadcast it listens to (content
  /// checks read them).
  const std::string& Progress() const { return _progress; }
  int Level() const { return _level; }
  ProgressEvent* Channel() const { return _progressEvent; }

 protected:
  void Start() override;

 private:
  engine::Routine StartRoutine();
  engine::Routine AppearRoutine();
  void OnProgress(const std::string& progress);
  bool Reached() const;

  ProgressEvent* _progressEvent = nullptr;  ///< The progress broadcast.
  std::string _progress;                    ///< The counter watched.
  int _level = 1;                           ///< Shown from this saved level on. Default 1.
  bool _pop = false;                        ///< Pop in instead of appearing at once. Default false.
  bool _waitOneFrame = false;               ///< Act at the end of the frame instead of at once. Default false.

  engine::ScopedConnection _progressConnection;
};

}  // namespace game
