#pragma once
// Stand-in for the event SDK: custom events with a text map, each written as one line by
// SdkEventLog (sdk "event"). A platform service: `EventSdk::Get()`. Unlike the other two it
// waits for Initialize() before its countdown to readiness begins.

#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Sdk/SdkStandIn.h"

namespace engine {

class EventSdk final : public SdkStandIn {
 public:
  /// Key/value texts in the order they are sent (duplicate keys: the last value, first place).
  using Params = std::vector<std::pair<std::string, std::string>>;

  static EventSdk& Get();
  static EventSdk& Get(Engine& engine);
  explicit EventSdk(Engine& engine);

  /// Begins the countdown to readiness; later calls do nothing.
  void Initialize();
  /// kind "custom", params the map as an object in the given order.
  void CustomEvent(std::string_view name, const Params& params);
  /// The same from any map of texts (a std::map sends its keys sorted).
  template <class Map>
  requires(!std::is_same_v<Map, Params>) void CustomEvent(std::string_view name, const Map& params) {
    CustomEvent(name, Params(params.begin(), params.end()));
  }
  /// kind "custom", params {}.
  void CustomEvent(std::string_view name);
};

}  // namespace engine
