#pragma once
// A scene object: a name, an active flag, a transform (always its first component) and an
// ordered list of components. Created through Engine::CreateGameObject or by the content
// loader; owned by the engine; destroyed with Engine::Destroy at the end of the frame.
// It knows the engine that made it (World()): its components reach their world through it,
// whichever engine is current on the thread.

#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/Core/Component.h"
#include "engine/Core/Object.h"
#include "engine/Core/detail/TypeSlot.h"

namespace engine {

class Component;
class Transform;
class Scene;
class Engine;

class GameObject final : public Object {
 public:
  ~GameObject() override;

  Transform& GetTransform() const { return *_transform; }
  Scene* GetScene() const { return _scene; }
  /// The engine that made this object and owns it, for its whole life.
  Engine& World() const { return *_world; }

  bool ActiveSelf() const { return _activeSelf; }
  bool ActiveInHierarchy() const { return _activeInHierarchy; }
  void SetActive(bool active);

  /// Adds a component; on an active object it wakes (Awake, OnEnable) at once.
  template <class T, class... A>
  T& AddComponent(A&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T& ref = *c;
    Attach(std::move(c));
    return ref;
  }
  void AddComponent(std::unique_ptr<Component> component) { Attach(std::move(component)); }

  template <class T>
  T* GetComponent() const {
    // Trigger handlers and updates ask an object for the same kind of component many times a
    // frame: what the search found (the first component of that kind, or none) is kept until
    // a component comes or goes, instead of casting every component again.
    const std::size_t slot = detail::TypeSlot<T>();
    for (const ComponentFind& f : _componentFinds)
      if (f.slot == slot && f.version == _componentsVersion) {
        if (!f.found) return nullptr;
        if (!f.found->IsDestroyRequested()) return static_cast<T*>(f.typed);
        break;  // destroyed at the end of the frame: a later one of its kind may stand in
      }
    T* first = nullptr;
    bool sawKind = false;
    for (auto& c : _components)
      if (auto* t = dynamic_cast<T*>(c.get())) {
        if (!sawKind) {
          sawKind = true;
          if (!c->IsDestroyRequested())  // a dying one is not kept
            Remember(slot, c.get(), const_cast<void*>(static_cast<const void*>(t)));
        }
        if (!c->IsDestroyRequested()) {
          first = t;
          break;
        }
      }
    if (!sawKind) Remember(slot, nullptr, nullptr);
    return first;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : _components)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyRequested()) out.push_back(t);
    return out;
  }
  /// Depth-first, this object first. Inactive objects are skipped unless asked for.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }
  /// Objects of the child transforms, in sibling order; the parent's object or null.
  std::vector<GameObject*> ChildObjects() const;
  GameObject* ParentObject() const;

 private:
  friend class Engine;
  friend class Transform;
  GameObject();
  void Attach(std::unique_ptr<Component> component);

  Engine* _world = nullptr;
  Transform* _transform = nullptr;
  Scene* _scene = nullptr;
  bool _activeSelf = true;
  bool _activeInHierarchy = false;
  std::vector<std::unique_ptr<Component>> _components;
  unsigned _componentsVersion = 0;  // changes whenever a component is added or removed
  struct ComponentFind {
    std::size_t slot;        // the kind asked for (detail::TypeSlot)
    unsigned version;        // _componentsVersion when it was found
    const Component* found;  // the first component of that kind, or none
    void* typed;             // the same, as the kind asked for
  };
  mutable std::vector<ComponentFind> _componentFinds;
  void Remember(std::size_t slot, const Component* found, void* typed) const;
};

}  // namespace engine

namespace engine {

inline Transform& Component::GetTransform() const { return _gameObject->GetTransform(); }

inline bool Component::IsActiveAndEnabled() const {
  return _enabled && _gameObject && _gameObject->ActiveInHierarchy();
}

template <class T>
T* Component::GetComponent() const {
  return _gameObject->GetComponent<T>();
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !_activeInHierarchy) return nullptr;
  if (auto* t = GetComponent<T>()) return t;
  for (GameObject* child : ChildObjects())
    if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !_activeInHierarchy) return out;
  for (T* t : GetComponents<T>()) out.push_back(t);
  for (GameObject* child : ChildObjects())
    for (T* t : child->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
  return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (const GameObject* go = this; go; go = go->ParentObject())
    if (auto* t = go->GetComponent<T>()) return t;
  return nullptr;
}

}  // namespace engine
