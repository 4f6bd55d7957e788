#pragma once
// Helpers over dictionaries (any map with find/try_emplace/operator[]: std::map,
// std::unordered_map, …): look up or add, add all of another, copy over (cloning values that
// are objects held by pointer), and CloneObject itself.

#include <memory>
#include <type_traits>
#include <utility>

#include "game/Utils/Interfaces/ICloneable.h"

namespace game {

class DictionaryExtensions {
 public:
  /// The value under `key`; when absent, calls `defaultValue()` once and stores its result.
  template <class Map, class Factory>
  static auto& GetOrAdd(Map& dictionary, const typename Map::key_type& key, Factory&& defaultValue) {
    auto it = dictionary.find(key);
    if (it == dictionary.end()) it = dictionary.try_emplace(key, std::forward<Factory>(defaultValue)()).first;
    return it->second;
  }

  /// Inserts each pair of `dictionaryToCopyFrom`, in its order, as a new entry. Stops at the
  /// first key `dictionary` already has and returns false (the pairs before it stay).
  template <class Map, class From>
  static bool Add(Map& dictionary, const From& dictionaryToCopyFrom) {
    for (const auto& [key, value] : dictionaryToCopyFrom)
      if (!dictionary.try_emplace(key, value).second) return false;
    return true;
  }

  /// Stores each pair of `toCopy` into `dictionary[key]`, overwriting. Values held by value are
  /// copied as they are; values held by pointer go through CloneObject.
  template <class Map, class From>
  static void Copy(Map& dictionary, const From& toCopy) {
    for (const auto& [key, value] : toCopy) {
      using V = std::remove_cvref_t<decltype(value)>;
      if constexpr (std::is_pointer_v<V> || IsSharedPtr<V>::value)
        dictionary[key] = CloneObject(value);
      else
        dictionary[key] = value;
    }
  }

  /// `obj.Clone(obj)` when obj implements ICloneable<T> (for a pointer: when the object it
  /// points at does), else obj itself.
  template <class T>
  static T CloneObject(const T& obj) {
    if constexpr (std::is_base_of_v<ICloneable<T>, T>) {
      return obj.Clone(obj);
    } else if constexpr (std::is_pointer_v<T> && std::is_polymorphic_v<std::remove_pointer_t<T>>) {
      if (auto* c = dynamic_cast<const ICloneable<T>*>(obj)) return c->Clone(obj);
      return obj;
    } else if constexpr (IsSharedPtr<T>::value && std::is_polymorphic_v<typename T::element_type>) {
      if (auto* c = dynamic_cast<const ICloneable<T>*>(obj.get())) return c->Clone(obj);
      return obj;
    } else {
      return obj;
    }
  }

 private:
  template <class T>
  struct IsSharedPtr : std::false_type {};
  template <class T>
  struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};
};

}  // namespace game
