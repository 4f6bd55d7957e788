// Content that would load and then not play stops the load instead, in the session both hosts
// run, with the file and the place at fault. Each case copies the shipped content, breaks one
// value and boots it: the session must stop with a content error naming that file and pointer
// (and not run on as a game nobody can play). The shipped content itself boots clean.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Content/ContentLoader.h"
#include "engine/Core/Engine.h"
#include "engine/Core/Log.h"
#include "engine/Scenes/Scene.h"
#include "engine/Scenes/SceneManager.h"
#include "game/GameSession.h"
#include "tests/Support/TempFolder.h"

namespace {

using Json = nlohmann::ordered_json;
// One fixed step of game time. At 60 steps a second, Boot's default of 5 seconds comes to about
// 300 steps.
constexpr float kFrame = 1.0f / 60.0f;

// The shipped content, or the folder MAGICSCHOOL_CHECK_CONTENT names (a designer's own).
std::filesystem::path ShippedRoot() {
  // Returns null when the variable is not set, so the next line tests the pointer before it looks
  // at the first character. A variable set to nothing counts as not set.
  const char* folder = std::getenv("MAGICSCHOOL_CHECK_CONTENT");
  return folder && *folder ? std::filesystem::path(folder) : engine::ContentLoader::DefaultRoot();
}

// A copy of the shipped content to break one value of.
struct BrokenContent {
  // Declared before root, because members are initialised in the order they are declared and root
  // is built from folder.root.
  tests::TempFolder folder{"content-check"};
  std::filesystem::path root = folder.root / "content";

