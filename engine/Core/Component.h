#pragma once
// Base of every scene component.
//
// Callback order, relied on by every component:
//   - Awake: once, the first time the component's object is active in the hierarchy (for a
//     scene or a template copy: after every object and field of it exists, before any OnEnable
//     of a later component). Called even while the component is disabled.
//   - OnEnable: right after Awake and whenever the component becomes enabled and active again.
//   - Start: once, before the first FixedUpdate/Update the component receives.
//   - FixedUpdate: every physics step, before the physics world steps; trigger callbacks
//     (OnTriggerEnter/Stay/Exit) follow the step.
//   - Update, then routines, tweens and navigation, then LateUpdate, every frame.
//   - OnDisable: when disabled or its object leaves the active hierarchy; its routines stop
//     when the object is deactivated (not when only the component is disabled).
//   - OnDestroy: at the end of the frame Destroy() was asked in, if Awake had run.
// An inactive object's components receive nothing but OnDisable/OnDestroy.
//
// FixedUpdate, Update and LateUpdate cost nothing for a component that does not override them:
// the base implementation, called once, takes the component off that per-frame list; the trigger
// callbacks likewise, once, stop being delivered to it. So an override never calls the base one.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Core/Object.h"
#include "engine/Core/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
class Engine;
class FieldReader;
class PhysicsWorld;

namespace detail {
// The engine's lists of components, in creation order: every component (app focus and pause),
// and one list per frame callback.
enum CallbackList : std::uint8_t { kAllComponents, kFixedUpdateList, kUpdateList, kLateUpdateList, kCallbackListCount };
}  // namespace detail

class Component : public Object {
 public:
  ~Component() override;

  GameObject& GetGameObject() const { return *_gameObject; }
  Transform& GetTransform() const;
  /// Its object's engine: the world this component reaches (save, services, time, random),
  /// never the thread's current engine. Only on a component attached to an object.
  Engine& World() const;

  /// Whether this component's callbacks run (with its object active in the hierarchy).
  bool IsEnabled() const { return _enabled; }
  void SetEnabled(bool enabled);
  /// Enabled and the object active in the hierarchy.
  bool IsActiveAndEnabled() const;

  template <class T>
  T* GetComponent() const;

  /// Runs `routine` owned by this component: it stops when the object is deactivated or
  /// destroyed. Refused (with an error line) while the object is inactive.
  RoutineHandle StartCoroutine(Routine routine);
  void StopCoroutine(const RoutineHandle& handle);
  void StopAllCoroutines();

  /// Reads the designer-set fields from content. Each component lists its fields here, next to
  /// their declarations and defaults; a field absent from content keeps its default.
  virtual void Load(FieldReader& reader);

 protected:
  Component() = default;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() { NotOverridden(detail::kFixedUpdateList); }
  virtual void Update() { NotOverridden(detail::kUpdateList); }
  virtual void LateUpdate() { NotOverridden(detail::kLateUpdateList); }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider& /*other*/) { _noTriggerCalls |= kNoTriggerEnter; }
  virtual void OnTriggerStay(Collider& /*other*/) { _noTriggerCalls |= kNoTriggerStay; }
  virtual void OnTriggerExit(Collider& /*other*/) { _noTriggerCalls |= kNoTriggerExit; }
  virtual void OnApplicationFocus(bool /*hasFocus*/) {}
  virtual void OnApplicationPause(bool /*paused*/) {}

 private:
  friend class Engine;
  friend class GameObject;
  friend class detail::RoutineScheduler;
  friend class PhysicsWorld;  // dispatches the trigger callbacks after each physics step

  GameObject* _gameObject = nullptr;
  bool _enabled = true;
  bool _awoken = false;
  bool _enableCalled = false;  // OnEnable ran and OnDisable has not yet
  bool _started = false;
  bool _startQueued = false;
  std::vector<std::shared_ptr<detail::RoutineState>> _routines;
  void NotOverridden(detail::CallbackList list) { _notOverridden |= static_cast<std::uint8_t>(1u << list); }
  std::uint8_t _notOverridden = 0;  // bit per CallbackList: its callback is the base one
  // Trigger callbacks found to be the base one (nothing to call), one bit each: physics skips them.
  static constexpr std::uint8_t kNoTriggerEnter = 1, kNoTriggerStay = 2, kNoTriggerExit = 4;
  std::uint8_t _noTriggerCalls = 0;
  std::size_t _callbackIndex[detail::kCallbackListCount] = {};  // place in each engine list
};

}  // namespace engine

// Component::GetComponent and the object queries are defined with GameObject.
#include "engine/Core/GameObject.h"
