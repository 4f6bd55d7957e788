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
#include "game/Level/LevelLoader.h"
#include "game/RegisterGameTypes.h"
#include "game/Save/SaveFile.h"
#include "game/Utils/Analytics.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

}  // namespace

// The shipped campus on a new save: within a minute the train has come, students got off and
// walked into the entry queue, and the real students manager asked for the line's minimum.
TEST(TrainCampus, NewGameTrainArrivesAndStudentsQueueAtTheEnterTable) {
  const std::filesystem::path root = engine::ContentLoader::DefaultRoot();
  game::SaveFile::DestroyInstance();
  game::LevelLoader::ResetAnalyticsInitialized();
  game::Analytics::EventsQueue().clear();
  auto& registry = engine::ComponentRegistry::Instance();
  engine::RegisterEngineTypes(registry);
  game::RegisterGameTypes(registry);
  engine::LogCapture log;
  {
    engine::Random::InitState(1);
    engine::Engine engine;
    auto disk = std::make_shared<engine::MemoryFileSystem>();
    std::string error;
    disk->CreateDirectories("/player", error);
    engine::Files::Get().SetFileSystem(disk);
    engine::Files::Get().SetPersistentDataPath("/player");
    ASSERT_TRUE(engine::InstallContent(engine, root));
    engine.Scenes().LoadSceneImmediate(engine.Scenes().BuildList()[0]);
    engine.Scenes().LoadScene(1);
    for (int i = 0; i < 60 * 60; ++i) engine.Step(kFrame);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << log.Entries().front().message;
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
    // The line's minimum is its 6 spots and the train carries at most 5 at a time.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Train arrived: 5 of 6 needed students get off"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Student0 queued at the enter table (1 in line)"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Student4 queued at the enter table"));
  }
  game::SaveFile::DestroyInstance();
  game::LevelLoader::ResetAnalyticsInitialized();
  game::Analytics::EventsQueue().clear();
}
