#pragma once
// Event channels: data assets that components subscribe callbacks to and any component raises,
// with zero to three payload values. A subscription is its owner plus its function (subscribing
// twice calls twice; unsubscribing removes the last equal one). A raise calls a snapshot of the
// list in subscription order and contains each subscriber's error: it is logged and the next
// subscriber runs. Channels outlive scene loads. Subscribing returns a connection: a component
// holds it in an `engine::ScopedConnection` member, which releases when the component goes; a
// subscriber whose owner was destroyed without releasing is dropped, never called.

#include <algorithm>
#include <exception>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Content/DataAsset.h"
#include "engine/Core/Connection.h"
#include "engine/Core/Event.h"
#include "engine/Core/Log.h"

namespace game {

/// Marker of every channel.
class IEvent {
 public:
  virtual ~IEvent() = default;
};

namespace detail {
std::string OwnerText(const engine::Object* owner);
std::string ErrorText(std::exception_ptr e);

// A payload value as text: what it prints as, its ToString(), a pointed-to object's name or
// text; empty for a missing (null) value or one that has no text.
template <class T>
std::string ValueText(const T& v) {
  if constexpr (std::is_pointer_v<T> && !std::is_convertible_v<T, std::string_view>) {
    using U = std::remove_cv_t<std::remove_pointer_t<T>>;
    if (!v) return {};
    if constexpr (std::is_base_of_v<engine::Object, U>)
      return v->GetName();
    else if constexpr (std::is_void_v<U>)
      return {};
    else
      return ValueText(*v);
  } else if constexpr (requires(std::ostream & os) { os << v; }) {
    std::ostringstream s;
    s << v;
    return s.str();
  } else if constexpr (requires { v.ToString(); }) {
    return v.ToString();
  } else if constexpr (requires { std::string(v.Name()); }) {
    return std::string(v.Name());
  } else {
    return {};
  }
}
}  // namespace detail

template <class... Args>
class BaseEventSO : public engine::DataAsset, public IEvent {
  static_assert(sizeof...(Args) <= 3, "channels carry at most three values");

 public:
  template <class T>
  requires std::is_base_of_v<engine::Object, T> engine::Connection Subscribe(T* owner, void (T::*method)(Args...)) {
    return Add(engine::detail::MemberKey(owner, method), engine::Ref<engine::Object>(owner),
               [owner, method](Args... a) { (owner->*method)(a...); });
  }
  template <class T>
  requires std::is_base_of_v<engine::Object, T>
  void Unsubscribe(T* owner, void (T::*method)(Args...)) { Remove(engine::detail::MemberKey(owner, method)); }
  /// A lambda keyed by its owner and its own type.
  template <class F>
  requires std::is_invocable_v<F&, Args...> engine::Connection Subscribe(const engine::Object* owner, F fn) {
    return Add(engine::detail::CallbackKey{owner, typeid(F), {}},
               engine::Ref<engine::Object>(const_cast<engine::Object*>(owner)),
               std::function<void(Args...)>(std::move(fn)));
  }
  template <class F>
  requires std::is_invocable_v<F&, Args...>
  void Unsubscribe(const engine::Object* owner, const F&) { Remove(engine::detail::CallbackKey{owner, typeid(F), {}}); }

  void Invoke(Args... args) {
    DropDead();
    if (_entries.empty()) return;
    auto snapshot = _entries;
    for (auto& e : snapshot) {
      if (IsDead(e)) continue;
      try {
        e.fn(args...);
      } catch (...) {
        engine::Log::Error(ErrorLine(std::current_exception(), e.owner.Get(), args...));
      }
    }
  }

  /// Live subscriptions (one of a destroyed owner is dropped at the next call on the channel).
  std::size_t SubscriberCount() const {
    return static_cast<std::size_t>(std::count_if(_entries.begin(), _entries.end(),
                                                  [](const Entry& e) { return e.state->connected && !IsDead(e); }));
  }

 private:
  struct Entry {
    engine::detail::CallbackKey key;
    engine::Ref<engine::Object> owner;
    std::function<void(Args...)> fn;
    std::shared_ptr<engine::detail::SubscriptionState> state;
  };

  engine::Connection Add(engine::detail::CallbackKey key, engine::Ref<engine::Object> owner,
                         std::function<void(Args...)> fn) {
    DropDead();
    auto state = std::make_shared<engine::detail::SubscriptionState>();
    engine::Connection connection{state};
    _entries.push_back({key, std::move(owner), std::move(fn), std::move(state)});
    return connection;
  }

  static std::string ErrorLine(std::exception_ptr e, const engine::Object* owner, const Args&... args) {
    const std::string message = detail::ErrorText(e);
    if constexpr (sizeof...(Args) == 1) {
      return "Exception in event handler: " + message + " " + detail::OwnerText(owner);
    } else if constexpr (sizeof...(Args) == 2) {
      auto values = std::forward_as_tuple(args...);
      return "Exception in event handler: " + message + "\n" + detail::ValueText(std::get<0>(values)) + " " +
             detail::ValueText(std::get<1>(values)) + " " + detail::OwnerText(owner);
    } else {
      return "Exception in event handler: " + message;
    }
  }

  // An owner that was set and is gone: calling it would run a destroyed object's code. Dropped
  // before any key comparison, too, since a new object may reuse a dead owner's address.
  static bool IsDead(const Entry& e) { return !e.state->callable || (e.owner.Id() != 0 && !e.owner.IsAlive()); }
  void DropDead() {
    std::erase_if(_entries, [](const Entry& e) { return !e.state->connected || IsDead(e); });
  }

  void Remove(const engine::detail::CallbackKey& key) {
    DropDead();
    for (auto it = _entries.rbegin(); it != _entries.rend(); ++it)
      if (it->key == key) {
        it->state->connected = false;
        _entries.erase(std::next(it).base());
        return;
      }
  }

  std::vector<Entry> _entries;
};

}  // namespace game
