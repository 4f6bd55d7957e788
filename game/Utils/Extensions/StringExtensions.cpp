#include "game/Utils/Extensions/StringExtensions.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <typeindex>
#include <unordered_map>

#include <cxxabi.h>

#include "game/Utils/GameService.h"

namespace game {

namespace {

// "" for units, "k", "M", "B", "T", then "aa" … "az", "ba" … "bz".
const std::array<std::string, StringExtensions::kSuffixCount>& Suffixes() {
  static const auto table = [] {
    std::array<std::string, StringExtensions::kSuffixCount> t{"", "k", "M", "B", "T"};
    int i = 5;
    for (char first : {'a', 'b'})
      for (char second = 'a'; second <= 'z'; ++second) t[static_cast<std::size_t>(i++)] = {first, second};
    return t;
  }();
  return table;
}

// Keyed by the appended or prepended text; std::less<> lets a string_view look up without a copy.
template <class Number>
using TextCache = std::map<std::string, std::unordered_map<Number, std::string>, std::less<>>;

// Per engine (per thread without one), so worlds on two threads never touch one map.
struct TextCaches {
  TextCache<double> appendDoubles;
  TextCache<std::uint64_t> appendIntegers;
  TextCache<double> prependDoubles;
  TextCache<std::uint64_t> prependIntegers;
  std::map<std::string, std::string, std::less<>> notANumber;
  std::unordered_map<std::type_index, std::string> stateNames;
  std::string builder;  // every cached text is assembled here, so a miss allocates only its result
};
TextCaches& Caches() {
  if (engine::Engine::TryCurrent()) return GameService<TextCaches>();
  thread_local TextCaches withoutEngine;
  return withoutEngine;
}

void AppendNumber(std::string& out, double v) {
  char buffer[400];  // the longest fixed-form double (1.8e308) has 309 digits
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed);
  out.append(buffer, ec == std::errc{} ? end : buffer);
}
void AppendNumber(std::string& out, std::uint64_t v) {
  char buffer[24];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
  out.append(buffer, end);
}

template <class Number>
const std::string& Cached(TextCache<Number>& cache, Number value, std::string_view text, bool prepend) {
  auto it = cache.find(text);
  if (it == cache.end()) it = cache.emplace(std::string(text), std::unordered_map<Number, std::string>{}).first;
  auto& byNumber = it->second;
  if (auto hit = byNumber.find(value); hit != byNumber.end()) return hit->second;
  std::string& b = Caches().builder;
  b.clear();
  if (prepend) b.append(text);
  AppendNumber(b, value);
  if (!prepend) b.append(text);
  return byNumber.emplace(value, b).first->second;
}

// NaN never equals itself, so it would miss the cache on every call; it gets one text of its own.
const std::string* NotANumber(double value, std::string_view text, bool prepend) {
  if (!std::isnan(value)) return nullptr;
  auto& texts = Caches().notANumber;
  auto it = texts.find(text);
  if (it == texts.end())
    it = texts.emplace(std::string(text), prepend ? std::string(text) + "nan" : "nan" + std::string(text)).first;
  return &it->second;
}

int DecimalDigits(std::uint64_t v) {
  int digits = 1;
  while (v >= 10) {
    v /= 10;
    ++digits;
  }
  return digits;
}

std::uint64_t PowerOfTen(int exponent) {
  std::uint64_t p = 1;
  while (exponent-- > 0) p *= 10;
  return p;
}

}  // namespace

std::string_view StringExtensions::Suffix(int group) {
  if (group < 0 || group >= kSuffixCount) return {};
  return Suffixes()[static_cast<std::size_t>(group)];
}

const std::string& StringExtensions::PrettifyNumber(int value) {
  if (value < 0) return GetCachedAppend(static_cast<double>(value), "");
  return PrettifyNumber(static_cast<std::uint64_t>(value));
}

// Whole numbers are scaled with integer arithmetic so that no rounding can turn 4099 into 4.1k.
const std::string& StringExtensions::PrettifyNumber(std::uint64_t value) {
  if (value < 1000) return GetCachedAppend(value, "");
  int group = (DecimalDigits(value) - 1) / 3;  // at most 6 for 64 bits
  std::uint64_t tenths = value / PowerOfTen(3 * group - 1);
  return GetCachedAppend(static_cast<double>(tenths) / 10.0, Suffixes()[static_cast<std::size_t>(group)]);
}

const std::string& StringExtensions::PrettifyNumber(float value) {
  double whole = std::trunc(static_cast<double>(value));
  if (whole >= 0 && whole < 18446744073709551616.0) return PrettifyNumber(static_cast<std::uint64_t>(whole));
  return PrettifyNumber(whole);
}

const std::string& StringExtensions::PrettifyNumber(double value) {
  if (!(value >= 1000) || std::isinf(value)) return GetCachedAppend(value, "");
  int group = static_cast<int>(std::floor(std::log10(value))) / 3;
  // Values of 1e171 and above have no suffix of their own; they keep the last one and grow.
  group = std::min(group, kSuffixCount - 1);
  double tenths = std::floor(value / std::pow(10.0, 3 * group - 1));
  return GetCachedAppend(tenths / 10.0, Suffixes()[static_cast<std::size_t>(group)]);
}

const std::string& StringExtensions::GetCachedAppend(double value, std::string_view append) {
  if (auto* nan = NotANumber(value, append, false)) return *nan;
  return Cached(Caches().appendDoubles, value, append, false);
}
const std::string& StringExtensions::GetCachedAppend(std::uint64_t value, std::string_view append) {
  return Cached(Caches().appendIntegers, value, append, false);
}
const std::string& StringExtensions::GetCachedPrepend(double value, std::string_view prepend) {
  if (auto* nan = NotANumber(value, prepend, true)) return *nan;
  return Cached(Caches().prependDoubles, value, prepend, true);
}
const std::string& StringExtensions::GetCachedPrepend(std::uint64_t value, std::string_view prepend) {
  return Cached(Caches().prependIntegers, value, prepend, true);
}

const std::string& StringExtensions::GetStateName(const std::type_info& type) {
  auto& names = Caches().stateNames;
  auto [it, inserted] = names.try_emplace(std::type_index(type));
  if (!inserted) return it->second;
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                   std::free);
  std::string full = status == 0 && demangled ? demangled.get() : type.name();
  // Template arguments may hold "::" of their own; only the name before them counts.
  std::string_view head(full);
  head = head.substr(0, head.find('<'));
  auto cut = head.rfind("::");
  it->second = cut == std::string_view::npos ? full : full.substr(cut + 2);
  return it->second;
}

}  // namespace game
