#include "game/Utils/Extensions/ArrayExtensions.h"

#include <optional>

#include "game/Utils/GameService.h"

namespace game {

namespace {
// The shuffle generator of one engine (or, with no engine, of one thread), with the seed
// generation it was made for.
struct ShuffleGenerator {
  std::optional<engine::Rng> rng;
  std::uint32_t generation = 0;
};
ShuffleGenerator& Generator() {
  if (engine::Engine::TryCurrent()) return GameService<ShuffleGenerator>();
  thread_local ShuffleGenerator withoutEngine;
  return withoutEngine;
}
}  // namespace

engine::Rng& ArrayExtensions::Rng() {
  ShuffleGenerator& g = Generator();
  if (!g.rng || g.generation != engine::Random::SeedGeneration()) {
    g.generation = engine::Random::SeedGeneration();
    g.rng.emplace(engine::Random::DerivedSeed());
  }
  return *g.rng;
}

}  // namespace game
