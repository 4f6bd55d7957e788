#pragma once
// The reveal queue: runs camera reveals (and other shows) one at a time, in the order they were
// enqueued. A started action owns the queue until it calls UnblockQueue(); screens that cover
// the game add themselves as blockers while shown, which holds back the actions still queued.
// One per level scene: the last one created in the current engine is the instance the class-wide
// calls use. It also
// runs routines for owners that may be deactivated.

#include <deque>
#include <functional>
#include <vector>

#include "engine/Core/Object.h"
#include "engine/Core/Routine.h"
#include "game/Utils/Velk/VelkBehaviour.h"

namespace game {

class UpgradeWatcher final : public VelkBehaviour {
 public:
  /// Appends an action; it starts on a later frame, once the queue is free and unblocked.
  static void Enqueue(std::function<void()> action);
  /// Frees the queue after the running action's show ended (whoever calls it).
  static void UnblockQueue();
  static void BlockQueue();
  /// Holds queued actions while `component` is a blocker (a set: adding twice needs one removal).
  static void BlockQueue(engine::Component* component);
  static void UnblockQueue(engine::Component* component);
  /// Game seconds since the last action started.
  static float TimeSinceDequeue();
  /// Runs `routine` owned by the watcher, so it outlives the deactivation of the caller's object.
  static engine::RoutineHandle RunRoutine(engine::Routine routine);
  /// An instance exists and an action holds the queue.
  static bool IsBlocked();

  static UpgradeWatcher* Instance();

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void ShowBlockedComponents() const;

  std::deque<std::function<void()>> _showQueue;
  bool _queueBlocked = false;                                       // an action started and has not unblocked yet
  std::vector<engine::Ref<engine::Component>> _componentsBlockers;  // insertion order, no duplicates
  float _lastDequeueTime = 0;                                       // game seconds when the last action started
};

}  // namespace game
