#pragma once
// Helpers over lists: a random element (from the engine's global generator), an in-place
// shuffle (from this helper's own generator), and starting a list of particle effects.

#include <cassert>
#include <cstddef>
#include <iterator>
#include <utility>

#include "engine/Core/Random.h"

namespace game {

class ArrayExtensions {
 public:
  /// `list[i]` with i drawn from the engine's Random::Range(0, count). The list must not be empty.
  template <class List>
  static auto& GetRandom(List& list) {
    assert(!std::empty(list) && "GetRandom needs a non-empty list");
    const int count = static_cast<int>(std::size(list));
    return list[static_cast<std::size_t>(engine::Random::Range(0, count))];
  }

  /// Fisher–Yates from the end: while n > 1, draw k in [0, n), decrease n, swap [k] and [n].
  /// Draws from the helper's own generator (one per run, seeded from the run's seed); lists of
  /// 0 or 1 elements draw nothing.
  template <class List>
  static void Shuffle(List& list) {
    int n = static_cast<int>(std::size(list));
    while (n > 1) {
      const int k = Rng().Next(n);
      --n;
      using std::swap;
      swap(list[static_cast<std::size_t>(k)], list[static_cast<std::size_t>(n)]);
    }
  }

  /// Starts every particle effect of the list, in list order (missing entries are skipped).
  template <class List>
  static void Play(const List& effects) {
    for (const auto& effect : effects)
      if (effect) effect->Play();
  }

 private:
  /// The shuffle generator, one per engine: made on first use from Random::DerivedSeed() and
  /// made again when a new run seeds the engine (Random::InitState), so a run repeats with its seed.
  static engine::Rng& Rng();
};

}  // namespace game
