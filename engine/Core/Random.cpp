/*
 * Produces repeatable random numbers from two kinds of generator. RandomSource keeps a 128-bit
 * xorshift state for game draws and a separate SplitMix sequence for derived seeds; the static
 * Random calls find the right source, by component, engine or thread, and forward to it. Rng is
 * independent of both and carries its own state, filled from one 64-bit seed. The order of draws
 * matters, as each one advances the state the next one reads.
 */
#include "engine/Core/Random.h"

#include <cmath>
#include <memory>

#include "engine/Core/Component.h"
#include "engine/Core/Engine.h"

namespace engine {

namespace {
std::uint64_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
}  // namespace

RandomSource::RandomSource() { Seed(0); }

// Same seeding recipe as a classic engine xorshift128: a linear congruential spread of the seed.
void RandomSource::Seed(std::uint32_t seed) {
  // The + 1 steps keep the four words from all being zero, a state xorshift could never leave:
  // seed 0 gives _x = 0 but _y = 1.
  _x = seed;
  _y = _x * 1812433253u + 1;
  _z = _y * 1812433253u + 1;
  _w = _z * 1812433253u + 1;
}

void RandomSource::InitState(std::uint32_t seed) {
  Seed(seed);
  // Restarts the derived seeds along with the main stream. Seed 0 gives the same value as the
  // member's initialiser, so a fresh source and InitState(0) produce the same numbers.
  _seedSequence = 0x9E3779B97F4A7C15ull ^ seed;
  ++_seedGeneration;
}

std::uint32_t RandomSource::NextU32() {
  std::uint32_t t = _x ^ (_x << 11);
  _x = _y;
  _y = _z;
  _z = _w;
  _w = _w ^ (_w >> 19) ^ t ^ (t >> 8);
  return _w;
}

float RandomSource::Value() {
  // 23 bits over 2^23 - 1 gives both 0 and 1 exactly.
  return static_cast<float>(NextU32() & 0x7FFFFFu) / static_cast<float>(0x7FFFFFu);
}

float RandomSource::Range(float min, float max) { return min + (max - min) * Value(); }

int RandomSource::Range(int min, int max) {
  if (min == max) return min;
  if (max > min) {
    // Widened to 64 bits because max - min can overflow an int: the full int range gives
    // 4294967295, which still fits the unsigned span.
    std::uint32_t span = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min);
    return static_cast<int>(min + static_cast<std::int64_t>(NextU32() % span));
  }
  // Reversed bounds count down from min: Range(5, 2) has a span of 3 and yields 5, 4 or 3.
  std::uint32_t span = static_cast<std::uint32_t>(static_cast<std::int64_t>(min) - max);
  return static_cast<int>(min - static_cast<std::int64_t>(NextU32() % span));
}

glm::vec2 RandomSource::InsideUnitCircle() {
  float angle = Range(0.0f, 6.28318530718f);
  // The square root spreads points evenly over the area: half the radius encloses a quarter of the
  // disc, and a draw of 0.25 maps to 0.5.
  float r = std::sqrt(Value());
  return {r * std::cos(angle), r * std::sin(angle)};
}

glm::vec3 RandomSource::InsideUnitSphere() {
  // Draws points in the enclosing cube until one falls inside the sphere, so the number of values
  // consumed varies from call to call.
  for (;;) {
    glm::vec3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.0f) return p;
  }
}

// Advances only the seed sequence, so taking a derived seed does not shift the numbers game code
// draws next.
std::uint64_t RandomSource::DerivedSeed() { return SplitMix(_seedSequence); }

// Each engine keeps its generator among its services; code that runs with no engine, such as a
// unit test of a helper, draws from one per thread.
RandomSource& Random::Of(Engine& engine) {
  return engine.Services().GetOr<RandomSource>([] { return std::make_shared<RandomSource>(); });
}

RandomSource& Random::Of(const Component& component) { return Of(component.World()); }

RandomSource& Random::Current() {
  if (Engine* engine = Engine::TryCurrent()) return Of(*engine);
  thread_local RandomSource withoutEngine;
  return withoutEngine;
}

void Random::InitState(std::uint32_t seed) { Current().InitState(seed); }
float Random::Range(float min, float max) { return Current().Range(min, max); }
int Random::Range(int min, int max) { return Current().Range(min, max); }
float Random::Value() { return Current().Value(); }
glm::vec2 Random::InsideUnitCircle() { return Current().InsideUnitCircle(); }
glm::vec3 Random::InsideUnitSphere() { return Current().InsideUnitSphere(); }
std::uint64_t Random::DerivedSeed() { return Current().DerivedSeed(); }
std::uint32_t Random::SeedGeneration() { return Current().SeedGeneration(); }

Rng::Rng(std::uint64_t seed) {
  _state[0] = SplitMix(seed);
  _state[1] = SplitMix(seed);
  if (_state[0] == 0 && _state[1] == 0) _state[1] = 1;
}

std::uint64_t Rng::NextU64() {
  // xorshift128+
  std::uint64_t s1 = _state[0];
  const std::uint64_t s0 = _state[1];
  _state[0] = s0;
  s1 ^= s1 << 23;
  _state[1] = s1 ^ s0 ^ (s1 >> 17) ^ (s0 >> 26);
  return _state[1] + s0;
}

// Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53; the largest
// result stays just below 1.
double Rng::NextDouble() { return static_cast<double>(NextU64() >> 11) * (1.0 / 9007199254740992.0); }

int Rng::Next(int maxExclusive) {
  return maxExclusive <= 0 ? 0 : static_cast<int>(NextU64() % static_cast<std::uint64_t>(maxExclusive));
}

int Rng::Next(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
  return static_cast<int>(min + static_cast<std::int64_t>(NextU64() % span));
}

}  // namespace engine
