#pragma once
// The engine's bookkeeping, for the engine's own core (GameObject, Component, Transform), its
// scenes and its content loader only; game code never includes this.

#include <string>
#include <utility>

#include "engine/Core/Engine.h"

namespace engine::detail {

struct EngineInternals {
  static void OnBecameActive(Engine& e, GameObject& root) { e.OnBecameActive(root); }
  static void OnBecameInactive(Engine& e, GameObject& root) { e.OnBecameInactive(root); }
  static void OnComponentAttached(Engine& e, Component& c) { e.OnComponentAttached(c); }
  static void OnComponentEnabledChanged(Engine& e, Component& c) { e.OnComponentEnabledChanged(c); }
  static void OnComponentGone(Engine& e, Component& c) { e.OnComponentGone(c); }
  /// Destroys an object tree at once (OnDisable, OnDestroy, release), not at the end of the frame.
  static void DestroyNow(Engine& e, GameObject& root) { e.DestroyNow(root); }
  /// A new object in `scene` (or the active one), or a child of `parent`; it wakes nothing yet.
  static GameObject& NewObject(Engine& e, std::string name, Transform* parent, Scene* scene) {
    return e.NewObject(std::move(name), parent, scene);
  }
  /// The engine's scenes as the objects see them (the roots of each, the scene for new roots).
  static SceneRoots& Scenes(Engine& e) { return *e._scenes; }
};

}  // namespace engine::detail
