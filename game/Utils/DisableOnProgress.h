#pragma once
// Hides its own object once a progress counter reaches a level: at once when it already has
// at scene start, else on the broadcast that brings it there (popped down, child by child when
// it has children). Its routines run on the reveal queue's watcher, so they finish after the
// object is hidden. One way; stops listening once hidden.

#include <string>

#include "engine/Core/Connection.h"
#include "engine/Core/Routine.h"
#include "game/Utils/Velk/VelkBehaviour.h"

namespace game {

class ProgressEvent;

class DisableOnProgress final : public VelkBehaviour {
 public:
  void Load(engine::FieldReader& r) override;

  /// The counter watched, the level it switches at and the broadcast it listens to (content
  /// checks read them).
  const std::string& Progress() const { return _progress; }
  int Level() const { return _level; }
  ProgressEvent* Channel() const { return _progressEvent; }

 protected:
  void Awake() override;
  void Start() override;

 private:
  engine::Routine StartRoutine();
  engine::Routine VanishRoutine();
  void OnProgress(const std::string& progress);
  bool Reached() const;

  ProgressEvent* _progressEvent = nullptr;  ///< The progress broadcast.
  std::string _progress;                    ///< The counter watched.
  int _level = 1;                           ///< Hidden from this saved level on. Default 1.
  bool _pop = false;                        ///< Pop down instead of vanishing at once. Default false.
  bool _waitOneFrame = false;               ///< Act at the end of the frame instead of at once. Default false.

  bool _started = false;  // the start routine was handed to the watcher
  engine::ScopedConnection _progressConnection;
};

}  // namespace game
