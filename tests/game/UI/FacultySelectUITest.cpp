/*
 * Checks the window that offers two unselected faculties when one of its progresses reaches level
 * 1. A test sets the selected faculties, builds the scene, raises a progress in the save and sends
 * its event, then presses a slot through the real UI raycast or destroys the window. The outcome
 * is followed to the save, the student rooms and the reveal queue, which waits while the window is
 * shown. Frames have to be run between the steps, because the fade and the queue take time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Content/AssetDatabase.h"
#include "engine/Core/Engine.h"
#include "engine/Ui/CanvasGroup.h"
#include "engine/Ui/Image.h"
#include "engine/Ui/Text.h"
#include "engine/Ui/UiRaycaster.h"
#include "game/Level/Activities/StudentRoom.h"
#include "game/Scriptables/Events/ProgressEvent.h"
#include "game/UI/FacultySelectUI.h"
#include "game/Utils/UpgradeWatcher.h"
#include "tests/game/Units/Students/StudentFixture.h"

using game::FacultySelectUI;
using game::FacultyType;

namespace {

using Faculties = std::vector<FacultyType>;

// The window over the whole screen, its two choice slots side by side (left: offer 0, right:
// offer 1), a reveal queue, and a students manager with four faculty rooms (positions 0 and 1 of
// the selection get rooms 0-2 and 3).
struct FacultySelectUITest : studenttest::StudentFixture {
  FacultySelectUI* ui = nullptr;
  engine::CanvasGroup* group = nullptr;
  game::ProgressEvent* progress = nullptr;
  // In the order of the ids room0 to room3, so an index here is the room's index in the manager's
  // list.
  std::vector<game::StudentRoom*> rooms;
  int revealsRun = 0;

  // The selection goes into the save before the scene loads, because the manager hands out rooms
  // by it. The function can be called again in one test, and pointers from the scene before are
  // then replaced.
  void Build(const Faculties& selected) {
    Save().selectedFaculties() = selected;
    // Each slot fills half of the window through its anchors, with no extra size. The name text is
    // no raycast target, so a press on it reaches the button of the slot.
    auto slot = [](int i) {
      const std::string n = std::to_string(i);
      const std::string anchors = i == 0 ? R"("_anchorMin": [0, 0], "_anchorMax": [0.5, 1])"
                                         : R"("_anchorMin": [0.5, 0], "_anchorMax": [1, 1])";
      return R"({"id": "slot)" + n + R"(", "name": "Slot)" + n + R"(", "components": [
          {"type": "RectTransform", "fields": {)" +
             anchors + R"(, "_sizeDelta": [0, 0]}}, {"type": "Image"}, {"type": "Button"}],
        "children": [{"id": "name)" +
             n + R"(", "name": "Name)" + n +
             R"(", "components": [{"type": "Text", "fields": {"_raycastTarget": false}}]}]})";
    };
    std::string rooms4;
    // Each room has a material for all four faculties, so any of them can be given any room.
    for (int i = 0; i < 4; ++i)
      rooms4 += std::string(i ? ", " : "") + R"({"id": "room)" + std::to_string(i) + R"(", "name": "room)" +
                std::to_string(i) +
                R"(", "components": [{"type": "StudentRoom", "fields": {
                  "_materials": [{"FacultyType": "Blue"}, {"FacultyType": "Green"}, {"FacultyType": "Orange"}, {"FacultyType": "Red"}]}}]})";
    // The ref setter and the window name the same StudentsManagerRef asset; that asset is the link
    // between them, as the window has no field that points at the manager object.
    const std::string text = R"({"objects": [
      {"name": "Watcher", "components": [{"type": "UpgradeWatcher"}]},
      {"id": "table", "name": "Table", "components": [{"type": "FakeEnterTable"}]},
      )" + rooms4 + R"(,
      {"name": "Manager", "components": [
        {"type": "StudentsManager", "fields": {"_settings": "StudentsManagerSettings", "_prefab": "Student", "_enterTable": "table",
                                               "_studentRooms": ["room0", "room1", "room2", "room3"]}},
        {"type": "StudentsManagerRefSetter", "fields": {"_scriptable": "StudentsManagerRef"}}]},
      {"id": "window", "name": "Window", "components": [
        {"type": "Canvas"}, {"type": "RectTransform"}, {"type": "CanvasGroup"},
        {"type": "FacultySelectUI", "fields": {
          "_types": ["Blue", "Green", "Orange", "Red"], "_progresses": ["SecondFaculty", "ThirdFaculty"],
          "_progressEvent": "ProgressEvent", "_canvasGroup": "window",
          "_facultyItems": [{"Type": "Green", "Preview": "green_hall", "Name": "Green"},
                            {"Type": "Orange", "Preview": "orange_hall", "Name": "Orange"},
                            {"Type": "Red", "Preview": "red_hall", "Name": "Red"}],
          "_images": ["slot0", "slot1"], "_names": ["name0", "name1"], "_buttons": ["slot0", "slot1"],
          "_studentsManagerRef": "StudentsManagerRef"}}],
       "children": [)" + slot(0) +
                             ", " + slot(1) + R"(]}]})";
    // When the scene does not load, the last log line is added to the failure to show the cause.
    ASSERT_NE(testsupport::LoadSceneText(engine, text), nullptr)
        << (log.Entries().empty() ? "" : log.Entries().back().message);
    ui = testsupport::FindComponent<FacultySelectUI>(engine, "Window");
    group = testsupport::FindComponent<engine::CanvasGroup>(engine, "Window");
    progress = dynamic_cast<game::ProgressEvent*>(engine::AssetDatabase::Of(engine).Find("ProgressEvent"));
    ASSERT_TRUE(ui && group && progress);
    // Rooms of an earlier Build belong to the previous scene and must not stay in the list.
    rooms.clear();
    for (int i = 0; i < 4; ++i)
      rooms.push_back(testsupport::FindComponent<game::StudentRoom>(engine, "room" + std::to_string(i)));
    Run(0.1f);  // the manager gives the selected faculties their rooms
  }
  // The save is raised before the event is sent: the event carries only the name, so a listener
  // has to read the new level from the save.
  void Raise(const std::string& name) {
    Save().AddProgress(name);
    progress->Invoke(name);
  }
  // The queued action counts its run and then unblocks the queue itself. It captures the fixture,
  // so it must not run after the test has ended.
  void QueueReveal() {
    game::UpgradeWatcher::Enqueue([this] {
      ++revealsRun;
      game::UpgradeWatcher::UnblockQueue();
    });
  }
  std::string Sprite(int i) {
    return testsupport::FindComponent<engine::Image>(engine, "Slot" + std::to_string(i))->Sprite();
  }
  std::string Name(int i) {
    return testsupport::FindComponent<engine::Text>(engine, "Name" + std::to_string(i))->GetText();
  }
  // Reads the disk and not the save in memory, so it shows whether a choice was really written.
  std::string SavedBytes() {
    std::string error;
    return disk->Read("/save/settings.data", error).value_or("");
  }
  // The centres of the two slots on a screen of 1280 by 720: a quarter and three quarters of the
  // width, at half the height.
  static glm::vec2 SlotPoint(int i) { return {i == 0 ? 320.0f : 960.0f, 360.0f}; }
};

}  // namespace

TEST_F(FacultySelectUITest, FirstLevelOfAProgressOffersTwoNewFacultiesAndAPressSelectsOne) {
  Build({FacultyType::Blue});
  EXPECT_FLOAT_EQ(group->Alpha(), 0.0f);
  EXPECT_FALSE(engine::UiRaycaster::ClickAt(SlotPoint(0)));  // hidden: hits pass through

  Raise("SecondFaculty");
  EXPECT_TRUE(ui->IsShown());
  // The offer takes the first two entries of _types that are not selected: without Blue these are
  // Green and Orange, and Red is left out.
  EXPECT_EQ(ui->Offer(), (Faculties{FacultyType::Green, FacultyType::Orange}));
  EXPECT_EQ(Sprite(0), "green_hall");
  EXPECT_EQ(Name(1), "Orange");
  QueueReveal();  // held while the window is shown

  Run(0.3f);  // still waiting to fade in: not pressable yet
  EXPECT_FALSE(group->Interactable());
  EXPECT_FALSE(engine::UiRaycaster::ClickAt(SlotPoint(1)));
  // With the 0.3 s before, 0.9 s have passed, enough for the wait and the fade, yet the queued
  // reveal must still be held.
  Run(0.6f);
  EXPECT_FLOAT_EQ(group->Alpha(), 1.0f);
  EXPECT_EQ(revealsRun, 0);

  ASSERT_TRUE(engine::UiRaycaster::ClickAt(SlotPoint(1)));
  EXPECT_EQ(Save().selectedFaculties(), (Faculties{FacultyType::Blue, FacultyType::Orange}));
  // The offer is emptied by the press itself, while the alpha reaches 0 only in the frames that
  // follow.
  EXPECT_TRUE(ui->Offer().empty());
  EXPECT_FALSE(ui->IsShown());
  EXPECT_TRUE(rooms[3]->HasInit());
  EXPECT_EQ(rooms[3]->Faculty(), FacultyType::Orange);  // the second position's room
  EXPECT_NE(SavedBytes(), "");
  Run(0.5f);
  EXPECT_EQ(revealsRun, 1);
  EXPECT_FLOAT_EQ(group->Alpha(), 0.0f);
  EXPECT_FALSE(engine::UiRaycaster::ClickAt(SlotPoint(0)));

  Raise("ThirdFaculty");  // the next offer skips both selected faculties
  // Blue and Orange are both taken now, so the same walk through _types gives Green and Red.
  EXPECT_EQ(ui->Offer(), (Faculties{FacultyType::Green, FacultyType::Red}));
}

TEST_F(FacultySelectUITest, OpensOnlyAtLevelOneOfItsOwnProgresses) {
  struct Case {
    const char* name;
    Faculties selected;
    std::vector<std::string> raises;
    bool shown;
  };
  // In the third case the first raise is not announced, so the window hears of ThirdFaculty only
  // when it is at 2. In the last case just Orange is left, too few for an offer of two, so the
  // window stays closed.
  const std::vector<Case> cases = {
      {"its progress at 1", {FacultyType::Blue}, {"SecondFaculty"}, true},
      {"another progress", {FacultyType::Blue}, {"EnterTable"}, false},
      {"its progress at 2", {FacultyType::Blue}, {"ThirdFaculty", "ThirdFaculty"}, false},
      {"three faculties chosen", {FacultyType::Blue, FacultyType::Green, FacultyType::Red}, {"SecondFaculty"}, false},
  };
  for (const Case& c : cases) {
    // The save outlives the scenes of this loop, so a counter left by one case would make the next
    // raise reach 2 instead of 1.
    Save().progress().Clear();
    Build(c.selected);
    for (std::size_t i = 0; i < c.raises.size(); ++i) {
      Save().AddProgress(c.raises[i]);
      if (i + 1 == c.raises.size()) progress->Invoke(c.raises[i]);  // only the last raise is heard
    }
    EXPECT_EQ(ui->IsShown(), c.shown) << c.name;
    // The unload is carried out in the frames of Run below, so ui can still be used on the next
    // line.
    engine.Scenes().UnloadSceneAsync("Fixture");
    if (ui->IsShown()) ui->OnClick(0);  // no random pick at unload
    Run(0.2f);
  }
}

TEST_F(FacultySelectUITest, DestroyedWithTheOfferOpenPicksOneAtRandomAndSavesIt) {
  Build({FacultyType::Blue});
  Raise("SecondFaculty");
  engine.Destroy(&ui->GetGameObject());
  Run(0.1f);

  // Dropping the instance makes the next Save() load from the disk, so a pick that was made only
  // in memory would fail here. The reference is taken afterwards because the old object is gone.
  game::SaveFile::DestroyInstance();  // what the disk holds
  const Faculties& selected = Save().selectedFaculties();
  ASSERT_EQ(selected.size(), 2u);
  // The pick is random, so either of the two offered faculties is right, but it must come after
  // the one already selected.
  EXPECT_TRUE(selected[1] == FacultyType::Green || selected[1] == FacultyType::Orange);
}
