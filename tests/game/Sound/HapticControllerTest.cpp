/*
 * Checks that a haptic request made on every frame is thinned out to the controller's rate, both
 * by default and with a rate from the scene. Time advances only through fixed engine steps, so the
 * run does not depend on the machine.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Core/Engine.h"
#include "engine/Core/Time.h"
#include "engine/Services/RecordingHaptics.h"
#include "game/Sound/HapticController.h"
#include "tests/game/Support/SceneText.h"

TEST(HapticController, EveryFrameCallsPulseAtMostOncePerRate) {
  struct Case {
    const char* fields;  // "{}": the default rate
    double minGap;
    int pulsesPerSecondAtMost;
  };
  // The 60 frames cover one second. A gap of 0.05 allows 1 / 0.05 = 20 pulses plus the one at the
  // start, 21 in all; a gap of 0.2 allows 5 + 1 = 6.
  const Case cases[] = {{"{}", 0.05, 21}, {R"({"_rate": {"_min": 0.2, "_max": 0.3}})", 0.2, 6}};
  for (const Case& c : cases) {
    engine::Engine engine;
    auto& haptics = engine::RecordingHaptics::Install();
    testsupport::LoadSceneText(engine, std::string(R"({"objects": [{"name": "H", "components": [
        {"type": "HapticController", "fields": )") +
                                           c.fields + "}]}]}");
    auto* controller = testsupport::FindComponent<game::HapticController>(engine, "H");
    ASSERT_NE(controller, nullptr);
    std::vector<double> times;
    for (int frame = 0; frame < 60; ++frame) {
      std::size_t before = haptics.Played().size();
      controller->TryHaptic(engine::HapticType::LightImpact);
      // Read before the step, so it is the time of the request itself.
      if (haptics.Played().size() > before) times.push_back(engine::Time::GameTime());
      engine.Step(1 / 60.0f);
    }
    ASSERT_FALSE(times.empty());
    EXPECT_LE(static_cast<int>(times.size()), c.pulsesPerSecondAtMost) << c.fields;
    // The lower bounds, 10 and 3, catch a controller that pulses once and then falls silent.
    EXPECT_GE(static_cast<int>(times.size()), c.pulsesPerSecondAtMost / 2) << c.fields;
    // The small tolerance absorbs rounding in the summed frame times.
    for (std::size_t i = 1; i < times.size(); ++i) EXPECT_GE(times[i] - times[i - 1], c.minGap - 1e-6) << c.fields;
    for (engine::HapticType t : haptics.Played()) EXPECT_EQ(t, engine::HapticType::LightImpact);
  }
}
