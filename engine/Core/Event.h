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
    requires std::is_invocable_v<F&, Args...>
  Connection Subscribe(const void* owner, F fn) {
    return Add(detail::CallbackKey{owner, typeid(F), {}}, Handler(std::move(fn)));
  }
  template <class F>
    requires std::is_invocable_v<F&, Args...>
  void Unsubscribe(const void* owner, const F&) {
    Remove(detail::CallbackKey{owner, typeid(F), {}});
  }
  /// Removes every subscription of one owner.
  void UnsubscribeAll(const void* owner) {
    std::erase_if(_entries, [owner](const Entry& e) {
      if (e.key.owner != owner) return false;
      e.state->connected = false;
      return true;
    });
  }

  void Invoke(Args... args) const {
    if (_entries.empty()) return;
    auto snapshot = _entries;
    for (auto& e : snapshot)
      if (e.state->callable) e.fn(args...);
  }
  /// Like Invoke, but hands each handler's exception to onError and goes on with the next one.
  template <class OnError>
  void InvokeGuarded(OnError&& onError, Args... args) const {
    if (_entries.empty()) return;
    auto snapshot = _entries;
    for (auto& e : snapshot) {
      if (!e.state->callable) continue;
      try {
        e.fn(args...);
      } catch (...) {
        onError(std::current_exception());
      }
    }
  }

  /// Live subscriptions.
  std::size_t Count() const {
    return static_cast<std::size_t>(std::count_if(_entries.begin(), _entries.end(), [](const Entry& e) { return e.state->connected; }));
  }
  bool Empty() const { return Count() == 0; }
  void Clear() {
    for (auto& e : _entries) e.state->connected = false;
    _entries.clear();
  }

 private:
  struct Entry {
    detail::CallbackKey key;
    Handler fn;
    std::shared_ptr<detail::SubscriptionState> state;
  };
  Connection Add(detail::CallbackKey key, Handler fn) {
    DropReleased();
    auto state = std::make_shared<detail::SubscriptionState>();
    Connection connection{state};
    _entries.push_back({key, std::move(fn), std::move(state)});
    return connection;
  }
  void Remove(const detail::CallbackKey& key) {
    DropReleased();
    for (auto it = _entries.rbegin(); it != _entries.rend(); ++it) {
      if (it->key == key) {
        it->state->connected = false;
        _entries.erase(std::next(it).base());
        return;
      }
    }
  }
  void DropReleased() {
    std::erase_if(_entries, [](const Entry& e) { return !e.state->connected; });
  }
  std::vector<Entry> _entries;
};

}  // namespace engine
