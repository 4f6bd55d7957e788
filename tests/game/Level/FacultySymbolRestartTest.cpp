/*
 * Starts the game's own content on an in-memory disk, with a prepared save, and compares the
 * sprite names shown by rooms and student with the saved faculties. The order of the set-up
 * matters: the file system and data path must be in place before the save is first used, and the
 * save must be filled before the scenes load.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Content/ContentLoader.h"
#include "engine/Core/Engine.h"
#include "engine/Core/Log.h"
#include "engine/Core/Random.h"
#include "engine/Scenes/SceneManager.h"
#include "engine/Services/Files.h"
#include "engine/Services/MemoryFileSystem.h"
#include "engine/Ui/Image.h"
#include "game/Level/Activities/StudentRoom.h"
#include "game/RegisterGameTypes.h"
#include "game/Save/SaveFile.h"
#include "game/Units/Students/Student.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Null means either that no child has this path or that the child has no Image.
const engine::Image* ImageAt(const engine::GameObject& root, const std::string& path) {
  engine::Transform* t = root.GetTransform().Find(path);
  return t ? t->GetGameObject().GetComponent<engine::Image>() : nullptr;
}

}  // namespace

// A game started from a save with two faculties chosen (Orange first, then Blue, the faculty a
// room holds before it is given one) and an Orange student admitted: the campus's faculty rooms
// show the symbol of the faculty they were given on their floor and flag, and the restored student
// wears Orange's on its badge.
TEST(FacultySymbolRestart, TheSavedFacultiesShowTheirSymbolsAfterARestart) {
  engine::LogCapture log;
  engine::Engine engine;
  auto disk = std::make_shared<engine::MemoryFileSystem>();
  game::EnsureGameTypesRegistered();
  // A fixed seed makes each run draw the same random numbers.
  engine::Random::InitState(7);
  std::string error;
  disk->CreateDirectories("/player", error);
  engine::Files::Get().SetFileSystem(disk);
  engine::Files::Get().SetPersistentDataPath("/player");
  ASSERT_TRUE(engine::InstallContent(engine, engine::ContentLoader::DefaultRoot()));
  game::SaveFile& save = game::SaveFile::Instance();
  save.CreateCachedLevelData();
  save.AddProgress("ClassRoom0");
  save.selectedFaculties() = {game::FacultyType::Orange, game::FacultyType::Blue};
  // A single record, which is why exactly one student is expected below.
  save.students() = {{game::FacultyType::Orange, {}}};
  engine.Scenes().LoadSceneImmediate(engine.Scenes().BuildList()[0]);
  engine.Scenes().LoadScene(1);
  // Two simulated seconds, for the scene load to finish and the save to be restored.
  for (int i = 0; i < 120; ++i) engine.Step(kFrame);

  int blue = 0, orange = 0;
  for (const game::StudentRoom* room : engine.FindObjectsOfType<game::StudentRoom>(true)) {
    // Rooms that were given no faculty have no symbol to compare.
    if (!room->HasInit()) continue;
    // Anything but Blue maps to orange here; the assertion that follows rejects a third faculty.
    const std::string symbol = room->Faculty() == game::FacultyType::Blue ? "symbol_blue" : "symbol_orange";
    ASSERT_TRUE(room->Faculty() == game::FacultyType::Blue || room->Faculty() == game::FacultyType::Orange);
    for (const char* path : {"Floor/FloorSymbol", "FlagPole/Flag/FlagSymbol"}) {
      const engine::Image* image = ImageAt(room->GetGameObject(), path);
      ASSERT_NE(image, nullptr) << path;
      EXPECT_EQ(image->Sprite(), symbol) << room->GetGameObject().GetName() << " " << path;
      EXPECT_TRUE(image->GetGameObject().ActiveSelf()) << room->GetGameObject().GetName() << " " << path;
    }
    ++(room->Faculty() == game::FacultyType::Blue ? blue : orange);
  }
  // Without these counts the loop would also pass if it had skipped every room.
  EXPECT_GT(blue, 0);
  EXPECT_GT(orange, 0);

  const auto students = engine.FindObjectsOfType<game::Student>();
  ASSERT_EQ(students.size(), 1u);
  const engine::Image* badge = ImageAt(students[0]->GetGameObject(), "FacultyBadge");
  ASSERT_NE(badge, nullptr);
  EXPECT_EQ(badge->Sprite(), "symbol_orange");
  EXPECT_TRUE(badge->GetGameObject().ActiveSelf());
}
