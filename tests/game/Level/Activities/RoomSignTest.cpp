#include <gtest/gtest.h>

#include <string>

#include "engine/Ui/Image.h"
#include "game/Level/Activities/StudentRoom.h"
#include "tests/game/Level/Activities/RoomScenes.h"

using game::FacultyType;
using game::StudentRoom;
using roomstest::RoomsTest;

namespace {

// A sign over the plate of `room`, with a background for `faculty` only.
std::string Sign(const std::string& id, const std::string& room, const std::string& faculty) {
  return R"({"id": ")" + id + R"(", "name": ")" + id + R"(", "components": [{"type": "RoomSign", "fields": {
      "_room": ")" +
         room + R"(", "_icon": ")" + id + R"(Icon", "_background": ")" + id + R"(Bg",
      "_backgrounds": [{"Type": ")" +
         faculty + R"(", "Icon": "bg_)" + faculty + R"("}]}}],
    "children": [
      {"id": ")" +
         id + R"(Bg", "name": ")" + id + R"(Bg", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
      {"id": ")" +
         id + R"(Icon", "name": ")" + id + R"(Icon", "components": [
        {"type": "RectTransform"}, {"type": "Image", "fields": {"_sprite": "icon_room"}}]}]})";
}

// The sign stays hidden until its room has a faculty, whenever that faculty is assigned (in play,
// or by a restore after the sign woke), then shows that faculty's background under the room icon;
// a faculty the sign has no background for leaves it hidden rather than showing a wrong colour.
TEST_F(RoomsTest, PlateSignShowsTheRoomsFacultyOnceItHasOne) {
  Build(roomstest::FacultyRoom("Room", 0, 1) + ", " + Sign("Sign", "Room", "Blue") + ", " +
        roomstest::FacultyRoom("Other", 12, 1) + ", " + Sign("OtherSign", "Other", "Green"));
  auto* room = Find<StudentRoom>("Room");
  auto* bg = Find<engine::Image>("SignBg");
  auto* icon = Find<engine::Image>("SignIcon");
  ASSERT_TRUE(room && bg && icon);
  Run(0.1f);
  EXPECT_FALSE(bg->IsEnabled());
  EXPECT_FALSE(icon->IsEnabled()) << "no faculty yet: the plate takes nobody";

  room->SetFaculty(FacultyType::Blue);
  Run(0.1f);
  EXPECT_TRUE(bg->IsEnabled());
  EXPECT_TRUE(icon->IsEnabled());
  EXPECT_EQ(bg->Sprite(), "bg_Blue");
  EXPECT_EQ(icon->Sprite(), "icon_room");

  // A room whose faculty the sign has no background for: initialised, but no wrong colour shown.
  auto* other = Find<StudentRoom>("Other");
  other->SetFaculty(FacultyType::Blue);
  Run(0.1f);
  ASSERT_TRUE(other->HasInit());
  EXPECT_FALSE(Find<engine::Image>("OtherSignBg")->IsEnabled());
  EXPECT_FALSE(Find<engine::Image>("OtherSignIcon")->IsEnabled());
}

}  // namespace
