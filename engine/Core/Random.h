#pragma once
// Random numbers. `Random` is the engine-style global generator (xorshift128) that game code
// draws from; hosts and tests seed it so runs repeat. "Global" means global to the current
// engine: each engine has its own state, and without an engine each thread has one. `Rng` is a general seedable
// generator for code that owns its own sequence; `Random::DerivedSeed()` hands such generators seeds taken from the
// run's seed instead of the wall clock.

#include <cstdint>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

class Random {
 public:
  static void InitState(std::uint32_t seed);
  /// Uniform in [min, max], both ends inclusive.
  static float Range(float min, float max);
  /// Uniform in [min, max), upper end exclusive; min when min == max (and (max, min] when max < min).
  static int Range(int min, int max);
  /// Uniform in [0, 1], both ends inclusive.
  static float Value();
  static glm::vec2 InsideUnitCircle();
  static glm::vec3 InsideUnitSphere();
  /// A fresh seed for a private generator, drawn from a sequence seeded with the run's seed.
  static std::uint64_t DerivedSeed();
  /// Bumped by each InitState: a generator made from DerivedSeed() for the whole program can
  /// tell that a new run began (in the same process) and take a fresh seed.
  static std::uint32_t SeedGeneration();

 private:
  static std::uint32_t NextU32();
};

class Rng {
 public:
  explicit Rng(std::uint64_t seed);
  /// Uniform in [0, maxExclusive); 0 when maxExclusive <= 0.
  int Next(int maxExclusive);
  /// Uniform in [min, maxExclusive); min when the range is empty.
  int Next(int min, int maxExclusive);
  /// Uniform in [0, 1).
  double NextDouble();
  std::uint64_t NextU64();

 private:
  std::uint64_t _state[2];
};

}  // namespace engine
