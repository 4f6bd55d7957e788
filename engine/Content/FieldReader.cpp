/*
 * Words and checks the limits on designer numbers and array lengths. The typed Field templates in
 * the header call CheckLimit for each number and LengthMessage for a wrong length; both build
 * their text from the limit's own Text.
 */
#include "engine/Content/FieldReader.h"

#include <charconv>
#include <cmath>

namespace engine {

namespace detail {

namespace {
template <class T>
std::string Shortest(T v) {
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
  return ec == std::errc() ? std::string(buffer, end) : std::string("?");
}
}  // namespace

std::string NumberText(double v) { return Shortest(v); }
// Kept apart from the double version: 0.1f prints as "0.1" here, but widened to double it would
// print as 0.10000000149011612.
std::string NumberText(float v) { return Shortest(v); }
std::string NumberText(long long v) { return Shortest(v); }

std::string LengthMessage(const Length& length, int n) {
  const std::string range = length.Text();
  // Singular for "1" and "at least 1"; the space in the suffix keeps "at least 11" plural.
  const bool one = range == "1" || range.ends_with(" 1");
  return "expected an array of " + range + (one ? " element" : " elements") + ", got " +
         (n < 0 ? std::string("none") : std::to_string(n));
}

}  // namespace detail

bool Limit::Allows(double v) const {
  // Comparisons with NaN are false, so without this line it would pass both bounds.
  if (std::isnan(v)) return false;
  if (excludesMin ? v <= min : v < min) return false;
  if (excludesMax ? v >= max : v > max) return false;
  return true;
}

std::string Limit::Text() const {
  const bool hasMin = min != -kNone, hasMax = max != kNone;
  // The "0 to 1" form is for two inclusive bounds only; an excluded minimum gives "> 0 and <= 1".
  if (hasMin && hasMax && !excludesMin && !excludesMax)
    return detail::NumberText(min) + " to " + detail::NumberText(max);
  std::string out;
  if (hasMin) out = (excludesMin ? "> " : ">= ") + detail::NumberText(min);
  if (hasMax) out += (out.empty() ? "" : " and ") + std::string(excludesMax ? "< " : "<= ") + detail::NumberText(max);
  return out.empty() ? "any number" : out;
}

std::string Length::Text() const {
  if (max == INT_MAX) return "at least " + std::to_string(min);
  if (min <= 0) return "at most " + std::to_string(max);
  if (min == max) return std::to_string(min);
  return std::to_string(min) + " to " + std::to_string(max);
}

bool FieldReader::CheckLimit(std::string_view name, double value, const std::string& text, const Limit& limit,
                             int element) {
  if (limit.Allows(value)) return true;
  const std::string range = limit.Text();
  // Fits the wording to the form of the range: "in the range 0 to 1", but plain ">= 0".
  const std::string allowed = range.find(" to ") != std::string::npos ? "in the range " + range : range;
  if (element < 0)
    FailField(name, "expected a number " + allowed + ", got " + text);
  else
    FailField(name, "expected every element " + allowed + ", element " + std::to_string(element) + " is " + text,
              element);
  return false;
}

}  // namespace engine
