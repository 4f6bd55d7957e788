#pragma once
// A small number of its own for each type asked about: an index into per-engine or per-object
// caches of lookups by type (systems, components). The same in every engine of the process; it
// names a type and holds nothing else.

#include <cstddef>

namespace engine::detail {

std::size_t NextTypeSlot();

template <class T>
std::size_t TypeSlot() {
  static const std::size_t slot = NextTypeSlot();
  return slot;
}

}  // namespace engine::detail
