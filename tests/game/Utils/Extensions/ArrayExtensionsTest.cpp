/*
 * Checks shuffling, random picks and bulk effect starts on plain vectors. Shuffle follows the run
 * seed set by InitState but leaves the sequence of Random::Range untouched, whereas GetRandom
 * draws from that sequence. The tests therefore reseed before each stretch they want to replay,
 * and compare the results of the two stretches.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "engine/Core/Engine.h"
#include "engine/Core/Random.h"
#include "engine/Services/ParticleSystem.h"
#include "game/Utils/Extensions/ArrayExtensions.h"

using namespace game;

namespace {
std::vector<int> Iota(int n) {
  std::vector<int> v(static_cast<std::size_t>(n));
  std::iota(v.begin(), v.end(), 0);
  return v;
}
}  // namespace

TEST(ArrayExtensions, ShuffleRepeatsWithTheRunSeedAndKeepsTheElements) {
  auto run = [](std::uint32_t seed) {
    engine::Random::InitState(seed);
    std::vector<int> v = Iota(20);
    ArrayExtensions::Shuffle(v);
    return v;
  };
  std::vector<int> a = run(5);
  EXPECT_EQ(run(5), a);
  EXPECT_NE(run(6), a);
  EXPECT_NE(a, Iota(20));
  // Sorting back to 0..19 shows that no element was lost or doubled.
  std::vector<int> sorted = a;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, Iota(20));
}

TEST(ArrayExtensions, ShuffleDoesNotDrawFromTheGlobalGenerator) {
  engine::Random::InitState(3);
  // The first number after seed 3. The same seed followed by a shuffle must still give it, or
  // shuffling would shift every later gameplay draw.
  const int expected = engine::Random::Range(0, 1000000);
  engine::Random::InitState(3);
  std::vector<int> v = Iota(10);
  ArrayExtensions::Shuffle(v);
  EXPECT_EQ(engine::Random::Range(0, 1000000), expected);
}

TEST(ArrayExtensions, ShortListsDrawNothingAndTwoElementsSwapHalfTheTime) {
  // Lists of 0 and 1 elements stay as they are and leave the generator where it was.
  engine::Random::InitState(8);
  // What a six-element shuffle gives straight after seeding. If the empty or one-element list
  // below used up a draw, the later shuffle would differ from it.
  std::vector<int> reference = Iota(6);
  ArrayExtensions::Shuffle(reference);

  engine::Random::InitState(8);
  std::vector<int> empty, one{42};
  ArrayExtensions::Shuffle(empty);
  ArrayExtensions::Shuffle(one);
  EXPECT_TRUE(empty.empty());
  EXPECT_EQ(one, std::vector<int>{42});
  std::vector<int> after = Iota(6);
  ArrayExtensions::Shuffle(after);
  EXPECT_EQ(after, reference);

  int swapped = 0;
  // No reseeding here, so the runs continue one sequence. With a fair swap the standard deviation
  // is about 32, so a tolerance of 200 is wide.
  for (int i = 0; i < 4000; ++i) {
    std::vector<int> two{0, 1};
    ArrayExtensions::Shuffle(two);
    swapped += two[0] == 1;
  }
  EXPECT_NEAR(swapped, 2000, 200);
}

TEST(ArrayExtensions, GetRandomCoversTheListFromTheGlobalGenerator) {
  engine::Random::InitState(21);
  std::vector<char> one{'x'};
  // Even a single-element pick uses up one draw, which is why the replay below makes a Range(0, 1)
  // call before its 200 picks.
  EXPECT_EQ(ArrayExtensions::GetRandom(one), 'x');

  std::vector<int> v{10, 20, 30};
  std::vector<int> seen;
  for (int i = 0; i < 200; ++i) seen.push_back(ArrayExtensions::GetRandom(v));
  for (int x : v) EXPECT_NE(std::find(seen.begin(), seen.end(), x), seen.end());

  // The same draws as Random::Range(0, count) itself.
  engine::Random::InitState(21);
  (void)engine::Random::Range(0, 1);
  std::vector<int> expected;
  // The upper bound is exclusive: Range(0, 3) yields indices 0 to 2.
  for (int i = 0; i < 200; ++i) expected.push_back(v[static_cast<std::size_t>(engine::Random::Range(0, 3))]);
  EXPECT_EQ(seen, expected);
}

TEST(ArrayExtensions, PlayStartsEveryEffectAndSkipsMissingOnes) {
  engine::Engine engine;
  auto& a = engine.CreateGameObject("A").AddComponent<engine::ParticleSystem>();
  auto& b = engine.CreateGameObject("B").AddComponent<engine::ParticleSystem>();
  // The null sits in the middle to show that the effects after it still start.
  std::vector<engine::ParticleSystem*> effects{&a, nullptr, &b};
  ArrayExtensions::Play(effects);
  EXPECT_EQ(a.PlayCount(), 1);
  EXPECT_EQ(b.PlayCount(), 1);
  EXPECT_TRUE(a.IsPlaying());
}
