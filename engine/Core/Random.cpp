#include "engine/Core/Random.h"

#include <cmath>
#include <memory>

#include "engine/Core/Engine.h"

namespace engine {

namespace {
struct Xorshift128 {
  std::uint32_t x, y, z, w;
};
// Same seeding recipe as a classic engine xorshift128: a linear congruential spread of the seed.
Xorshift128 Seeded(std::uint32_t seed) {
  Xorshift128 s;
  s.x = seed;
  s.y = s.x * 1812433253u + 1;
  s.z = s.y * 1812433253u + 1;
  s.w = s.z * 1812433253u + 1;
  return s;
}
std::uint64_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// The global generator's state. Each engine has its own (a fresh engine starts as a fresh
// program would, seed 0); code that runs with no engine, such as a unit test of a helper, draws
// from one per thread.
struct RandomState {
  Xorshift128 state = Seeded(0);
  std::uint64_t seedSequence = 0x9E3779B97F4A7C15ull;
  std::uint32_t seedGeneration = 0;
};

RandomState& State() {
  if (Engine* engine = Engine::TryCurrent())
    return engine->Services().GetOr<RandomState>([] { return std::make_shared<RandomState>(); });
  thread_local RandomState withoutEngine;
  return withoutEngine;
}
}  // namespace

void Random::InitState(std::uint32_t seed) {
  RandomState& s = State();
  s.state = Seeded(seed);
  s.seedSequence = 0x9E3779B97F4A7C15ull ^ seed;
  ++s.seedGeneration;
}

std::uint32_t Random::NextU32() {
  Xorshift128& g = State().state;
  std::uint32_t t = g.x ^ (g.x << 11);
  g.x = g.y;
  g.y = g.z;
  g.z = g.w;
  g.w = g.w ^ (g.w >> 19) ^ t ^ (t >> 8);
  return g.w;
}

float Random::Value() {
  // 23 bits over 2^23 - 1 gives both 0 and 1 exactly.
  return static_cast<float>(NextU32() & 0x7FFFFFu) / static_cast<float>(0x7FFFFFu);
}

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

int Random::Range(int min, int max) {
  if (min == max) return min;
  if (max > min) {
    std::uint32_t span = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min);
    return static_cast<int>(min + static_cast<std::int64_t>(NextU32() % span));
  }
  std::uint32_t span = static_cast<std::uint32_t>(static_cast<std::int64_t>(min) - max);
  return static_cast<int>(min - static_cast<std::int64_t>(NextU32() % span));
}

glm::vec2 Random::InsideUnitCircle() {
  float angle = Range(0.0f, 6.28318530718f);
  float r = std::sqrt(Value());
  return {r * std::cos(angle), r * std::sin(angle)};
}

glm::vec3 Random::InsideUnitSphere() {
  for (;;) {
    glm::vec3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.0f) return p;
  }
}

std::uint64_t Random::DerivedSeed() { return SplitMix(State().seedSequence); }

std::uint32_t Random::SeedGeneration() { return State().seedGeneration; }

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
