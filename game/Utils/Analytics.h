#pragma once
// The game's one door to the three analytics SDKs. Callers hand over an event name and keys;
// the payload (level number, play minutes) is fixed at the call and one prepared send per event
// is queued in EventsQueue. The boot loader drains the queue, one send per frame, once the
// publisher SDK is ready, so nothing here ever talks to an SDK directly or fails.

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Sdk/AnalyticsSdk.h"

namespace game {

class Analytics {
 public:
  /// Key/value texts in the order they were put (a key put again keeps its place).
  using Dictionary = std::vector<std::pair<std::string, std::string>>;
  /// Pending sends, oldest first. One per engine; lives as long as its engine, across level reloads.
  using Queue = std::deque<std::function<void()>>;

  /// Event SDK custom event with {"Level"?, key: value, "Playtime"?}; publisher SDK design
  /// event whose dimensions are "key_value" of the first five entries in key order ("Playtime"
  /// is never one of them).
  static void Design(const std::string& name, const std::string& key, const std::string& value, bool levelIncluded,
                     bool playTimeIncluded);
  /// The same on the caller's own map, which gains "Level" and "Playtime" as asked; the
  /// publisher SDK is left out when `skipPublisher`.
  static void Design(const std::string& name, Dictionary& dic, bool levelIncluded, bool playTimeIncluded,
                     bool skipPublisher = false);
  /// Event SDK custom event only.
  static void Custom(const std::string& name, Dictionary& dic, bool levelIncluded, bool playTimeIncluded);
  /// Analytics SDK progression event and "Status_stage" design event; event SDK custom event
  /// "Status_stage" without parameters.
  static void Progression(engine::ProgressionStatus status, const std::string& stage);

  static Queue& EventsQueue();

  /// Puts key = value: replaces the value of an existing key in place, else appends.
  static void Put(Dictionary& dic, const std::string& key, std::string value);

 private:
  static void PutLevel(Dictionary& dic);
  static void PutPlayTime(Dictionary& dic);
  static void QueueDesign(const std::string& name, Dictionary params, Dictionary dimensions, bool sendPublisher);
};

}  // namespace game
