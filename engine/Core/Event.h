#pragma once
// Multicast callback list. A subscription's identity is its owner plus its function (a member
// function, or the type of a lambda), the way delegates compare: subscribing the same pair twice
// calls it twice; unsubscribing removes the last equal subscription. Invoke calls a snapshot of
// the list taken at the start, so handlers may subscribe or unsubscribe freely.

#include <array>
#include <cstring>
#include <exception>
#include <functional>
#include <typeindex>
#include <utility>
#include <vector>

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
  void Subscribe(T* owner, void (T::*method)(Args...)) {
    _entries.push_back({detail::MemberKey(owner, method), [owner, method](Args... a) { (owner->*method)(a...); }});
  }
  template <class T>
  void Unsubscribe(T* owner, void (T::*method)(Args...)) {
    Remove(detail::MemberKey(owner, method));
  }
  /// A callable keyed by its owner and its type (each lambda expression is a type of its own).
  template <class F>
    requires std::is_invocable_v<F&, Args...>
  void Subscribe(const void* owner, F fn) {
    _entries.push_back({detail::CallbackKey{owner, typeid(F), {}}, Handler(std::move(fn))});
  }
  template <class F>
    requires std::is_invocable_v<F&, Args...>
  void Unsubscribe(const void* owner, const F&) {
    Remove(detail::CallbackKey{owner, typeid(F), {}});
  }
  /// Removes every subscription of one owner.
  void UnsubscribeAll(const void* owner) {
    std::erase_if(_entries, [owner](const Entry& e) { return e.key.owner == owner; });
  }

  void Invoke(Args... args) const {
    if (_entries.empty()) return;
    auto snapshot = _entries;
    for (auto& e : snapshot) e.fn(args...);
  }
  /// Like Invoke, but hands each handler's exception to onError and goes on with the next one.
  template <class OnError>
  void InvokeGuarded(OnError&& onError, Args... args) const {
    if (_entries.empty()) return;
    auto snapshot = _entries;
    for (auto& e : snapshot) {
      try {
        e.fn(args...);
      } catch (...) {
        onError(std::current_exception());
      }
    }
  }

  std::size_t Count() const { return _entries.size(); }
  bool Empty() const { return _entries.empty(); }
  void Clear() { _entries.clear(); }

 private:
  struct Entry {
    detail::CallbackKey key;
    Handler fn;
  };
  void Remove(const detail::CallbackKey& key) {
    for (auto it = _entries.rbegin(); it != _entries.rend(); ++it) {
      if (it->key == key) {
        _entries.erase(std::next(it).base());
        return;
      }
    }
  }
  std::vector<Entry> _entries;
};

}  // namespace engine
