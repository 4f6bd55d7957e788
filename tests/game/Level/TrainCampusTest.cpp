#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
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
#include "tests/game/Level/TrainTestDoubles.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

// The shipped campus on a new save, with a stand-in students manager wired to its train, entry
// queue and placeholder enter table: within a minute the train has come and students queued.
TEST(TrainCampus, NewGameTrainArrivesAndStudentsQueueAtTheEnterTable) {
  const std::filesystem::path root = engine::ContentLoader::DefaultRoot();
  std::string campus = ReadFile(root / "scenes" / "Campus.json");
  const std::string unwired = R"("_studentsManager": null)";
  const std::size_t at = campus.find(unwired);
  if (at == std::string::npos) GTEST_SKIP() << "the campus has its own students manager now";
  campus.replace(at, unwired.size(), R"("_studentsManager": "fakeStudentsManager")");
  const std::size_t end = campus.rfind(']');
  campus.insert(end, R"(, {"id": "fakeStudentsManager", "name": "FakeStudentsManager", "components": [
      {"type": "FakeStudentsManager", "fields": {"_min": 4, "_queue": "enterQueue", "_table": "enterTable"}}]})");

  game::SaveFile::DestroyInstance();
  game::LevelLoader::ResetAnalyticsInitialized();
  game::Analytics::EventsQueue().clear();
  auto& registry = engine::ComponentRegistry::Instance();
  engine::RegisterEngineTypes(registry);
  game::RegisterGameTypes(registry);
  registry.RegisterComponent<traintest::FakeStudentsManager>("FakeStudentsManager");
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
    engine.Scenes().SetSceneSource([&campus](engine::Engine& e, engine::Scene& s) {
      if (s.Name() == "Campus") return engine::ContentLoader::ParseSceneText(e, s, campus, "Campus.json");
      return engine::ContentLoader::LoadScene(e, s);
    });
    engine.Scenes().LoadSceneImmediate(engine.Scenes().BuildList()[0]);
    engine.Scenes().LoadScene(1);
    for (int i = 0; i < 60 * 60; ++i) engine.Step(kFrame);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << log.Entries().front().message;
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Train arrived: 4 of 4 needed students get off"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Student0 queued at the enter table (1 in line)"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Student3 queued at the enter table"));
  }
  game::SaveFile::DestroyInstance();
  game::LevelLoader::ResetAnalyticsInitialized();
  game::Analytics::EventsQueue().clear();
}
