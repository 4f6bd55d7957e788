#include "game/Utils/Extensions/ArrayExtensions.h"

#include <optional>

namespace game {

engine::Rng& ArrayExtensions::Rng() {
  static std::optional<engine::Rng> rng;
  static std::uint32_t generation = 0;
  if (!rng || generation != engine::Random::SeedGeneration()) {
    generation = engine::Random::SeedGeneration();
    rng.emplace(engine::Random::DerivedSeed());
  }
  return *rng;
}

}  // namespace game
