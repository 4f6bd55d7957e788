#pragma once
// Helpers over sets.

#include <utility>

namespace game {

class HashSetExtensions {
 public:
  /// Inserts the elements into the set in list order (the set ignores duplicates).
  template <class Set, class List>
  static void AddRange(Set& hashSet, const List& elements) {
    for (const auto& e : elements) hashSet.insert(e);
  }
};

}  // namespace game
