#pragma once
// Stand-in for the publisher's SDK: level reports, design events with five dimension texts,
// missions, checkpoints and attribution events, each written as one line by SdkEventLog
// (sdk "publisher"). A platform service: `PublisherSdk::Get()`. Its countdown to readiness
// starts when it is made.

#include <optional>
#include <string_view>

#include "engine/Sdk/SdkStandIn.h"

namespace engine {

class PublisherSdk final : public SdkStandIn {
 public:
  static PublisherSdk& Get();
  static PublisherSdk& Get(Engine& engine);
  explicit PublisherSdk(Engine& engine);

  /// kind "level_start", name "", params {"level": level}.
  void LevelStart(int level);
  /// kind "level_complete", name "", params {"level": level}.
  void LevelComplete(int level);
  /// kind "design", params {"dimensions": [d1..d5], "score": score} ("score" only when given).
  void DesignEvent(std::string_view name, std::string_view d1 = {}, std::string_view d2 = {}, std::string_view d3 = {},
                   std::string_view d4 = {}, std::string_view d5 = {}, std::optional<float> score = std::nullopt);
  /// kind "mission_started", params {}.
  void MissionStarted(std::string_view name);
  /// kind "mission_completed", params {"reward": rewardText}.
  void MissionCompleted(std::string_view name, std::string_view rewardText);
  /// kind "checkpoint", params {}.
  void Checkpoint(std::string_view name);
  /// kind "attribution", params {}.
  void AttributionEvent(std::string_view name);
};

}  // namespace engine
