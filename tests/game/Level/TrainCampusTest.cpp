#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Content/ComponentRegistry.h"
#include "engine/Content/ContentLoader.h"
#include "engine/Core/Engine.h"
#include "engine/Core/Log.h"
#include "engine/Core/Random.h"
#include "engine/Scenes/Scene.h"
#include "engine/Scenes/SceneManager.h"
#include "engine/Services/Files.h"
#include "engine/Services/MemoryFileSystem.h"
#include "game/Level/EnterTable.h"
#include "game/Level/LevelLoader.h"
#include "game/RegisterGameTypes.h"
#include "game/Save/SaveFile.h"
#include "game/Utils/Analytics.h"
#include "tests/game/Support/SceneText.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

}  // namespace

// The shipped campus once its enter table is bought: within a minute the train has come,
// students got off and walked into the entry queue, and the real students manager asked for the
// line's minimum; with no faculty chosen yet (the window waits for the player) nobody is admitted
// or charged.
TEST(TrainCampus, BoughtEnterTableBringsTheTrainAndStudentsQueueAtTheTable) {
  const std::filesystem::path root = engine::ContentLoader::DefaultRoot();
  game::EnsureGameTypesRegistered();
  engine::LogCapture log;
  {
    engine::Engine engine;
    engine::Random::InitState(1);
    auto disk = std::make_shared<engine::MemoryFileSystem>();
    std::string error;
    disk->CreateDirectories("/player", error);
    engine::Files::Get().SetFileSystem(disk);
    engine::Files::Get().SetPersistentDataPath("/player");
    ASSERT_TRUE(engine::InstallContent(engine, root));
    game::SaveFile::Instance().CreateCachedLevelData();
    game::SaveFile::Instance().AddProgress("EnterTable");
    engine.Scenes().LoadSceneImmediate(engine.Scenes().BuildList()[0]);
    engine.Scenes().LoadScene(1);
    for (int i = 0; i < 60 * 60; ++i) engine.Step(kFrame);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << log.Entries().front().message;
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
    // The line's minimum is its 6 spots and the train carries at most 5 at a time.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Train arrived: 5 of 6 needed students get off"));
    auto* table = testsupport::FindComponent<game::EnterTable>(engine, "EnterTable");
    ASSERT_NE(table, nullptr);
    EXPECT_GE(table->GetQueueAmount(), 5);
    EXPECT_EQ(game::SaveFile::Instance().warehouses().Get("EnterTablePile"), 0);
    EXPECT_TRUE(game::SaveFile::Instance().students().empty());
  }
}
