#pragma once
// A quest line on a small scene: the reveal queue, a QuestsController over a catalogue given as
// JSON text, its channels, prices and money, an inactive quest camera and a few target objects
// ("TargetA", "TargetB"). What the line says is written to `trace`: each announcement
// ("upd:Quest/Step", "upd:-" when empty), each forced bubble ("bubble:Step") and, after
// Analytics(), every delivered quest event.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Core/Time.h"
#include "engine/Sdk/SdkEventLog.h"
#include "engine/Services/VirtualCamera.h"
#include "game/Quests/QuestListSO.h"
#include "game/Quests/QuestsController.h"
#include "game/Scriptables/Events/ProgressEvent.h"
#include "game/Scriptables/Events/QuestUpdatedEventSO.h"
#include "game/Scriptables/MoneySO.h"
#include "game/Scriptables/PriceListSO.h"
#include "game/Scriptables/References/QuestsControllerRefSO.h"
#include "game/Utils/Analytics.h"
#include "tests/engine/Support/LoadFields.h"
#include "tests/game/Scriptables/StateFixture.h"

namespace testsupport {

struct QuestLineFixture : StateFixture {
  using Trace = std::vector<std::string>;
  static constexpr float kFrame = 1 / 60.0f;

  game::QuestListSO* quests = nullptr;
  game::PriceListSO* prices = nullptr;
  game::ProgressEvent* progress = nullptr;
  game::QuestUpdatedEventSO* updated = nullptr;
  game::QuestStartEventSO* start = nullptr;
  game::MoneySO* money = nullptr;
  game::QuestsControllerRefSO* controllerRef = nullptr;
  game::QuestsController* controller = nullptr;
  engine::Scene* scene = nullptr;
  Trace trace;

  void SetUp() override {
    StateFixture::SetUp();
    quests = &AddAsset<game::QuestListSO>("Quests");
    prices = &AddAsset<game::PriceListSO>("Prices");
    progress = &AddAsset<game::ProgressEvent>("Progress");
    updated = &AddAsset<game::QuestUpdatedEventSO>("QuestUpdated");
    start = &AddAsset<game::QuestStartEventSO>("QuestStart");
    money = &AddAsset<game::MoneySO>("Money");
    controllerRef = &AddAsset<game::QuestsControllerRefSO>("QuestsControllerRef");
    updated->Subscribe(updated, [this](game::Quest* q, game::QuestData* s) {
      trace.push_back(q ? "upd:" + q->Name() + "/" + (s ? s->Name : "?") : "upd:-");
    });
  }

  void Catalogue(const std::string& questsJson, const std::string& pricesJson = R"({"_items": []})") {
    ASSERT_EQ(LoadFields(*quests, R"({"Quests": )" + questsJson + "}"), "");
    ASSERT_EQ(LoadFields(*prices, pricesJson), "");
  }

  /// The level scene: `controllerFields` are added to the controller's wiring; `extraObjects`
  /// (a JSON list body) are placed after it. Starts the scene and runs past the line's 0.1 s.
  void Build(const std::string& controllerFields = "", const std::string& extraObjects = "", float settle = 0.2f) {
    if (scene) Unload();
    const std::string fields = R"("_questList": "Quests", "_priceList": "Prices", "_questStartEvent": "QuestStart",
        "_questUpdatedEvent": "QuestUpdated", "_questCamera": "questCam", "_progressEvent": "Progress",
        "_moneySo": "Money")" + (controllerFields.empty() ? "" : ", " + controllerFields);
    scene = LoadScene(R"({"objects": [
      {"name": "Watcher", "components": [{"type": "UpgradeWatcher"}]},
      {"id": "questCam", "name": "QuestCamera", "active": false, "components": [
        {"type": "VirtualCamera", "fields": {"_priority": 20, "_followOffset": [0, 12, -8]}}]},
      {"name": "TargetA", "position": [5, 2, 0]},
      {"name": "TargetB", "position": [-5, 0, 0]},
      {"name": "Line", "components": [{"type": "QuestsController", "fields": {)" +
                      fields + R"(}},
        {"type": "QuestsControllerRefSetter", "fields": {"_scriptable": "QuestsControllerRef"}}]})" +
                      (extraObjects.empty() ? "" : ", " + extraObjects) + "]}");
    ASSERT_NE(scene, nullptr) << (log.Entries().empty() ? "" : log.Entries().back().message);
    controller = controllerRef->Instance();
    ASSERT_NE(controller, nullptr);
    controller->ForceShowBubble.Subscribe(this, [this](const std::string& s) { trace.push_back("bubble:" + s); });
    Run(settle);
  }
  void Unload() {
    engine.Scenes().UnloadSceneAsync(scene->Name());
    Run(0.1f);
    scene = nullptr;
    controller = nullptr;
  }

  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) engine.Step(kFrame);
  }
  Trace Take() { return std::exchange(trace, {}); }

  /// Adds `levels` to a counter and broadcasts it, as a purchase does.
  void Raise(const std::string& name, int levels = 1) {
    for (int i = 0; i < levels; ++i) {
      Save().AddProgress(name);
      progress->Invoke(name);
    }
  }
  engine::Transform& TargetTransform(const std::string& name) { return Find(name)->GetTransform(); }

  /// Runs every queued analytics send and returns the quest events delivered since the last
  /// call: first "QuestStart{...keys}" from the event SDK (without "Level" and "Playtime"), then
  /// the publisher's mission, checkpoint and attribution calls as "kind:name", each in order.
  Trace Analytics() {
    auto& queue = game::Analytics::EventsQueue();
    while (!queue.empty()) {
      auto send = std::move(queue.front());
      queue.pop_front();
      send();
    }
    Trace out, publisher;
    for (const std::string& line : engine::SdkEventLog::Get().Lines()) {
      const nlohmann::ordered_json j = nlohmann::ordered_json::parse(line);
      const std::string name = j["name"];
      if (j["sdk"] == "event" && (name == "QuestStart" || name == "QuestComplete")) {
        nlohmann::ordered_json params = j["params"];
        params.erase("Level");
        params.erase("Playtime");
        out.push_back(name + params.dump());
      } else if (j["sdk"] == "publisher" && j["kind"] != "design") {
        publisher.push_back(std::string(j["kind"]) + ":" + name +
                            (j["params"].contains("reward") ? "=" + std::string(j["params"]["reward"]) : ""));
      }
    }
    engine::SdkEventLog::Get().ClearLines();
    out.insert(out.end(), publisher.begin(), publisher.end());
    return out;
  }
};

}  // namespace testsupport
