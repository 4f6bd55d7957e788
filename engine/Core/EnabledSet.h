#pragma once
// The enabled components of one kind in one engine, kept sorted by instance id (creation order)
// so the lists come out the same on every run. The component adds itself in OnEnable and
// removes itself in OnDisable (Enable, Disable); code that runs every frame walks the list
// (Of) instead of searching the whole world. Enabling and disabling cost a binary search and a
// move. A component whose destruction is requested stays listed until it is destroyed at the
// end of the frame; callers that care check IsDestroyRequested.

#include <algorithm>
#include <span>
#include <vector>

#include "engine/Core/Engine.h"

namespace engine {

template <class T>
class EnabledSet final : public EngineSystem {
 public:
  explicit EnabledSet(Engine& /*engine*/) {}

  static void Enable(T* component) { component->World().template System<EnabledSet>().Add(component); }
  static void Disable(T* component) {
    if (auto* set = component->World().template FindSystem<EnabledSet>()) set->Remove(component);
  }
  /// The enabled components of `engine`, oldest first (empty if none was ever enabled).
  static std::span<T* const> Of(const Engine& engine) {
    if (auto* set = engine.FindSystem<EnabledSet>()) return set->_list;
    return {};
  }

  void Add(T* component) {
    auto it = Position(component);
    if (it == _list.end() || *it != component) _list.insert(it, component);
  }
  void Remove(T* component) {
    auto it = Position(component);
    if (it != _list.end() && *it == component) _list.erase(it);
  }

 private:
  typename std::vector<T*>::iterator Position(const T* component) {
    return std::lower_bound(_list.begin(), _list.end(), component,
                            [](const T* a, const T* b) { return a->GetInstanceID() < b->GetInstanceID(); });
  }
  std::vector<T*> _list;
};

}  // namespace engine
