/*
 * Turns progression and design calls into a kind, a name and a JSON text of parameters, and passes
 * them to Deliver. Get makes the engine's instance on first use.
 */
#include "engine/Sdk/AnalyticsSdk.h"

#include <array>

#include "engine/Core/Engine.h"
#include "engine/Sdk/detail/SdkJson.h"

namespace engine {

namespace {
// ToString indexes this by enumerator value, so the order must follow ProgressionStatus.
constexpr std::array<std::string_view, 4> kStatusNames = {"Undefined", "Start", "Complete", "Fail"};
}  // namespace

std::span<const std::string_view> EnumNames(ProgressionStatus) { return kStatusNames; }

std::string_view ToString(ProgressionStatus status) {
  // A value outside the enum, such as 7, gives "Undefined" instead of reading past the array.
  auto i = static_cast<std::size_t>(status);
  return i < kStatusNames.size() ? kStatusNames[i] : kStatusNames[0];
}

AnalyticsSdk& AnalyticsSdk::Get() { return Get(Engine::Current()); }

AnalyticsSdk& AnalyticsSdk::Get(Engine& engine) {
  return engine.Services().GetOr<AnalyticsSdk>([&engine] { return std::make_shared<AnalyticsSdk>(engine); });
}

AnalyticsSdk::AnalyticsSdk(Engine& engine) : SdkStandIn(engine, "analytics") { StartCountdown(); }

void AnalyticsSdk::ProgressionEvent(ProgressionStatus status, std::string_view stage) {
  Deliver("progression", stage, detail::Dump(detail::SdkJson{{"status", std::string(ToString(status))}}));
}

void AnalyticsSdk::DesignEvent(std::string_view name) { Deliver("design", name, "{}"); }

}  // namespace engine
