// Copies of templates placed in a scene file ("template": …): scoped ids, overrides, extra
// components and children, and the errors a designer can make with them.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/Content/AssetDatabase.h"
#include "engine/Content/ComponentRegistry.h"
#include "engine/Content/ContentLoader.h"
#include "engine/Content/FieldReader.h"
#include "engine/Content/Template.h"
#include "engine/Core/Engine.h"
#include "engine/Core/Log.h"
#include "engine/Scenes/Scene.h"
#include "engine/Scenes/SceneManager.h"

using namespace engine;

namespace {

// The defaults 7 and "none" appear in no JSON below, so meeting one of them in a check means that
// nothing loaded that field. The target is written as an id and resolved to an object, which shows
// whose scope the id was looked up in.
class CopyProbe : public Component {
 public:
  int _count = 7;
  std::string _label = "none";
  Ref<GameObject> _target;
  void Load(FieldReader& r) override {
    r.Field("_count", _count);
    r.Field("_label", _label);
    r.Field("_target", _target);
  }
};

// Has no fields, as only its presence matters: one copy gets it as an extra, and an override that
// names it on the door, which lacks it, must fail.
class CopyMarker : public Component {};

struct TemplateCopyTest : ::testing::Test {
  std::filesystem::path root;
  Engine engine;

  void SetUp() override {
    ComponentRegistry::Instance().RegisterComponent<CopyProbe>("CopyProbe");
    ComponentRegistry::Instance().RegisterComponent<CopyMarker>("CopyMarker");
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Process id and test name together give each test its own folder, so the templates one test
    // writes, such as Loop, are not seen by another.
    root = std::filesystem::temp_directory_path() /
           ("magicschool-copy-" + std::to_string(getpid()) + "-" + std::string(info->name()));
    std::filesystem::remove_all(root);
    // A room: a floor with a probe that points at its own door, and the door with a probe.
    Write("templates/Room.json", R"({
      "id": "room",
      "components": [{"type": "CopyProbe", "id": "roomProbe", "fields": {"_count": 1, "_target": "door"}}],
      "children": [{"id": "door", "name": "Door", "position": [0, 0, 2],
                    "components": [{"type": "CopyProbe", "fields": {"_label": "door"}}]}]
    })");
    AssetDatabase::Of(engine).SetRoot(root);
    // LoadSceneImmediate gets its scenes through this source, so it has to be set before a test
    // loads one.
    engine.Scenes().SetSceneSource(&ContentLoader::LoadScene);
  }
  void TearDown() override {
    std::error_code ec;
    // With an error code the removal reports failure instead of throwing, so a folder that can't
    // be deleted doesn't fail the test.
    std::filesystem::remove_all(root, ec);
  }
  void Write(const std::string& relative, const std::string& text) const {
    auto path = root / relative;
    // SetUp makes no folders itself; templates/ and scenes/ come into being with the first file
    // written to them.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
  }
  // Looks at root objects only and gives the first match, or null when there is none. Copies are
  // found by their id, since those in these scenes have no name of their own.
  GameObject* Named(Scene& s, const std::string& name) const {
    for (GameObject* g : s.RootObjects())
      if (g->GetName() == name) return g;
    return nullptr;
  }
};

}  // namespace

