/*
 * Follows one popup through its whole life by stepping fixed frames: text and zero scale right
 * after Show, full scale after the pop, the top of the rise, then destruction. The frame counts
 * add up, so changing one loop moves the later checks too.
 */
#include <gtest/gtest.h>

#include "engine/Core/Engine.h"
#include "engine/Core/Transform.h"
#include "engine/Ui/Text.h"
#include "game/UI/MoneyTakePopup.h"
#include "game/Utils/Extensions/TweenExtensions.h"
#include "tests/game/Support/SceneText.h"

TEST(MoneyTakePopup, ShowsThePlusAmountRisesAndGoes) {
  engine::Engine engine;
  testsupport::LoadSceneText(engine, R"({"objects": [{"id": "p", "name": "Popup", "position": [0, 2, 0],
      "scale": [0.5, 0.5, 0.5], "components": [{"type": "Text"},
      {"type": "MoneyTakePopup", "fields": {"_text": "p", "_yOffset": 1.5, "_flyDuration": 0.75}}]}]})");
  auto* popup = testsupport::FindComponent<game::MoneyTakePopup>(engine, "Popup");
  ASSERT_NE(popup, nullptr);
  // A Ref tests false once its object is destroyed, which makes the last check possible; a plain
  // pointer would dangle there.
  engine::Ref<engine::Transform> tr(&popup->GetTransform());

  popup->Show(1500);
  EXPECT_EQ(testsupport::FindComponent<engine::Text>(engine, "Popup")->GetText(), "+1.5k");
  EXPECT_EQ(tr->LocalScale(), glm::vec3(0.0f));  // pops in from nothing
  for (int i = 0; i < 30; ++i) engine.Step(1 / 60.0f);
  EXPECT_EQ(tr->LocalScale(), glm::vec3(0.5f));  // to the scale it had
  for (int i = 0; i < 16; ++i) engine.Step(1 / 60.0f);
  // 46 frames are about 0.77 s, just past the 0.75 s flight, so y is 2 + 1.5 = 3.5.
  EXPECT_NEAR(tr->Position().y, 3.5f, 1e-4f);
  for (int i = 0; i < 30; ++i) engine.Step(1 / 60.0f);
  EXPECT_FALSE(tr);  // popped away and destroyed
  game::TweenExtensions::Clear();
}
