/*
 * Links a component to its engine: enabled changes and destruction are passed on through the
 * owning object's world, and coroutines run in that engine's scheduler. The component keeps a
 * shared list of its routines' states, so it can stop them all when its object is deactivated or
 * it is destroyed.
 */
#include "engine/Core/Component.h"

#include <cassert>

#include "engine/Core/Engine.h"
#include "engine/Core/Log.h"
#include "engine/Core/detail/EngineInternals.h"

namespace engine {

Component::~Component() {
  StopAllCoroutines();
  if (_gameObject) detail::EngineInternals::OnComponentGone(_gameObject->World(), *this);
}

Engine& Component::World() const {
  assert(_gameObject && "a component on no object has no world");
  return _gameObject->World();
}

void Component::SetEnabled(bool enabled) {
  // Setting the same value again must not reach the engine.
  if (_enabled == enabled) return;
  _enabled = enabled;
  if (_gameObject) detail::EngineInternals::OnComponentEnabledChanged(_gameObject->World(), *this);
}

RoutineHandle Component::StartCoroutine(Routine routine) {
  if (!_gameObject) {
    Log::Error("Coroutine couldn't be started because the component is on no game object");
    return {};
  }
  // Deactivation clears this flag before OnDisable runs, so OnDisable can't start a routine then.
  if (!_gameObject->ActiveInHierarchy() || IsDestroyRequested()) {
    Log::Error("Coroutine couldn't be started because the game object '" + _gameObject->GetName() + "' is inactive!");
    return {};
  }
  // Drop finished routines so the list does not grow with every call.
  std::erase_if(_routines, [](const auto& s) { return s->finished || s->stopped; });
  auto state = World().Routines().Start(this, std::move(routine));
  if (!state) return {};
  _routines.push_back(state);
  return RoutineHandle(state);
}

void Component::StopCoroutine(const RoutineHandle& handle) {
  // A handle from another component fails the owner check and is ignored.
  if (auto s = handle._state.lock(); s && s->owner == this) World().Routines().Stop(s);
}

void Component::StopAllCoroutines() {
  if (_routines.empty()) return;
  // Emptied first, so a nested call finds nothing left to stop.
  auto routines = std::move(_routines);
  _routines.clear();
  Engine* e = _gameObject ? &_gameObject->World() : nullptr;
  for (auto& s : routines) {
    s->owner = nullptr;
    if (e) e->Routines().Stop(s);
  }
}

void Component::Load(FieldReader&) {}

}  // namespace engine
