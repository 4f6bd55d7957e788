#pragma once
// Fixture for tests of the game state layer: an engine with an in-memory disk, a fresh save
// with its current level record, the game's types registered, code-made data assets by name
// and scenes built from JSON text.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Content/AssetDatabase.h"
#include "engine/Content/ComponentRegistry.h"
#include "engine/Content/ContentLoader.h"
#include "engine/Core/Engine.h"
#include "engine/Core/Log.h"
#include "engine/Scenes/Scene.h"
#include "engine/Scenes/SceneManager.h"
#include "engine/Services/Files.h"
#include "engine/Services/MemoryFileSystem.h"
#include "game/RegisterGameTypes.h"
#include "game/Save/SaveFile.h"

namespace testsupport {

struct StateFixture : ::testing::Test {
  engine::Engine engine;
  std::shared_ptr<engine::MemoryFileSystem> disk = std::make_shared<engine::MemoryFileSystem>();
  engine::LogCapture log;
  const std::string folder = "/save";

  void SetUp() override {
    std::string error;
    disk->CreateDirectories(folder, error);
    engine::Files::Get().SetFileSystem(disk);
    engine::Files::Get().SetPersistentDataPath(folder);
    game::EnsureGameTypesRegistered();
    Save().CreateCachedLevelData();
  }

  static game::SaveFile& Save() { return game::SaveFile::Instance(); }

  /// The Base64 save file as it is on the disk now (empty when absent).
  std::string SavedBytes() {
    std::string error;
    return disk->Read(folder + "/settings.data", error).value_or("");
  }

  template <class T>
  T& AddAsset(const std::string& name) {
    auto asset = std::make_unique<T>();
    T& ref = *asset;
    EXPECT_TRUE(engine::AssetDatabase::Of(engine).Add(name, std::move(asset)));
    return ref;
  }

  /// Builds `json` as a scene (its objects wake at once); null when it does not load.
  engine::Scene* LoadScene(const std::string& json) {
    sceneText = json;
    engine.Scenes().SetSceneSource(
        [this](engine::Engine& e, engine::Scene& s) { return engine::ContentLoader::ParseSceneText(e, s, sceneText); });
    return engine.Scenes().LoadSceneImmediate("Test" + std::to_string(++sceneCount));
  }

  engine::GameObject* Find(const std::string& name) const {
    engine::GameObject* found = nullptr;
    engine.ForEachObject([&](engine::GameObject& go) {
      if (!found && go.GetName() == name) found = &go;
    });
    return found;
  }

  std::string sceneText;
  int sceneCount = 0;
};

}  // namespace testsupport
