#pragma once
// Base of everything that lives in the world (game objects, components, data assets) and the
// weak reference `Ref<T>` that reads as empty once its object has been destroyed, so no
// reference held by game code can dangle.

#include <cassert>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {

class Object;

namespace detail {
// Shared between an object and every reference to it; outlives the object.
struct ObjectSlot {
  Object* object = nullptr;
  std::uint64_t id = 0;
};
}  // namespace detail

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  /// Stable, unique for the process, never reused; use it to key maps and sets.
  std::uint64_t GetInstanceID() const { return _slot->id; }
  const std::string& GetName() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }

  /// True from the moment Destroy() was asked for; the object itself goes at the end of the frame.
  bool IsDestroyRequested() const { return _destroyRequested; }

  const std::shared_ptr<detail::ObjectSlot>& Slot() const { return _slot; }

 protected:
  friend class Engine;
  bool _destroyRequested = false;

 private:
  std::string _name;
  std::shared_ptr<detail::ObjectSlot> _slot;
};

/// Weak reference to an object (or to an interface of one). Empty once the object is gone.
/// Equality and hashing use the object's instance id, so sets and maps keyed by references stay
/// valid when a member is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> && std::is_base_of_v<Object, U> Ref(U* object) {
    if (object) {
      _slot = object->Slot();
      _ptr = object;
    }
  }
  /// For interfaces that do not derive from Object: the owning object gives the lifetime.
  Ref(const Object* owner, T* ptr) {
    if (owner && ptr) {
      _slot = owner->Slot();
      _ptr = ptr;
    }
  }
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
      : _slot(other.SlotPtr()), _ptr(other.RawUnchecked()) {}

  T* Get() const { return (_slot && _slot->object) ? _ptr : nullptr; }
  /// Dereferencing asserts (in debug builds) that the object is there: test with `if (ref)` or
  /// read `Get()` where it may be gone.
  T* operator->() const { return Checked(); }
  T& operator*() const { return *Checked(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool IsAlive() const { return Get() != nullptr; }

  /// The id of the referenced object even after it is gone (0 for a never-set reference).
  std::uint64_t Id() const { return _slot ? _slot->id : 0; }
  void Reset() {
    _slot.reset();
    _ptr = nullptr;
  }

  template <class U>
  bool operator==(const Ref<U>& other) const {
    return Id() == other.Id() && _ptr == other.RawUnchecked();
  }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }

  const std::shared_ptr<detail::ObjectSlot>& SlotPtr() const { return _slot; }
  T* RawUnchecked() const { return _ptr; }

 private:
  T* Checked() const {
    T* p = Get();
    assert(p && "Ref dereferenced while empty: its object was destroyed or never set");
    return p;
  }

  std::shared_ptr<detail::ObjectSlot> _slot;
  T* _ptr = nullptr;
};

template <class T>
bool operator==(T* p, const Ref<T>& r) {
  return r.Get() == p;
}

}  // namespace engine

template <class T>
struct std::hash<engine::Ref<T>> {
  std::size_t operator()(const engine::Ref<T>& r) const noexcept { return std::hash<std::uint64_t>{}(r.Id()); }
};
