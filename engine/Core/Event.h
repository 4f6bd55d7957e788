#pragma once
// Multicast callback list. A subscription's identity is its owner plus its function (a member
// function, or the type of a lambda), the way delegates compare: subscribing the same pair twice
// calls it twice; unsubscribing removes the last equal subscription. Subscribing returns a
// `Connection` (hold it in a `ScopedConnection` to release on destruction). Invoke calls a
// snapshot of the list taken at the start, so handlers may subscribe or unsubscribe freely: one
// subscribed during a dispatch is first called by the next one, one unsubscribed or released
// during a dispatch is still called by it, unless its `ScopedConnection` was destroyed.

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/Core/Connection.h"

namespace engine {

namespace detail {
struct CallbackKey {
  const void* owner = nullptr;
  std::type_index type = typeid(void);
  std::array<unsigned char, 16> method{};
  bool operator==(const CallbackKey&) const = default;
};

template <class M>
CallbackKey MemberKey(const void* owner, M method) {
  static_assert(sizeof(M) <= 16, "member function pointer larger than expected");
  CallbackKey key{owner, typeid(M), {}};
  std::memcpy(key.method.data(), &method, sizeof(M));
  return key;
}
}  // namespace detail

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  Event() = default;
  ~Event() { Clear(); }
  // Subscriptions belong to one event: a copy would call the same owners and share their
  // connections, so events move but do not copy.
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;
  Event(Event&& other) noexcept : _slots(std::exchange(other._slots, {})) {}
  Event& operator=(Event&& other) noexcept {
    if (this != &other) {
      Clear();
      _slots = std::exchange(other._slots, {});
    }
    return *this;
  }

  template <class T>
  Connection Subscribe(T* owner, void (T::*method)(Args...)) {
    return Add(detail::MemberKey(owner, method), [owner, method](Args... a) { (owner->*method)(a...); });
  }
  template <class T>
  void Unsubscribe(T* owner, void (T::*method)(Args...)) {
    Remove(detail::MemberKey(owner, method));
  }
  /// A callable keyed by its owner and its type (each lambda expression is a type of its own).
  template <class F>
  requires std::is_invocable_v<F&, Args...> Connection Subscribe(const void* owner, F fn) {
    return Add(detail::CallbackKey{owner, typeid(F), {}}, Handler(std::move(fn)));
  }
  template <class F>
  requires std::is_invocable_v<F&, Args...>
  void Unsubscribe(const void* owner, const F&) { Remove(detail::CallbackKey{owner, typeid(F), {}}); }
  /// Removes every subscription of one owner.
  void UnsubscribeAll(const void* owner) {
    std::erase_if(_slots, [owner](const SlotPtr& s) {
      if (s->key.owner != owner) return false;
      s->state.connected = false;
      return true;
    });
  }

  void Invoke(Args... args) const {
    for (const SlotPtr& s : Snapshot())
      if (s->state.callable) s->fn(args...);
  }
  /// Like Invoke, but hands each handler's exception to onError and goes on with the next one.
  template <class OnError>
  void InvokeGuarded(OnError&& onError, Args... args) const {
    for (const SlotPtr& s : Snapshot()) {
      if (!s->state.callable) continue;
      try {
        s->fn(args...);
      } catch (...) {
        onError(std::current_exception());
      }
    }
  }

  /// Live subscriptions.
  std::size_t Count() const {
    return static_cast<std::size_t>(
        std::count_if(_slots.begin(), _slots.end(), [](const SlotPtr& s) { return s->state.connected; }));
  }
  bool Empty() const { return Count() == 0; }
  void Clear() {
    for (auto& s : _slots) s->state.connected = false;
    _slots.clear();
  }

 private:
  // One subscription. Its connections watch `state` through an aliasing pointer, so the slot
  // lives while the event or a dispatch under way holds it, and no longer.
  struct Slot {
    detail::CallbackKey key;
    Handler fn;
    detail::SubscriptionState state;
  };
  using SlotPtr = std::shared_ptr<Slot>;

  Connection Add(detail::CallbackKey key, Handler fn) {
    DropReleased();
    auto slot = std::make_shared<Slot>(Slot{key, std::move(fn), {}});
    Connection connection{std::shared_ptr<detail::SubscriptionState>(slot, &slot->state)};
    _slots.push_back(std::move(slot));
    return connection;
  }
  void Remove(const detail::CallbackKey& key) {
    DropReleased();
    for (auto it = _slots.rbegin(); it != _slots.rend(); ++it) {
      if ((*it)->key == key) {
        (*it)->state.connected = false;
        _slots.erase(std::next(it).base());
        return;
      }
    }
  }
  // The subscriptions connected when a dispatch starts; released ones leave the list here.
  std::vector<SlotPtr> Snapshot() const {
    DropReleased();
    return _slots;
  }
  void DropReleased() const {
    std::erase_if(_slots, [](const SlotPtr& s) { return !s->state.connected; });
  }
  mutable std::vector<SlotPtr> _slots;  // dropping released entries changes no observable state
};

}  // namespace engine
