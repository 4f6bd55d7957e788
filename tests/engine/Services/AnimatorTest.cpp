/*
 * Checks the Animator as a store that game code writes and reads: parameters addressed by name or
 * hash, triggers, layer weights and named events. The fixture's engine steps frames, which matters
 * for triggers that last across them and for listeners that drop out with their destroyed owner. A
 * missing layer or a throwing listener shows up in the log instead of as an exception.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Core/Engine.h"
#include "engine/Core/Log.h"
#include "engine/Services/Animator.h"
#include "tests/engine/Support/LoadFields.h"

using namespace engine;

namespace {

struct ServicesAnimator : ::testing::Test {
  Engine engine;
  Animator& MakeAnimator() { return engine.CreateGameObject("Student").AddComponent<Animator>(); }
};

// Has no behaviour of its own; it gives listeners an owner that can be destroyed.
class StepListener : public Component {};

}  // namespace

TEST_F(ServicesAnimator, HashIsStableFnv1aAndNamesAndIdsShareParameters) {
  // The hash is kept as a signed int, and 2166136261 is above its maximum of 2147483647, so the
  // comparison is made as unsigned.
  EXPECT_EQ(static_cast<unsigned>(Animator::StringToHash("")), 2166136261u);
  EXPECT_EQ(static_cast<unsigned>(Animator::StringToHash("a")), 0xe40c292cu);
  EXPECT_NE(Animator::StringToHash("Speed"), Animator::StringToHash("speed"));

  Animator& a = MakeAnimator();
  static const int kSpeed = Animator::StringToHash("Speed");
  a.SetFloat(kSpeed, 0.5f);
  EXPECT_FLOAT_EQ(a.GetFloat("Speed"), 0.5f);
  a.SetBool("Going", true);
  EXPECT_TRUE(a.GetBool(Animator::StringToHash("Going")));
  a.SetInteger("CastId", 3);
  EXPECT_EQ(a.GetInteger("CastId"), 3);
  // A parameter that was never set reads as zero or false.
  EXPECT_FLOAT_EQ(a.GetFloat("Never"), 0.0f);
  EXPECT_FALSE(a.GetBool("Never"));
}

TEST_F(ServicesAnimator, TriggerStaysSetUntilConsumedOrReset) {
  Animator& a = MakeAnimator();
  EXPECT_FALSE(a.IsTriggerSet("Happy"));
  a.SetTrigger("Happy");
  engine.Step(1 / 60.0f);
  engine.Step(1 / 60.0f);
  EXPECT_TRUE(a.IsTriggerSet("Happy"));  // frames pass; nothing took it yet
  EXPECT_TRUE(a.ConsumeTrigger("Happy"));
  EXPECT_FALSE(a.IsTriggerSet("Happy"));
  EXPECT_FALSE(a.ConsumeTrigger("Happy"));  // taken once only

  a.SetTrigger("Happy");
  a.ResetTrigger("Happy");
  EXPECT_FALSE(a.ConsumeTrigger("Happy"));
}

TEST_F(ServicesAnimator, LayerWeightsByIndexFromNamedLayers) {
  Animator& a = MakeAnimator();
  // Without content the only layer is "Base" at full weight.
  EXPECT_EQ(a.LayerCount(), 1);
  EXPECT_EQ(a.GetLayerIndex("Base"), 0);
  EXPECT_FLOAT_EQ(a.GetLayerWeight(0), 1.0f);
  EXPECT_EQ(a.GetLayerIndex("Following"), -1);

  LogCapture log;
  a.SetLayerWeight(3, 1.0f);  // no such layer: a designer mistake, logged
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "no layer 3"));
  EXPECT_FLOAT_EQ(a.GetLayerWeight(3), 0.0f);

  // Layers named in content: the first keeps full weight, the others start at 0.
  ASSERT_EQ(testsupport::LoadFields(a, R"({"_layers": ["Base", "Following", "Eating"]})"), "");
  EXPECT_EQ(a.GetLayerIndex("Eating"), 2);
  EXPECT_FLOAT_EQ(a.GetLayerWeight(0), 1.0f);
  EXPECT_FLOAT_EQ(a.GetLayerWeight(2), 0.0f);
  a.SetLayerWeight(a.GetLayerIndex("Following"), 1.7f);
  EXPECT_FLOAT_EQ(a.GetLayerWeight(1), 1.0f);  // clamped
  a.SetLayerWeight(1, 0.25f);
  EXPECT_FLOAT_EQ(a.GetLayerWeight(1), 0.25f);
}

TEST_F(ServicesAnimator, EventsReachListenersUntilTheirOwnerIsDestroyed) {
  Animator& a = MakeAnimator();
  GameObject& feet = engine.CreateGameObject("Feet");
  StepListener& owner = feet.AddComponent<StepListener>();
  std::vector<std::string> calls;
  a.AddEventListener("LeftStep", &owner, [&] { calls.push_back("owned"); });
  a.AddEventListener("LeftStep", [&] { calls.push_back("free"); });
  a.AddEventListener("RightStep", &owner, [&] { calls.push_back("right"); });

  // The result counts the listeners called, which run in the order they were added; the RightStep
  // one is not among them.
  EXPECT_EQ(a.FireEvent("LeftStep"), 2);
  EXPECT_EQ(calls, (std::vector<std::string>{"owned", "free"}));

  // An inactive animator plays nothing, so raises nothing.
  a.GetGameObject().SetActive(false);
  EXPECT_EQ(a.FireEvent("LeftStep"), 0);
  a.GetGameObject().SetActive(true);

  // Only the component is destroyed, not its GameObject, and that is enough to drop both of its
  // listeners. The step lets the destruction take effect before the events are fired again.
  engine.Destroy(&owner);
  engine.Step(1 / 60.0f);
  calls.clear();
  EXPECT_EQ(a.FireEvent("LeftStep"), 1);
  EXPECT_EQ(a.FireEvent("RightStep"), 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"free"}));
}

TEST_F(ServicesAnimator, ThrowingListenerIsLoggedAndOthersStillRun) {
  Animator& a = MakeAnimator();
  int ran = 0;
  // The throwing listener is added first, so ran reaching 1 proves that the rest still run after
  // it; it also counts in the result of 2.
  a.AddEventListener("Cast", [] { throw std::runtime_error("boom"); });
  a.AddEventListener("Cast", [&] { ++ran; });
  LogCapture log;
  EXPECT_EQ(a.FireEvent("Cast"), 2);
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "boom"));
}
