/*
 * Moves from idle to counting to ready, one way only, on the engine's unscaled clock.
 * StartCountdown stamps the start, and Poll, reached from IsInitialized or the per-frame system,
 * compares elapsed time with the delay and raises OnInitialized. Deliver does not depend on that
 * state.
 */
#include "engine/Sdk/SdkStandIn.h"

#include <exception>

#include "engine/Core/Engine.h"
#include "engine/Core/Log.h"
#include "engine/Sdk/SdkEventLog.h"
#include "engine/Sdk/detail/SdkJson.h"
#include "engine/Sdk/detail/SdkSystem.h"

namespace engine {

SdkStandIn::SdkStandIn(Engine& engine, std::string sdk) : _engine(engine), _sdk(std::move(sdk)) {
  // Called for its side effect: asking for the system makes it exist, and its Frame then does the
  // polling.
  _engine.System<detail::SdkSystem>();
}

void SdkStandIn::StartCountdown() {
  if (_started) return;
  _started = true;
  _startedAt = _engine.Time().unscaledTime;
}

void SdkStandIn::Poll() {
  if (_initialized || !_started) return;
  // The delay is read at every poll, so a change during the countdown still counts from the
  // original start: started at 10 with delay 2, it is ready at the first poll from 12 on.
  if (_engine.Time().unscaledTime - _startedAt < static_cast<double>(_initDelay)) return;
  // Set before the event is raised, so a handler that calls IsInitialized gets true and does not
  // raise it again.
  _initialized = true;
  OnInitialized.InvokeGuarded([this](std::exception_ptr e) {
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& ex) {
      Log::Error(_sdk + " SDK: an OnInitialized handler threw: " + ex.what());
    } catch (...) {
      Log::Error(_sdk + " SDK: an OnInitialized handler threw");
    }
  });
}

bool SdkStandIn::IsInitialized() {
  Poll();
  return _initialized;
}

void SdkStandIn::SetInitDelay(float seconds) {
  if (_initialized) {
    Log::Warning(_sdk + " SDK: already initialized; the init delay is set too late to matter");
    return;
  }
  // The negated test also catches NaN, which fails every comparison.
  if (!(seconds >= 0)) {
    Log::Warning(_sdk + " SDK: init delay " + std::to_string(seconds) + " is not a duration; using 0");
    seconds = 0;
  }
  _initDelay = seconds;
}

void SdkStandIn::Deliver(std::string_view kind, std::string_view name, std::string_view paramsJson) {
  // Composed by hand so that the keys keep this order and params need no second parse.
  std::string line = "{\"sdk\":" + detail::Dump(_sdk);
  line += ",\"kind\":" + detail::Dump(std::string(kind));
  line += ",\"name\":" + detail::Dump(std::string(name));
  line += ",\"params\":";
  // Inserted without escaping, so malformed JSON here would spoil the whole line.
  line += paramsJson;
  line += '}';
  SdkEventLog::Get(_engine).Write(std::move(line));
}

}  // namespace engine
