#pragma once
// How components, data assets and plain records read their designer-set fields from content.
//
//   void Load(FieldReader& r) override {
//     r.Field("_speed", _speed);          // absent: keeps the default set at the declaration
//     r.Field("_target", _target);        // Ref<Transform>: an object id of the same scene/template
//     r.Field("_prices", _prices);        // PriceListSO*: a data asset by name
//     r.Field("_items", _items);          // std::vector<PriceItem>: records with their own Load
//     r.Field("_volume", _volume, Limit::Range(0, 1));   // the limit its comment states
//     r.Field("_rows", _rows, Length::AtLeast(1));        // an array that must not be empty
//     r.Field("_rates", _rates, Length::Exactly(2), Limit::AtLeast(0));  // both at once
//   }
//
// Formats: numbers; strings; vectors as [x, y(, z(, w))]; rotations as Euler degrees [x, y, z];
// colours as [r, g, b(, a)] or "#RRGGBB(AA)"; enums as an integer or, where the enum provides
// names (an ADL function `EnumNames(E)` returning a span of names), as a name.
// A wrong type, an unknown field (a typo), or a reference that does not resolve makes the load
// fail with the file, the JSON location and what was expected; the reader records the first
// error and ignores the rest of the file's fields. So does a number outside the field's Limit
// (each element of a vector, colour or array of numbers is checked) and an array whose length
// is outside its Length (an absent array is held to it too: a list that must not be empty and
// starts empty must be written). A record takes a Limit or a Length when it has a
// `Load(FieldReader&, const Limit&)` or `Load(FieldReader&, const Length&)` that hands it on to
// its own numbers or list (a range's two ends, a curve's keys).

#include <climits>
#include <concepts>
#include <functional>
#include <limits>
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

/// The range a designer number must lie in: the limit written in the field's comment, checked as
/// the content loads. Bounds are inclusive unless made with Above or Below.
struct Limit {
  static constexpr double kNone = std::numeric_limits<double>::infinity();
  double min = -kNone;
  double max = kNone;
  bool excludesMin = false;
  bool excludesMax = false;

  static constexpr Limit AtLeast(double min) { return {min, kNone, false, false}; }
  static constexpr Limit Above(double min) { return {min, kNone, true, false}; }
  static constexpr Limit AtMost(double max) { return {-kNone, max, false, false}; }
  static constexpr Limit Below(double max) { return {-kNone, max, false, true}; }
  static constexpr Limit Range(double min, double max) { return {min, max, false, false}; }

  /// NaN is never allowed.
  bool Allows(double v) const;
  /// ">= 0", "> 0", "<= 99", "0 to 1": the allowed range as messages show it.
  std::string Text() const;
};

/// How many elements an array field must hold.
struct Length {
  int min = 0;
  int max = INT_MAX;

  static constexpr Length AtLeast(int min) { return {min, INT_MAX}; }
  static constexpr Length AtMost(int max) { return {0, max}; }
  static constexpr Length Range(int min, int max) { return {min, max}; }
  static constexpr Length Exactly(int n) { return {n, n}; }

  bool Allows(int n) const { return n >= min && n <= max; }
  /// "at least 1", "at most 8", "2 to 4".
  std::string Text() const;
};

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
  /// Records a designer error at member `name` of the current node (its element `element` when
  /// that is 0 or more).
  virtual void FailField(std::string_view name, std::string_view message, int element = -1) = 0;
  virtual bool Failed() const = 0;

  // ---- typed front end ----
  template <class T>
  bool Field(std::string_view name, T& v);
  /// A number (or vector, colour, or array of numbers: each element) that must lie in `limit`.
  /// A value outside it fails the load; the field then keeps what was read.
  template <class T>
  bool Field(std::string_view name, T& v, const Limit& limit);
  /// An array whose length must lie in `length`; an absent array keeps its value, which must
  /// lie in `length` too.
  template <class T, class A>
  bool Field(std::string_view name, std::vector<T, A>& v, const Length& length);
  /// An array of numbers whose length lies in `length` and each number in `limit`.
  template <class T, class A>
  bool Field(std::string_view name, std::vector<T, A>& v, const Length& length, const Limit& limit);
  /// A record that hands `length` on to its own list (a curve's keys).
  template <class R>
  requires requires(R& rec, FieldReader& f, const Length& l) { rec.Load(f, l); }
  bool Field(std::string_view name, R& v, const Length& length);

 private:
  // Checks `value`, read as `text` from member `name` (element `element`), against `limit`.
  bool CheckLimit(std::string_view name, double value, const std::string& text, const Limit& limit, int element);
  template <class T>
  bool CheckLimits(std::string_view name, const T& v, const Limit& limit);
};

