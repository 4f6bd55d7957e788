#pragma once
// Stand-in for the analytics SDK: progression and design events, each written as one line by
// SdkEventLog (sdk "analytics"). A platform service: `AnalyticsSdk::Get()`. Its countdown to
// readiness starts when it is made.

#include <span>
#include <string_view>

#include "engine/Sdk/SdkStandIn.h"

namespace engine {

enum class ProgressionStatus { Undefined, Start, Complete, Fail };
/// "Undefined", "Start", "Complete", "Fail" (also lets content name the status).
std::span<const std::string_view> EnumNames(ProgressionStatus);
std::string_view ToString(ProgressionStatus status);

class AnalyticsSdk final : public SdkStandIn {
 public:
  static AnalyticsSdk& Get();
  static AnalyticsSdk& Get(Engine& engine);
  explicit AnalyticsSdk(Engine& engine);

  /// kind "progression", name `stage`, params {"status": "Start" | …}.
  void ProgressionEvent(ProgressionStatus status, std::string_view stage);
  /// kind "design", params {}.
  void DesignEvent(std::string_view name);
};

}  // namespace engine
