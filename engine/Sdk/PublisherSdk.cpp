/*
 * Turns each publisher call into a kind, a name and a JSON text of parameters, and passes them to
 * the base class's Deliver. Nothing here checks readiness, so calls made during the countdown are
 * delivered too.
 */
#include "engine/Sdk/PublisherSdk.h"

#include "engine/Core/Engine.h"
#include "engine/Sdk/detail/SdkJson.h"

namespace engine {

using detail::Dump;
using detail::SdkJson;

PublisherSdk& PublisherSdk::Get() { return Get(Engine::Current()); }

PublisherSdk& PublisherSdk::Get(Engine& engine) {
  return engine.Services().GetOr<PublisherSdk>([&engine] { return std::make_shared<PublisherSdk>(engine); });
}

// The countdown starts on construction, so the first Get that has to make the service also starts
// its delay.
PublisherSdk::PublisherSdk(Engine& engine) : SdkStandIn(engine, "publisher") { StartCountdown(); }

void PublisherSdk::LevelStart(int level) { Deliver("level_start", "", Dump(SdkJson{{"level", level}})); }

void PublisherSdk::LevelComplete(int level) { Deliver("level_complete", "", Dump(SdkJson{{"level", level}})); }

void PublisherSdk::DesignEvent(std::string_view name, std::string_view d1, std::string_view d2, std::string_view d3,
                               std::string_view d4, std::string_view d5, std::optional<float> score) {
  SdkJson params = SdkJson::object();
  // The array has five entries whatever the caller gives: with only d1 = "a" it is "a" followed by
  // four empty texts, so positions stay fixed.
  params["dimensions"] =
      SdkJson::array({std::string(d1), std::string(d2), std::string(d3), std::string(d4), std::string(d5)});
  // Tests whether a score was given, not its value, so a score of 0 is still sent.
  if (score) params["score"] = *score;
  Deliver("design", name, Dump(params));
}

void PublisherSdk::MissionStarted(std::string_view name) { Deliver("mission_started", name, "{}"); }

void PublisherSdk::MissionCompleted(std::string_view name, std::string_view rewardText) {
  Deliver("mission_completed", name, Dump(SdkJson{{"reward", std::string(rewardText)}}));
}

void PublisherSdk::Checkpoint(std::string_view name) { Deliver("checkpoint", name, "{}"); }

void PublisherSdk::AttributionEvent(std::string_view name) { Deliver("attribution", name, "{}"); }

}  // namespace engine
