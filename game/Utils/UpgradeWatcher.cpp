/*
 * Static calls find the watcher through a slot kept per engine: Awake fills the slot and OnDestroy
 * empties it. Two separate things hold the queue back: the flag _queueBlocked, raised once an
 * action has started, and the list of component blockers. Update starts at most one action a
 * frame, and only when neither holds. Without an instance the calls change nothing.
 */
#include "game/Utils/UpgradeWatcher.h"

#include <algorithm>
#include <string>

#include "engine/Core/GameObject.h"
#include "engine/Core/Log.h"
#include "engine/Core/Time.h"
#include "game/Utils/GameService.h"

namespace game {

namespace {
// Per engine: the instance the class-wide calls reach.
struct WatcherInstance {
  engine::Ref<UpgradeWatcher> instance;
};
}  // namespace

UpgradeWatcher* UpgradeWatcher::Instance() {
  const WatcherInstance* slot = FindGameService<WatcherInstance>();
  return slot ? slot->instance.Get() : nullptr;
}

void UpgradeWatcher::Awake() {
  // A watcher that wakes later takes the slot over, and the class-wide calls then reach that one.
  GameService<WatcherInstance>(World()).instance = engine::Ref<UpgradeWatcher>(this);
  _queueBlocked = false;
  _showQueue.clear();
  _componentsBlockers.clear();
}

void UpgradeWatcher::OnDestroy() {
  // The comparison keeps an older watcher, destroyed late, from emptying a slot its successor
  // already holds.
  if (WatcherInstance* slot = FindGameService<WatcherInstance>(World()); slot && slot->instance.Get() == this)
    slot->instance.Reset();
}

void UpgradeWatcher::Update() {
  if (_queueBlocked) return;
  // A blocker destroyed while shown can never remove itself; it must not hold the queue for good.
  std::erase_if(_componentsBlockers, [](const engine::Ref<engine::Component>& c) { return !c.IsAlive(); });
  if (_showQueue.empty() || !_componentsBlockers.empty()) return;
  // The action leaves the queue before it runs, so a reveal it enqueues itself lands behind those
  // already waiting.
  std::function<void()> action = std::move(_showQueue.front());
  _showQueue.pop_front();
  // Calling an empty std::function would throw, hence the test.
  if (action) action();
  // Set after the action returns: an action reads TimeSinceDequeue() from the previous start.
  _queueBlocked = true;
  _lastDequeueTime = static_cast<float>(engine::Time::GameTime());
}

void UpgradeWatcher::Enqueue(std::function<void()> action) {
  UpgradeWatcher* w = Instance();
  if (!w) {
    engine::Log::Warning("UpgradeWatcher: no reveal queue in the scene; the reveal is dropped");
    return;
  }
  w->_showQueue.push_back(std::move(action));
}

void UpgradeWatcher::UnblockQueue() {
  if (UpgradeWatcher* w = Instance()) w->_queueBlocked = false;
}

void UpgradeWatcher::BlockQueue() {
  if (UpgradeWatcher* w = Instance()) w->_queueBlocked = true;
}

void UpgradeWatcher::BlockQueue(engine::Component* component) {
  UpgradeWatcher* w = Instance();
  if (!w || !component) return;
  engine::Ref<engine::Component> ref(component);
  if (std::find(w->_componentsBlockers.begin(), w->_componentsBlockers.end(), ref) == w->_componentsBlockers.end())
    w->_componentsBlockers.push_back(ref);
}

void UpgradeWatcher::UnblockQueue(engine::Component* component) {
  UpgradeWatcher* w = Instance();
  if (!w || !component) return;
  // Erasing a component that is not a blocker changes nothing, and _queueBlocked is left alone.
  std::erase(w->_componentsBlockers, engine::Ref<engine::Component>(component));
}

// With the last start at 40 s and the clock at 42.5 s this gives 2.5. Without an instance it gives
// the whole game time, as if the last start had been at 0.
float UpgradeWatcher::TimeSinceDequeue() {
  const float now = static_cast<float>(engine::Time::GameTime());
  UpgradeWatcher* w = Instance();
  return w ? now - w->_lastDequeueTime : now;
}

engine::RoutineHandle UpgradeWatcher::RunRoutine(engine::Routine routine) {
  UpgradeWatcher* w = Instance();
  if (!w) {
    engine::Log::Error("UpgradeWatcher: no reveal queue in the scene to run the routine on");
    return {};
  }
  return w->StartCoroutine(std::move(routine));
}

// Component blockers do not count here: a queue held only by a screen still answers false.
bool UpgradeWatcher::IsBlocked() {
  UpgradeWatcher* w = Instance();
  return w && w->_queueBlocked;
}

void UpgradeWatcher::ShowBlockedComponents() const {
  for (const auto& c : _componentsBlockers)
    if (c) engine::Log::Info("Reveal queue blocked by " + c->GetGameObject().GetName());
}

}  // namespace game
