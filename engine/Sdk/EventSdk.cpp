/*
 * Packs custom events into JSON text for Deliver; the instance is made on first Get, and
 * Initialize must be called separately.
 */
#include "engine/Sdk/EventSdk.h"

#include "engine/Core/Engine.h"
#include "engine/Sdk/detail/SdkJson.h"

namespace engine {

EventSdk& EventSdk::Get() { return Get(Engine::Current()); }

EventSdk& EventSdk::Get(Engine& engine) {
  return engine.Services().GetOr<EventSdk>([&engine] { return std::make_shared<EventSdk>(engine); });
}

EventSdk::EventSdk(Engine& engine) : SdkStandIn(engine, "event") {}

void EventSdk::Initialize() { StartCountdown(); }

void EventSdk::CustomEvent(std::string_view name, const Params& params) {
  detail::SdkJson object = detail::SdkJson::object();
  // A repeated key overwrites: a=1, b=2, a=3 is sent as a=3, b=2.
  for (const auto& [key, value] : params) object[key] = value;
  Deliver("custom", name, detail::Dump(object));
}

void EventSdk::CustomEvent(std::string_view name) { Deliver("custom", name, "{}"); }

}  // namespace engine
