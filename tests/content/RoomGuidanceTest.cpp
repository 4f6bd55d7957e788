// A room the quest line opens is no use to a new player who cannot find where it takes students:
// after each room's opening, up to the step that opens the next room, some quest step shows an
// arrow (top-down or spinning) over that room's drop plate.
// Every plate the line wants bought shows its cone over it.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <nlohmann/json.hpp>

#include "engine/Content/ContentLoader.h"
#include "engine/Core/Engine.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Transform.h"
#include "engine/Services/Input.h"
#include "engine/Services/ScriptedInput.h"
#include "game/GameSession.h"
#include "game/Level/ActivationPlate.h"
#include "game/Level/Activities/BaseStudentActivity.h"
#include "game/Level/UpgradeModule.h"
#include "game/Quests/QuestBubble.h"
#include "game/Quests/QuestListSO.h"
#include "game/Quests/QuestTopDownArrow.h"
#include "game/Quests/QuestUpgradePlateArrow.h"
#include "tests/Support/TempFolder.h"
#include "tests/content/ContentJson.h"

namespace fs = std::filesystem;

namespace {

using Json = nlohmann::ordered_json;

using tests::ReadContentJson;

/// The room object names of the campus, each with the counter of the plate that opens it (the
/// plate's module shows the room from its first level).
std::map<std::string, std::string> OpeningProgressByName(const Json& campus) {
  std::map<std::string, std::string> nameOfId;
  std::map<std::string, std::string> progressOfId;
  for (const Json& object : campus.value("objects", Json::array())) {
    if (object.contains("id") && object.contains("name")) nameOfId[object["id"]] = object["name"];
    const Json* module = nullptr;
    if (object.contains("overrides") && object["overrides"].contains("") &&
        object["overrides"][""].contains("UpgradeModule"))
      module = &object["overrides"][""]["UpgradeModule"];
    if (!module || !module->contains("_showOnUnlock")) continue;
    for (const Json& shown : (*module)["_showOnUnlock"]) progressOfId[shown] = module->value("_progress", "");
  }
  std::map<std::string, std::string> byName;
  for (const auto& [id, progress] : progressOfId)
    if (nameOfId.count(id)) byName[nameOfId[id]] = progress;
  return byName;
}

glm::vec2 Flat(const glm::vec3& p) { return {p.x, p.z}; }

/// A new game of the shipped campus in a folder of its own, started and stepped until `ready`
/// holds (at most five seconds: the level's objects are made over its first frames).
class NewCampusGame {
 public:
  explicit NewCampusGame(const char* folder) : _folder(folder), _session({_folder.root / "data", {}, 1}) {}

  ::testing::AssertionResult Start(const std::function<bool(engine::Engine&)>& ready) {
    engine::Engine& world = _session.World();
    world.MakeCurrent();
    engine::Input::Set(_input);
    if (!_session.Start()) return ::testing::AssertionFailure() << _session.Error();
    for (int f = 0; f < 300 && !ready(world); ++f)
      if (!_session.Step(1.0f / 60.0f)) return ::testing::AssertionFailure() << _session.Error();
    return ::testing::AssertionSuccess();
  }

  game::GameSession& Session() { return _session; }

 private:
  tests::TempFolder _folder;
  std::shared_ptr<engine::ScriptedInput> _input = std::make_shared<engine::ScriptedInput>();
  game::GameSession _session;
};

}  // namespace