  // Runs after both members are set. Without the recursive option the copy would leave out what
  // lies in the subfolders, such as scenes/Campus.json. A failed copy throws.
  BrokenContent() { std::filesystem::copy(ShippedRoot(), root, std::filesystem::copy_options::recursive); }
  // A missing file reads as empty text, which the parser refuses with an exception. A case that
  // names a wrong file is therefore reported as unable to break the content, not as a pass.
  Json Read(const std::string& file) const {
    std::ifstream in(root / file);
    std::stringstream text;
    text << in.rdbuf();
    return Json::parse(text.str(), nullptr, true, /*ignore_comments=*/true);
  }
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before a
  // later Boot opens the file. Comments in the original file are lost, since the parser skipped
  // them; members keep their order.
  void Write(const std::string& file, const Json& j) const { std::ofstream(root / file) << j.dump(2); }
  // The edit changes the parsed document in place. When it throws, Write is not reached and the
  // copied file stays as it was.
  void Edit(const std::string& file, const std::function<void(Json&)>& edit) const {
    Json j = Read(file);
    edit(j);
    Write(file, j);
  }
};

// The pointer of the n-th component of `type` in a scene document, children included, in file order.
void Collect(const Json& object, const std::string& pointer, const std::string& type, std::vector<std::string>& out) {
  // An object's own components come before those of its children, and that order decides what
  // number n means. Only components written out in the scene are found; the ones a template copy
  // brings along are not in this array.
  if (auto cs = object.find("components"); cs != object.end())
    for (std::size_t i = 0; i < cs->size(); ++i)
      if ((*cs)[i].value("type", "") == type) out.push_back(pointer + "/components/" + std::to_string(i));
  // The pointer grows on the way down: the second component of the first child of object 4 becomes
  // /objects/4/children/0/components/1.
  if (auto kids = object.find("children"); kids != object.end())
    for (std::size_t i = 0; i < kids->size(); ++i)
      Collect((*kids)[i], pointer + "/children/" + std::to_string(i), type, out);
}
// Counts n from 0 over the whole scene, so the default is the first component of that type.
std::string ComponentPointer(const Json& scene, const std::string& type, std::size_t n = 0) {
  std::vector<std::string> found;
  for (std::size_t i = 0; i < scene["objects"].size(); ++i)
    Collect(scene["objects"][i], "/objects/" + std::to_string(i), type, found);
  // Throws instead of returning an empty string, because an empty JSON pointer means the whole
  // document and an edit through it would hit the wrong place.
  if (n >= found.size()) throw std::runtime_error("no " + type + " number " + std::to_string(n) + " in the scene");
  return found[n];
}
// Returns a reference into the scene itself, so an assignment through it lands in the document
// that Edit writes back. A component without fields gets an empty object first, so callers can set
// a member directly.
Json& FieldsOf(Json& scene, const std::string& type, std::size_t n = 0) {
  Json& c = scene[Json::json_pointer(ComponentPointer(scene, type, n))];
  if (!c.contains("fields")) c["fields"] = Json::object();
  return c["fields"];
}
// The object id a reference field of the first `type` names, and the pointer of `wanted` on it.
std::string ComponentOn(const Json& scene, const std::string& id, const std::string& wanted) {
  // The loop has no bound of its own: it ends with a match or with the exception from
  // ComponentPointer once n passes the last component of that type.
  for (std::size_t n = 0;; ++n) {
    const std::string at = ComponentPointer(scene, wanted, n);  // throws when there is none left
    // Cuts at the last "/components/" to get the owner: /objects/4/children/1/components/0 gives
    // /objects/4/children/1.
    const std::string object = at.substr(0, at.rfind("/components/"));
    if (scene[Json::json_pointer(object)].value("id", "") == id) return at;
  }
}

// When started is false, stopped stays false too and error holds the reason. A run that reaches
// its time limit has started true, stopped false and an empty error.
struct Outcome {
  bool started = false;
  bool stopped = false;  // a frame reported a content error
  std::string error;
};

// Boots the content as a host does, for up to `seconds` of game time or until it stops.
Outcome Boot(const std::filesystem::path& content, float seconds = 5) {
  // A data folder of its own for each boot, so nothing saved by one case carries into the next. It
  // is declared before the session and so outlives it.
  tests::TempFolder data("content-check-data");
  game::GameSession session({.dataDir = data.root, .contentDir = content});
  session.World().MakeCurrent();
  engine::LogCapture quiet;
  Outcome out;
  // Content can be refused here or by a later Step, so both results are kept apart and both fill
  // in the same error text.
  out.started = session.Start();
  if (!out.started) {
    out.error = session.Error();
    return out;
  }
  for (float t = 0; t < seconds; t += kFrame)
    if (!session.Step(kFrame)) {
      // The first failed step ends the run, so error is the message of that step.
      out.stopped = true;
      out.error = session.Error();
      break;
    }
  return out;
}

// One way to break the content. breakIt gets a fresh copy, and each string in expected must occur
// somewhere in the error; their order is not checked.
struct Case {
  const char* name;
  std::function<void(const BrokenContent&)> breakIt;
  std::vector<std::string> expected;  // parts of the message: the file and pointer, what is wrong
};

// The lambdas outlive this function inside the returned cases, so they capture campus by value; a
// captured reference would dangle.
std::vector<Case> Cases() {
  const std::string campus = "scenes/Campus.json";
  return {
      {"an empty level list",
       [](const BrokenContent& c) {
         c.Edit("assets/LevelList.json", [](Json& j) { j["fields"]["_levels"] = Json::array(); });
       },
       {"assets/LevelList.json: at /fields/_levels: expected an array of at least 1 element, got 0"}},
      {"a boot loader without a level list",
       [](const BrokenContent& c) {
         // Sets a JSON null, while the member itself stays. The expected text is in two parts
         // because the object's index between them depends on how the scene is laid out.
         c.Edit("scenes/Boot.json", [](Json& j) { FieldsOf(j, "LevelLoader")["_levelList"] = nullptr; });
       },
       {"scenes/Boot.json: at /objects/", "/fields/_levelList: expected the level list, got none"}},
      {"a player without speeds",
       [campus](const BrokenContent& c) { c.Edit(campus, [](Json& j) { FieldsOf(j, "Player").erase("_speeds"); }); },
       {"scenes/Campus.json: at /objects/", "/fields/_speeds: expected at least one movement speed, got none"}},
      {"a player speed of 0",
       [campus](const BrokenContent& c) { c.Edit(campus, [](Json& j) { FieldsOf(j, "Player")["_speeds"][0] = 0; }); },
       {"/fields/_speeds/0: expected every element > 0, element 0 is 0"}},
      {"a player capacity of 0",
       [campus](const BrokenContent& c) {
         // Breaks element 1, not element 0, so a check that looked at the first capacity alone
         // would not pass this case.
         c.Edit(campus, [](Json& j) { FieldsOf(j, "Player")["_capacities"][1] = 0; });
       },
       {"/fields/_capacities/1: expected every element >= 1, element 1 is 0"}},
      {"an unload count of 0",
       [campus](const BrokenContent& c) {
         c.Edit(campus, [](Json& j) { FieldsOf(j, "Train")["_maxUnloadAtOneTime"] = 0; });
       },
       {"scenes/Campus.json: at /objects/", "/fields/_maxUnloadAtOneTime: expected a number >= 1, got 0"}},
      {"a train that never works",
       [campus](const BrokenContent& c) {
         c.Edit(campus, [](Json& j) { FieldsOf(j, "Train")["_progressToWork"] = nullptr; });
       },
       {"/fields/_progressToWork: expected a reference, got none: without it the train never brings a student"}},
      {"a progress caller heard by nobody",
       [campus](const BrokenContent& c) {
         // Only the first ProgressCaller in file order loses its channel; one such component must
         // be enough to stop the game.
         c.Edit(campus, [](Json& j) { FieldsOf(j, "ProgressCaller")["_onProgressUpdated"] = nullptr; });
       },
       {"scenes/Campus.json: at /objects/", "/fields/_onProgressUpdated: expected the progress channel, got none"}},
      {"a new game without start money",
       [campus](const BrokenContent& c) {
         c.Edit(campus, [](Json& j) { FieldsOf(j, "LevelManager")["_priceList"] = nullptr; });
       },
       {"/fields/_priceList: expected the price list, got none: a new game would start without money"}},
      {"an upgrade without its unlock rules",
       [campus](const BrokenContent& c) {
         // The module belongs to a template copy, so its fields stand under the object's overrides
         // and FieldsOf, which looks in components, cannot reach them.
         c.Edit(campus, [](Json& j) {
           // The first plate copy whose module's fields the scene sets.
           std::function<bool(Json&)> unset = [&](Json& object) {
             // Each level is tested before it is indexed, because indexing a missing member of a
             // non-const document would add it and change the scene while searching.
             if (object.contains("overrides") && object["overrides"].contains("") &&
                 object["overrides"][""].contains("UpgradeModule")) {
               object["overrides"][""]["UpgradeModule"]["_unlockList"] = nullptr;
               // True ends the search in every caller above, so exactly one plate copy is broken.
               return true;
             }
             if (object.contains("children"))
               for (Json& child : object["children"])
                 if (unset(child)) return true;
             return false;
           };
           for (Json& object : j["objects"])
             if (unset(object)) return;
           // Without this a scene with no such plate would be written back unbroken, and the
           // failure would blame the game instead of the case.
           throw std::runtime_error("no plate copy sets its module's fields");
         });
       },
       {"scenes/Campus.json: at /objects/", "(copy of 'UpgradePlate')",
        "/fields/_unlockList: expected the unlock list"}},
      {"a queue with no spots",
       [campus](const BrokenContent& c) {
         c.Edit(campus, [](Json& j) {
           // Follows the reference: the field holds an object id, and ComponentOn finds the
           // PathPoints on that object. Another PathPoints in the scene may have nothing to do
           // with the queue.
           const std::string path = FieldsOf(j, "QueuePoints")["_pathPoints"];
           j[Json::json_pointer(ComponentOn(j, path, "PathPoints") + "/fields/_points")] = Json::array();
         });
       },
       {"scenes/Campus.json: at /objects/", "/fields/_points: expected at least one point"}},
      {"a queue without its path",
       [campus](const BrokenContent& c) {
         c.Edit(campus, [](Json& j) { FieldsOf(j, "QueuePoints")["_pathPoints"] = nullptr; });
       },
       {"/fields/_pathPoints: expected the PathPoints whose points are the queue's spots"}},
      {"a queue shorter than its spawn minimum",
       [](const BrokenContent& c) {
         // Has to be more than the entry queue has spots. The message also gives the number of
         // spots, which is left out of the expected parts because it depends on the scene.
         c.Edit("assets/StudentsManagerSettings.json",
                [](Json& j) { j["fields"]["MinStudentsInQueueToSpawnNew"] = 40; });
       },
       {"assets/StudentsManagerSettings.json: at /fields/MinStudentsInQueueToSpawnNew: expected at most the",
        "spots of the entry queue (", "got 40"}},
      {"a spawn minimum of 0",
       [](const BrokenContent& c) {
         c.Edit("assets/StudentsManagerSettings.json",
                [](Json& j) { j["fields"]["MinStudentsInQueueToSpawnNew"] = 0; });
       },
       {"assets/StudentsManagerSettings.json: at /fields/MinStudentsInQueueToSpawnNew: expected a number >= 1, got 0"}},
      {"a switch waiting for an unknown progress",
       [campus](const BrokenContent& c) {
         c.Edit(campus, [](Json& j) { FieldsOf(j, "EnableOnProgress")["_progress"] = "ClassRoomTypo"; });
       },
       {"scenes/Campus.json: at /objects/", "/fields/_progress: unknown progress 'ClassRoomTypo'"}},
      {"a quest step waiting for an unknown progress",
       [](const BrokenContent& c) {
         c.Edit("assets/QuestList.json", [](Json& j) { j["fields"]["Quests"][0]["QuestData"]["Condition"] = "Gatez"; });
       },
       {"assets/QuestList.json: at /fields/Quests/0/QuestData/Condition: unknown progress 'Gatez'"}},
      {"an unlock rule naming an unknown progress",
       [](const BrokenContent& c) {
         c.Edit("assets/UnlockList.json", [](Json& j) {
           for (Json& row : j["fields"]["List"])
             if (row.contains("_conditions") && !row["_conditions"].empty()) {
               // Breaks the first row that has a condition and stops. The row's index is not
               // fixed, so the expected text leaves it out.
               row["_conditions"][0]["Progress"] = "Nowhere";
               return;
             }
         });
       },
       {"assets/UnlockList.json: at /fields/List/", "/_conditions/0/Progress: unknown progress 'Nowhere'"}},
      {"two quests of one name",
       [](const BrokenContent& c) {
         c.Edit("assets/QuestList.json", [](Json& j) {
           Json& quests = j["fields"]["Quests"];
           // The later quest takes the earlier one's name, so the error points at quest 2 and
           // mentions quest 1.
           quests[2]["QuestData"]["Name"] = quests[1]["QuestData"]["Name"];
           quests[2].erase("SubQuests");
         });
       },
       {"assets/QuestList.json: at /fields/Quests/2/QuestData/Name: quest name", "is also the name of quest 1"}},
      {"an unlock cycle",
       [](const BrokenContent& c) {
         // Two upgrades that each wait for the other's first level.
         c.Edit("assets/UnlockList.json", [](Json& j) {
           Json& list = j["fields"]["List"];
           // Copies the two names before the rows are changed, since each row's new condition
           // needs the name of the other.
           const std::string a = list[1]["Progress"], b = list[2]["Progress"];
           // The nested braces make an array holding one object, [{"Progress": b, "Level": 1}]. It
           // replaces the row's old conditions, so the cycle is all that holds the upgrade back.
           list[1]["_conditions"] = Json::array({{{"Progress", b}, {"Level", 1}}});
           list[2]["_conditions"] = Json::array({{{"Progress", a}, {"Level", 1}}});
         });
       },
       {"assets/UnlockList.json: at /fields/List/", "can never be bought: it needs"}},
      {"a quest asking for a level past the prices",
       [](const BrokenContent& c) {
         c.Edit("assets/QuestList.json", [](Json& j) {
           Json& quest = j["fields"]["Quests"][1];
           quest.erase("SubQuests");
           // Far above what the prices offer. The highest level that can be reached is left out of
           // the expected parts, so a change of prices need not touch this case.
           quest["QuestData"]["Level"] = 99;
         });
       },
       {"assets/QuestList.json: at /fields/Quests/1/QuestData/Condition: the quest step waits for level 99 of",
        "at most with these prices and unlock rules"}},
      {"students that cannot walk",
       [](const BrokenContent& c) {
         // A template has its components at the top of the document and no objects array, so the
         // scene helpers do not fit and the loop searches directly.
         c.Edit("templates/Student.json", [](Json& j) {
           for (Json& comp : j["components"])
             if (comp["type"] == "NavMeshAgent") comp["fields"]["_speed"] = 0;
         });
       },
       {"templates/Student.json: at /components/", "/fields/_speed: expected a speed above 0 for the students' agent"}},
      {"too little start money for any first purchase",
       [](const BrokenContent& c) { c.Edit("assets/PriceList.json", [](Json& j) { j["fields"]["StartMoney"] = 5; }); },
       {"assets/PriceList.json: at /fields/StartMoney: expected at least 10, what the cheapest first purchase"}},
      {"no upgrade offered first",
       [](const BrokenContent& c) {
         // Gives a condition to every row that had none, so no upgrade is open at the start. The
         // edit is in the unlock list, but the error is expected at the price list's items.
         c.Edit("assets/UnlockList.json", [](Json& j) {
           for (Json& row : j["fields"]["List"])
             if (row["_conditions"].empty())
               row["_conditions"] = Json::array({{{"Progress", "PlayerLevel"}, {"Level", 9}}});
         });
       },
       {"assets/PriceList.json: at /fields/_items: no upgrade can be bought first"}},
      {"a negative activity time",
       [](const BrokenContent& c) {
         c.Edit("assets/ActivitySettings.json", [](Json& j) {
           // The maximum stays above the minimum, so the negative minimum is the only thing wrong
           // with this range.
           j["fields"]["ActivityDuration"] = {{"_min", -1}, {"_max", 2}};
         });
       },
       {"assets/ActivitySettings.json: at /fields/ActivityDuration/_min: expected a number >= 0, got -1"}},
      {"an invalid template name",
       [campus](const BrokenContent& c) {
         c.Edit(campus, [](Json& j) { FieldsOf(j, "StudentsManager")["_prefab"] = "../Student"; });
       },
       {"scenes/Campus.json: at /objects/", "/fields/_prefab: expected the name of a template", "'../Student'"}},
      {"an invalid asset name",
       [campus](const BrokenContent& c) {
         c.Edit(campus, [](Json& j) { FieldsOf(j, "StudentsManager")["_settings"] = "/abs"; });
       },
       {"scenes/Campus.json: at /objects/", "/fields/_settings: expected the name of a data asset"}},
      {"an empty build list",
       [](const BrokenContent& c) {
         // Replaces the whole file instead of editing it, so the empty scene list is its only
         // member.
         c.Write("build.json", Json{{"scenes", Json::array()}});
       },
       {"build.json: at /scenes: expected an array of at least 2 elements, got 0"}},
  };
}

}  // namespace

