/*
 * Keeps a game object's component list and active flag, and tells the engine when either matters.
 * Attaching or removing a component bumps a version number, which outdates the finds GetComponent
 * has cached.
 */
#include "engine/Core/GameObject.h"

#include <cassert>

#include "engine/Core/Engine.h"
#include "engine/Core/Transform.h"
#include "engine/Core/detail/EngineInternals.h"

namespace engine {

GameObject::GameObject() = default;

GameObject::~GameObject() {
  // Components go in reverse order; the transform (first) last.
  while (!_components.empty()) {
    // Bumped before the component dies, so no cached find still hands it out.
    ++_componentsVersion;
    _components.pop_back();
  }
}

void GameObject::SetActive(bool active) {
  if (_activeSelf == active) return;
  _activeSelf = active;
  Transform* parent = _transform->Parent();
  bool parentActive = parent ? parent->GetGameObject().ActiveInHierarchy() : true;
  bool nowActive = active && parentActive;
  // Under an inactive parent, SetActive(true) changes only the own flag: nowActive stays false and
  // the engine is not called.
  if (nowActive == _activeInHierarchy) return;
  if (nowActive)
    detail::EngineInternals::OnBecameActive(*_world, *this);
  else
    detail::EngineInternals::OnBecameInactive(*_world, *this);
}

void GameObject::Remember(std::size_t slot, const Component* found, void* typed) const {
  // Overwriting the slot's old entry keeps the list to one per kind.
  for (ComponentFind& f : _componentFinds)
    if (f.slot == slot) {
      f = {slot, _componentsVersion, found, typed};
      return;
    }
  _componentFinds.push_back({slot, _componentsVersion, found, typed});
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  assert(component);
  component->_gameObject = this;
  Component& c = *component;
  _components.push_back(std::move(component));
  // Must precede the engine call, which may run Awake: a GetComponent there would otherwise trust
  // a stale "none".
  ++_componentsVersion;
  detail::EngineInternals::OnComponentAttached(*_world, c);
}

std::vector<GameObject*> GameObject::ChildObjects() const {
  std::vector<GameObject*> out;
  out.reserve(_transform->Children().size());
  for (Transform* t : _transform->Children()) out.push_back(&t->GetGameObject());
  return out;
}

GameObject* GameObject::ParentObject() const {
  Transform* p = _transform->Parent();
  return p ? &p->GetGameObject() : nullptr;
}

}  // namespace engine
