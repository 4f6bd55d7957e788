/*
 * Steps an engine at 60 frames a second and checks when a particle effect counts as playing and
 * when its particles are gone. Time passes only through Seconds, so results don't depend on the
 * real clock.
 */
#include <gtest/gtest.h>

#include "engine/Core/Engine.h"
#include "engine/Core/Time.h"
#include "engine/Services/ParticleSystem.h"

using namespace engine;

namespace {

struct ServicesParticles : ::testing::Test {
  Engine engine;
  // Built from engine, so it must stay declared after it.
  ParticleSystem& fx = engine.CreateGameObject("LevelUpFx").AddComponent<ParticleSystem>();
  void Seconds(float s) {
    // Adding 0.5 rounds to the nearest frame: 0.9 s gives 54 steps.
    for (int i = 0, n = static_cast<int>(s * 60.0f + 0.5f); i < n; ++i) engine.Step(1 / 60.0f);
  }
};

}  // namespace

TEST_F(ServicesParticles, PlaysForItsDurationOfGameTime) {
  EXPECT_FALSE(fx.IsPlaying());
  fx.SetDuration(1.0f);
  fx.PlayAt({4, 0, 2});
  EXPECT_EQ(fx.GetTransform().Position(), glm::vec3(4, 0, 2));
  EXPECT_EQ(fx.PlayCount(), 1);
  Seconds(0.9f);
  EXPECT_TRUE(fx.IsPlaying());
  Time::SetTimeScale(0);  // paused game time holds the effect
  Seconds(1);
  EXPECT_TRUE(fx.IsPlaying());
  Time::SetTimeScale(1);
  // 0.9 + 0.2 passes the duration of 1; the paused second added nothing.
  Seconds(0.2f);
  EXPECT_FALSE(fx.IsPlaying());

  fx.Play();  // replays from the start
  EXPECT_EQ(fx.PlayCount(), 2);
  EXPECT_TRUE(fx.IsPlaying());
}

TEST_F(ServicesParticles, LoopPlaysUntilStoppedAndDeactivationClears) {
  fx.SetLoop(true);
  fx.Play();
  Seconds(5);
  EXPECT_TRUE(fx.IsPlaying());
  fx.Stop();
  EXPECT_FALSE(fx.IsPlaying());
  EXPECT_TRUE(fx.HasParticles());  // the last burst fades out
  Seconds(1.1f);
  EXPECT_FALSE(fx.HasParticles());

  fx.Play();
  fx.GetGameObject().SetActive(false);
  EXPECT_FALSE(fx.IsPlaying());
  EXPECT_FALSE(fx.HasParticles());
}