TEST(ContentCheck, ShippedContentBootsIntoPlay) {
  // Boots the content folder in place, without a copy. This is the counterpart to the broken
  // cases: the same Boot must run its full time when no value is changed.
  const Outcome out = Boot(ShippedRoot());
  ASSERT_TRUE(out.started) << out.error;
  EXPECT_FALSE(out.stopped) << out.error;
}

TEST(ContentCheck, UnplayableContentStopsTheLoadNamingTheFileAndThePlace) {
  // All cases share one test, and the trace puts the case's name on each failure inside the loop.
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    // A new copy for each case, so one case's damage never adds to another's.
    BrokenContent content;
    ASSERT_TRUE(std::filesystem::exists(content.root / "build.json")) << content.root;
    try {
      c.breakIt(content);
    } catch (const std::exception& e) {
      // Counts as a failure but goes on with the next case, whereas the assertion above ends the
      // whole test.
      ADD_FAILURE() << "the case could not break the content: " << e.what();
      continue;
    }
    const Outcome out = Boot(content.root);
    // Stopping in Start and stopping in a later step are equally good. If the game ran on, error
    // is empty and the expected parts below fail as well.
    EXPECT_TRUE(!out.started || out.stopped) << "the game ran on";
    for (const std::string& part : c.expected) EXPECT_NE(out.error.find(part), std::string::npos) << out.error;
  }
}
