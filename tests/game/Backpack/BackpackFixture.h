#pragma once
// Fixture for the carrying and storage tests: an engine with an in-memory disk and a fresh save,
// the shipped content folder (coin template, money resource, currencies, player reference),
// recorded haptics and sounds, a seeded random generator and scenes built from JSON text.

#include <gtest/gtest.h>

#include <string>

#include "engine/Content/AssetDatabase.h"
#include "engine/Core/Random.h"
#include "engine/Core/Transform.h"
#include "engine/Scenes/SceneManager.h"
#include "engine/Services/RecordingAudioDevice.h"
#include "engine/Services/RecordingHaptics.h"
#include "game/Backpack/MoneyItem.h"
#include "game/Scriptables/MoneySO.h"
#include "game/Utils/Extensions/TweenExtensions.h"
#include "tests/game/Scriptables/StateFixture.h"

namespace backpacktest {

constexpr float kFrame = 1 / 60.0f;

// The player (a kinematic body with a capsule, registered in "PlayerRef") and the sounds object
// that plays "take" and "drop", as scene text to put in front of a test's own objects.
inline std::string PlayerAndSounds(float playerX = 10, const std::string& moreComponents = "") {
  return R"({"id": "sfx", "name": "Sounds", "components": [{"type": "AudioSource"}, {"type": "Sounds", "fields": {
        "_audioSource": "sfx", "_data": [{"Type": "Take", "Clip": "take"}, {"Type": "Drop", "Clip": "drop"}]}}]},
      {"id": "player", "name": "Player", "position": [)" +
         std::to_string(playerX) + R"(, 0, 0], "components": [
        {"type": "Rigidbody", "fields": {"_isKinematic": true}}, {"type": "CapsuleCollider", "fields": {"_radius": 0.3}},
        {"type": "Leader", "fields": {"_isPlayer": true}},
        {"type": "Player", "fields": {"_leader": "player", "_capacities": [5], "_speeds": [100]}},
        {"type": "PlayerRefSetter", "fields": {"_scriptable": "PlayerRef"}})" +
         moreComponents + "]}";
}

struct BackpackFixture : testsupport::StateFixture {
  engine::RecordingHaptics& haptics = engine::RecordingHaptics::Install();
  engine::RecordingAudioDevice& audio = engine::RecordingAudioDevice::Install();

  void SetUp() override {
    StateFixture::SetUp();
    engine::AssetDatabase::Of(engine).SetRoot(std::string(MAGICSCHOOL_SOURCE_DIR) + "/content");
    engine::Random::InitState(11);
  }
  void TearDown() override {
    game::TweenExtensions::Clear();
    StateFixture::TearDown();
  }

  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) engine.Step(kFrame);
  }
  /// Unloads the last scene built (one test may build several in turn).
  void UnloadScene() {
    engine.Scenes().UnloadSceneAsync("Test" + std::to_string(sceneCount));
    Run(0.1f);
  }
  game::MoneySO& Money() { return *engine::AssetDatabase::Of(engine).Get<game::MoneySO>("Money"); }
  void MoveTo(const std::string& name, const glm::vec3& at) { Find(name)->GetTransform().SetPosition(at); }

  /// Live coins in the world (in stores, flying or dropped).
  int CoinCount() {
    int n = 0;
    engine.ForEachObject([&](engine::GameObject& go) {
      if (!go.IsDestroyRequested() && go.GetComponent<game::MoneyItem>()) ++n;
    });
    return n;
  }
  int TakeSounds() {
    int n = 0;
    for (const auto& c : audio.CallsOf(engine::AudioCall::Kind::PlayOneShot)) n += c.clip == "take";
    return n;
  }
  int Pulses() const { return static_cast<int>(haptics.Played().size()); }
  int Errors() const {
    return static_cast<int>(log.Count(engine::LogLevel::Error) + log.Count(engine::LogLevel::Warning));
  }
};

}  // namespace backpacktest
