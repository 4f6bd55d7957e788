// A component's save is its own world's: with another engine current, a component (or a data
// asset) still counts into, reads from and writes the save of the engine it belongs to, and that
// save reaches its own engine's folder only, across a restart.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Content/AssetDatabase.h"
#include "engine/Core/Engine.h"
#include "engine/Core/Log.h"
#include "engine/Services/Files.h"
#include "engine/Services/MemoryFileSystem.h"
#include "game/Level/ProgressCaller.h"
#include "game/Save/SaveFile.h"
#include "game/Scriptables/Events/ProgressEvent.h"
#include "game/Scriptables/MoneySO.h"
#include "tests/game/Support/SceneText.h"

namespace {

constexpr char kFolder[] = "/save";
constexpr char kScene[] = R"({"objects": [{"name": "Caller", "components": [
  {"type": "ProgressCaller", "fields": {"_progress": "Desk", "_onProgressUpdated": "Progress"}}]}]})";

// One world on its own in-memory disk.
struct World {
  std::shared_ptr<engine::MemoryFileSystem> disk;
  std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>();

  explicit World(std::shared_ptr<engine::MemoryFileSystem> onDisk = std::make_shared<engine::MemoryFileSystem>())
      : disk(std::move(onDisk)) {
    std::string error;
    disk->CreateDirectories(kFolder, error);
    engine::Files::Get(*engine).SetFileSystem(disk);
    engine::Files::Get(*engine).SetPersistentDataPath(kFolder);
  }
  game::SaveFile& Save() { return game::SaveFile::Instance(*engine); }
  game::MoneySO& Money() { return *engine::AssetDatabase::Of(*engine).Get<game::MoneySO>("Money"); }
  // Loads the scene of one caller (the host makes its engine current for a load) and finds it.
  game::ProgressCaller& Caller() {
    engine->MakeCurrent();
    Save().CreateCachedLevelData();
    EXPECT_TRUE(engine::AssetDatabase::Of(*engine).Add("Progress", std::make_unique<game::ProgressEvent>()));
    EXPECT_TRUE(engine::AssetDatabase::Of(*engine).Add("Money", std::make_unique<game::MoneySO>()));
    EXPECT_NE(testsupport::LoadSceneText(*engine, kScene), nullptr);
    return *testsupport::FindComponent<game::ProgressCaller>(*engine, "Caller");
  }
  std::string File() {
    std::string error;
    return disk->Read(std::string(kFolder) + "/settings.data", error).value_or("");
  }
};

}  // namespace

TEST(SaveWorlds, AComponentCountsIntoItsOwnWorldsSaveWhicheverEngineIsCurrent) {
  engine::LogCapture log;
  World a;
  World b;
  game::ProgressCaller& callerA = a.Caller();
  game::ProgressCaller& callerB = b.Caller();

  b.engine->MakeCurrent();
  callerA.Call();
  callerA.Call();
  a.Money().SetValue(50);
  a.engine->MakeCurrent();
  callerB.Call();
  b.Money().AddSilent(7);
  EXPECT_EQ(a.Save().GetProgress("Desk"), 2);
  EXPECT_EQ(b.Save().GetProgress("Desk"), 1);
  EXPECT_EQ(a.Save().money(), 50);
  EXPECT_EQ(b.Save().money(), 7);
  EXPECT_EQ(callerA.GetProgress(), 2) << "read with the other engine current";
  EXPECT_EQ(&game::SaveFile::Of(callerB), &b.Save());

  // Stepped in turn, with the other engine current before each step.
  for (int f = 0; f < 10; ++f) {
    b.engine->MakeCurrent();
    a.engine->Step(1.0f / 60);
    a.engine->MakeCurrent();
    b.engine->Step(1.0f / 60);
  }

  // Each save goes to its own disk, whichever engine is current, and comes back in a restart.
  b.engine->MakeCurrent();
  ASSERT_TRUE(a.Save().SaveToDefaultPath());
  a.engine->MakeCurrent();
  ASSERT_TRUE(b.Save().SaveToDefaultPath());
  EXPECT_NE(a.File(), b.File());
  auto disk = a.disk;
  a.engine.reset();
  World restarted(disk);
  b.engine->MakeCurrent();
  EXPECT_EQ(restarted.Save().GetProgress("Desk"), 2);
  EXPECT_EQ(restarted.Save().money(), 50);
  EXPECT_EQ(b.Save().GetProgress("Desk"), 1);
}
