/*
 * Checks how a PopTransform moves between shown and hidden, and how its bounces and swells behave.
 * Show takes the wanted state, an instant flag and a completion callback, and then reports through
 * hooks and the OnPopped event. Some tests add the component directly, others load it from scene
 * text so that its fields are set before it starts. Animated changes need frames to finish,
 * whereas instant and activity changes finish within the call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Core/Engine.h"
#include "engine/Core/Transform.h"
#include "game/Utils/Extensions/TweenExtensions.h"
#include "game/Utils/PopTransform.h"
#include "tests/game/Support/SceneText.h"

using game::PopTransform;

namespace {

constexpr float kFrame = 1 / 60.0f;

// Records the show and hide steps in the order they run.
class RecordingPop : public PopTransform {
 public:
  // Owned by the test and dereferenced by every hook without a check, so it must be set before the
  // first Show that changes anything.
  std::vector<std::string>* calls = nullptr;

 protected:
  void OnShown() override { calls->push_back("shown"); }
  void OnBeforeShow() override { calls->push_back("beforeShow"); }
  void OnBeforeHide() override { calls->push_back("beforeHide"); }
  void OnHided() override { calls->push_back("hided"); }
};

struct PopTransformTest : ::testing::Test {
  engine::Engine engine;

  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) engine.Step(kFrame);
  }
  // Builds a scene with one object, Pop, whose component gets the given text as its fields. The
  // text must be a complete JSON object, braces included.
  PopTransform& Load(const std::string& fields) {
    testsupport::LoadSceneText(engine, R"({"objects": [{"name": "Pop", "components": [
        {"type": "PopTransform", "fields": )" +
                                           fields + "}]}]}");
    PopTransform* pop = testsupport::FindComponent<PopTransform>(engine, "Pop");
    EXPECT_NE(pop, nullptr);
    return *pop;
  }
};

}  // namespace

TEST_F(PopTransformTest, ShowOnlyActsOnARealChangeAndReportsAfterTheAnimation) {
  std::vector<std::string> calls;
  auto& go = engine.CreateGameObject("Bubble");
  auto& pop = go.AddComponent<RecordingPop>();
  pop.calls = &calls;
  pop.OnPopped.Subscribe(&calls, [&calls](bool shown) { calls.push_back(shown ? "popped:true" : "popped:false"); });

  int completions = 0;
  pop.Show(true, false, [&] { ++completions; });  // already shown
  Run(0.5f);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(completions, 0);

  pop.Show(false, false, [&] {
    ++completions;
    calls.push_back("complete");
  });
  // Before any frame has run, only the hook ahead of the animation has been called.
  EXPECT_EQ(calls, (std::vector<std::string>{"beforeHide"}));
  Run(0.5f);
  // At the end of the animation the order is fixed: the caller's callback, then the event, then
  // the hook.
  EXPECT_EQ(calls, (std::vector<std::string>{"beforeHide", "complete", "popped:false", "hided"}));
  EXPECT_EQ(go.GetTransform().LocalScale(), glm::vec3(0.0f));
  EXPECT_EQ(pop.GetCurrentScale(), glm::vec3(0.0f));

  calls.clear();
  pop.Show(true);
  // The state changes at the first call, not at the end of its animation, so this second one is no
  // change and adds no further beforeShow.
  pop.Show(true);
  Run(0.5f);
  EXPECT_EQ(calls, (std::vector<std::string>{"beforeShow", "popped:true", "shown"}));
  EXPECT_EQ(go.GetTransform().LocalScale(), glm::vec3(1.0f));
}

TEST_F(PopTransformTest, AShowStartedDuringAHideReplacesIt) {
  PopTransform& pop = Load(R"({"_initialScale": [2, 2, 2]})");
  std::vector<bool> popped;
  pop.OnPopped.Subscribe(&popped, [&popped](bool shown) { popped.push_back(shown); });
  int hideDone = 0, showDone = 0;
  pop.Show(false, false, [&] { ++hideDone; });
  // Leaves the hide part-way, so the show has something to replace.
  Run(0.1f);
  pop.Show(true, false, [&] { ++showDone; });
  Run(0.5f);
  // The replaced hide reports nothing at all: neither its callback nor a false through OnPopped.
  EXPECT_EQ(hideDone, 0);
  EXPECT_EQ(showDone, 1);
  EXPECT_EQ(popped, std::vector<bool>{true});
  // The show returns to the configured initial scale, not to the partly shrunk one it started
  // from.
  EXPECT_EQ(pop.GetTransform().LocalScale(), glm::vec3(2.0f));
}

TEST_F(PopTransformTest, HiddenAtStartIgnoresBouncesAndShowsInstantly) {
  PopTransform& pop = Load(R"({"_hasShown": false, "_initialScale": [3, 3, 3]})");
  EXPECT_FALSE(pop.IsShown());
  EXPECT_EQ(pop.GetTransform().LocalScale(), glm::vec3(0.0f));
  pop.PopUp();  // no bounce while hidden
  // An empty registration shows that no sequence was started, which the zero scale alone would not
  // prove.
  EXPECT_FALSE(game::TweenExtensions::RegisteredSequence(pop.GetTransform()));

  int done = 0;
  pop.Show(true, true, [&] { ++done; });
  EXPECT_EQ(done, 1);  // instantly: finished within the call
  EXPECT_EQ(pop.GetTransform().LocalScale(), glm::vec3(3.0f));
}

TEST_F(PopTransformTest, ActivityModeSwitchesTheObjectAndFinishesAtOnce) {
  PopTransform& pop = Load(R"({"_changeObjectActivity": true})");
  std::vector<bool> popped;
  pop.OnPopped.Subscribe(&popped, [&popped](bool shown) { popped.push_back(shown); });
  // No frames are run in this test: in this mode the object is switched off within the call, the
  // event fires there too, and the scale stays as it was.
  pop.Show(false);
  EXPECT_FALSE(pop.GetGameObject().ActiveSelf());
  EXPECT_EQ(pop.GetTransform().LocalScale(), glm::vec3(1.0f));
  pop.Show(true);
  EXPECT_TRUE(pop.GetGameObject().ActiveSelf());
  EXPECT_EQ(popped, (std::vector<bool>{false, true}));
}

TEST_F(PopTransformTest, TwoBouncesWithinTheDelayBounceOnce) {
  PopTransform& pop = Load(R"({"_nextPopUpDelay": 0.5, "_popUpPercent": 1.2})");
  Run(0.1f);
  pop.PopUp();
  // Kept to tell later whether a bounce started a new sequence or left this one in place.
  engine::Sequence first = game::TweenExtensions::RegisteredSequence(pop.GetTransform());
  ASSERT_TRUE(first);
  float peak = 0;
  for (int i = 0; i < 12; ++i) {  // 0.2 s
    engine.Step(kFrame);
    peak = std::max(peak, pop.GetTransform().LocalScale().x);
  }
  pop.PopUp();  // 0.2 s after the first: ignored
  EXPECT_TRUE(game::TweenExtensions::RegisteredSequence(pop.GetTransform()) == first);
  EXPECT_TRUE(first.IsActive());
  // Brings the time since the first bounce to 0.2 + 0.4 = 0.6 s, past the delay of 0.5 s.
  Run(0.4f);
  EXPECT_NEAR(peak, 1.2f, 0.02f);
  EXPECT_EQ(pop.GetTransform().LocalScale(), glm::vec3(1.0f));
  pop.PopUp();  // 0.6 s after the first
  EXPECT_FALSE(game::TweenExtensions::RegisteredSequence(pop.GetTransform()) == first);
}

TEST_F(PopTransformTest, PopSwellsAndReturnsOnlyOnAChange) {
  PopTransform& pop = Load(R"({"_popScale": [1.5, 1.5, 1.5], "_popDuration": 0.25})");
  pop.Pop(false);  // not popped: nothing
  Run(0.1f);
  EXPECT_EQ(pop.GetTransform().LocalScale(), glm::vec3(1.0f));
  pop.Pop(true);
  Run(0.4f);
  // The swell stays until it is undone: after 0.4 s the 0.25 s animation is over and the scale is
  // still 1.5.
  EXPECT_EQ(pop.GetTransform().LocalScale(), glm::vec3(1.5f));
  pop.Pop(false);
  Run(0.4f);
  EXPECT_EQ(pop.GetTransform().LocalScale(), glm::vec3(1.0f));
}
