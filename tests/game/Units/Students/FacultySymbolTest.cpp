#include <filesystem>
#include <set>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/Ui/Image.h"
#include "game/Level/Activities/StudentRoom.h"
#include "tests/game/Units/Students/StudentFixture.h"

using game::FacultyType;

namespace {

struct FacultySymbols : studenttest::StudentFixture {};

engine::Image* ImageAt(engine::GameObject& root, const std::string& name) {
  engine::Transform* t = root.GetTransform().Find(name);
  return t ? t->GetGameObject().GetComponent<engine::Image>() : nullptr;
}

}  // namespace

// With the shipped templates, every faculty shows one symbol of its own, the same on the student's
// badge and on its room's floor and flag, drawn from a sprite that exists; before a faculty is
// given, none shows. A room given another faculty (the faculty window re-assigns rooms) shows the
// new one.
TEST_F(FacultySymbols, EachFacultyShowsItsOwnOnTheStudentAndItsRoom) {
  game::Student& student = SpawnStudent({0, 0, 0});
  const engine::Template* roomTemplate = engine::AssetDatabase::Of(engine).FindTemplate("Stations/FacultyRoom");
  ASSERT_NE(roomTemplate, nullptr);
  auto* room = engine::Instantiate<game::StudentRoom>(*roomTemplate, {20, 0, 0}, glm::quat(1, 0, 0, 0));
  ASSERT_NE(room, nullptr);
  engine::Image* badge = ImageAt(student.GetGameObject(), "FacultyBadge");
  engine::Image* floor = ImageAt(room->GetGameObject(), "Floor/FloorSymbol");
  engine::Image* flag = ImageAt(room->GetGameObject(), "FlagPole/Flag/FlagSymbol");
  ASSERT_TRUE(badge && floor && flag);
  for (engine::Image* image : {badge, floor, flag})
    EXPECT_FALSE(image->GetGameObject().ActiveSelf()) << image->GetGameObject().GetName() << " before a faculty";

  std::set<std::string> symbols;
  for (FacultyType faculty : {FacultyType::Blue, FacultyType::Green, FacultyType::Orange, FacultyType::Red}) {
    student.SetFaculty(faculty);
    room->SetFaculty(faculty);
    const std::string symbol = badge->Sprite();
    SCOPED_TRACE(symbol);
    EXPECT_TRUE(badge->GetGameObject().ActiveSelf());
    EXPECT_TRUE(floor->GetGameObject().ActiveSelf());
    EXPECT_TRUE(flag->GetGameObject().ActiveSelf());
    EXPECT_EQ(floor->Sprite(), symbol);
    EXPECT_EQ(flag->Sprite(), symbol);
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(MAGICSCHOOL_SOURCE_DIR) / "content" / "sprites" /
                                        (symbol + ".png")));
    symbols.insert(symbol);
  }
  EXPECT_EQ(symbols.size(), 4u) << "one symbol per faculty";
}
