#pragma once
// Fixture for the upgrade plate, module and progress switch tests: the shipped content (coin
// template, money, player reference, progress channel, the UpgradePlate template), test-made
// price, unlock and plate-name tables, recorded sounds and haptics, and scenes that place copies
// of the UpgradePlate template next to the player, the sounds and the reveal queue.

#include <string>
#include <vector>

#include "engine/Content/AssetDatabase.h"
#include "engine/Content/ContentLoader.h"
#include "engine/Core/GameObject.h"
#include "game/Level/ActivationPlate.h"
#include "game/Level/UpgradeModule.h"
#include "game/Level/UpgradePlate.h"
#include "game/Scriptables/Events/ProgressEvent.h"
#include "game/Scriptables/PriceListSO.h"
#include "game/Scriptables/UnlockListSO.h"
#include "game/Utils/Extensions/VectorExtensions.h"
#include "tests/game/Backpack/BackpackFixture.h"

namespace upgradetest {

using backpacktest::kFrame;

struct UpgradeFixture : backpacktest::BackpackFixture {
  std::vector<std::string> broadcasts;

  void SetUp() override {
    BackpackFixture::SetUp();
    game::VectorExtensions::Clear();
  }
  void TearDown() override {
    game::VectorExtensions::Clear();
    BackpackFixture::TearDown();
  }

  /// Tables from JSON fields, e.g. R"({"_items": [{"Progress": "Room", "Costs": [30, 50]}]})".
  void Prices(const std::string& fields) { LoadAsset<game::PriceListSO>("TestPrices", fields); }
  void Unlocks(const std::string& fields) { LoadAsset<game::UnlockListSO>("TestUnlocks", fields); }
  void Names(const std::string& fields) { LoadAsset<game::UpgradePlateNamesSO>("TestNames", fields); }

  template <class T>
  void LoadAsset(const std::string& name, const std::string& fields) {
    T& asset = AddAsset<T>(name);
    std::string error;
    ASSERT_TRUE(engine::ContentLoader::LoadFieldsFromText(
        fields, [&asset](engine::FieldReader& r) { asset.Load(r); }, &error))
        << error;
  }

  /// A copy of the UpgradePlate template for `progress` at `x`, id and name `id`; `module` and
  /// `plate` are extra fields merged into its UpgradeModule and UpgradePlate.
  static std::string PlateCopy(const std::string& id, const std::string& progress, float x,
                               const std::string& module = "", const std::string& plate = "") {
    return R"({"id": ")" + id + R"(", "template": "UpgradePlate", "position": [)" + std::to_string(x) + R"(, 0, 0],
      "overrides": {"": {"UpgradeModule": {"_progress": ")" +
           progress + R"(", "_unlockList": "TestUnlocks")" + (module.empty() ? "" : ", " + module) + R"(},
                         "UpgradePlate": {"_priceList": "TestPrices", "_plateNames": "TestNames")" +
           (plate.empty() ? "" : ", " + plate) + "}}}}";
  }

  /// The player at x = 10, the sounds (drop and buy), the reveal queue, the progress channel's
  /// listener that records every broadcast, then `objects`.
  engine::Scene* Build(const std::string& objects) {
    Events().Subscribe(&Events(), [this](const std::string& p) { broadcasts.push_back(p); });
    const std::string text = R"({"objects": [
      {"id": "sfx", "name": "Sounds", "components": [{"type": "AudioSource"}, {"type": "Sounds", "fields": {
        "_audioSource": "sfx", "_data": [{"Type": "Drop", "Clip": "drop"}, {"Type": "Buy", "Clip": "buy"}]}}]},
      {"id": "player", "name": "Player", "position": [10, 0, 0], "components": [
        {"type": "Rigidbody", "fields": {"_isKinematic": true}}, {"type": "CapsuleCollider", "fields": {"_radius": 0.3}},
        {"type": "Leader", "fields": {"_isPlayer": true}},
        {"type": "Player", "fields": {"_leader": "player", "_capacities": [5], "_speeds": [100]}},
        {"type": "PlayerRefSetter", "fields": {"_scriptable": "PlayerRef"}}]},
      {"name": "Watcher", "components": [{"type": "UpgradeWatcher"}]},
      )" + objects + "]}";
    engine::Scene* scene = LoadScene(text);
    // A scene that does not load says why.
    if (!scene)
      for (const auto& e : log.Entries()) ADD_FAILURE() << e.message;
    Run(kFrame);
    return scene;
  }

  game::ProgressEvent& Events() { return *engine::AssetDatabase::Of(engine).Get<game::ProgressEvent>("ProgressEvent"); }
  game::UpgradeModule* Module(const std::string& id) { return Find(id)->GetComponent<game::UpgradeModule>(); }
  game::UpgradePlate* Plate(const std::string& id) { return Find(id)->GetComponent<game::UpgradePlate>(); }
  /// An object of a copy by its template name (the first live one with that name below the copy).
  engine::GameObject* Part(const std::string& copy, const std::string& name) {
    engine::Transform* t = Find(copy)->GetTransform().Find(name);
    return t ? &t->GetGameObject() : nullptr;
  }
  void StepOn(const std::string& copy) {
    const glm::vec3 at = Find(copy)->GetTransform().Position();
    MoveTo("Player", at);
  }
  void StepOff() { MoveTo("Player", {10, 0, 0}); }
  std::vector<float> PitchesOf(const std::string& clip) {
    std::vector<float> out;
    for (const auto& c : audio.CallsOf(engine::AudioCall::Kind::PlayOneShot))
      if (c.clip == clip) out.push_back(c.pitch);
    return out;
  }
};

}  // namespace upgradetest
