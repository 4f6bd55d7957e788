#pragma once

namespace game {

/// A value that can make a deep copy of one of its kind (DictionaryExtensions::CloneObject).
template <class T>
class ICloneable {
 public:
  virtual ~ICloneable() = default;
  virtual T Clone(T obj) const = 0;
};

}  // namespace game
