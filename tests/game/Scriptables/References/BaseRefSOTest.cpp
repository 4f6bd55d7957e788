/*
 * Checks a shared reference asset that a setter component in a scene points at its sibling
 * component. Loading a scene runs the setter, which registers the Manager beside it; destroying
 * that object clears the reference, unless another Manager has taken its place by then. The types
 * are registered and the asset is added before a scene is loaded, because the scene text names
 * both by string.
 */
#include <gtest/gtest.h>

#include "game/Scriptables/References/BaseRefSO.h"
#include "tests/game/Scriptables/StateFixture.h"

using namespace game;

namespace {

class Manager : public engine::Component {};
class ManagerRefSO final : public BaseRefSO<Manager> {};
class ManagerRefSetter final : public BaseRefSetter<Manager, ManagerRefSO> {};

struct BaseRefSOTest : testsupport::StateFixture {
  ManagerRefSO* ref = nullptr;
  void SetUp() override {
    StateFixture::SetUp();
    auto& r = engine::ComponentRegistry::Instance();
    r.RegisterComponent<Manager>("TestManager");
    r.RegisterComponent<ManagerRefSetter>("TestManagerRefSetter");
    ref = &AddAsset<ManagerRefSO>("ManagerRef");
  }
  // The setter sits on the same object as its Manager and finds the asset through the name given
  // to AddAsset.
  Manager* LoadManagerScene(const std::string& name) {
    engine::Scene* s = LoadScene(R"({"objects": [{"name": ")" + name + R"(", "components": [
        {"type": "TestManager"}, {"type": "TestManagerRefSetter", "fields": {"_scriptable": "ManagerRef"}}]}]})");
    EXPECT_NE(s, nullptr);
    return s ? s->RootObjects().at(0)->GetComponent<Manager>() : nullptr;
  }
};

}  // namespace

TEST_F(BaseRefSOTest, SetterRegistersOnCreationAndTheLatestReplacesTheFormer) {
  EXPECT_EQ(ref->Instance(), nullptr);  // before any setter ran
  Manager* first = LoadManagerScene("First");
  EXPECT_EQ(ref->Instance(), first);
  Manager* second = LoadManagerScene("Second");
  EXPECT_EQ(ref->Instance(), second);

  // The first setter goes away while the reference holds the second Manager, so its cleanup must
  // compare before clearing; clearing blindly would lose the live one.
  engine.Destroy(&first->GetGameObject());  // not the registered one: nothing changes
  engine.Step(1 / 60.f);
  EXPECT_EQ(ref->Instance(), second);
}

TEST_F(BaseRefSOTest, DestroyingTheRegisteredComponentLeavesTheReferenceEmpty) {
  Manager* m = LoadManagerScene("Only");
  engine.Destroy(&m->GetGameObject());
  EXPECT_EQ(ref->Instance(), m);  // still current until the object is gone at the end of the frame
  engine.Step(1 / 60.f);
  EXPECT_EQ(ref->Instance(), nullptr);
  Manager* reloaded = LoadManagerScene("Only");
  EXPECT_EQ(ref->Instance(), reloaded);
}
