/*
 * Turns each event into a closure on a per-engine queue; the SDK calls happen only when that
 * closure is run. A call first adds level and play time to its dictionary where asked, then stores
 * the name and values in the closure by value, so later changes to the save or to the caller's
 * data do not reach a queued event. Both Design overloads meet in QueueDesign, which takes the
 * parameters and the sorted dimensions as separate lists.
 */
#include "game/Utils/Analytics.h"

#include <algorithm>
#include <array>

#include "engine/Sdk/EventSdk.h"
#include "engine/Sdk/PublisherSdk.h"
#include "game/Save/SaveFile.h"
#include "game/Utils/Extensions/IntExtensions.h"
#include "game/Utils/GameService.h"

namespace game {

namespace {
// Must match the number of texts handed to PublisherSdk's DesignEvent in QueueDesign, which names
// d[0] to d[4] one by one.
constexpr std::size_t kPublisherDimensions = 5;

// Key order is plain ordinal text order, the platform's default.
Analytics::Dictionary SortedByKey(const Analytics::Dictionary& dic) {
  Analytics::Dictionary sorted = dic;
  // Compares by character code, so "Zone" sorts before "area". This order decides which entries
  // survive the cut to five dimensions.
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return sorted;
}
// The per-engine state behind the static front.
struct AnalyticsState {
  Analytics::Queue queue;
  float lastResourceFlowEventsSentTime = 0;  // kept from the SDK integration; nothing reads it
};
}  // namespace

Analytics::Queue& Analytics::EventsQueue() { return GameService<AnalyticsState>().queue; }

// A linear scan that stops at the first match. Replacing in place lets a caller reuse a dictionary
// without gaining a second "Level" or "Playtime".
void Analytics::Put(Dictionary& dic, const std::string& key, std::string value) {
  for (auto& [k, v] : dic)
    if (k == key) {
      v = std::move(value);
      return;
    }
  dic.emplace_back(key, std::move(value));
}

// "Level" is the level number (index + 1), not the player level.
void Analytics::PutLevel(Dictionary& dic) {
  Put(dic, "Level", std::to_string(IntExtensions::SaturatingAdd(SaveFile::Instance().level, 1)));
}

void Analytics::PutPlayTime(Dictionary& dic) { Put(dic, "Playtime", std::to_string(SaveFile::Instance().playMinutes)); }

void Analytics::Design(const std::string& name, const std::string& key, const std::string& value, bool levelIncluded,
                       bool playTimeIncluded) {
  Dictionary dic;
  if (levelIncluded) PutLevel(dic);
  Put(dic, key, value);
  // Taken between the two puts: with level and play time on and the key "Room", the dimensions are
  // Level and Room, while the parameters also hold Playtime.
  Dictionary dimensions = SortedByKey(dic);
  if (playTimeIncluded) PutPlayTime(dic);
  QueueDesign(name, std::move(dic), std::move(dimensions), true);
}

void Analytics::Design(const std::string& name, Dictionary& dic, bool levelIncluded, bool playTimeIncluded,
                       bool skipPublisher) {
  if (levelIncluded) PutLevel(dic);
  Dictionary dimensions = SortedByKey(dic);
  if (playTimeIncluded) PutPlayTime(dic);
  // Copies dic instead of moving it, because it belongs to the caller, who gets it back with the
  // added keys.
  QueueDesign(name, dic, std::move(dimensions), !skipPublisher);
}

void Analytics::Custom(const std::string& name, Dictionary& dic, bool levelIncluded, bool playTimeIncluded) {
  if (levelIncluded) PutLevel(dic);
  if (playTimeIncluded) PutPlayTime(dic);
  EventsQueue().push_back([name, params = dic] { engine::EventSdk::Get().CustomEvent(name, params); });
}

void Analytics::Progression(engine::ProgressionStatus status, const std::string& stage) {
  // Captures stage by value, since the reference may be gone by the time the closure runs.
  EventsQueue().push_back([status, stage] {
    engine::AnalyticsSdk::Get().ProgressionEvent(status, stage);
    const std::string text = std::string(engine::ToString(status)) + "_" + stage;
    engine::AnalyticsSdk::Get().DesignEvent(text);
    engine::EventSdk::Get().CustomEvent(text);
  });
}

// The sends look their SDKs up when they run (the current engine's, which owns the queue).
void Analytics::QueueDesign(const std::string& name, Dictionary params, Dictionary dimensions, bool sendPublisher) {
  EventsQueue().push_back([name, params = std::move(params), dimensions = std::move(dimensions), sendPublisher] {
    engine::EventSdk::Get().CustomEvent(name, params);
    if (!sendPublisher) return;
    std::array<std::string, kPublisherDimensions> d;
    // Two dimensions such as Level=3 and Room=A fill d[0] with "Level_3" and d[1] with "Room_A";
    // the other slots stay empty texts. Entries past the fifth are dropped.
    for (std::size_t i = 0; i < d.size() && i < dimensions.size(); ++i)
      d[i] = dimensions[i].first + "_" + dimensions[i].second;
    engine::PublisherSdk::Get().DesignEvent(name, d[0], d[1], d[2], d[3], d[4]);
  });
}

}  // namespace game
