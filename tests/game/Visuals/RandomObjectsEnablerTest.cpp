/*
 * Loads a small scene into a fresh engine for each test and compares the children's active flags
 * with the index their parent's component reports. The fixture seeds the random generator before
 * loading, because a first pick is already in place when a test body starts. Tests then switch the
 * parent off and on to get another pick, or set a variant by hand and check that it stays.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/Core/Engine.h"
#include "engine/Core/Log.h"
#include "engine/Core/Random.h"
#include "game/Visuals/GroupRandomObjectsEnabler.h"
#include "game/Visuals/RandomObjectsEnabler.h"
#include "tests/game/Support/SceneText.h"

namespace {

struct RandomObjectsEnablerTest : ::testing::Test {
  engine::Engine engine;
  void SetUp() override {
    engine::Random::InitState(11);
    testsupport::LoadSceneText(engine, R"({"objects": [
      {"name": "Hat", "components": [{"type": "RandomObjectsEnabler", "fields": {"_gms": ["v0", "v1", "v2", "v3"]}}],
       "children": [{"id": "v0", "name": "V0"}, {"id": "v1", "name": "V1"}, {"id": "v2", "name": "V2"},
                    {"id": "v3", "name": "V3"}]},
      {"name": "Desk", "components": [{"type": "GroupRandomObjectsEnabler", "fields": {"_groups": [
          {"Gms": ["oak", "oakLamp"], "Prefix": "Oak"},
          {"Gms": ["pine", "lamp"], "Prefix": "Pine"},
          {"Gms": ["iron", "lamp"], "Prefix": "Iron"}]}}],
       "children": [{"id": "oak", "name": "oak"}, {"id": "oakLamp", "name": "oakLamp"}, {"id": "pine", "name": "pine"},
                    {"id": "iron", "name": "iron"}, {"id": "lamp", "name": "lamp"}]}]})");
  }
  engine::GameObject& Obj(const std::string& name) { return *testsupport::FindObject(engine, name); }
  // The index of the only active variant, or -1 when not exactly one is.
  int ActiveVariant() {
    // The count tells "none" and "several" apart from "one": with V1 and V3 both on, active ends
    // as 3 but count is 2, so the result is -1.
    int active = -1, count = 0;
    for (int i = 0; i < 4; ++i)
      if (Obj("V" + std::to_string(i)).ActiveSelf()) active = i, ++count;
    return count == 1 ? active : -1;
  }
  void Reenable(const std::string& name) {
    Obj(name).SetActive(false);
    Obj(name).SetActive(true);
  }
};

}  // namespace

TEST_F(RandomObjectsEnablerTest, EachEnableShowsOneVariantAtRandom) {
  auto* hat = testsupport::FindComponent<game::RandomObjectsEnabler>(engine, "Hat");
  std::set<int> seen;
  for (int i = 0; i < 40; ++i) {
    ASSERT_NE(ActiveVariant(), -1);
    EXPECT_EQ(ActiveVariant(), hat->GetEnabledIndex());
    seen.insert(hat->GetEnabledIndex());
    Reenable("Hat");
  }
  // With even picks, 40 draws miss a given variant with chance 0.75^40, about 1 in 100,000, and
  // the fixed seed makes the outcome repeatable.
  EXPECT_EQ(seen.size(), 4u);
}

TEST_F(RandomObjectsEnablerTest, AVariantSetExplicitlySurvivesReenabling) {
  auto* hat = testsupport::FindComponent<game::RandomObjectsEnabler>(engine, "Hat");
  hat->Set(2);
  for (int i = 0; i < 10; ++i) {
    Reenable("Hat");
    EXPECT_EQ(ActiveVariant(), 2);
    EXPECT_EQ(hat->GetEnabledIndex(), 2);
  }
  engine::LogCapture log;
  // Indices run from 0 to 3, so 4 is the first one out of range. It must be logged and leave
  // variant 2 showing.
  hat->Set(4);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no variant 4"));
  EXPECT_EQ(ActiveVariant(), 2);
}

TEST_F(RandomObjectsEnablerTest, GroupsShowOneWholeGroupAndItsPrefix) {
  auto* desk = testsupport::FindComponent<game::GroupRandomObjectsEnabler>(engine, "Desk");
  const char* prefixes[] = {"Oak", "Pine", "Iron"};
  std::set<int> seen;
  for (int i = 0; i < 30; ++i) {
    int g = desk->GetEnabledIndex();
    // An assert, because g indexes prefixes below and a negative value would read before the
    // array.
    ASSERT_GE(g, 0);
    seen.insert(g);
    EXPECT_EQ(desk->GetPrefix(), prefixes[g]);
    EXPECT_EQ(Obj("oak").ActiveSelf(), g == 0);
    EXPECT_EQ(Obj("oakLamp").ActiveSelf(), g == 0);
    EXPECT_EQ(Obj("pine").ActiveSelf(), g == 1);
    EXPECT_EQ(Obj("iron").ActiveSelf(), g == 2);
    // With g == 1, switching off Iron's objects after switching on Pine's would lose the lamp, and
    // this check would catch it.
    EXPECT_EQ(Obj("lamp").ActiveSelf(), g != 0);  // shared by two groups: on when either is chosen
    Reenable("Desk");
  }
  EXPECT_EQ(seen.size(), 3u);
}
