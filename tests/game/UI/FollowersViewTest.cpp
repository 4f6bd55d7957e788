/*
 * Loads a leader and a text counter linked by id, then changes the follower count and the capacity
 * in turn. The text is read straight after each change with no engine step between, so the view
 * has to update within the leader's own call.
 */
#include <gtest/gtest.h>

#include "engine/Core/Engine.h"
#include "engine/Ui/Text.h"
#include "game/Units/Leader.h"
#include "game/Utils/Extensions/TweenExtensions.h"
#include "tests/game/Support/SceneText.h"
#include "tests/game/Units/LeaderFakes.h"

TEST(FollowersView, ShowsFollowersOverCapacityOnEveryUpdate) {
  engine::Engine engine;
  testsupport::LoadSceneText(engine, R"({"objects": [
      {"id": "leader", "name": "Leader", "components": [{"type": "Leader", "fields": {"_capacity": 2}}]},
      {"id": "text", "name": "Counter", "components": [{"type": "Text"}, {"type": "FollowersView", "fields": {"_leader": "leader", "_text": "text"}}]}]})");
  auto* leader = testsupport::FindComponent<game::Leader>(engine, "Leader");
  auto* text = testsupport::FindComponent<engine::Text>(engine, "Counter");
  ASSERT_TRUE(leader && text);
  EXPECT_EQ(text->GetText(), "0/2");  // shown once on creation

  // The fake is enough here because the view shows a count, not anything about the student.
  auto& student = engine.CreateGameObject("Student").AddComponent<leadertest::FakeStudent>();
  leader->Take(student);
  EXPECT_EQ(text->GetText(), "1/2");
  leader->SetCapacity(4);
  EXPECT_EQ(text->GetText(), "1/4");
}
