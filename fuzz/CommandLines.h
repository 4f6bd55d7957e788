#pragma once
// The command-line targets' input: the arguments, split at NUL bytes when there are any, else at
// newlines (so a seed reads as one argument a line).

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

inline std::vector<std::string> SplitArgs(std::string_view input) {
  const char separator = input.find('\0') != std::string_view::npos ? '\0' : '\n';
  std::vector<std::string> args;
  if (input.empty()) return args;
  std::size_t from = 0;
  for (;;) {
    const std::size_t to = input.find(separator, from);
    args.emplace_back(input.substr(from, to == std::string_view::npos ? std::string_view::npos : to - from));
    if (to == std::string_view::npos) break;
    from = to + 1;
  }
  return args;
}

inline bool Within(double v, double low, double high) { return std::isfinite(v) && v >= low && v <= high; }

}  // namespace fuzz