TEST_F(TemplateCopyTest, CopiesOwnTheirIdsAndTakeTheirPoseOverridesAndExtras) {
  // The keys under "overrides" are ids from the template: "" is the copy's root, "door" a child
  // object, "roomProbe" a component. Under an object's key the component is picked by type, while
  // a component's id leads straight to its fields.
  Write("scenes/S.json", R"({"objects": [
    {"id": "room0", "template": "Room", "position": [10, 0, 0]},
    {"id": "room1", "template": "Room", "position": [-10, 0, 0], "active": true,
     "overrides": {"": {"CopyProbe": {"_count": 5}}, "door": {"name": "Gate", "position": [0, 0, 3]},
                   "roomProbe": {"_label": "second"}},
     "components": [{"type": "CopyMarker"}],
     "children": [{"name": "Sign", "components": [{"type": "CopyProbe", "fields": {"_target": "door"}}]}]},
    {"name": "Visitor", "components": [{"type": "CopyProbe", "fields": {"_target": "room1/door"}}]},
    {"name": "Lobby", "components": [{"type": "CopyProbe", "fields": {"_target": "room0"}}]}
  ]})");
  Scene* scene = engine.Scenes().LoadSceneImmediate("S");
  ASSERT_NE(scene, nullptr);

  GameObject* room0 = Named(*scene, "room0");
  GameObject* room1 = Named(*scene, "room1");
  ASSERT_TRUE(room0 && room1);
  EXPECT_FLOAT_EQ(room0->GetTransform().Position().x, 10.0f);
  Transform* door0 = room0->GetTransform().Find("Door");
  // Find goes by name, and the override renamed this door, so it is looked up as "Gate" although
  // its id is still "door".
  Transform* gate1 = room1->GetTransform().Find("Gate");
  ASSERT_TRUE(door0 && gate1);
  // The override's 3 replaces the template's 2.
  EXPECT_FLOAT_EQ(gate1->LocalPosition().z, 3.0f);

  // Each copy's references point at its own objects.
  auto* probe0 = room0->GetComponent<CopyProbe>();
  auto* probe1 = room1->GetComponent<CopyProbe>();
  EXPECT_EQ(probe0->_target.Get(), &door0->GetGameObject());
  EXPECT_EQ(probe1->_target.Get(), &gate1->GetGameObject());
  // 1 is the template's own value: the 5 given to room1 must not leak into the template or its
  // other copy.
  EXPECT_EQ(probe0->_count, 1);
  EXPECT_EQ(probe1->_count, 5);         // by the object's component type
  EXPECT_EQ(probe1->_label, "second");  // by the component's id
  EXPECT_EQ(probe0->_label, "none");
  EXPECT_NE(room1->GetComponent<CopyMarker>(), nullptr);
  EXPECT_EQ(room0->GetComponent<CopyMarker>(), nullptr);

  // An extra child sits in the copy's scope; the file reaches inside with "copy/id".
  Transform* sign = room1->GetTransform().Find("Sign");
  ASSERT_NE(sign, nullptr);
  EXPECT_EQ(sign->GetGameObject().GetComponent<CopyProbe>()->_target.Get(), &gate1->GetGameObject());
  EXPECT_EQ(Named(*scene, "Visitor")->GetComponent<CopyProbe>()->_target.Get(), &gate1->GetGameObject());
  // A copy's id with no path after it means the copy's root object.
  EXPECT_EQ(Named(*scene, "Lobby")->GetComponent<CopyProbe>()->_target.Get(), room0);
}

