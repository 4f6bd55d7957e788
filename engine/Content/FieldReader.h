#pragma once
// How components, data assets and plain records read their designer-set fields from content.
//
//   void Load(FieldReader& r) override {
//     r.Field("_speed", _speed);          // absent: keeps the default set at the declaration
//     r.Field("_target", _target);        // Ref<Transform>: an object id of the same scene/template
//     r.Field("_prices", _prices);        // PriceListSO*: a data asset by name
//     r.Field("_items", _items);          // std::vector<PriceItem>: records with their own Load
//   }
//
// Formats: numbers; strings; vectors as [x, y(, z(, w))]; rotations as Euler degrees [x, y, z];
// colours as [r, g, b(, a)] or "#RRGGBB(AA)"; enums as an integer or, where the enum provides
// names (an ADL function `EnumNames(E)` returning a span of names), as a name.
// A wrong type, an unknown field (a typo), or a reference that does not resolve makes the load
// fail with the file, the JSON location and what was expected; the reader records the first
// error and ignores the rest of the file's fields.

#include <concepts>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/Core/Color.h"
#include "engine/Core/Object.h"

namespace engine {

class DataAsset;
class Template;
class GameObject;
class Component;

/// What a reference field asks for; `accept` takes a candidate and returns false when it is of
/// the wrong kind. For a scene object id the reader offers the game object, then its transform,
/// then each of its components in order (or a component with that id alone), so a field of any
/// component type takes the first matching component. Null means an explicit `null` in content.
struct ReferenceRequest {
  enum class Kind { SceneObject, DataAsset, Template };
  Kind kind;
  const char* expected;  // human-readable type name for messages
  std::function<bool(Object*)> accept;
};

class FieldReader {
 public:
  virtual ~FieldReader() = default;

  // Primitive reads. An empty name reads the current node itself (array elements).
  // Each returns true when the value was present and read.
  virtual bool Read(std::string_view name, bool& v) = 0;
  virtual bool Read(std::string_view name, int& v) = 0;
  virtual bool Read(std::string_view name, long long& v) = 0;
  virtual bool Read(std::string_view name, float& v) = 0;
  virtual bool Read(std::string_view name, double& v) = 0;
  virtual bool Read(std::string_view name, std::string& v) = 0;
  virtual bool Read(std::string_view name, glm::vec2& v) = 0;
  virtual bool Read(std::string_view name, glm::vec3& v) = 0;
  virtual bool Read(std::string_view name, glm::vec4& v) = 0;
  virtual bool Read(std::string_view name, glm::quat& v) = 0;
  virtual bool Read(std::string_view name, Color& v) = 0;
  virtual bool ReadEnum(std::string_view name, int& v, std::span<const std::string_view> names) = 0;
  virtual bool ReadReference(std::string_view name, const ReferenceRequest& request) = 0;
  virtual bool ReadTemplate(std::string_view name, const Template*& t) = 0;

  // Structure: Enter makes member `name` (an object) current; EnterIndex element i of array
  // `name`. Leave returns to the parent (and checks the left object for unknown members).
  virtual bool Enter(std::string_view name) = 0;
  virtual int ArraySize(std::string_view name) = 0;  // -1 when absent (or not an array: error)
  virtual bool EnterIndex(std::string_view name, int index) = 0;
  virtual void Leave() = 0;
  virtual bool Has(std::string_view name) const = 0;
  /// Records a designer error at the current location (for checks a Load makes itself).
  virtual void Fail(std::string_view message) = 0;
  virtual bool Failed() const = 0;

  // ---- typed front end ----
  template <class T>
  bool Field(std::string_view name, T& v);
};

namespace detail {
template <class E>
concept HasEnumNames = requires(E e) {
  { EnumNames(e) } -> std::convertible_to<std::span<const std::string_view>>;
};
template <class R>
concept LoadableRecord = requires(R& r, FieldReader& f) { r.Load(f); } && !std::is_pointer_v<R>;
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};
}  // namespace detail

/// A template (prefab) by name; see Template.h.
template <class T>
bool FieldReader::Field(std::string_view name, T& v) {
  if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, int> || std::is_same_v<T, long long> ||
                std::is_same_v<T, float> || std::is_same_v<T, double> || std::is_same_v<T, std::string> ||
                std::is_same_v<T, glm::vec2> || std::is_same_v<T, glm::vec3> || std::is_same_v<T, glm::vec4> ||
                std::is_same_v<T, glm::quat> || std::is_same_v<T, Color>) {
    return Read(name, v);
  } else if constexpr (std::is_enum_v<T>) {
    int i = static_cast<int>(v);
    bool ok;
    if constexpr (detail::HasEnumNames<T>)
      ok = ReadEnum(name, i, EnumNames(v));
    else
      ok = ReadEnum(name, i, {});
    if (ok) v = static_cast<T>(i);
    return ok;
  } else if constexpr (detail::IsRef<T>::value) {
    using U = std::remove_cv_t<std::remove_reference_t<decltype(*v.Get())>>;
    ReferenceRequest req{ReferenceRequest::Kind::SceneObject, typeid(U).name(), nullptr};
    req.accept = [&v](Object* o) -> bool {
      if (!o) {
        v.Reset();
        return true;
      }
      // An object id given for a component or transform field means that object's component.
      if constexpr (std::is_base_of_v<Object, U>) {
        if (auto* t = dynamic_cast<U*>(o)) {
          v = Ref<U>(t);
          return true;
        }
      }
      if (auto* t = dynamic_cast<U*>(o)) {  // interface on an object
        v = Ref<U>(o, t);
        return true;
      }
      return false;
    };
    return ReadReference(name, req);
  } else if constexpr (std::is_pointer_v<T> && std::is_base_of_v<DataAsset, std::remove_pointer_t<T>>) {
    using U = std::remove_pointer_t<T>;
    ReferenceRequest req{ReferenceRequest::Kind::DataAsset, typeid(U).name(), [&v](Object* o) -> bool {
                           if (!o) {
                             v = nullptr;
                             return true;
                           }
                           auto* t = dynamic_cast<U*>(o);
                           if (!t) return false;
                           v = t;
                           return true;
                         }};
    return ReadReference(name, req);
  } else if constexpr (std::is_same_v<T, const Template*>) {
    return ReadTemplate(name, v);
  } else if constexpr (detail::IsVector<T>::value) {
    int n = ArraySize(name);
    if (n < 0) return false;
    v.clear();
    v.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n && !Failed(); ++i) {
      if (!EnterIndex(name, i)) return false;
      Field(std::string_view{}, v[static_cast<std::size_t>(i)]);
      Leave();
    }
    return !Failed();
  } else if constexpr (detail::LoadableRecord<T>) {
    if (!Enter(name)) return false;
    v.Load(*this);
    Leave();
    return !Failed();
  } else {
    static_assert(sizeof(T) == 0, "FieldReader cannot read this type; give it a Load(FieldReader&)");
    return false;
  }
}

}  // namespace engine