namespace detail {
template <class E>
concept HasEnumNames = requires(E e) {
  { EnumNames(e) } -> std::convertible_to<std::span<const std::string_view>>;
};
template <class R>
concept LoadableRecord = requires(R& r, FieldReader& f) {
  r.Load(f);
}
&&!std::is_pointer_v<R>;
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
/// A number as a designer wrote it: the shortest text that reads back as the same value.
std::string NumberText(double v);
std::string NumberText(float v);
std::string NumberText(long long v);
inline std::string NumberText(int v) { return NumberText(static_cast<long long>(v)); }
/// "expected an array of at least 1 element, got 0"; `n` -1: "…, got none" (the field is absent).
std::string LengthMessage(const Length& length, int n);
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

template <class T>
bool FieldReader::Field(std::string_view name, T& v, const Limit& limit) {
  if constexpr (requires { v.Load(*this, limit); }) {  // a record that hands the limit on
    if (!Enter(name)) return false;
    v.Load(*this, limit);
    Leave();
    return !Failed();
  } else {
    if (!Field(name, v)) return false;
    return CheckLimits(name, v, limit);
  }
}

template <class T>
bool FieldReader::CheckLimits(std::string_view name, const T& v, const Limit& limit) {
  if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
    return CheckLimit(name, static_cast<double>(v), detail::NumberText(v), limit, -1);
  } else if constexpr (std::is_same_v<T, glm::vec2> || std::is_same_v<T, glm::vec3> || std::is_same_v<T, glm::vec4>) {
    for (int i = 0; i < T::length(); ++i)
      if (!CheckLimit(name, v[i], detail::NumberText(v[i]), limit, i)) return false;
    return true;
  } else if constexpr (std::is_same_v<T, Color>) {
    const float channels[4] = {v.r, v.g, v.b, v.a};
    for (int i = 0; i < 4; ++i)
      if (!CheckLimit(name, channels[i], detail::NumberText(channels[i]), limit, i)) return false;
    return true;
  } else if constexpr (detail::IsVector<T>::value && std::is_arithmetic_v<typename T::value_type>) {
    for (std::size_t i = 0; i < v.size(); ++i)
      if (!CheckLimit(name, static_cast<double>(v[i]), detail::NumberText(v[i]), limit, static_cast<int>(i)))
        return false;
    return true;
  } else {
    static_assert(sizeof(T) == 0, "a Limit applies to numbers, vectors, colours and arrays of numbers");
    return false;
  }
}

template <class T, class A>
bool FieldReader::Field(std::string_view name, std::vector<T, A>& v, const Length& length) {
  const int n = ArraySize(name);
  if (n < 0) {
    if (!Failed() && !length.Allows(static_cast<int>(v.size()))) FailField(name, detail::LengthMessage(length, -1));
    return false;
  }
  if (!length.Allows(n)) {
    FailField(name, detail::LengthMessage(length, n));
    return false;
  }
  return Field(name, v);
}

template <class T, class A>
bool FieldReader::Field(std::string_view name, std::vector<T, A>& v, const Length& length, const Limit& limit) {
  if (!Field(name, v, length)) return false;
  return CheckLimits(name, v, limit);
}

template <class R>
requires requires(R& rec, FieldReader& f, const Length& l) { rec.Load(f, l); }
bool FieldReader::Field(std::string_view name, R& v, const Length& length) {
  if (!Enter(name)) return false;
  v.Load(*this, length);
  Leave();
  return !Failed();
}

}  // namespace engine