TEST(RoomGuidance, EveryRoomTheQuestLineOpensHasAnArrowOverItsDropPlateUntilTheNextRoomOpens) {
  const fs::path root = engine::ContentLoader::DefaultRoot();
  auto campus = ReadContentJson(root / "scenes" / "Campus.json");
  ASSERT_TRUE(campus) << "cannot read content/scenes/Campus.json";
  const std::map<std::string, std::string> openedBy = OpeningProgressByName(*campus);

  NewCampusGame newGame("room-guidance");
  ASSERT_TRUE(
      newGame.Start([](engine::Engine& w) { return !w.FindObjectsOfType<game::BaseStudentActivity>(true).empty(); }));
  engine::Engine& world = newGame.Session().World();

  game::QuestListSO* questList = nullptr;
  for (game::UpgradeModule* module : world.FindObjectsOfType<game::UpgradeModule>(true))
    if (!questList) questList = module->QuestList();
  ASSERT_NE(questList, nullptr) << "no upgrade plate of the campus names the quest catalogue";

  // The line's steps in play order.
  struct Step {
    std::string name, condition;
    bool topDown, bubble;
  };
  std::vector<Step> steps;
  for (const game::Quest& quest : questList->QuestsList()) {
    if (quest.SubQuests.empty())
      steps.push_back({quest.QuestData.Name, quest.QuestData.Condition, quest.QuestData.ShowTopDownArrow,
                       quest.QuestData.ShowBubble});
    for (const game::QuestData& sub : quest.SubQuests)
      steps.push_back({sub.Name, sub.Condition, sub.ShowTopDownArrow, sub.ShowBubble});
  }
  auto indexOfCondition = [&](const std::string& condition) {
    for (std::size_t i = 0; i < steps.size(); ++i)
      if (steps[i].condition == condition) return static_cast<int>(i);
    return -1;
  };
  auto indexOfName = [&](const std::string& name) {
    for (std::size_t i = 0; i < steps.size(); ++i)
      if (steps[i].name == name) return static_cast<int>(i);
    return -1;
  };

  // Each room the line opens, with the step that opens it, in play order.
  struct Room {
    std::string name;
    int opened;
    glm::vec2 plate;
  };
  std::vector<Room> rooms;
  for (game::BaseStudentActivity* activity : world.FindObjectsOfType<game::BaseStudentActivity>(true)) {
    const std::string& name = activity->GetGameObject().GetName();
    auto it = openedBy.find(name);
    if (it == openedBy.end() || !activity->GetActivationPlate()) continue;
    const int opened = indexOfCondition(it->second);
    if (opened < 0) continue;
    rooms.push_back({name, opened, Flat(activity->GetActivationPlate()->GetTransform().Position())});
  }
  std::sort(rooms.begin(), rooms.end(), [](const Room& a, const Room& b) { return a.opened < b.opened; });
  ASSERT_GE(rooms.size(), 2u) << "the quest line opens no rooms the test can find";

  // What the line can show over a spot: a top-down arrow, or a quest bubble (a spinning arrow is one).
  struct Pointer {
    std::string step;
    const engine::Transform* shown;
    bool topDown;  // a top-down arrow, else a bubble
  };
  std::vector<Pointer> pointers;
  for (game::QuestTopDownArrow* arrow : world.FindObjectsOfType<game::QuestTopDownArrow>(true))
    pointers.push_back({arrow->QuestName(), arrow->ShownObject(), true});
  for (game::QuestBubble* bubble : world.FindObjectsOfType<game::QuestBubble>(true))
    pointers.push_back({bubble->QuestName(), bubble->ShownObject(), false});
  for (std::size_t r = 0; r < rooms.size(); ++r) {
    const Room& room = rooms[r];
    const int nextOpening = r + 1 < rooms.size() ? rooms[r + 1].opened : static_cast<int>(steps.size());
    bool pointed = false;
    for (const Pointer& p : pointers) {
      const int step = indexOfName(p.step);
      if (step <= room.opened || step > nextOpening) continue;
      if (!(p.topDown ? steps[step].topDown : steps[step].bubble)) continue;
      if (p.shown && glm::length(Flat(p.shown->Position()) - room.plate) < 1.0f) pointed = true;
    }
    EXPECT_TRUE(pointed) << room.name << " (opened by " << steps[room.opened].name << ") has no arrow over its"
                         << " drop plate at (" << room.plate.x << ", " << room.plate.y
                         << ") on a step after its opening, up to the one that opens the next room";
  }
}

// The gold cone over a plate the quest line wants bought: every such plate of the campus has one
// to show, and in a new game the first step's cone stands drawn over its plate (a cone that is
// never set, or bobs to nowhere under its popped-down parent, guides nobody).
TEST(RoomGuidance, EveryQuestPlateOfTheCampusShowsItsConeOverThePlate) {
  NewCampusGame newGame("plate-cones");
  ASSERT_TRUE(newGame.Start(
      [](engine::Engine& w) { return !w.FindObjectsOfType<game::QuestUpgradePlateArrow>(true).empty(); }));
  game::GameSession& session = newGame.Session();
  engine::Engine& world = session.World();
  const std::vector<game::QuestUpgradePlateArrow*> cones = world.FindObjectsOfType<game::QuestUpgradePlateArrow>(true);
  ASSERT_GE(cones.size(), 2u);
  for (const game::QuestUpgradePlateArrow* cone : cones)
    EXPECT_NE(cone->ShownObject(), nullptr)
        << "the plate arrow under " << cone->GetTransform().Parent()->GetGameObject().GetName()
        << " names no cone to show";

  // The gates are the first step: their cone pops up and bobs over their plate.
  for (int f = 0; f < 120; ++f) ASSERT_TRUE(session.Step(1.0f / 60.0f)) << session.Error();
  const game::QuestUpgradePlateArrow* gates = nullptr;
  for (const game::QuestUpgradePlateArrow* cone : cones)
    if (cone->GetTransform().Parent()->GetGameObject().GetName() == "BuyEnterTable") gates = cone;
  ASSERT_NE(gates, nullptr);
  ASSERT_TRUE(gates->IsShown());
  const glm::vec3 plate = gates->GetTransform().Parent()->Position();
  for (int f = 0; f < 90; ++f) {
    ASSERT_TRUE(session.Step(1.0f / 60.0f)) << session.Error();
    const glm::vec3 at = gates->ShownObject()->Position();
    ASSERT_LT(glm::length(Flat(at) - Flat(plate)), 0.1f) << "frame " << f << ": (" << at.x << ", " << at.z << ")";
    ASSERT_GT(at.y, plate.y + 1.0f) << "frame " << f;
  }
}
