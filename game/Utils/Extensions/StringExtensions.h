#pragma once
// Short number texts for the HUD and the plates (1234 -> "1.2k") and cached "number + text"
// strings. Every text handed out is cached and never changes, so callers may keep the reference
// for as long as the current engine lives (the caches are per engine; with no engine, per thread).

#include <cstdint>
#include <string>
#include <string_view>
#include <typeinfo>

namespace game {

class StringExtensions {
 public:
  StringExtensions() = delete;

  /// Below 1000 the plain number; above, one truncated decimal and a suffix ("k", "M", "B", "T",
  /// then "aa" … "bz"). Meant for non-negative values; "." is the decimal separator.
  static const std::string& PrettifyNumber(int value);
  static const std::string& PrettifyNumber(std::uint64_t value);
  /// Truncated to a whole number first.
  static const std::string& PrettifyNumber(float value);
  static const std::string& PrettifyNumber(double value);

  /// The number in plain decimal form followed by `append`, cached per text and number.
  static const std::string& GetCachedAppend(double value, std::string_view append);
  static const std::string& GetCachedAppend(std::uint64_t value, std::string_view append);
  /// `prepend` followed by the number, cached per text and number.
  static const std::string& GetCachedPrepend(double value, std::string_view prepend);
  static const std::string& GetCachedPrepend(std::uint64_t value, std::string_view prepend);

  /// The type's name without its namespaces ("game::Student" -> "Student"), cached per type.
  static const std::string& GetStateName(const std::type_info& type);
  template <class T>
  static const std::string& GetStateName() {
    return GetStateName(typeid(T));
  }

  /// The suffix of each group of three digits, by group index (0 is "").
  static std::string_view Suffix(int group);
  static constexpr int kSuffixCount = 57;
};

}  // namespace game
