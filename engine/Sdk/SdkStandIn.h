#pragma once
// What the three SDK stand-ins share: readiness after a delay of real time and a one-time
// notification. Calls are delivered (logged by SdkEventLog) whether or not the SDK is ready yet;
// the game gates its own calls on readiness, as it must with the real SDKs.

#include <string>
#include <string_view>

#include "engine/Core/Event.h"

namespace engine {

class Engine;

class SdkStandIn {
 public:
  virtual ~SdkStandIn() = default;
  SdkStandIn(const SdkStandIn&) = delete;
  SdkStandIn& operator=(const SdkStandIn&) = delete;

  /// Fired once, when the SDK becomes ready. Subscribing after that calls nothing.
  Event<> OnInitialized;

  /// True once the delay has passed since the countdown began. Readiness is noticed here and
  /// every frame, whichever comes first; OnInitialized fires at that moment.
  bool IsInitialized();
  /// Seconds of real time from the start of the countdown to readiness; 0 (the default) makes
  /// the SDK ready at the first query or frame. Too late once ready (warns and does nothing).
  void SetInitDelay(float seconds);
  float InitDelay() const { return _initDelay; }

  /// Notices readiness; called by the SDK system every frame.
  void Poll();

 protected:
  SdkStandIn(Engine& engine, std::string sdk);
  /// Begins the countdown (again: no effect).
  void StartCountdown();
  /// Delivers one call: {"sdk", "kind", "name", "params"} as one line; `paramsJson` is a
  /// serialised JSON object or array.
  void Deliver(std::string_view kind, std::string_view name, std::string_view paramsJson);
  Engine& GetEngine() const { return _engine; }

 private:
  Engine& _engine;
  std::string _sdk;
  float _initDelay = 0;
  bool _started = false;
  bool _initialized = false;
  double _startedAt = 0;  // engine real time when the countdown began
};

}  // namespace engine
