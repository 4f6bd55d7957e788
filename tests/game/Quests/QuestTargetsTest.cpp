/*
 * Checks what a catalogue holds after loading from JSON, and how scene transforms are attached to
 * its steps as targets. A target can be set by quest or step name, which stops at the first match,
 * or by condition, which goes on through the list. In the target tests the engine is declared
 * before the catalogue, so the catalogue is destroyed first, while the transforms it refers to
 * still exist.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/Core/Engine.h"
#include "game/Quests/QuestListSO.h"
#include "tests/engine/Support/LoadFields.h"

using namespace game;

namespace {

// "Intro" is a single step; "Library" has sub-steps, one of them also named "Intro".
std::unique_ptr<QuestListSO> Catalogue() {
  // Held by pointer, so handing the list to the test does not copy or move the list itself.
  auto made = std::make_unique<QuestListSO>();
  QuestListSO& list = *made;
  std::string error = testsupport::LoadFields(list, R"({
    "XpPerQuest": 4,
    "Quests": [
      {"QuestData": {"Name": "Intro", "Condition": "Gate"}},
      {"_name": "Library", "DisplayDescription": "Open the library",
       "QuestData": {"Name": "Own", "Condition": "Shelf"},
       "SubQuests": [{"Name": "Shelves", "Condition": "Shelf", "Level": 3, "ShowCam": false},
                     {"Name": "Intro", "Condition": "Gate"}]}
    ]})");
  // EXPECT_EQ rather than ASSERT_EQ, because ASSERT_EQ cannot be used in a function that returns a
  // value.
  EXPECT_EQ(error, "");
  return made;
}

}  // namespace

TEST(QuestListSO, LoadsStepsWithTheirDefaultsAndNames) {
  auto catalogue = Catalogue();
  QuestListSO& list = *catalogue;
  ASSERT_EQ(list.QuestsList().size(), 2u);
  EXPECT_EQ(list.XpPerQuest, 4);
  const Quest& intro = list.Quests[0];
  // A single-step quest goes by its step's name, since no "_name" was given.
  EXPECT_EQ(intro.Name(), "Intro");
  EXPECT_EQ(intro.DisplayDescription, "New Quest");
  EXPECT_EQ(intro.MoneyReward, 10);
  EXPECT_EQ(intro.QuestData.Level, 1);
  EXPECT_EQ(intro.QuestData.BubbleText, "New Quest");
  // The JSON leaves out these three flags, so they show their default, true; Shelves below
  // switches ShowCam off.
  EXPECT_TRUE(intro.QuestData.ShowQuestUIWhileWaiting && intro.QuestData.ShowHeroArrow && intro.QuestData.ShowCam);
  const Quest& library = list.Quests[1];
  EXPECT_EQ(library.Name(), "Library");  // with sub-steps the quest's own name
  EXPECT_EQ(library.SubQuests[0].Level, 3);
  EXPECT_FALSE(library.SubQuests[0].ShowCam);
  EXPECT_EQ(QuestListSO::Completed, "Completed");
}

TEST(QuestListSO, TargetByQuestNameStopsAtTheFirstMatch) {
  engine::Engine engine;
  engine::Transform* a = &engine.CreateGameObject("A").GetTransform();
  engine::Transform* b = &engine.CreateGameObject("B").GetTransform();
  auto catalogue = Catalogue();
  QuestListSO& list = *catalogue;

  list.SetTargetTransformByQuestName(a, "Intro");
  EXPECT_EQ(list.Quests[0].QuestData.Target.Get(), a);
  EXPECT_EQ(list.Quests[1].SubQuests[1].Target.Get(), nullptr);  // same name further on: not reached

  list.SetTargetTransformByQuestName(b, "Library");  // a quest with sub-steps: its own step
  EXPECT_EQ(list.Quests[1].QuestData.Target.Get(), b);
  // A sub-step's name reaches that sub-step and not the own step of its quest.
  list.SetTargetTransformByQuestName(b, "Shelves");
  EXPECT_EQ(list.Quests[1].SubQuests[0].Target.Get(), b);
  list.SetTargetTransformByQuestName(b, "Nowhere");  // no match: nothing changes
  // The call passed `b`, so finding `a` here shows that a missing name does not fall back to the
  // first quest.
  EXPECT_EQ(list.Quests[0].QuestData.Target.Get(), a);
}

TEST(QuestListSO, TargetByConditionSetsEveryMatchButNotOwnStepsOfQuestsWithSubSteps) {
  engine::Engine engine;
  engine::Transform* a = &engine.CreateGameObject("A").GetTransform();
  auto catalogue = Catalogue();
  QuestListSO& list = *catalogue;
  list.SetTargetTransformByCondition(a, "Gate", 1, false);
  EXPECT_EQ(list.Quests[0].QuestData.Target.Get(), a);
  EXPECT_EQ(list.Quests[1].SubQuests[1].Target.Get(), a);

  // Shelves has level 3 while 1 is passed, and with true as the last argument its target is set
  // all the same. Own has the same condition but is left alone because its quest has sub-steps;
  // the lookup by quest name above does reach such a step.
  list.SetTargetTransformByCondition(a, "Shelf", 1, true);
  EXPECT_EQ(list.Quests[1].SubQuests[0].Target.Get(), a);
  EXPECT_EQ(list.Quests[1].QuestData.Target.Get(), nullptr);
}
