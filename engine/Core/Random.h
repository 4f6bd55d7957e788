#pragma once
// Random numbers. Each engine has one generator (xorshift128), a `RandomSource`, that game code
// draws from; hosts and tests seed it so runs repeat. A component draws from its own world's
// (`Random::Of(*this)`); the static `Random::Range(...)` and the rest draw from the current
// engine's, for hosts, tests and code with no component at hand; without an engine each thread
// has one. `Rng` is a general seedable
// generator for code that owns its own sequence; `Random::DerivedSeed()` hands such generators seeds taken from the
// run's seed instead of the wall clock.

#include <cstdint>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

class Component;
class Engine;

/// One world's generator: the same operations as the static `Random`, on this world's state.
class RandomSource {
 public:
  /// A fresh generator starts as a fresh program would, seed 0.
  RandomSource();
  void InitState(std::uint32_t seed);
  /// Uniform in [min, max], both ends inclusive.
  float Range(float min, float max);
  /// Uniform in [min, max), upper end exclusive; min when min == max (and (max, min] when max < min).
  int Range(int min, int max);
  /// Uniform in [0, 1], both ends inclusive.
  float Value();
  glm::vec2 InsideUnitCircle();
  glm::vec3 InsideUnitSphere();
  /// A fresh seed for a private generator, drawn from a sequence seeded with the run's seed.
  std::uint64_t DerivedSeed();
  /// Bumped by each InitState: a generator made from DerivedSeed() for the whole program can
  /// tell that a new run began (in the same process) and take a fresh seed.
  std::uint32_t SeedGeneration() const { return _seedGeneration; }

 private:
  std::uint32_t NextU32();

  void Seed(std::uint32_t seed);

  std::uint32_t _x, _y, _z, _w;
  std::uint64_t _seedSequence = 0x9E3779B97F4A7C15ull;
  std::uint32_t _seedGeneration = 0;
};

/// The current engine's generator, and the way to a component's own.
class Random {
 public:
  /// The generator of the component's world (its object's engine), whichever engine is current.
  static RandomSource& Of(const Component& component);
  static RandomSource& Of(Engine& engine);
  /// The current engine's generator (one per thread when there is no engine).
  static RandomSource& Current();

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