TEST_F(TemplateCopyTest, CopiesInsideTemplatesAndRuntimeInstances) {
  // Room is copied twice inside Wing, so its ids exist twice and only the scope tells them apart.
  // The overrides here belong to Wing; the scene adds its own on top, through the id "west".
  Write("templates/Wing.json", R"({"name": "Wing", "children": [
    {"id": "east", "template": "Room", "position": [5, 0, 0], "overrides": {"door": {"CopyProbe": {"_count": 3}}}},
    {"id": "west", "template": "Room", "position": [-5, 0, 0], "overrides": {"door": {"active": false}}}
  ]})");
  Write("scenes/S.json",
        R"({"objects": [{"id": "wing", "template": "Wing", "overrides": {"west": {"CopyProbe": {"_count": 9}}}},
    {"name": "Guard", "components": [{"type": "CopyProbe", "fields": {"_target": "wing/west/door"}}]}]})");
  Scene* scene = engine.Scenes().LoadSceneImmediate("S");
  ASSERT_NE(scene, nullptr);
  // The copy goes by its id "wing", not by the name "Wing" that the template gives itself.
  GameObject* wing = Named(*scene, "wing");
  ASSERT_NE(wing, nullptr);
  Transform* westDoor = wing->GetTransform().Find("west")->Find("Door");
  ASSERT_NE(westDoor, nullptr);
  EXPECT_FALSE(westDoor->GetGameObject().ActiveSelf());
  // The path takes one id for each scope: the wing in the scene, the west room in the wing, the
  // door in that room.
  EXPECT_EQ(Named(*scene, "Guard")->GetComponent<CopyProbe>()->_target.Get(), &westDoor->GetGameObject());
  // Overrides reach the root of a copy inside a copy, and a copy inside a copy's own objects.
  EXPECT_EQ(wing->GetTransform().Find("west")->GetGameObject().GetComponent<CopyProbe>()->_count, 9);
  EXPECT_EQ(wing->GetTransform().Find("east")->Find("Door")->GetGameObject().GetComponent<CopyProbe>()->_count, 3);

  // A template holding copies can itself be instantiated at run time.
  const Template* t = AssetDatabase::Of(engine).FindTemplate("Wing");
  ASSERT_NE(t, nullptr);
  // The scene's wing is still loaded, so there are now two east rooms. The check below shows that
  // the new one's probe points at its own door and not at the scene's.
  GameObject& copy = Instantiate(*t);
  Transform* east = copy.GetTransform().Find("east");
  ASSERT_NE(east, nullptr);
  EXPECT_EQ(east->GetGameObject().GetComponent<CopyProbe>()->_target.Get(), &east->Find("Door")->GetGameObject());
}

TEST_F(TemplateCopyTest, MistakesNameTheFileAndThePlace) {
  struct Case {
    const char* label;
    std::string scene;
    std::vector<std::string> expected;
  };
  // Following this template would never end, so the load has to notice the cycle and report it.
  Write("templates/Loop.json", R"({"children": [{"template": "Loop"}]})");
  const std::vector<Case> cases = {
      {"missing template", R"({"template": "Nope"})", {"/objects/0/template", "template 'Nope' did not load"}},
      {"override of an unknown id",
       R"({"template": "Room", "overrides": {"window": {"active": false}}})",
       {"/objects/0/overrides/window", "no object or component with the id 'window'"}},
      {"override of a missing component",
       R"({"template": "Room", "overrides": {"door": {"CopyMarker": {}}}})",
       {"/objects/0/overrides/door/CopyMarker", "'CopyMarker' is none of them"}},
      {"typo in an overridden field",
       R"({"template": "Room", "overrides": {"door": {"CopyProbe": {"_lable": "x"}}}})",
       {"(copy of 'Room')/children/0/components/0/fields/_lable", "did you mean '_label'"}},
      {"typo in the copy", R"({"template": "Room", "positon": [0, 0, 0]})", {"/objects/0/positon"}},
      {"a template copying itself", R"({"template": "Loop"})", {"Loop", "copy of itself"}},
      {"slash in an id", R"({"id": "a/b", "template": "Room"})", {"/objects/0/id", "without '/'"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Every case is wrapped as the single object of a scene, which is why the expected places
    // begin with /objects/0.
    Write("scenes/Bad.json", R"({"objects": [)" + c.scene + "]}");
    // A new engine for each case starts with no objects, so the count of zero below shows that a
    // refused scene leaves none behind.
    Engine local;
    AssetDatabase::Of(local).SetRoot(root);
    local.Scenes().SetSceneSource(&ContentLoader::LoadScene);
    LogCapture log;
    EXPECT_EQ(local.Scenes().LoadSceneImmediate("Bad"), nullptr);
    EXPECT_EQ(local.ObjectCount(), 0u);
    bool found = false;
    std::string lines;
    for (const LogEntry& e : log.Entries()) {
      lines += "\n  " + e.message;
      // One entry must be an error and hold every expected part. A place in one message and its
      // reason in another don't count, so "missing template" needs both /objects/0/template and
      // the "did not load" text together.
      bool all = e.level == LogLevel::Error;
      for (const std::string& part : c.expected) all = all && e.message.find(part) != std::string::npos;
      found = found || all;
    }
    EXPECT_TRUE(found) << lines;
  }
}
