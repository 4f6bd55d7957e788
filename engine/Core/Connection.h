#pragma once
// The handle of one subscription to an `Event` or an event channel. `Release()` removes that very
// subscription; once released (or once the event is gone) it does nothing. A `ScopedConnection`
// releases on destruction, so a component that holds one as a member can never be called after
// it is destroyed, and releases the old subscription when it is assigned a new one.
//
// Events dispatch a snapshot: a subscription released during a dispatch is still called by it
// (as an unsubscribe is), except one whose `ScopedConnection` was destroyed: its holder is going
// away, so no dispatch calls it again, not even the one under way (released before or not).
// Declare connection members last, so they release before the members their handlers use go.

#include <memory>
#include <utility>

namespace engine {

namespace detail {
/// Shared by one subscription entry (owner) and its connections (observers).
struct SubscriptionState {
  bool connected = true;  ///< Still in the event's list.
  bool callable = true;   ///< May still be called by a dispatch under way.
};
}  // namespace detail

class Connection {
 public:
  Connection() = default;
  explicit Connection(std::weak_ptr<detail::SubscriptionState> state) : _state(std::move(state)) {}

  // Release keeps watching the subscription: a dispatch under way may still hold it, and a
  // later ReleaseForGood (the holder's destruction) must still reach it.
  void Release() {
    if (auto s = _state.lock()) s->connected = false;
  }
  /// Releases and keeps even a dispatch under way from calling it (its holder is going away).
  void ReleaseForGood() {
    if (auto s = _state.lock()) s->connected = s->callable = false;
    _state.reset();
  }
  bool IsConnected() const {
    auto s = _state.lock();
    return s && s->connected;
  }

 private:
  std::weak_ptr<detail::SubscriptionState> _state;
};

class ScopedConnection {
 public:
  ScopedConnection() = default;
  ScopedConnection(Connection c) : _connection(std::move(c)) {}  // NOLINT: implicit by design
  ~ScopedConnection() { _connection.ReleaseForGood(); }
  ScopedConnection(const ScopedConnection&) = delete;
  ScopedConnection& operator=(const ScopedConnection&) = delete;
  ScopedConnection(ScopedConnection&& other) noexcept : _connection(std::exchange(other._connection, {})) {}
  ScopedConnection& operator=(ScopedConnection&& other) noexcept {
    if (this != &other) {
      _connection.Release();
      _connection = std::exchange(other._connection, {});
    }
    return *this;
  }
  ScopedConnection& operator=(Connection c) {
    _connection.Release();
    _connection = std::move(c);
    return *this;
  }

  void Release() { _connection.Release(); }
  bool IsConnected() const { return _connection.IsConnected(); }

 private:
  Connection _connection;
};

}  // namespace engine
